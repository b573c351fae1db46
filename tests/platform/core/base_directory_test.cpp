// The base directory: paths below it are walked from its descriptor, never through a link or
// out of it, and its calls may run on several threads at once for different files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace fs = std::filesystem;

namespace {
using qeltest::TempDir;

// One row of the table: a path to create and the last-error code its refusal must leave.
struct Refusal {
    const char* path;
    DWORD error;
};

TEST(BaseDirectory, PathsThatLeaveItOrPassALinkOrAFileAreRefused) {
    TempDir dir;
    fs::create_directories(dir.path() / "base/sub");
    fs::create_directories(dir.path() / "outside");
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "base/link");
    qeltest::WriteFileBytes(dir / "base/file", "f");
    // The target does not exist, so a creation that followed this link would make a file in the
    // outside directory.
    fs::create_symlink(dir.path() / "outside/nothing", dir.path() / "base/dangling");
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((dir / "base").c_str()));
    // The code tells where a path fails. Leaving the base by its spelling is an invalid name, as
    // in "sub/../../x", which goes down one level and up two. A link or file in the middle is a
    // path not found, and a last component that exists, even as a dangling link, is an existing
    // file.
    const Refusal refusals[] = {
        {"..\\x", ERROR_INVALID_NAME},      {"sub/../../x", ERROR_INVALID_NAME}, {"/tmp/x", ERROR_INVALID_NAME},
        {"C:x", ERROR_INVALID_NAME},        {"link/x", ERROR_PATH_NOT_FOUND},   {"link\\deeper\\x", ERROR_PATH_NOT_FOUND},
        {"file/x", ERROR_PATH_NOT_FOUND},   {"file", ERROR_FILE_EXISTS},        {"dangling", ERROR_FILE_EXISTS},
    };
    for (const Refusal& r : refusals) {
        // Neighbouring rows expect the same code, so a stale one must not satisfy the check.
        SetLastError(0);
        EXPECT_EQ(base.CreateNewFile(r.path, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE) << r.path;
        EXPECT_EQ(GetLastError(), r.error) << r.path;
    }
    EXPECT_FALSE(base.MakeDirectories("link/new"));
    EXPECT_FALSE(base.MakeDirectories("file/new"));
    // Nothing may have been made through either link by the calls above.
    EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
    // Backslashes, "." parts, a trailing separator and a directory that already exists are all
    // accepted.
    EXPECT_TRUE(base.MakeDirectories(".\\sub/./new/"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "base/sub/new"));
}

// Eight threads make the same directories and each its own file, renamed into place.
TEST(BaseDirectory, CallsForDifferentFilesRunAtOnce) {
    TempDir dir;
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((dir / "base").c_str()));  // made, one level
    std::vector<std::thread> threads;
    // Elements of type int can be written by different threads at once; those of a vector of bool
    // may share a byte.
    std::vector<int> results(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            std::string aside = "shared/deep/aside" + std::to_string(i);
            // This must succeed as well when another thread has made the directories first or is
            // making them now.
            bool ok = base.MakeDirectories("shared/deep/");
            HANDLE file = base.CreateNewFile(aside.c_str(), FILE_ATTRIBUTE_NORMAL);
            DWORD written = 0;
            ok = ok && file != INVALID_HANDLE_VALUE && WriteFile(file, "data", 4, &written, nullptr) && written == 4;
            // CloseHandle stands first so that it runs even after a failed write, and the file is
            // closed before it is renamed.
            ok = CloseHandle(file) && ok;
            ok = ok && base.Rename(aside.c_str(), ("shared/deep/file" + std::to_string(i)).c_str());
            results[i] = ok ? 1 : 0;
        });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(results[i], 1) << i;
        EXPECT_EQ(qeltest::ReadFileBytes(dir / ("base/shared/deep/file" + std::to_string(i))), "data") << i;
    }
    // Exactly eight names means that each rename took its aside file away.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "base/shared/deep"), fs::directory_iterator()), 8);
}
}  // namespace
