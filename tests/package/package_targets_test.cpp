// What an install directory may hold at a target's name or on its way, on one thread and on
// eight: a FIFO at a target's name is replaced, never opened and waited on; directories that
// take temporary names change no result; a planted chain of directories costs the clean-up
// neither the stack nor memory beyond its bound; and an entry whose data cannot be read fails
// with its target's refusal first, as every other entry does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "package/PackageEntries.h"
#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
constexpr auto kWatchdog = std::chrono::seconds(20);

class PackageTargetsTest : public PackageTest {
protected:
    // The installation's loop on the threads, the extract codes in the archive's order. Past the
    // watchdog the test fails, and unstick (if given) frees what the loop waits on, again and
    // again for a minute.
    std::vector<EPackageResult> ExtractOn(int threads, const std::function<void()>& unstick = {}) {
        HPACKAGE package = OpenPackage(m_package.c_str());
        EXPECT_NE(package, nullptr);
        if (package == nullptr) return {};
        EXPECT_EQ(SetPackageBaseDir(package, m_base.c_str()), EPackageResult::Ok);
        EXPECT_EQ(LockPackageBaseDir(package), EPackageResult::Ok);
        std::vector<EPackageResult> codes;
        auto running = std::async(std::launch::async, [&] {
            ExtractPackageEntries(package, threads, [&](const tagPackageEntryResult& r) { codes.push_back(r.nExtractCode); });
        });
        if (running.wait_for(kWatchdog) != std::future_status::ready) {
            ADD_FAILURE() << "the extraction on " << threads << " threads did not end";
            for (int tries = 0; unstick && tries < 600; ++tries) {
                unstick();
                if (running.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
            }
        }
        running.get();
        ClosePackage(package);
        return codes;
    }
};

TEST_F(PackageTargetsTest, AFifoAtATargetsNameIsReplacedOnOneAndEightThreads) {
    std::vector<RawEntry> entries;
    for (int i = 0; i < 8; ++i) entries.push_back(StoredEntry("game/run" + std::to_string(i) + ".sh", "echo run"));
    RawArchive(BuildZip(entries));
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        fs::remove_all(m_base);
        fs::create_directories(Base("game"));
        for (int i = 0; i < 8; ++i) ASSERT_EQ(mkfifo(Base("game/run" + std::to_string(i) + ".sh").c_str(), i % 2 ? 0444 : 0644), 0);
        auto unstick = [&] {
            for (int i = 0; i < 8; ++i) close(open(Base("game/run" + std::to_string(i) + ".sh").c_str(), O_WRONLY | O_NONBLOCK));
        };
        EXPECT_EQ(ExtractOn(threads, unstick), std::vector<EPackageResult>(8, EPackageResult::Ok));
        for (int i = 0; i < 8; ++i) {
            std::string target = Base("game/run" + std::to_string(i) + ".sh");
            bool replaced = fs::is_regular_file(fs::symlink_status(target));
            EXPECT_TRUE(replaced) << target;
            if (replaced) {
                EXPECT_EQ(Read(target), "echo run");
            }
        }
        EXPECT_TRUE(Leftovers().empty());
    }
}

// Every name an earlier counter could give, taken by directories: the entries still get names
// of their own, with the same results on one thread and on eight.
TEST_F(PackageTargetsTest, DirectoriesAtTemporaryNamesChangeNoResult) {
    fs::create_directories(m_base);
    for (unsigned i = 0; i < 0x10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "~qel%08X.tmp", i);
        ASSERT_EQ(mkdir(Base(name).c_str(), 0755), 0) << name;
    }
    RawArchive(BuildZip({StoredEntry("a.txt", "a"), StoredEntry("b.txt", "b"), StoredEntry("c/d.txt", "d")}));
    for (int threads : {1, 8}) {
        EXPECT_EQ(ExtractOn(threads), std::vector<EPackageResult>(3, EPackageResult::Ok)) << threads << " threads";
        EXPECT_EQ(Read(Base("c/d.txt")), "d");
        fs::remove(Base("a.txt"));
    }
    EXPECT_TRUE(fs::is_directory(Base("~qel0000FFFF.tmp")));  // not the clean-up's to remove
}

