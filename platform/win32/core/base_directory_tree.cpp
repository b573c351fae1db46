// The files below a base directory, visited depth first from the base's descriptor. Each
// directory is opened from its parent with O_NOFOLLOW, so a link never leads the walk out.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "beneath_walk.h"
#include "win32/base_directory.h"
#include "win32/cp936.h"

namespace qel {
namespace {
struct Listing {
    std::vector<std::string> files;        // UTF-8 names
    std::vector<std::string> directories;
};

bool IsDirectoryOrFile(int dir, const dirent& entry, bool& directory) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(dir, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    directory = type == DT_DIR;
    return type == DT_DIR || type == DT_REG;
}

// Reads the directory's names; the descriptor stays open for the walk below it.
Listing List(int dir) {
    Listing listing;
    DIR* stream = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (stream == nullptr) return listing;
    while (const dirent* entry = ::readdir(stream)) {
        std::string name = entry->d_name;
        bool directory = false;
        if (name == "." || name == ".." || !IsDirectoryOrFile(dir, *entry, directory)) continue;
        (directory ? listing.directories : listing.files).push_back(name);
    }
    ::closedir(stream);
    return listing;
}

void Walk(int dir, const std::string& prefix, const std::function<void(const std::string&)>& visit) {
    Listing listing = List(dir);
    std::string name;
    for (const std::string& file : listing.files)
        if (Utf8ToCp936(file, name)) visit(prefix + name);
    for (const std::string& sub : listing.directories) {
        Descriptor below(::openat(dir, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (below.valid() && Utf8ToCp936(sub, name)) Walk(below.get(), prefix + name + "/", visit);
    }
}
}  // namespace

void BaseDirectory::ForEachFile(const std::function<void(const std::string&)>& visit) const {
    if (m_fd >= 0) Walk(m_fd, std::string(), visit);
}
}  // namespace qel
