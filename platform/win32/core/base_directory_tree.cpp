// The files below a base directory, walked from the base's descriptor without recursion: a
// stack holds one frame for each directory on the way down, its descriptor and the names of
// the directories below it still to visit. Each directory is opened from its parent with
// O_NOFOLLOW, so a link never leads the walk out, and the walk goes no deeper than asked, so
// that a planted chain of directories costs neither descriptors nor memory beyond that depth.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "beneath_walk.h"
#include "win32/base_directory.h"

namespace qel {
namespace {
enum class Kind { File, Directory, Other };

Kind KindOf(int dir, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(dir, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Other;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return type == DT_DIR ? Kind::Directory : type == DT_REG ? Kind::File : Kind::Other;
}

struct Frame {
    Descriptor dir;
    std::vector<std::string> below;  // UTF-8 names of the directories still to visit
    size_t next { 0 };
};

// Reads the directory's names, removes the regular files that the test names as leftovers and
// keeps the directories for the walk. The stream is a copy of the descriptor, closed at once.
void ListAndRemove(Frame& frame, bool descend, const std::function<bool(std::string_view)>& isLeftover) {
    DIR* stream = ::fdopendir(::fcntl(frame.dir.get(), F_DUPFD_CLOEXEC, 0));
    if (stream == nullptr) return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        Kind kind = KindOf(frame.dir.get(), *entry);
        if (kind == Kind::File && isLeftover(name)) leftovers.emplace_back(name);
        if (kind == Kind::Directory && descend) frame.below.emplace_back(name);
    }
    ::closedir(stream);
    // A name that became something else since it was listed is left alone.
    for (const std::string& name : leftovers) {
        struct stat st;
        if (::fstatat(frame.dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(frame.dir.get(), name.c_str(), 0);
    }
}
}  // namespace

void BaseDirectory::RemoveLeftoverFiles(const std::function<bool(std::string_view)>& isLeftover,
                                        size_t maxDepth) const {
    if (m_fd < 0) return;
    std::vector<Frame> stack(1);
    stack.back().dir = Descriptor(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    if (!stack.back().dir.valid()) return;
    ListAndRemove(stack.back(), maxDepth > 0, isLeftover);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.below.size()) {
            stack.pop_back();
            continue;
        }
        const std::string& name = top.below[top.next++];
        Frame frame;
        frame.dir = Descriptor(::openat(top.dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!frame.dir.valid()) continue;
        ListAndRemove(frame, stack.size() < maxDepth, isLeftover);
        stack.push_back(std::move(frame));
    }
}
}  // namespace qel
