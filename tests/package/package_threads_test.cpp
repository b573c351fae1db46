// The extraction loop on a pool of threads against the same loop on one: the same package
// into two base directories must give the same per-entry results, in the same order, and the
// same tree (names, kinds, modes, sizes, bytes and times), nothing left aside. The package
// holds what the order of the entries decides: names written more than once (the last one
// wins), a file in the way of a later directory and the reverse, read-only files written
// twice, wrong CRC-32s, nested directories given before and after their files, and large
// entries (pipelined) ahead of small ones that would overtake them.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <sstream>

#include "package/PackageEntries.h"
#include "package_fixture.h"
#include "support/tasks.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
constexpr uint32_t kReadOnlyFile = 0100444;
constexpr uint32_t kDirectory = 040755;
constexpr size_t kLarge = 6u << 20;  // above the pipeline's threshold

// Bytes that differ with the seed and compress a little.
std::string Bytes(uint32_t seed, size_t size) {
    std::string data(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        if (i % 64 == 0) state = state * 1664525u + 1013904223u;
        data[i] = static_cast<char>("abcdefgh"[(state >> ((i % 8) * 3)) & 7]);
    }
    return data;
}

RawEntry WithMode(RawEntry entry, uint32_t mode) {
    entry.externalAttributes = UnixAttributes(mode);
    return entry;
}

RawEntry WithWrongCrc(RawEntry entry) {
    entry.crc ^= 0x5A5A5A5Au;
    return entry;
}

RawEntry Directory(const std::string& name) { return WithMode(StoredEntry(name, ""), kDirectory); }

std::vector<RawEntry> OrderSensitivePackage() {
    std::vector<RawEntry> entries;
    entries.push_back(Directory("./"));
    for (int d = 0; d < 12; ++d) {
        std::string dir = "game/d" + std::to_string(d) + "/";
        if (d % 2 == 0) entries.push_back(Directory(dir));
        for (int f = 0; f < 20; ++f) {
            std::string name = dir + (f % 3 == 0 ? "deep/er/" : "") + "f" + std::to_string(f) + ".bin";
            entries.push_back(DeflatedEntry(name, Bytes(static_cast<uint32_t>(d * 100 + f), 1000 + 97 * f)));
        }
        if (d % 2 == 1) entries.push_back(Directory(dir));
    }
    // One name three times: a large entry first, which the later ones would overtake.
    entries.push_back(DeflatedEntry("game/dup.dat", Bytes(1, kLarge)));
    entries.push_back(StoredEntry("game/dup.dat", "second"));
    entries.push_back(DeflatedEntry("game/../game/dup.dat", Bytes(3, 5000)));
    // A large file where a later entry wants a directory, and a directory where a later file goes.
    entries.push_back(DeflatedEntry("game/blocker", Bytes(4, kLarge)));
    entries.push_back(StoredEntry("game/blocker/inside.txt", "never"));
    entries.push_back(DeflatedEntry("game/taken/below.txt", Bytes(5, 3000)));
    entries.push_back(StoredEntry("game/taken", "never"));
    // A read-only file, then the same bytes again (kept) and other bytes (refused).
    entries.push_back(WithMode(DeflatedEntry("game/readonly.cfg", Bytes(6, 4000)), kReadOnlyFile));
    entries.push_back(WithMode(DeflatedEntry("game/readonly.cfg", Bytes(6, 4000)), kReadOnlyFile));
    entries.push_back(StoredEntry("game/readonly.cfg", "other"));
    // Wrong CRC-32s, small and large, over an entry written before them.
    entries.push_back(StoredEntry("game/crc.txt", "good"));
    entries.push_back(WithWrongCrc(DeflatedEntry("game/crc.txt", Bytes(7, 3000))));
    entries.push_back(WithWrongCrc(DeflatedEntry("game/crc-large.bin", Bytes(8, kLarge))));
    entries.push_back(DeflatedEntry("game/d3/deep/er/f0.bin", Bytes(9, 2000)));
    return entries;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Node {
    bool directory;
    mode_t mode;
    int64_t mtime;
    std::string bytes;
    bool operator==(const Node&) const = default;
};

std::map<std::string, Node> Tree(const fs::path& base) {
    std::map<std::string, Node> tree;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        struct stat st {};
        EXPECT_EQ(lstat(entry.path().c_str(), &st), 0);
        bool directory = S_ISDIR(st.st_mode);
        std::string bytes = directory ? std::string() : Contents(entry.path());
        // A directory's time is whenever its last entry was made.
        tree[fs::relative(entry.path(), base).string()] =
            Node {directory, st.st_mode, directory ? 0 : st.st_mtime, bytes};
    }
    return tree;
}

