/*
 * Checks that the Win32-style file calls keep Win32 behaviour on top of POSIX files: dispositions,
 * share modes, attributes, times, moves and directories, with the error code a caller reads after
 * a failure. Each test works in its own TempDir and looks at the result twice where it matters,
 * through the calls themselves and through stat, std::filesystem or ReadFileBytes, which bypass
 * the handles. GetLastError has to be read straight after the call it belongs to, since a later
 * call may set it anew. The later tests cover the helpers for locked files, regular files and
 * moves of a held file, and opens that block on a FIFO.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/held_file_move.h"
#include "win32/locked_file.h"
#include "win32/regular_file.h"
#include "win32/time.h"

namespace {
using qeltest::ReadFileBytes;
using qeltest::TempDir;
using qeltest::WriteFileBytes;

// Passes null for the security attributes and the template file, so a case spells out only what it
// varies. The caller owns the handle and must close it, because a handle left open keeps its share
// mode and can make later opens of the same path fail.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
}

// Mode 0444 clears the write bit for owner, group and others.
void MakeReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }

TEST(Files, WriteReadSeekAndSize) {
    TempDir dir;
    std::string path = dir / "a.bin";
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    // Reading and writing share one file position, which stands at 11 after the write. Moving it
    // to 6 leaves 11 - 6 = 5 bytes, so the read asks for 16 and gets "world".
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "world");
    // Starts at 1 so that the zero below proves the call wrote the high half of the size.
    DWORD high = 1;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(CloseHandle(h));
    // A handle can be closed once. Nothing is opened between the two calls, so the old value
    // cannot have been given to a new handle.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, DispositionsAndTheirErrors) {
    TempDir dir;
    std::string path = dir / "f";
    EXPECT_EQ(Open(path, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing last component and a missing directory on the way are different errors, although
    // POSIX reports ENOENT for both.
    EXPECT_EQ(Open(dir / "missing/f", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    WriteFileBytes(path, "old contents");
    EXPECT_EQ(Open(path, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // CREATE_ALWAYS succeeds on an existing file and still sets ERROR_ALREADY_EXISTS, which is how
    // a caller learns that it emptied an old file. The last error is therefore meaningful here
    // despite the valid handle.
    HANDLE h = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(h);
    EXPECT_EQ(ReadFileBytes(path), "");

    // A directory exists but cannot be opened as a file, so the error is access denied and not
    // file not found.
    EXPECT_EQ(Open(dir.path().string(), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// One pair of opens of the same file. The second succeeds only if each handle's share mode permits
// the access of the other, so the check runs in both directions.
struct ShareCase {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
};

TEST(Files, ShareModesHoldBetweenHandles) {
    const ShareCase cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // second must share write
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {GENERIC_READ | GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
    };
    TempDir dir;
    std::string path = dir / "shared";
    WriteFileBytes(path, "x");
    // Both handles are closed before the next round, so no case inherits a share mode from the one
    // before it.
    for (const ShareCase& c : cases) {
        HANDLE first = Open(path, c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = Open(path, c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        } else {
            CloseHandle(second);
        }
        CloseHandle(first);
    }
    // Once the first handle is gone, anything opens again.
    HANDLE again = Open(path, GENERIC_WRITE, 0, OPEN_EXISTING);
    // This open asks for write access and shares nothing, so it would clash with a handle left
    // from any case above.
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(Files, DeleteAndRenameRespectOpenHandles) {
    TempDir dir;
    std::string path = dir / "busy";
    WriteFileBytes(path, "x");
    HANDLE h = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // The open handle shares reading but not deletion. Linux itself would unlink or rename an open
    // file without complaint, so the refusal has to come from the share modes kept for the handle.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(MoveFileA(path.c_str(), (dir / "moved").c_str()));
    CloseHandle(h);
    h = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    // With FILE_SHARE_DELETE the name may go while the handle is still open; the handle is closed
    // afterwards as usual.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    CloseHandle(h);
}

// The checks are explicit, so they hold also when the tests run as root.
TEST(Files, ReadOnlyRefusesWritingReplacingDeletingAndMovingOver) {
    TempDir dir;
    std::string locked = dir / "locked";
    std::string other = dir / "other";
    WriteFileBytes(locked, "keep");
    WriteFileBytes(other, "new");
    MakeReadOnly(locked);

    EXPECT_EQ(Open(locked, GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // CREATE_ALWAYS would empty the file, so the refusal must come before any truncation. The
    // contents are compared below to show that it did.
    EXPECT_EQ(Open(locked, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA(locked.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // On Linux a rename needs write permission on the directory, not on the file it replaces.
    // Without a check of the target's own mode the read-only file would be lost.
    EXPECT_FALSE(MoveFileExA(other.c_str(), locked.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(locked), "keep");
    EXPECT_EQ(ReadFileBytes(other), "new");

    // Read-only restricts changes alone; an open for reading still succeeds.
    HANDLE reader = Open(locked, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
}

TEST(Files, MoveFileNeverReplacesAndMoveFileExDoes) {
    TempDir dir;
    std::string from = dir / "from", to = dir / "to";
    WriteFileBytes(from, "fresh");
    WriteFileBytes(to, "stale");
    EXPECT_FALSE(MoveFileA(from.c_str(), to.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(to), "stale");
    // Without MOVEFILE_REPLACE_EXISTING the extended call refuses an existing target just as
    // MoveFileA does.
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));

    // The replacing rename is atomic: the target keeps its inode until it is the new file.
    struct stat before;
    // Taken from the source before the move, since its name is gone afterwards. Finding the same
    // inode at the target shows that the file was renamed and not copied.
    ASSERT_EQ(stat(from.c_str(), &before), 0);
    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    struct stat after;
    ASSERT_EQ(stat(to.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFileBytes(to), "fresh");
    EXPECT_FALSE(std::filesystem::exists(from));

    std::string directory = dir / "adir";
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    WriteFileBytes(from, "x");
    // The replace flag covers files only: a directory at the target's name is refused.
    EXPECT_FALSE(MoveFileExA(from.c_str(), directory.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_FALSE(MoveFileExA((dir / "none").c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The source exists in these two calls, so the path error can only come from the target's
    // missing directory.
    EXPECT_FALSE(MoveFileA(from.c_str(), (dir / "no/such/dir").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(MoveFileExA(from.c_str(), (dir / "no/such/dir").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Replacing allowed, but nothing there to replace.
    std::string free = dir / "free";
    EXPECT_TRUE(MoveFileExA(from.c_str(), free.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFileBytes(free), "x");
    EXPECT_FALSE(std::filesystem::exists(from));
}

TEST(Files, CreateAppliesAttributes) {
    TempDir dir;
    std::string path = dir / "ro";
    HANDLE h = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "data", 4, &n, nullptr));  // the creating handle may still write
    CloseHandle(h);
    DWORD attributes = GetFileAttributesA(path.c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    char probe[4];
    // The hidden attribute can only be expected where the file system stores user extended
    // attributes. The probe succeeds when the attribute is there and its value fits in four bytes;
    // otherwise the hidden check is skipped, while the read-only one always runs.
    bool hasXattrs = getxattr(path.c_str(), "user.DOSATTRIB", probe, sizeof(probe)) >= 0;
    if (hasXattrs) {
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    }
    EXPECT_EQ(ReadFileBytes(path), "data");

    // Compared for equality, not by mask, so a plain directory must report no other attribute bit.
    EXPECT_EQ(GetFileAttributesA(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, SetFileTimeSetsAccessAndWriteTimes) {
    TempDir dir;
    std::string path = dir / "t";
    HANDLE h = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The fields run year, month, day of the week, day, hour, minute, second, millisecond. The
    // third is left 0 because SystemTimeToFileTime ignores the day of the week.
    SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME write, access;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &write));
    st.wYear = 2002;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &access));
    // The null stands for the creation time, which is left alone. Access and write times lie a
    // year apart, so swapping the two would show in the stat below.
    ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
    CloseHandle(h);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 981173106);  // 2001-02-03 04:05:06 UTC
    // One year of 365 days after the write time: 981173106 + 31536000.
    EXPECT_EQ(info.st_atime, 1012709106);
}

TEST(Directories, CreateAndRemove) {
    TempDir dir;
    std::string path = dir / "sub";
    EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(path.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last component is created; a missing parent is an error, not made on the way.
    EXPECT_FALSE(CreateDirectoryA((dir / "x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // DeleteFileA must refuse a directory, which the successful RemoveDirectoryA after it confirms
    // is still there.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_TRUE(RemoveDirectoryA(path.c_str()));
}
// A download closes its writing handle before the move and keeps its lock on a duplicate: the
// lock and the file stay the duplicate's until it closes too.
TEST(Files, ADuplicateKeepsTheLockedFileAfterTheOriginalCloses) {
    TempDir dir;
    std::string path = dir / "pkg.zip.DTM";
    HANDLE original = qel::CreateLockedFileA(path.c_str());
    ASSERT_NE(original, INVALID_HANDLE_VALUE);
    HANDLE duplicate = nullptr;
    // DUPLICATE_SAME_ACCESS makes the access argument of 0 irrelevant, so the duplicate can write,
    // as the check further down relies on.
    ASSERT_TRUE(DuplicateHandle(nullptr, original, nullptr, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(CloseHandle(original));
    EXPECT_EQ(qel::CreateLockedFileA(path.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(duplicate, "held", 4, &n, nullptr));
    EXPECT_TRUE(CloseHandle(duplicate));
    EXPECT_EQ(ReadFileBytes(path), "held");
    HANDLE again = qel::CreateLockedFileA(path.c_str());
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "the lock outlived both handles";
    CloseHandle(again);
}

// What must be a regular file is opened as one: a link is never followed, a FIFO never waited
// for, a directory refused; each with its own error.
TEST(Files, OpenRegularFileRefusesWhatIsNoRegularFile) {
    TempDir dir;
    WriteFileBytes(dir / "file", "bytes");
    std::filesystem::create_symlink(dir / "file", dir / "link");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "dir");
    // Each name is taken below the temporary directory, with the error its open must leave.
    struct Case {
        const char* name;
        DWORD error;
    } cases[] = {{"link", ERROR_CANT_RESOLVE_FILENAME}, {"fifo", ERROR_BAD_FILE_TYPE}, {"dir", ERROR_ACCESS_DENIED},
                 {"missing", ERROR_FILE_NOT_FOUND}, {"missing/file", ERROR_PATH_NOT_FOUND}};
    for (const Case& c : cases) {
        EXPECT_EQ(qel::OpenRegularFileA((dir / c.name).c_str(), FILE_SHARE_READ), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    HANDLE file = qel::OpenRegularFileA((dir / "file").c_str(), FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof(buffer), &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "bytes");
    // The handle is for reading only, so a write through it fails.
    EXPECT_FALSE(WriteFile(file, "x", 1, &n, nullptr));
    CloseHandle(file);
}
// An open that waits (a FIFO opened for writing waits for a reader) holds up no other open in
// the process; a FIFO opened for reading returns at once.
TEST(Files, AnOpenThatWaitsHoldsUpNoOtherOpen) {
    using namespace std::chrono_literals;
    TempDir dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    WriteFileBytes(dir / "file", "bytes");
    auto waiting = std::async(std::launch::async, [&] {
        return CreateFileA(fifo.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    });
    // Running into this timeout is the wanted result: it shows the writer is really blocked,
    // without which the rest of the test would prove nothing.
    ASSERT_EQ(waiting.wait_for(200ms), std::future_status::timeout) << "the FIFO's writer did not wait";
    // Opens the plain file first and the FIFO second, because the FIFO's reader is what releases
    // the writer. The reader goes back to the test still open and is closed there.
    auto other = std::async(std::launch::async, [&] {
        HANDLE file = CreateFileA((dir / "file").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE reader = CreateFileA(fifo.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        bool opened = file != INVALID_HANDLE_VALUE && reader != INVALID_HANDLE_VALUE;
        CloseHandle(file);
        return std::make_pair(opened, reader);
    });
    bool done = other.wait_for(5s) == std::future_status::ready;
    // The future of std::async waits for its task when destroyed, so leaving the test with an open
    // still blocked would hang the whole run.
    if (!done) {
        // The writer's open still waits: a reader of our own frees it, then both end.
        int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_TRUE(waiting.wait_for(5s) == std::future_status::ready && other.wait_for(5s) == std::future_status::ready)
            << "the opens stay stuck";
        close(reader);
    }
    EXPECT_TRUE(done) << "another open waited while a FIFO's open waited";
    auto [opened, reader] = other.get();
    EXPECT_TRUE(opened);
    // The reader's open has freed the writer's.
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready) << "the FIFO's writer still waits";
    HANDLE writer = waiting.get();
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    CloseHandle(reader);
}
// A held file replaces the target only from its own name: a stranger put at the source's name
// in its place leaves both names as they were, with or without a target.
TEST(Files, MoveHeldFileMovesOnlyTheHeldFile) {
    // Runs all four combinations, each in a fresh directory.
    for (bool targetExists : {true, false}) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(targetExists ? "a target" : "no target") + (swapped ? ", swapped" : ""));
            TempDir dir;
            std::string source = dir / "pkg.zip.DTM";
            std::string target = dir / "pkg.zip";
            // FILE_SHARE_DELETE lets the file be renamed while this handle stays open.
            HANDLE held = CreateFileA(source.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            DWORD n = 0;
            ASSERT_TRUE(WriteFile(held, "download", 8, &n, nullptr));
            if (targetExists) WriteFileBytes(target, "old");
            if (swapped) {
                // Renaming through std::filesystem goes round the handle's share mode. The
                // source's name then leads to another inode, while the held handle still refers to
                // the downloaded file, now without a name.
                WriteFileBytes(dir / "stranger", "stranger");
                std::filesystem::rename(dir / "stranger", source);
            }
            BOOL moved = qel::MoveHeldFileA(held, source.c_str(), target.c_str());
            if (swapped) {
                EXPECT_FALSE(moved);
                EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
                EXPECT_EQ(ReadFileBytes(source), "stranger");
                if (targetExists) EXPECT_EQ(ReadFileBytes(target), "old");
                else EXPECT_FALSE(std::filesystem::exists(target));
            } else {
                EXPECT_TRUE(moved) << GetLastError();
                EXPECT_EQ(ReadFileBytes(target), "download");
                EXPECT_FALSE(std::filesystem::exists(source)) << "the replaced file was left";
            }
            // Closed here on every path, after a successful move as well as after a refused one.
            CloseHandle(held);
        }
    }
}
}  // namespace
