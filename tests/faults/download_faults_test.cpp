// One download worker (qel-fetch) under real faults: a full disk (a file-size limit), a body
// larger than a small file system, a save directory it cannot write, a server that resets,
// stalls, drips, closes early or announces far more than any disk holds, a second process
// fetching the same target, and a SIGKILL in the middle. Each case shows what was reported and
// what was kept: an earlier target file whole byte for byte, no ".DTM" left behind.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "faults/fault_fixture.h"
#include "support/wait.h"
#include "faults/fault_server.h"
#include "support/http_server.h"

namespace {
using namespace qeltest;
using End = FaultScript::End;
namespace fs = std::filesystem;

constexpr uint64_t kBodySize = 300000;
constexpr int kWatchdogMs = 30000;

// An earlier download of the package, which no failed transfer may damage.
std::string OldPackage() {
    std::string bytes;
    while (bytes.size() < 70000) bytes += "old package bytes;";
    return bytes;
}

class DownloadFaults : public FaultTest {
protected:
    void SetUp() override {
        fs::create_directories(m_save);
        Write(Target(), OldPackage());
    }
    std::unique_ptr<FaultProcess> Fetch(const std::string& url, const Faults& faults = {}) {
        return Start(QEL_FETCH_PROGRAM, { url, m_save, "pkg.zip" }, faults);
    }
    std::string Target() const { return m_save + "/pkg.zip"; }
    std::string Temporary() const { return Target() + ".DTM"; }
    // A fetch from a server that stalls after 100000 bytes, once its ".DTM" holds most of them.
    ::testing::AssertionResult FetchUntilStalled(FaultServer& stalled, std::unique_ptr<FaultProcess>& fetch) {
        fetch = Fetch(stalled.Url("/pkg.zip"));
        return WaitUntil([&] { return fs::exists(Temporary()) && fs::file_size(Temporary()) >= 90000; },
                         Milliseconds(kWatchdogMs))
            << "; the transfer never stored 90000 bytes";
    }
    void ExpectOldTargetKeptAndNoTemporaryFile() {
        EXPECT_EQ(Read(Target()), OldPackage()) << "the earlier target file is damaged";
        EXPECT_EQ(FilesBelow(m_save), std::vector<std::string> { "pkg.zip" });
    }