class PackageThreadsTest : public PackageTest {
protected:
    std::vector<Outcome> Extract(int threads, const fs::path& base) {
        std::vector<Outcome> outcomes;
        HPACKAGE package = OpenPackage(m_package.c_str());
        EXPECT_NE(package, nullptr);
        if (package == nullptr) return outcomes;
        EXPECT_EQ(SetPackageBaseDir(package, base.c_str()), EPackageResult::Ok);
        EPackageResult rc = ExtractPackageEntries(package, threads, [&](const tagPackageEntryResult& result) {
            EXPECT_EQ(result.nIndex, static_cast<int>(outcomes.size())) << "reported out of order";
            outcomes.push_back(Outcome { result.nGetCode, result.nExtractCode, result.pszName });
        });
        EXPECT_EQ(rc, EPackageResult::Ok);
        EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
        return outcomes;
    }
};

TEST_F(PackageThreadsTest, EightThreadsGiveTheResultsAndTheTreeOfOne) {
    std::vector<RawEntry> entries = OrderSensitivePackage();
    RawArchive(BuildZip(entries));
    fs::path one = m_root / "one", eight = m_root / "eight";
    std::vector<Outcome> inTurn = Extract(1, one);
    std::thread([] {}).join();  // a sanitizer's own threads start with the first thread
    int threadsBefore = SteadyThreadCount();
    std::vector<Outcome> parallel = Extract(8, eight);
    EXPECT_EQ(ThreadCountSettledTo(threadsBefore), threadsBefore) << "a thread of the extraction outlived it";

    ASSERT_EQ(inTurn.size(), entries.size());
    ASSERT_EQ(parallel.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(parallel[i].getCode, inTurn[i].getCode) << i << " " << entries[i].name;
        EXPECT_EQ(parallel[i].extractCode, inTurn[i].extractCode) << i << " " << entries[i].name;
        EXPECT_EQ(parallel[i].name, inTurn[i].name) << i;
    }
    std::map<std::string, Node> treeOfOne = Tree(one), treeOfEight = Tree(eight);
    EXPECT_EQ(treeOfEight.size(), treeOfOne.size());
    for (const auto& [path, node] : treeOfOne) {
        auto found = treeOfEight.find(path);
        ASSERT_NE(found, treeOfEight.end()) << path << " is missing with eight threads";
        EXPECT_TRUE(found->second == node) << path << " differs with eight threads";
    }
    // What the one thread did is what the archive's order asks for.
    EXPECT_EQ(Read((one / "game/dup.dat").string()), Bytes(3, 5000));
    EXPECT_EQ(Read((one / "game/crc.txt").string()), "good");
    EXPECT_TRUE(fs::is_regular_file(one / "game/blocker"));
    EXPECT_TRUE(fs::is_directory(one / "game/taken"));
    EXPECT_EQ(Read((one / "game/readonly.cfg").string()), Bytes(6, 4000));
    EXPECT_FALSE(fs::exists(one / "game/crc-large.bin"));
    for (const auto& [path, node] : treeOfEight) EXPECT_EQ(path.find("~qel"), std::string::npos) << path;
}
}  // namespace
}  // namespace qeltest
