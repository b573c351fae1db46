#include "unnamed_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace qel {
namespace {
// Set once the kernel has refused to link a descriptor directly: it asks for a privilege the
// process lacks, which does not change while it runs.
std::atomic<bool> g_directLinkRefused { false };

UnnamedLink Answer(int result) {
    if (result == 0) return UnnamedLink::Linked;
    return errno == EEXIST ? UnnamedLink::Taken : UnnamedLink::Failed;
}

// A refusal of a way of naming rather than of the place: the kernel answers ENOENT (or a
// sandbox EPERM) for a source it will not link, as for a missing one.
bool Refused(UnnamedLink linked) { return linked == UnnamedLink::Failed && (errno == ENOENT || errno == EPERM); }

// Whether the directory still has its name: when it does, a missing source was the way of
// naming that failed, not the place.
bool DirectoryStillThere(int directory) {
    struct stat st;
    return ::fstat(directory, &st) == 0 && st.st_nlink > 0;
}

UnnamedLink LinkDirectly(int fd, int directory, const std::string& leaf) {
    return Answer(::linkat(fd, "", directory, leaf.c_str(), AT_EMPTY_PATH));
}

UnnamedLink LinkThroughProc(int fd, int directory, const std::string& leaf) {
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    return Answer(::linkat(AT_FDCWD, path, directory, leaf.c_str(), AT_SYMLINK_FOLLOW));
}
}  // namespace

// AT_EMPTY_PATH links the descriptor in one step, without a walk through /proc; kernels allow
// it to the file's own opener (older ones only with the privilege to read any directory, and
// refuse it with ENOENT otherwise). The descriptor's entry in /proc leads to the file itself,
// which any process may link, where /proc is there. The first refusal of the direct way sends
// every later naming of the process through /proc.
UnnamedLink LinkUnnamedFile(int fd, int directory, const std::string& leaf) {
    bool triedDirectly = !g_directLinkRefused.load(std::memory_order_relaxed);
    if (triedDirectly) {
        UnnamedLink linked = LinkDirectly(fd, directory, leaf);
        if (!Refused(linked)) return linked;
    }
    UnnamedLink linked = LinkThroughProc(fd, directory, leaf);
    // Only a naming that /proc then gives shows that the direct way, not the place, was refused.
    if (triedDirectly && linked != UnnamedLink::Failed) g_directLinkRefused.store(true, std::memory_order_relaxed);
    if (linked != UnnamedLink::Failed || errno != ENOENT) return linked;
    if (!triedDirectly) {
        linked = LinkDirectly(fd, directory, leaf);
        if (!Refused(linked)) return linked;
    }
    int err = errno;
    if (DirectoryStillThere(directory)) return UnnamedLink::NotOffered;
    errno = err;
    return UnnamedLink::Failed;
}
}  // namespace qel
