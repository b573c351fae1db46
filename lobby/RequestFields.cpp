#include "lobby/RequestFields.h"

#include <cstring>

#include "lobby/Usage.h"
#include "win32/cp936.h"

namespace lobby {

void FillField(char* field, size_t width, const std::string& utf8, const std::string& option) {
    std::string text;
    if (!qel::Utf8ToCp936(utf8, text))
        throw UsageError(option + ": code page 936 cannot hold \"" + utf8 + "\"");
    if (text.size() >= width)
        throw UsageError(option + " is " + std::to_string(text.size()) + " bytes in code page 936; at most " +
                         std::to_string(width - 1) + " fit");
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size());
}

void CheckTemporaryPathFits(const tagDownLoadRequest& request) {
    size_t length = std::strlen(request.szSavePath) + 1 + std::strlen(request.szPackageFile) + 4;
    if (length > 259)
        throw UsageError("the save directory and package name make a " + std::to_string(length) +
                         "-byte temporary path; at most 259 fit");
}

std::string ShownTitle(const char* cp936Title) {
    std::string title = cp936Title;
    const char* text = title.c_str();
    const char* bracket = qel::MbsStr(text, "[");
    if (bracket && bracket > text) title.resize(static_cast<size_t>(bracket - text));

    static const std::string marker = [] {
        std::string cp936;
        qel::Utf8ToCp936("(即将开放)", cp936);
        return cp936;
    }();
    text = title.c_str();
    const char* found = qel::MbsStr(text, marker.c_str());
    if (found && found > text) {
        const char* parenthesis = qel::MbsChr(text, '(');
        title.resize(static_cast<size_t>(parenthesis - text));
    }
    return qel::Cp936ToUtf8(title);
}

}  // namespace lobby
