/*
 * Reads an HTTP response head line by line and tells the caller when the final one is complete. A
 * status line resets the fields, header lines fill them in, and a blank line decides whether this
 * block was the last or another response follows.
 */
#include "afx/http_response_head.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace qel {
namespace {
bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    // The length is compared first, so a line shorter than the prefix is never read past its end.
    return length >= prefixLength && strncasecmp(text, prefix, prefixLength) == 0;
}

bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsBlankLine(const char* line, size_t length) {
    return length <= 2 && (length == 0 || line[0] == '\r' || line[0] == '\n');
}
}  // namespace

bool HttpResponseHead::Parse(const char* line, size_t length) {
    if (StartsWithNoCase(line, length, "HTTP/")) {
        StartResponse(line, length);
    } else if (StartsWithNoCase(line, length, "content-length:")) {
        // The copy gives strtoull the terminator it needs; 15 is the length of "content-length:".
        // From " 1024\r\n" it skips the blank and stops at '\r', giving 1024.
        std::string value(line + 15, length - 15);
        char* end = nullptr;
        unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        if (end != value.c_str()) {
            m_contentLength = number;
        }
    } else if (StartsWithNoCase(line, length, "transfer-encoding:")) {
        std::string value(line + 18, length - 18);
        m_bChunked = strcasestr(value.c_str(), "chunked") != nullptr;
    } else if (StartsWithNoCase(line, length, "location:")) {
        m_bHasLocation = true;
    } else if (IsBlankLine(line, length)) {
        return EndOfBlockIsFinal();
    }
    return false;
}

void HttpResponseHead::StartResponse(const char* line, size_t length) {
    // A new response (an interim one, a redirect or the final one) starts afresh.
    std::string status(line, length);
    size_t space = status.find(' ');
    // For "HTTP/1.1 404 Not Found" the space is at 8, so reading starts at 9 and stops after 404.
    m_nStatusCode = (space == std::string::npos) ? 0 : std::strtol(status.c_str() + space + 1, nullptr, 10);
    m_contentLength.reset();
    m_bChunked = false;
    m_bHasLocation = false;
}

bool HttpResponseHead::EndOfBlockIsFinal() {
    bool interim = m_nStatusCode >= 100 && m_nStatusCode < 200;
    bool redirected = m_bFollowRedirects && m_bHasLocation && IsFollowedRedirect(m_nStatusCode);
    if (interim || redirected) {
        return false;
    }
    // Decided at the blank line because the two headers may come in either order.
    if (m_bChunked) {
        m_contentLength.reset();
    }
    return true;
}
}  // namespace qel
