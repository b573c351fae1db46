#include "beneath_walk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "win32/errors.h"
#include "win32/paths.h"

namespace qel {
Descriptor::~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

int Descriptor::Release() { return std::exchange(m_fd, -1); }

// The one path mapping turns the text into UTF-8 with '/' separators; what it makes absolute
// (a leading separator, a drive letter) is no path below a base.
BOOL SplitBeneath(LPCSTR path, std::vector<std::string>& components) {
    components.clear();
    if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    if (*path == 0) return TRUE;
    if (path[1] == ':') return FailWith(ERROR_INVALID_NAME);
    std::string mapped;
    if (!MapPath(path, mapped)) return FALSE;
    if (!mapped.empty() && mapped[0] == '/') return FailWith(ERROR_INVALID_NAME);
    size_t start = 0;
    for (size_t i = 0; i <= mapped.size(); ++i) {
        if (i < mapped.size() && mapped[i] != '/') continue;
        std::string component = mapped.substr(start, i - start);
        start = i + 1;
        if (component == "..") return FailWith(ERROR_INVALID_NAME);
        if (!component.empty() && component != ".") components.push_back(std::move(component));
    }
    return TRUE;
}

namespace {
// A link, or anything but a directory, where a directory is walked through.
BOOL FailStep(int err) {
    if (err == ELOOP || err == ENOTDIR || err == ENOENT || err == EXDEV) return FailWith(ERROR_PATH_NOT_FOUND);
    return FailWithErrno(err);
}

int OpenStep(int at, const std::string& name) {
    return ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether openat2 answered ENOSYS once: the kernel (or a filter in front of it) lacks it, and
// every walk takes the steps instead. What a kernel offers does not change while it runs.
std::atomic<bool> g_noOpenat2 { false };

std::string JoinedPath(const std::vector<std::string>& components, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) path += '/';
        path += components[i];
    }
    return path;
}

// What the one call came to.
enum class OneCall {
    Opened,
    Refused,      // a link or a file on the way, or the path leaving the base: the answer stands
    Missing,      // a component is not there
    Unavailable,  // the kernel lacks the call or refuses it for reasons of its own
};

// The whole path in one call: the kernel resolves it below base and refuses a link at any
// component, with no window between the steps. Unavailable where the kernel does not offer
// the call or refuses it (a filter, flags it does not know); the walk then takes the steps.
OneCall OpenInOneCall(int base, const std::vector<std::string>& components, size_t count, Descriptor& opened) {
    if (g_noOpenat2.load(std::memory_order_relaxed)) return OneCall::Unavailable;
    open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    std::string path = JoinedPath(components, count);
    opened = Descriptor(static_cast<int>(::syscall(SYS_openat2, base, path.c_str(), &how, sizeof(how))));
    if (opened.valid()) return OneCall::Opened;
    int err = errno;
    if (err == ELOOP || err == ENOTDIR || err == EXDEV) {
        FailStep(err);
        return OneCall::Refused;
    }
    if (err == ENOENT) return OneCall::Missing;
    if (err == ENOSYS) g_noOpenat2.store(true, std::memory_order_relaxed);
    return OneCall::Unavailable;
}

// The walk of the components, each opened from the one before it with O_NOFOLLOW.
Descriptor WalkStepByStep(int base, const std::vector<std::string>& components, size_t count, bool create) {
    Descriptor current;
    for (size_t i = 0; i < count; ++i) {
        int at = i == 0 ? base : current.get();
        // A directory that is there already is only looked up: making one locks its parent for
        // writing, which the threads of an extraction would take in turn for every entry.
        Descriptor next(OpenStep(at, components[i]));
        // Another thread making the same directory at once is no failure: "exists" is fine.
        if (!next.valid() && errno == ENOENT && create) {
            if (::mkdirat(at, components[i].c_str(), 0777) != 0 && errno != EEXIST) {
                FailStep(errno);
                return Descriptor();
            }
            next = Descriptor(OpenStep(at, components[i]));
        }
        if (!next.valid()) {
            FailStep(errno);
            return Descriptor();
        }
        current = std::move(next);
    }
    return current;
}
}  // namespace

Descriptor WalkBeneath(int base, const std::vector<std::string>& components, size_t count, bool create) {
    // The base's own descriptor starts the walk; a copy of it only when nothing is walked.
    if (count == 0) {
        Descriptor copy(::fcntl(base, F_DUPFD_CLOEXEC, 0));
        if (!copy.valid()) FailWithErrno(errno);
        return copy;
    }
    Descriptor opened;
    OneCall outcome = OpenInOneCall(base, components, count, opened);
    if (outcome == OneCall::Opened || outcome == OneCall::Refused) return opened;
    // A missing component is the walk's to make, or to report; so is a call the kernel lacks.
    if (outcome == OneCall::Missing && !create) {
        FailStep(ENOENT);
        return Descriptor();
    }
    return WalkStepByStep(base, components, count, create);
}

BOOL ParentBeneath(int base, LPCSTR path, Descriptor& parent, std::string& leaf) {
    std::vector<std::string> components;
    if (!SplitBeneath(path, components)) return FALSE;
    if (components.empty()) return FailWith(ERROR_INVALID_NAME);
    parent = WalkBeneath(base, components, components.size() - 1, false);
    if (!parent.valid()) return FALSE;
    leaf = components.back();
    return TRUE;
}
}  // namespace qel
