// The entries' files made without a name and linked into place, made under a temporary name
// where the file system refuses files without one, and written again named where such a file
// cannot be named: each way gives the same results and the same tree, replaces an existing
// target whole (a reader of the old file keeps it), replaces no link, read-only file or
// directory, and leaves nothing of an entry that fails. The refusals run in child processes
// under a seccomp filter.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "support/filtered_child.h"
#include "support/syscall_refusal.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
struct Way {
    const char* name;
    std::vector<SyscallRefusal> refusals;
};

std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadDescriptor(int fd) {
    std::string bytes(64, '\0');
    ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    return bytes.substr(0, got > 0 ? static_cast<size_t>(got) : 0);
}

class PackageUnnamedTest : public PackageTest {
protected:
    // In the child, under the refusals: the earlier installation, the package extracted over
    // it, and what is there afterwards.
    void ExpectOneTree() {
        Write(Base("game/old.txt"), "old");
        Write(Base("game/same.txt"), "same");
        ::chmod(Base("game/same.txt").c_str(), 0444);
        Write((m_root / "victim").string(), "outside");
        fs::create_symlink(m_root / "victim", Base("game/link"));
        fs::create_directories(Base("game/dir"));
        int oldFile = ::open(Base("game/old.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(oldFile, 0);

        RawEntry badCrc = StoredEntry("game/bad.bin", std::string(3000, 'b'));
        badCrc.crc ^= 1;
        auto outcomes = ExtractAll(RawArchive(BuildZip({
            StoredEntry("game/new.txt", "new"), DeflatedEntry("game/old.txt", "replaced"),
            StoredEntry("game/link", "no link followed"), StoredEntry("game/same.txt", "same"),
            StoredEntry("game/dir", "no directory replaced"), badCrc,
        })));
        const EPackageResult expected[] = {EPackageResult::Ok, EPackageResult::Ok, EPackageResult::Ok,
                                           EPackageResult::Ok, EPackageResult::FileFailed,
                                           EPackageResult::InflateFailed};
        ASSERT_EQ(outcomes.size(), std::size(expected));
        for (size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i].extractCode, expected[i]) << outcomes[i].name;

        EXPECT_EQ(Read(Base("game/new.txt")), "new");
        EXPECT_EQ(Read(Base("game/old.txt")), "replaced");
        EXPECT_EQ(ReadDescriptor(oldFile), "old");  // replaced by another file, never rewritten
        ::close(oldFile);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Base("game/link"))));
        EXPECT_EQ(Read(Base("game/link")), "no link followed");
        EXPECT_EQ(Read((m_root / "victim").string()), "outside");
        EXPECT_EQ(Read(Base("game/same.txt")), "same");
        EXPECT_TRUE(fs::is_empty(Base("game/dir")));
        // Nothing of the failed entries, under any name.
        EXPECT_EQ(NamesIn(Base("game")),
                  (std::vector<std::string> {"dir", "link", "new.txt", "old.txt", "same.txt"}));
        EXPECT_TRUE(Leftovers().empty());
    }
};

TEST_F(PackageUnnamedTest, EveryWayOfNamingGivesOneTree) {
    constexpr uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    const Way ways[] = {
        {"files without a name", {}},
        {"named temporary files (EOPNOTSUPP)", {{SYS_openat, EOPNOTSUPP, 2, kUnnamed, kUnnamed}}},
        {"files without a name that cannot be named", {{SYS_linkat, ENOENT}}},
    };
    for (const Way& way : ways) {
        fs::remove_all(m_base);
        std::function<bool()> filter;
        if (!way.refusals.empty()) filter = [&] { return RefuseSyscalls(way.refusals); };
        ExpectChildPasses(way.name, 30, filter, [&] { ExpectOneTree(); });
    }
}
}  // namespace
}  // namespace qeltest
