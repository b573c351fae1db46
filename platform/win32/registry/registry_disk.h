// Whole files on disk for the registry and its exports: reading one, and replacing one so that
// a crash leaves the old file or the new one. Nothing planted beside the file is followed: the
// temporary file is always made fresh, and a link at the file itself leads to the file that is
// rewritten, the link kept. A file that is replaced keeps its owner, group and mode. Only
// regular files are read or replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace qel {
// message = "<what>: <the errno's text>"; the Win32 code of errno.
DWORD FailWithMessage(int err, const std::string& what, std::string& message);

// The largest registry file, or .reg file to import, that is read: far above what a user's
// keys fill, far below what would exhaust memory.
constexpr uint64_t kMaxRegistryFileBytes = 64ull << 20;

// Reads a whole regular file (a link at path is followed once, as ReplacementTarget does);
// ERROR_FILE_NOT_FOUND when it does not exist; ERROR_BADDB naming it when it is not a regular
// file (a FIFO, a device, a directory) or holds more than kMaxRegistryFileBytes. Never waits in
// open().
DWORD ReadWholeFile(const std::string& path, std::string& bytes, std::string& message);

// The file that replacing path rewrites: path itself, or the file a link at path leads to
// (resolved once, here). A link that leads nowhere is an error naming it.
DWORD ReplacementTarget(const std::string& path, std::string& target, std::string& message);

// ERROR_BADDB naming target when something other than a regular file stands there (a FIFO,
// a device, a directory): nothing is made beside it then. ERROR_SUCCESS when it is absent.
DWORD CheckReplaceable(const std::string& target, std::string& message);

// Creates tempPath for writing, fresh: whatever is already there, a link included, makes it
// fail (EEXIST) and is never opened. -1 and errno on failure.
int CreateFreshFile(const std::string& tempPath);

// Replaces target (a ReplacementTarget) with bytes through fd, a fresh temporary file at
// tempPath beside it: gives it target's owner, group and mode when target exists, fills and
// flushes it and renames it over target. A target that is not a regular file is refused
// (ERROR_BADDB). fd is closed; on failure tempPath is removed and target is as it was.
DWORD ReplaceFileContents(const std::string& target, int fd, const std::string& tempPath, std::string_view bytes,
                          std::string& message);

// Whether path names one of the process's own open files ("/dev/stdout", "/dev/stderr",
// "/dev/fd/N", "/proc/self/fd/N"), which is written into as it stands rather than replaced.
bool WrittenInPlace(const std::string& path);
// Writes bytes into such a file through the process's own descriptor (at its offset,
// appending when it appends).
DWORD WriteIntoFile(const std::string& path, std::string_view bytes, std::string& message);

// Makes the directories above path that are missing, for the user alone.
void MakeParentDirectories(const std::string& path);
}  // namespace qel
