// The walk below a base directory's descriptor: a relative path split into its components,
// and the directory they name opened from the base, never through a link: in one openat2 call
// that resolves below the base and refuses every link, or, where the kernel lacks or refuses
// that call, one component at a time with O_NOFOLLOW. Platform-internal; any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace qel {
// An open descriptor, closed when the holder ends; -1 when none.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int Release();

private:
    int m_fd;
};

// The components of a relative Win32 path as UTF-8 names, without empty and "." ones; FALSE
// with the last error set for a ".." component, an absolute path or a drive letter.
BOOL SplitBeneath(LPCSTR path, std::vector<std::string>& components);

// The directory of the first count components below base, no component a link; with create,
// a missing one is made first (by the step-by-step walk). An invalid descriptor, with the last
// error set, when a component is missing, a link or no directory.
Descriptor WalkBeneath(int base, const std::vector<std::string>& components, size_t count, bool create);

// The directory that holds what the path names, and its last component; FALSE with the last
// error set when the walk fails or the path names the base itself.
BOOL ParentBeneath(int base, LPCSTR path, Descriptor& parent, std::string& leaf);
}  // namespace qel
