// The rules for a request record's texts that the module applies and the host program
// `lobby` checks before it submits, kept in one place so that the two cannot drift: which
// package file names are taken, where the download is written, and how much of a title a slot
// shows. Header-only, so that a host uses them without linking the module. Code page 936
// text; pure functions, any thread.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "win32/cp936.h"
#include "win32/types.h"

namespace qel::request {
// "(即将开放)" in code page 936: the mark of a game that is not out yet.
inline constexpr const char* kComingSoonMark = "(\xBC\xB4\xBD\xAB\xBF\xAA\xB7\xC5)";

// Whether a component of the path is "..". Both separators count; a double-byte character's
// trail byte, which may be 0x5C, does not.
inline bool HasParentComponent(std::string_view path) {
    size_t start = 0;
    for (size_t i = 0;; i += qel::CharLengthAt(path, i)) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
        if (path.substr(start, i - start) == "..") return true;
        if (i == path.size()) return false;
        start = i + 1;
    }
}

// A package file is written below the save path: it must name something and never climb out.
inline bool IsSoundPackageFile(const char* szPackageFile) {
    return szPackageFile[0] != 0 && !HasParentComponent(szPackageFile);
}

// The kind id that marks a slot of the window free: no request may carry it, or its slot
// would read as free under a running worker.
inline constexpr WORD kFreeSlotKindID = 0xFFFF;

// The file a download is written to until it is whole, beside its target: the target's path
// and this suffix.
inline constexpr const char* kTemporarySuffix = ".DTM";

// The length in bytes of the path the request's file is written at: the save path, a
// separator, the package file and the suffix ("" for the target itself).
inline size_t SavePathLength(const char* szSavePath, const char* szPackageFile, const char* pszSuffix) {
    return std::strlen(szSavePath) + 1 + std::strlen(szPackageFile) + std::strlen(pszSuffix);
}

// That path, with "\" as its separator, in szPath; false, and szPath left alone, when it
// does not fit MAX_PATH (at most 259 bytes and the terminator).
inline bool ComposeSavePath(char (&szPath)[MAX_PATH], const char* szSavePath, const char* szPackageFile,
                            const char* pszSuffix) {
    if (SavePathLength(szSavePath, szPackageFile, pszSuffix) >= MAX_PATH) return false;
    std::string path = std::string(szSavePath) + '\\' + szPackageFile + pszSuffix;
    std::memcpy(szPath, path.c_str(), path.size() + 1);
    return true;
}

// The title as a slot shows it: cut before the first "[" when that stands past the start;
// then, when the coming-soon mark stands past the start, cut before the first "(" wherever
// that one stands. Positions count bytes; the searches step over double-byte characters.
inline std::string ShownTitle(const char* szTitle) {
    std::string title(szTitle);
    const char* bracket = qel::MbsStr(title.c_str(), "[");
    if (bracket != nullptr && bracket > title.c_str()) title.resize(static_cast<size_t>(bracket - title.c_str()));
    const char* mark = qel::MbsStr(title.c_str(), kComingSoonMark);
    if (mark != nullptr && mark > title.c_str())
        title.resize(static_cast<size_t>(qel::MbsChr(title.c_str(), '(') - title.c_str()));
    return title;
}
}  // namespace qel::request