// The peak resident set since the reset, from the kernel's account of this process.
long PeakKibibytesSinceReset() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

int OpenDescriptors() {
    int count = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++count;
    return count;
}

// 22,000 directories "d" inside each other below the base, made and removed one level at a time
// (their path is far longer than any path the kernel takes).
class PlantedChain {
public:
    PlantedChain(const fs::path& base, int depth) : m_base(base) {
        int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < depth && dir >= 0; ++level) {
            int below = mkdirat(dir, "d", 0755) == 0 ? openat(dir, "d", O_RDONLY | O_DIRECTORY) : -1;
            if (level == 2) close(openat(below, "~qel0123456789ABCDEF.tmp", O_WRONLY | O_CREAT, 0644));
            close(dir);
            dir = below;
            m_made = level + 1;
        }
        if (dir >= 0) close(dir);
    }
    // Each level's only directory moved up in its place, until the chain is one level deep.
    ~PlantedChain() {
        fs::path top = m_base / "d", next = top / "d", aside = m_base / "aside";
        std::error_code error;
        while (fs::exists(next, error)) {
            fs::remove(top / "~qel0123456789ABCDEF.tmp", error);
            fs::rename(next, aside, error);
            fs::remove(top, error);
            fs::rename(aside, top, error);
        }
        fs::remove(top, error);
    }
    int made() const { return m_made; }

private:
    fs::path m_base;
    int m_made { 0 };
};

TEST_F(PackageTargetsTest, APlantedChainOfDirectoriesCostsTheCleanUpNoStackNorMemory) {
    fs::create_directories(m_base);
    PlantedChain chain(m_base, 22000);
    ASSERT_EQ(chain.made(), 22000);
    RawArchive(BuildZip({StoredEntry("a.txt", "a")}));
    int descriptors = OpenDescriptors();
    bool measured = ResetPeak();
    long before = PeakKibibytesSinceReset();
    EXPECT_EQ(ExtractOn(1), std::vector<EPackageResult> {EPackageResult::Ok});
    if (measured && before > 0) {
        EXPECT_LT(PeakKibibytesSinceReset() - before, 64 * 1024) << "KiB more at the peak";
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_FALSE(fs::exists(Base("d/d/d/~qel0123456789ABCDEF.tmp")));  // a leftover within reach goes
    EXPECT_EQ(Read(Base("a.txt")), "a");
}

// Encrypted and unknown-method entries whose targets cannot be made give the target's refusal,
// as an entry with readable data does; where the target can be made, their own code, and
// nothing is made for them.
TEST_F(PackageTargetsTest, UnreadableEntriesFailWithTheirTargetsRefusalFirst) {
    fs::create_directories(Base("dir"));
    Write(Base("file"), "a file where a directory should be");
    Write(Base("readonly.txt"), "kept");
    chmod(Base("readonly.txt").c_str(), 0444);
    struct Case {
        const char* target;
        EPackageResult whenEncrypted;
        EPackageResult whenUnknownMethod;
    };
    const Case cases[] = {
        {"dir", EPackageResult::FileFailed, EPackageResult::FileFailed},
        {"file/below.txt", EPackageResult::FileFailed, EPackageResult::FileFailed},
        {"readonly.txt", EPackageResult::FileFailed, EPackageResult::FileFailed},
        {"new/free.txt", EPackageResult::Encrypted, EPackageResult::InflateFailed},
    };
    std::vector<RawEntry> entries;
    for (const Case& c : cases) {
        RawEntry encrypted = StoredEntry(c.target, "data");
        encrypted.flags = 0x0001;
        RawEntry unknown = StoredEntry(c.target, "data");
        unknown.method = unknown.localMethod = 99;
        entries.push_back(encrypted);
        entries.push_back(unknown);
    }
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcomes[2 * i].extractCode, cases[i].whenEncrypted) << "encrypted " << cases[i].target;
        EXPECT_EQ(outcomes[2 * i + 1].extractCode, cases[i].whenUnknownMethod) << "unknown method " << cases[i].target;
    }
    EXPECT_EQ(Read(Base("readonly.txt")), "kept");
    EXPECT_FALSE(fs::exists(Base("new")));
}
}  // namespace
}  // namespace qeltest