    std::string m_save { m_dir / "save" };
};

// The limit falls after the first block (a later write fails) or inside it (the first step
// fails).
struct DiskFullCase {
    const char* name;
    long long limit;
    const char* reported;
};

TEST_F(DownloadFaults, AFullDiskFailsTheTransferAndKeepsTheEarlierFile) {
    FaultServer server({ kBodySize, kBodySize, End::Complete });
    for (DiskFullCase row : { DiskFullCase { "in a later block", 50000, "failed cause 1" },
                              DiskFullCase { "in the first block", 1000, "failed cause 3" } }) {
        SCOPED_TRACE(row.name);
        Faults faults;
        faults.fileSizeLimit = row.limit;
        auto fetch = Fetch(server.Url("/pkg.zip"), faults);
        ASSERT_TRUE(fetch->WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
        EXPECT_EQ(fetch->ExitCode(), 1) << fetch->Out() << fetch->Err();
        EXPECT_EQ(fetch->LastLine(), row.reported);
        ExpectOldTargetKeptAndNoTemporaryFile();
    }
}

TEST_F(DownloadFaults, AnUnwritableSaveDirectoryFailsTheFirstStepAndKeepsTheEarlierFile) {
    FaultServer server({ kBodySize, kBodySize, End::Complete });
    Faults faults;
    MakeUnwritable(m_save, faults);
    auto fetch = Fetch(server.Url("/pkg.zip"), faults);
    ASSERT_TRUE(fetch->WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
    QEL_SKIP_IF_FAULT_NOT_SET_UP(*fetch);
    EXPECT_EQ(fetch->ExitCode(), 1) << fetch->Out() << fetch->Err();
    EXPECT_EQ(fetch->LastLine(), "failed cause 3");
    ExpectOldTargetKeptAndNoTemporaryFile();
}

struct ServerFaultCase {
    const char* name;
    FaultScript script;
    int idleTimeoutMs;
    const char* reported;
};

// The idle timeout is shortened so that a stall ends soon; the drip pauses a second between
// its bytes for five seconds, longer than twice that timeout, and still completes.
TEST_F(DownloadFaults, ServerFaultsEndAsTheirCauseSaysAndKeepTheEarlierFile) {
    const ServerFaultCase rows[] = {
        { "reset mid-body", { kBodySize, 40000, End::Reset }, 1000, "failed cause 1" },
        { "closed early", { kBodySize, 40000, End::CloseEarly }, 1000, "failed cause 1" },
        { "stalled mid-body", { kBodySize, 40000, End::Stall }, 1000, "failed cause 1" },
        { "reset before the first block is whole", { kBodySize, 1000, End::Reset }, 1000, "failed cause 3" },
        { "never answered", { kBodySize, 0, End::Silent }, 1000, "failed cause 3" },
        { "a pebibyte announced", { 1ull << 50, 40000, End::Stall }, 1000, "failed cause 3" },
    };
    for (const ServerFaultCase& row : rows) {
        SCOPED_TRACE(row.name);
        FaultServer server(row.script);
        Faults faults;
        faults.environment = { "QEL_HTTP_IDLE_TIMEOUT_MS=" + std::to_string(row.idleTimeoutMs) };
        auto fetch = Fetch(server.Url("/pkg.zip"), faults);
        ASSERT_TRUE(fetch->WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
        EXPECT_EQ(fetch->ExitCode(), 1) << fetch->Out() << fetch->Err();
        EXPECT_EQ(fetch->LastLine(), row.reported);
        ExpectOldTargetKeptAndNoTemporaryFile();
        server.Release();
    }
}

TEST_F(DownloadFaults, ADripIsNoStall) {
    FaultScript drip { kBodySize, 40000, End::Complete };
    drip.dripBytes = 5;
    drip.dripIntervalMs = 1000;
    FaultServer server(drip);
    Faults faults;
    faults.environment = { "QEL_HTTP_IDLE_TIMEOUT_MS=2000" };
    auto started = std::chrono::steady_clock::now();
    auto fetch = Fetch(server.Url("/pkg.zip"), faults);
    ASSERT_TRUE(fetch->WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(fetch->ExitCode(), 0) << fetch->Out() << fetch->Err();
    EXPECT_EQ(fetch->LastLine(), "finished " + std::to_string(kBodySize));
    EXPECT_GE(seconds, 4.0) << "the drip was not dripped";
    EXPECT_TRUE(FileHoldsPattern(Target(), kBodySize));
    EXPECT_EQ(FilesBelow(m_save), std::vector<std::string> { "pkg.zip" });
}

// A process killed outright cannot clean up: at most its ".DTM" stays, the target is the
// earlier file whole, and the next request of the package replaces the leftover with a new
// file and replaces the target.
TEST_F(DownloadFaults, ASigkillMidDownloadLeavesAtMostTheTemporaryFileAndTheNextRequestReplacesIt) {
    FaultServer stalled({ kBodySize, 100000, End::Stall });
    std::unique_ptr<FaultProcess> fetch;
    ASSERT_TRUE(FetchUntilStalled(stalled, fetch));
    fetch->Signal(SIGKILL);
    ASSERT_TRUE(fetch->WaitForExit(kWatchdogMs));
    EXPECT_EQ(fetch->TermSignal(), SIGKILL);
    EXPECT_EQ(Read(Target()), OldPackage());
    EXPECT_EQ(FilesBelow(m_save), (std::vector<std::string> { "pkg.zip", "pkg.zip.DTM" }));
    stalled.Release();

    FaultServer whole({ kBodySize / 2, kBodySize / 2, End::Complete });
    auto again = Fetch(whole.Url("/pkg.zip"));
    ASSERT_TRUE(again->WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
    EXPECT_EQ(again->ExitCode(), 0) << again->Out() << again->Err();
    EXPECT_TRUE(FileHoldsPattern(Target(), kBodySize / 2)) << "the target is not the new download";
    EXPECT_EQ(FilesBelow(m_save), std::vector<std::string> { "pkg.zip" });
}

// The first process holds its ".DTM" while it writes: the second fails its first step and
// neither truncates, writes nor deletes the first one's file.
TEST_F(DownloadFaults, ASecondProcessFetchingTheSameTargetFailsAndTheFirstKeepsItsFile) {
    FaultServer stalled({ kBodySize, 100000, End::Stall });
    std::unique_ptr<FaultProcess> first;
    ASSERT_TRUE(FetchUntilStalled(stalled, first));
    std::string temporary = Temporary();
    struct stat held {};
    ASSERT_EQ(lstat(temporary.c_str(), &held), 0);
    std::string heldBytes = Read(temporary);

    FaultServer whole({ kBodySize, kBodySize, End::Complete });
    auto second = Fetch(whole.Url("/pkg.zip"));
    ASSERT_TRUE(second->WaitForExit(kWatchdogMs)) << "the second qel-fetch did not end";
    EXPECT_EQ(second->ExitCode(), 1) << second->Out() << second->Err();
    EXPECT_EQ(second->LastLine(), "failed cause 3");
    struct stat after {};
    ASSERT_EQ(lstat(temporary.c_str(), &after), 0) << "the first transfer's file was deleted";
    EXPECT_EQ(after.st_ino, held.st_ino) << "the first transfer's file was replaced";
    EXPECT_TRUE(Read(temporary) == heldBytes) << "the first transfer's file was written";
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(Read(Target()), OldPackage());

    stalled.Release();
    ASSERT_TRUE(first->WaitForExit(kWatchdogMs)) << "the first qel-fetch did not end";
    EXPECT_EQ(first->LastLine(), "failed cause 1");
    ExpectOldTargetKeptAndNoTemporaryFile();
}

struct SmallDiskCase {
    const char* name;
    uint64_t bodySize;
    const char* reported;
};

// A 1 MiB tmpfs in a mount namespace of its own (a user namespace too, so that no privilege is
// needed), holding the earlier package: the body must fit beside it, since the earlier copy
// stays until the move. The script copies what is left on the tmpfs out before the namespace
// ends.
TEST_F(DownloadFaults, ABodyLargerThanTheFreeSpaceFailsTheFirstStepAndKeepsTheEarlierFile) {
    const char* script = R"(mount -t tmpfs -o size=1m tmpfs "$1" || exit 125
cp "$2" "$1/pkg.zip" || exit 125
"$3" "$4" "$1" pkg.zip
status=$?
ls -A "$1" > "$5/listing"
cp "$1/pkg.zip" "$5/target"
exit $status)";
    const SmallDiskCase rows[] = {
        { "fits beside the earlier copy", 512 * 1024, "finished 524288" },
        { "fits the empty file system only", 1000000, "failed cause 3" },
    };
    int nRow = 0;
    for (const SmallDiskCase& row : rows) {
        SCOPED_TRACE(row.name);
        std::string small = m_dir / ("small" + std::to_string(nRow));
        std::string results = m_dir / ("results" + std::to_string(nRow++));
        fs::create_directories(small);
        fs::create_directories(results);
        FaultServer server({ row.bodySize, row.bodySize, End::Complete });
        FaultProcess fetch({ "unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", small,
                             Target(), QEL_FETCH_PROGRAM, server.Url("/pkg.zip"), results },
                           {}, results + "/run");
        ASSERT_TRUE(fetch.WaitForExit(kWatchdogMs)) << "qel-fetch did not end";
        if (!fs::exists(results + "/listing"))
            GTEST_SKIP() << "no tmpfs in a namespace of its own here: " << fetch.Err();
        EXPECT_EQ(fetch.LastLine(), row.reported) << fetch.Out() << fetch.Err();
        EXPECT_EQ(Read(results + "/listing"), "pkg.zip\n") << "a .DTM was left behind";
        if (fetch.ExitCode() == 0) {
            EXPECT_TRUE(FileHoldsPattern(results + "/target", row.bodySize));
        } else {
            EXPECT_EQ(Read(results + "/target"), OldPackage()) << "the earlier target file is damaged";
        }
    }
}
}  // namespace
