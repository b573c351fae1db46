// Files made in a folder without a name: nothing shows until the file is named, a name that
// is taken (by a file, a link or a directory) is neither followed nor replaced, and where the
// kernel, the file system or the missing /proc refuses them the caller is told so and makes a
// named file. The refusals run in child processes under a seccomp filter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/syscall_refusal.h"
#include "support/filtered_child.h"
#include "support/temp_dir.h"
#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace fs = std::filesystem;

namespace {
using qeltest::TempDir;

struct UnnamedBase {
    TempDir dir;
    qel::BaseDirectory base;
    qel::BaseDirectory::Folder folder;
    UnnamedBase() {
        fs::create_directories(dir.path() / "base/sub");
        fs::create_directories(dir.path() / "outside");
        EXPECT_TRUE(base.Open((dir / "base").c_str()));
        EXPECT_TRUE(base.OpenFolder("sub", folder));
    }
    std::string Sub(const std::string& name) const { return dir / ("base/sub/" + name); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() / "base/sub")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

void WriteText(HANDLE file, const std::string& text) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    EXPECT_EQ(written, text.size());
}

struct Taken {
    const char* what;
    void (*make)(const UnnamedBase&);  // puts something at sub/target
    void (*expectKept)(const UnnamedBase&);
};

TEST(BaseDirectoryUnnamed, IsNamedOnlyWhereTheNameIsFree) {
    const Taken cases[] = {
        {"nothing", [](const UnnamedBase&) {}, [](const UnnamedBase&) {}},
        {"a file", [](const UnnamedBase& b) { qeltest::WriteFileBytes(b.Sub("target"), "old"); },
         [](const UnnamedBase& b) { EXPECT_EQ(qeltest::ReadFileBytes(b.Sub("target")), "old"); }},
        {"a link to a file outside",
         [](const UnnamedBase& b) {
             qeltest::WriteFileBytes(b.dir / "outside/victim", "outside");
             fs::create_symlink(b.dir.path() / "outside/victim", b.Sub("target"));
         },
         [](const UnnamedBase& b) {
             EXPECT_TRUE(fs::is_symlink(b.Sub("target")));
             EXPECT_EQ(qeltest::ReadFileBytes(b.dir / "outside/victim"), "outside");
         }},
        {"a dangling link",
         [](const UnnamedBase& b) { fs::create_symlink(b.dir.path() / "outside/missing", b.Sub("target")); },
         [](const UnnamedBase& b) {
             EXPECT_TRUE(fs::is_symlink(b.Sub("target")));
             EXPECT_FALSE(fs::exists(b.dir.path() / "outside/missing"));
         }},
        {"a directory", [](const UnnamedBase& b) { fs::create_directory(b.Sub("target")); },
         [](const UnnamedBase& b) { EXPECT_TRUE(fs::is_empty(b.Sub("target"))); }},
    };
    for (const Taken& c : cases) {
        SCOPED_TRACE(c.what);
        UnnamedBase b;
        c.make(b);
        std::vector<std::string> before = b.Names();
        HANDLE file = b.folder.CreateUnnamedFile(FILE_ATTRIBUTE_NORMAL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        WriteText(file, "new");
        EXPECT_EQ(b.Names(), before);  // written, and no name yet
        bool free = before.empty();
        EXPECT_EQ(b.folder.NameUnnamedFile(file, "target"), free ? TRUE : FALSE);
        if (!free) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
            c.expectKept(b);
            EXPECT_TRUE(b.folder.NameUnnamedFile(file, "aside"));
        }
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_EQ(qeltest::ReadFileBytes(b.Sub(free ? "target" : "aside")), "new");
    }
}

TEST(BaseDirectoryUnnamed, AFileNeverNamedLeavesNothing) {
    UnnamedBase b;
    HANDLE file = b.folder.CreateUnnamedFile(FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteText(file, std::string(100000, 'x'));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(b.Names(), std::vector<std::string> {});
}

// Named, it is a new file like any: its attributes, its handle's share rules while open, and
// the rename that knows its identity. Only the folder's own unnamed file is named, and only
// once, under a single name.
TEST(BaseDirectoryUnnamed, IsANewFileOfTheFolderOnceNamed) {
    UnnamedBase b;
    qeltest::WriteFileBytes(b.Sub("target"), "old");
    HANDLE other = CreateFileA(b.Sub("target").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    HANDLE file = b.folder.CreateUnnamedFile(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_NO_BUFFERING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteText(file, "unaligned, through the page cache");
    EXPECT_FALSE(b.folder.NameUnnamedFile(other, "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(other));
    for (const char* name : {"..", "a/b", "", "/x"}) EXPECT_FALSE(b.folder.NameUnnamedFile(file, name)) << name;
    ASSERT_TRUE(b.folder.NameUnnamedFile(file, "aside"));
    EXPECT_FALSE(b.folder.NameUnnamedFile(file, "again"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD attributes = GetFileAttributesA(b.Sub("aside").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    HANDLE reader = CreateFileA(b.Sub("aside").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(b.folder.Rename("aside", "target"));
    EXPECT_EQ(qeltest::ReadFileBytes(b.Sub("target")), "unaligned, through the page cache");
    EXPECT_EQ(b.Names(), std::vector<std::string> {"target"});
}

// Whether this kernel lets this process link a descriptor of its own directly (AT_EMPTY_PATH):
// newer kernels let the file's opener, older ones only the privilege to read any directory.
bool LinksDescriptorsDirectly(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    fs::path probe = directory / "probe";
    bool linked = ::linkat(fd, "", AT_FDCWD, probe.c_str(), AT_EMPTY_PATH) == 0;
    ::close(fd);
    if (linked) ::unlink(probe.c_str());
    return linked;
}

// What a refused environment comes to in the folder.
enum class Offered {
    NoFile,       // the create answers ERROR_NOT_SUPPORTED
    NoName,       // the file is made, its naming answers ERROR_NOT_SUPPORTED, and then the base's creates
    Named,        // made and named
};

struct Refusal {
    const char* name;
    std::vector<qeltest::SyscallRefusal> calls;
    Offered offered;
};

// In the child, under the filter: what the folder offers, and that a named file is made and
// renamed as ever beside it.
void ExpectOffered(const fs::path& root, Offered offered) {
    fs::create_directories(root / "base/sub");
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((root / "base").c_str()));
    qel::BaseDirectory::Folder folder;
    ASSERT_TRUE(base.OpenFolder("sub", folder));
    HANDLE file = folder.CreateUnnamedFile(FILE_ATTRIBUTE_NORMAL);
    if (offered == Offered::NoFile) {
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    } else {
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        WriteText(file, "unnamed");
        BOOL named = folder.NameUnnamedFile(file, "target");
        EXPECT_EQ(named, offered == Offered::Named ? TRUE : FALSE);
        if (!named) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
        }
        EXPECT_TRUE(CloseHandle(file));
        EXPECT_EQ(fs::exists(root / "base/sub/target"), offered == Offered::Named);
    }
    if (offered == Offered::NoName) {
        // Found once: the base's next folders make named files at once.
        qel::BaseDirectory::Folder next;
        ASSERT_TRUE(base.OpenFolder("sub", next));
        EXPECT_EQ(next.CreateUnnamedFile(FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    }
    HANDLE named = folder.CreateNewFile("aside", FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(named, INVALID_HANDLE_VALUE);
    WriteText(named, "named");
    EXPECT_TRUE(CloseHandle(named));
    EXPECT_TRUE(folder.Rename("aside", "target"));
    EXPECT_EQ(qeltest::ReadFileBytes((root / "base/sub/target").string()), "named");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "base/sub"), fs::directory_iterator()), 1);
}

TEST(BaseDirectoryUnnamed, RefusalsAreToldAndNamedFilesStillWork) {
    constexpr uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    const Refusal refusals[] = {
        {"as the kernel gives it", {}, Offered::Named},
        {"a file system without them (EOPNOTSUPP)", {{SYS_openat, EOPNOTSUPP, 2, kUnnamed, kUnnamed}}, Offered::NoFile},
        {"a kernel without them (EISDIR)", {{SYS_openat, EISDIR, 2, kUnnamed, kUnnamed}}, Offered::NoFile},
        // The link through /proc refused as a missing /proc refuses it: the descriptor is linked
        // directly, where the kernel allows it to this process.
        {"no /proc", {{SYS_linkat, ENOENT, 4, AT_SYMLINK_FOLLOW, AT_SYMLINK_FOLLOW}},
         LinksDescriptorsDirectly(TempDir().path()) ? Offered::Named : Offered::NoName},
        {"no /proc and no privilege", {{SYS_linkat, ENOENT}}, Offered::NoName},
        // A kernel that lets only the privileged link a descriptor directly: named through /proc.
        {"no direct link", {{SYS_linkat, ENOENT, 4, AT_EMPTY_PATH, AT_EMPTY_PATH}}, Offered::Named},
    };
    for (const Refusal& refusal : refusals) {
        TempDir dir;
        std::function<bool()> filter;
        if (!refusal.calls.empty()) filter = [&] { return qeltest::RefuseSyscalls(refusal.calls); };
        qeltest::ExpectChildPasses(refusal.name, 20, filter, [&] { ExpectOffered(dir.path(), refusal.offered); });
    }
}
}  // namespace
