// A folder held below a base directory: reached without a link, names of one component only,
// and a file it made renamed with the share rules of any rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace fs = std::filesystem;

namespace {
using qeltest::TempDir;

struct FolderBase {
    TempDir dir;
    qel::BaseDirectory base;
    FolderBase() {
        fs::create_directories(dir.path() / "base/sub");
        fs::create_directories(dir.path() / "outside");
        fs::create_directory_symlink(dir.path() / "outside", dir.path() / "base/link");
        qeltest::WriteFileBytes(dir / "base/file", "f");
        EXPECT_TRUE(base.Open((dir / "base").c_str()));
    }
};

TEST(BaseDirectoryFolder, IsReachedWithoutALinkAndTakesSingleNames) {
    FolderBase b;
    qel::BaseDirectory::Folder folder;
    for (const char* path : {"link", "link/x", "file", "missing", "..", "sub/../.."}) {
        EXPECT_FALSE(b.base.OpenFolder(path, folder)) << path;
        EXPECT_FALSE(folder.IsOpen()) << path;
    }
    ASSERT_TRUE(b.base.OpenFolder("sub\\", folder));
    for (const char* name : {"..", "a/b", "a\\b", "", "/x"}) {
        SetLastError(0);
        EXPECT_EQ(folder.CreateNewFile(name, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE) << name;
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name;
        EXPECT_FALSE(folder.Rename(name, "x")) << name;
        EXPECT_FALSE(folder.Rename("x", name)) << name;
    }
    EXPECT_TRUE(fs::is_empty(b.dir.path() / "outside"));
    EXPECT_TRUE(fs::is_empty(b.dir.path() / "base/sub"));
}

// The folder renames its new file on the identity the create saw: a handle open on that file
// without delete sharing still stops the rename, and one that shares it does not.
TEST(BaseDirectoryFolder, RenamesItsNewFileUnderTheShareRules) {
    FolderBase b;
    qel::BaseDirectory::Folder folder;
    ASSERT_TRUE(b.base.OpenFolder("sub", folder));
    HANDLE made = folder.CreateNewFile("aside", FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(made, "data", 4, &written, nullptr));
    ASSERT_TRUE(CloseHandle(made));
    std::string aside = b.dir / "base/sub/aside";
    HANDLE holder = CreateFileA(aside.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(folder.Rename("aside", "target"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(holder);
    holder = CreateFileA(aside.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(folder.Rename("aside", "target"));
    CloseHandle(holder);
    EXPECT_EQ(qeltest::ReadFileBytes(b.dir / "base/sub/target"), "data");
    EXPECT_FALSE(fs::exists(b.dir.path() / "base/sub/aside"));
    EXPECT_FALSE(folder.Remove("aside"));
    EXPECT_TRUE(folder.Remove("target"));
    EXPECT_TRUE(fs::is_empty(b.dir.path() / "base/sub"));
}
}  // namespace
