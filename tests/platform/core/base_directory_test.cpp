// The base directory: paths below it are walked from its descriptor, never through a link or
// out of it, and its calls may run on several threads at once for different files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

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

// Each test builds a temporary tree of its own, opens a BaseDirectory on its "base" folder and
// compares what the calls report with the tree read back by other means. The refusals run from a
// table of paths and expected last errors. The threaded test shares one open base among its
// threads and looks at the results only after joining them. The unbuffered test first probes the
// file system inside the base, so Open has to come before the probe, and then asks the kernel
// which pages are cached.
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
    // A create that followed this link would make outside/nothing, which the emptiness check on
    // "outside" would find.
    fs::create_symlink(dir.path() / "outside/nothing", dir.path() / "base/dangling");
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((dir / "base").c_str()));
    // Three kinds of refusal: a path that is wrong by its text (climbing out, absolute, with a
    // drive), a link or file in the middle of the path, and a last component already taken, even
    // by a dangling link.
    const Refusal refusals[] = {
        {"..\\x", ERROR_INVALID_NAME},      {"sub/../../x", ERROR_INVALID_NAME}, {"/tmp/x", ERROR_INVALID_NAME},
        {"C:x", ERROR_INVALID_NAME},        {"link/x", ERROR_PATH_NOT_FOUND},   {"link\\deeper\\x", ERROR_PATH_NOT_FOUND},
        {"file/x", ERROR_PATH_NOT_FOUND},   {"file", ERROR_FILE_EXISTS},        {"dangling", ERROR_FILE_EXISTS},
    };
    for (const Refusal& r : refusals) {
        // Cleared so that the previous row's error cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(base.CreateNewFile(r.path, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE) << r.path;
        EXPECT_EQ(GetLastError(), r.error) << r.path;
    }
    EXPECT_FALSE(base.MakeDirectories("link/new"));
    EXPECT_FALSE(base.MakeDirectories("file/new"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
    EXPECT_TRUE(base.MakeDirectories(".\\sub/./new/"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "base/sub/new"));
}

// Eight threads make the same directories and each its own file, renamed into place.
TEST(BaseDirectory, CallsForDifferentFilesRunAtOnce) {
    TempDir dir;
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((dir / "base").c_str()));  // made, one level
    std::vector<std::thread> threads;
    // Ints, not bools: vector<bool> packs neighbours into shared bytes, and the threads' writes
    // would race.
    std::vector<int> results(8, 0);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            std::string aside = "shared/deep/aside" + std::to_string(i);
            // Whichever thread comes first, the others find the directories already there, and
            // that must count as success.
            bool ok = base.MakeDirectories("shared/deep/");
            HANDLE file = base.CreateNewFile(aside.c_str(), FILE_ATTRIBUTE_NORMAL);
            DWORD written = 0;
            ok = ok && file != INVALID_HANDLE_VALUE && WriteFile(file, "data", 4, &written, nullptr) && written == 4;
            // CloseHandle stands first so that it runs even when an earlier step failed.
            ok = CloseHandle(file) && ok;
            ok = ok && base.Rename(aside.c_str(), ("shared/deep/file" + std::to_string(i)).c_str());
            results[i] = ok ? 1 : 0;
        });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(results[i], 1) << i;
        EXPECT_EQ(qeltest::ReadFileBytes(dir / ("base/shared/deep/file" + std::to_string(i))), "data") << i;
    }
    // A leftover aside file would raise the count above eight.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "base/shared/deep"), fs::directory_iterator()), 8);
}
// Whether pages of the file lie in the page cache: direct writes leave none there.
size_t CachedPages(const std::string& path, size_t bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    // A failed open also ends here, as mmap refuses descriptor -1; SIZE_MAX cannot pass for "no
    // page cached".
    if (map == MAP_FAILED) return SIZE_MAX;
    std::vector<unsigned char> resident(bytes / 4096);
    ::mincore(map, bytes, resident.data());
    ::munmap(map, bytes);
    size_t cached = 0;
    // Only the lowest bit of mincore's byte tells residency; the others are reserved.
    for (unsigned char page : resident) cached += page & 1;
    return cached;
}

bool FileSystemWritesDirect(const fs::path& dir) {
    int fd = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    // Removed even after a failed open, since O_CREAT may have made the file before O_DIRECT was
    // refused.
    fs::remove(dir / "probe");
    return fd >= 0;
}

// Aligned writes go around the page cache; a write that is not aligned, and every one after
// it, still lands, through the page cache.
TEST(BaseDirectory, AnUnbufferedFileTakesAlignedAndUnalignedWrites) {
    TempDir dir;
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((dir / "base").c_str()));
    if (!FileSystemWritesDirect(dir.path() / "base")) GTEST_SKIP() << "no direct writes on this file system";
    constexpr size_t kAligned = 64 * 1024;
    // Direct writes need an aligned address as well as an aligned length and offset.
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::aligned_alloc(4096, kAligned)), &std::free);
    std::string expected;
    auto write = [&](HANDLE file, size_t size, char fill) {
        std::fill_n(buffer.get(), size, fill);
        DWORD written = 0;
        expected.append(size, fill);
        return WriteFile(file, buffer.get(), static_cast<DWORD>(size), &written, nullptr) && written == size;
    };
    HANDLE file = base.CreateNewFile("big", FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(write(file, kAligned, 'a'));
    // Checked before the file is read back, which would itself fill the page cache.
    EXPECT_EQ(CachedPages(dir / "base/big", kAligned), 0u);
    EXPECT_TRUE(write(file, 1000, 'b'));
    // Length and buffer are aligned again, but the offset is 65536 + 1000 = 66536, no multiple of
    // 4096.
    EXPECT_TRUE(write(file, kAligned, 'c'));
    EXPECT_TRUE(CloseHandle(file));
    std::string written = qeltest::ReadFileBytes(dir / "base/big");
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the file's bytes differ from what was written";
}
}  // namespace
