// The base directory's confinement holds whichever way the kernel resolves a path: with its
// one-call openat2, and with the walk of one component at a time where openat2 is missing
// (ENOSYS) or refused (EPERM). Each case runs in a child process; for the last two the child
// first puts a seccomp filter in front of openat2, as an older kernel or a sandbox would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>

#include "support/filtered_child.h"
#include "support/temp_dir.h"
#include "win32/base_directory.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace fs = std::filesystem;

namespace {
using qeltest::TempDir;

// openat2 answers err from here on, for this process alone; every other call passes.
bool FilterOpenat2(int err) {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(err)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter { static_cast<unsigned short>(sizeof(program) / sizeof(program[0])), program };
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) return false;
    open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY;
    return ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof(how)) == -1 && errno == err;
}

// The confinement's rules on a fresh tree: links and files on the way refused, nothing made
// outside, directories made and files created and renamed below the base.
void ExpectConfinement(const fs::path& root) {
    fs::create_directories(root / "base/sub");
    fs::create_directories(root / "outside");
    fs::create_directory_symlink(root / "outside", root / "base/link");
    fs::create_directory_symlink("sub", root / "base/inner");
    qeltest::WriteFileBytes((root / "base/file").string(), "f");
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open((root / "base").c_str()));
    for (const char* path : {"link/x", "link\\deeper\\x", "inner/x", "file/x", "sub/inner/x"}) {
        SetLastError(0);
        EXPECT_EQ(base.CreateNewFile(path, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE) << path;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << path;
    }
    EXPECT_FALSE(base.MakeDirectories("link/new"));
    EXPECT_FALSE(base.MakeDirectories("inner/new"));
    EXPECT_FALSE(base.MakeDirectories("file/new"));
    EXPECT_EQ(base.GetAttributes("link/x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(base.MakeDirectories("a/b/c"));
    HANDLE file = base.CreateNewFile("a/b/c/aside", FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(base.Rename("a/b/c/aside", "link/moved"));
    EXPECT_TRUE(base.Rename("a/b/c/aside", "sub/moved"));
    EXPECT_TRUE(fs::is_regular_file(root / "base/sub/moved"));
    EXPECT_TRUE(fs::is_empty(root / "outside"));
}

struct Resolution {
    const char* name;
    int openat2Error;  // 0: openat2 as the kernel gives it
};

TEST(BaseDirectoryWalk, LinksAreRefusedWithOpenat2AndWithoutIt) {
    const Resolution resolutions[] = {{"openat2", 0}, {"no openat2 (ENOSYS)", ENOSYS}, {"openat2 refused (EPERM)", EPERM}};
    for (const Resolution& resolution : resolutions) {
        TempDir dir;
        std::function<bool()> filter;
        if (resolution.openat2Error != 0) filter = [&] { return FilterOpenat2(resolution.openat2Error); };
        qeltest::ExpectChildPasses(resolution.name, 20, filter, [&] { ExpectConfinement(dir.path()); });
    }
}
}  // namespace
