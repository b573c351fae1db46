// A name for a file opened without one (O_TMPFILE), given through its descriptor: linkat never
// follows a link at the new name nor replaces anything there. Platform-internal; any thread.
#pragma once

#include <string>

namespace qel {
enum class UnnamedLink {
    Linked,
    Taken,       // something is at the name already
    NotOffered,  // no way to name a descriptor here: no /proc, and no privilege to link it
                 // where the kernel asks for one
    Failed,      // errno says why
};

UnnamedLink LinkUnnamedFile(int fd, int directory, const std::string& leaf);
}  // namespace qel
