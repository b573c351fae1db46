#include "lobby/RequestFields.h"

#include <cstring>

#include "lobby/Usage.h"
#include "shared/RequestRules.h"
#include "win32/cp936.h"

namespace lobby {

void FillField(char* field, size_t width, const std::string& utf8, const std::string& option) {
    std::string text;
    if (!qel::Utf8ToCp936(utf8, text))
        throw UsageError(option + ": code page 936 cannot hold \"" + utf8 + "\"");
    // The limit counts converted bytes, not characters, and keeps one for the zero: a 32-byte
    // field takes 31.
    if (text.size() >= width)
        throw UsageError(option + " is " + std::to_string(text.size()) + " bytes in code page 936; at most " +
                         std::to_string(width - 1) + " fit");
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size());
}

void CheckPackageFile(const tagDownLoadRequest& request) {
    if (!qel::request::IsSoundPackageFile(request.szPackageFile))
        throw UsageError("--package must be a file name, not empty and without a \"..\" component");
}

void CheckTemporaryPathFits(const tagDownLoadRequest& request) {
    char path[MAX_PATH];
    if (!qel::request::ComposeSavePath(path, request.szSavePath, request.szPackageFile,
                                       qel::request::kTemporarySuffix)) {
        size_t length = qel::request::SavePathLength(request.szSavePath, request.szPackageFile,
                                                     qel::request::kTemporarySuffix);
        throw UsageError("the save directory and package name make a " + std::to_string(length) +
                         "-byte temporary path; at most " + std::to_string(MAX_PATH - 1) + " fit");
    }
}

std::string ShownTitle(const char* cp936Title) { return qel::Cp936ToUtf8(qel::request::ShownTitle(cp936Title)); }

}  // namespace lobby
