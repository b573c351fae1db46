// qel-fault-launch [--fsize BYTES] [--read-only DIR]... [--honour-permissions] [--no-unnamed-files] -- PROGRAM [ARGS...]
// Runs PROGRAM under real faults set up in this process before the exec:
//   --fsize BYTES    a file-size limit (RLIMIT_FSIZE). SIGXFSZ is ignored, and an ignored
//                    disposition survives the exec, so a write past the limit fails with EFBIG
//                    (a full disk, as the program sees it) instead of killing the program.
//   --read-only DIR  DIR becomes a read-only bind mount in a mount namespace of this process
//                    alone. A directory without write permission does not stop root; a
//                    read-only mount stops everyone. Needs CAP_SYS_ADMIN (root, or a user
//                    namespace where they are allowed).
//   --honour-permissions  root's power to pass file permissions (CAP_DAC_OVERRIDE and
//                    CAP_DAC_READ_SEARCH) is dropped from the bounding set, so that PROGRAM,
//                    even as root, cannot read a file without read permission. Nothing to do
//                    for any other user.
//   --no-unnamed-files  every open with O_TMPFILE answers EOPNOTSUPP (a seccomp filter, kept
//                    across the exec), as on a file system without files that have no name.
// Exit status: PROGRAM's own; 125 when a fault cannot be set up (the reason on stderr); 127
// when PROGRAM cannot be run.
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/syscall_refusal.h"

namespace {
constexpr int kSetupFailed = 125;
constexpr int kExecFailed = 127;

struct Options {
    long long fileSizeLimit { -1 };
    std::vector<std::string> readOnlyDirs;
    bool honourPermissions { false };
    bool noUnnamedFiles { false };
    int programIndex { -1 };
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "qel-fault-launch: %s: %s\n", what.c_str(), std::strerror(errno));
    return kSetupFailed;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            options.programIndex = i + 1 < argc ? i + 1 : -1;
            return options.programIndex > 0;
        }
        if (arg == "--honour-permissions") {
            options.honourPermissions = true;
            continue;
        }
        if (arg == "--no-unnamed-files") {
            options.noUnnamedFiles = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--fsize") {
            char* end = nullptr;
            options.fileSizeLimit = std::strtoll(argv[++i], &end, 10);
            if (*end != 0 || options.fileSizeLimit < 0) return false;
        } else if (arg == "--read-only") {
            options.readOnlyDirs.emplace_back(argv[++i]);
        } else {
            return false;
        }
    }
    return false;
}

int LimitFileSize(long long bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit { static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes) };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return Fail("cannot set RLIMIT_FSIZE");
    return 0;
}

// A private mount namespace first, so the read-only mounts are seen by this process and its
// program only and end with them.
int MountReadOnly(const std::vector<std::string>& dirs) {
    if (unshare(CLONE_NEWNS) != 0) return Fail("cannot enter a mount namespace of its own");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Fail("cannot make the mounts private");
    for (const std::string& dir : dirs) {
        if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return Fail("cannot bind " + dir);
        if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return Fail("cannot make " + dir + " read-only");
    }
    return 0;
}
// The exec recomputes root's capabilities from the bounding set, so dropping them there is
// enough.
int HonourPermissions() {
    if (geteuid() != 0) return 0;
    for (int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH }) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return Fail("cannot drop root's file permission override");
    }
    return 0;
}

int RefuseUnnamedFiles() {
    constexpr uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    if (!qeltest::RefuseSyscalls({ { SYS_openat, EOPNOTSUPP, 2, kUnnamed, kUnnamed } }))
        return Fail("cannot refuse files without a name");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: qel-fault-launch [--fsize BYTES] [--read-only DIR]... [--honour-permissions] "
                             "[--no-unnamed-files] -- PROGRAM [ARGS...]\n");
        return kSetupFailed;
    }
    if (!options.readOnlyDirs.empty()) {
        if (int rc = MountReadOnly(options.readOnlyDirs); rc != 0) return rc;
    }
    if (options.honourPermissions) {
        if (int rc = HonourPermissions(); rc != 0) return rc;
    }
    if (options.fileSizeLimit >= 0) {
        if (int rc = LimitFileSize(options.fileSizeLimit); rc != 0) return rc;
    }
    if (options.noUnnamedFiles) {
        if (int rc = RefuseUnnamedFiles(); rc != 0) return rc;
    }
    execv(argv[options.programIndex], argv + options.programIndex);
    std::fprintf(stderr, "qel-fault-launch: cannot run %s: %s\n", argv[options.programIndex], std::strerror(errno));
    return kExecFailed;
}
