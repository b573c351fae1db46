// GetFileInformationByHandle's identity of a file, and CreateFileA's open of a name itself.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "win32/errors.h"
#include "win32/file_information.h"

namespace {
using qeltest::TempDir;
using qeltest::WriteFileBytes;

// Sharing everything keeps share modes out of these tests, so an open that fails does so for the
// reason under test.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name's information, opened as it stands or followed; false when it cannot be opened.
bool Query(const std::string& path, BY_HANDLE_FILE_INFORMATION& info, bool itself = true) {
    // The two ways differ in access as well as in the flag: a name opened itself may only be
    // queried, so it asks for access 0, while the followed open reads.
    HANDLE h = CreateFileA(path.c_str(), itself ? 0 : GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           itself ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The result is kept until the handle is closed, so a failed query leaks nothing.
    bool ok = GetFileInformationByHandle(h, &info) != FALSE;
    CloseHandle(h);
    return ok;
}

// An index is unique only within its volume, so the serial number has to match along with both
// halves of the index.
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

TEST(FileInformation, NamesOfOneFileShareItsIdentityAndOthersDoNot) {
    TempDir dir;
    WriteFileBytes(dir / "a", "12345");
    // Same contents and size as "a", so only the identity can tell the two files apart.
    WriteFileBytes(dir / "b", "12345");
    ASSERT_EQ(link((dir / "a").c_str(), (dir / "hard").c_str()), 0);
    BY_HANDLE_FILE_INFORMATION a{}, b{}, hard{}, followed{};
    ASSERT_TRUE(Query(dir / "a", a));
    ASSERT_TRUE(Query(dir / "b", b));
    ASSERT_TRUE(Query(dir / "hard", hard));
    ASSERT_TRUE(Query(dir / "a", followed, false));
    EXPECT_TRUE(SameIdentity(a, hard));
    EXPECT_TRUE(SameIdentity(a, followed));
    EXPECT_FALSE(SameIdentity(a, b));
    EXPECT_EQ(a.nFileSizeLow, 5u);
    // Two names lead to this file, "a" and "hard".
    EXPECT_EQ(a.nNumberOfLinks, 2u);
    EXPECT_EQ(a.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    struct stat st {};
    ASSERT_EQ(stat((dir / "a").c_str(), &st), 0);
    // The cast keeps the low 32 bits of the inode number, the part this field holds.
    EXPECT_EQ(a.nFileIndexLow, static_cast<DWORD>(st.st_ino));
}

TEST(FileInformation, ALinkIsOpenedItselfOnlyWithTheFlag) {
    TempDir dir;
    WriteFileBytes(dir / "target", "data");
    std::filesystem::create_symlink(dir / "target", dir.path() / "link");
    BY_HANDLE_FILE_INFORMATION target{}, itself{}, followed{};
    ASSERT_TRUE(Query(dir / "target", target));
    ASSERT_TRUE(Query(dir / "link", itself));
    ASSERT_TRUE(Query(dir / "link", followed, false));
    EXPECT_NE(itself.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // A symbolic link has an inode of its own, so opened itself it is a different file from its
    // target.
    EXPECT_FALSE(SameIdentity(itself, target));
    EXPECT_EQ(followed.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_TRUE(SameIdentity(followed, target));
}

TEST(FileInformation, TheNameItselfIsOpenedForQueryingOnly) {
    TempDir dir;
    WriteFileBytes(dir / "a", "x");
    struct Case {
        const char* what;
        std::string path;
        DWORD access;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {"read access", dir / "a", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"creation", dir / "new", 0, CREATE_NEW, ERROR_INVALID_PARAMETER},
        {"missing name", dir / "missing", 0, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
    };
    // Every case passes the flag. The first two ask for more than querying an existing name and
    // fail as invalid parameters; the last asks correctly, and only the name is missing.
    for (const Case& c : cases) {
        HANDLE h = CreateFileA(c.path.c_str(), c.access, kShareAll, nullptr, c.disposition,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // The refused creation must be turned down before anything is made on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_FALSE(GetFileInformationByHandle(nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
}  // namespace
