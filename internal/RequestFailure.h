// The one line the module writes to the failure log (win32/failure_log.h) when a request
// fails: "qelTransfers: PACKAGE: STEP failed: CAUSE". The steps are "connect" (the request up
// to the first block stored), "download" (the rest of the body), "save" (the temporary file
// and its move) and "install". A URL shown in a cause goes through UrlForLog first, so the
// line never holds a password or a query's token. Any thread.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/DownLoadRequest.h"
#include "win32/failure_log.h"

// The URL without what may be secret: the user and password before the host, and the query
// and fragment ("?..." stays as a mark that there was one).
inline std::string UrlForLog(std::string_view url) {
    size_t query = url.find_first_of("?#");
    bool cut = query != std::string_view::npos;
    std::string_view kept = url.substr(0, query);
    size_t authority = kept.find("://");
    authority = authority == std::string_view::npos ? 0 : authority + 3;
    size_t hostEnd = kept.find('/', authority);
    size_t at = kept.substr(0, hostEnd).rfind('@');
    std::string result(kept.substr(0, authority));
    result += kept.substr(at != std::string_view::npos && at >= authority ? at + 1 : authority);
    if (cut) result += "?...";
    return result;
}

inline void ReportRequestFailure(const tagDownLoadRequest& request, const char* pszStep, const char* pszCause) {
    if (!qel::IsFailureLogOpen()) return;
    std::string line = "qelTransfers: ";
    line.append(request.szPackageFile, strnlen(request.szPackageFile, sizeof(request.szPackageFile)));
    line += ": ";
    line += pszStep;
    line += " failed: ";
    line += pszCause != nullptr && *pszCause != '\0' ? pszCause : "no cause was recorded";
    qel::WriteFailureLog(line.c_str());
}
