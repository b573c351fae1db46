// The registry file under real faults, through processes of their own: its lock held by
// another process for a while (the writers wait and lose nothing), and a registry file that
// is a directory, unreadable, or cut off in the middle of a line (every call fails, says where,
// and the file is never rewritten).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "faults/fault_fixture.h"
#include "support/wait.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

constexpr int kWatchdogMs = 30000;
constexpr int kErrorBadDb = 1009;
const char* const kKey = "Software\\qelGame\\GamePlaza";

// Each probe is a fresh process, so what one call stored reaches the next only through the
// registry file on disk.
class RegistryFaults : public FaultTest {
protected:
    std::unique_ptr<FaultProcess> Probe(const std::vector<std::string>& args, Faults faults = {}) {
        // The variable goes into this function's own copy, so a test can pass one Faults to
        // several probes without it piling up there.
        faults.environment.push_back("QEL_REGISTRY=" + m_registry);
        return Start(QEL_REG_PROBE_PROGRAM, args, faults);
    }
    // Runs the probe to its end; its exit status.
    int RunProbe(const std::vector<std::string>& args, const Faults& faults = {}, std::string* out = nullptr,
                 std::string* err = nullptr) {
        auto probe = Probe(args, faults);
        // An ASSERT cannot stand in a function that returns a value, so after a timeout the helper
        // still goes on to collect the output.
        EXPECT_TRUE(probe->WaitForExit(kWatchdogMs)) << "qel-reg-probe did not end";
        if (out != nullptr) *out = probe->Out();
        if (err != nullptr) *err = probe->Err();
        return probe->ExitCode();
    }
    // The names of the files beside the registry file.
    std::vector<std::string> Beside() { return FilesBelow(m_dir.path().string()); }

    std::string m_registry { m_dir / "registry.reg" };
};

// The test process itself holds the lock: to the writers it is another process.
TEST_F(RegistryFaults, WritersWaitForAHeldLockAndLoseNothing) {
    // This entry gives the file a content to compare under the lock, and its survival is checked
    // again after the four writers.
    ASSERT_EQ(RunProbe({ "set", kKey, "Path", "/games" }), 0);
    // The lock is taken on a file beside the registry, not on the registry itself. A flock belongs
    // to the open file description, and O_CLOEXEC keeps the probes from carrying that descriptor
    // through exec.
    int lock = open((m_registry + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    std::string before = Read(m_registry);

    std::vector<std::unique_ptr<FaultProcess>> writers;
    for (int i = 0; i < 4; ++i) writers.push_back(Probe({ "set", kKey, "Game" + std::to_string(i), "value " + std::to_string(i) }));
    auto anyEnded = [&] {
        for (auto& writer : writers)
            if (!writer->Running()) return true;
        return false;
    };
    // The timeout is the expected outcome: a passing run spends the full 1500 ms here with all
    // four writers still running.
    EXPECT_FALSE(WaitUntil(anyEnded, Milliseconds(1500))) << "a writer did not wait for the lock";
    EXPECT_EQ(Read(m_registry), before) << "the file changed under the held lock";

    flock(lock, LOCK_UN);
    close(lock);
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->WaitForExit(kWatchdogMs)) << "a writer still waits after the lock was released";
        EXPECT_EQ(writer->ExitCode(), 0) << writer->Out() << writer->Err();
    }
    std::string out;
    // The writers may run in any order, but each sets its own name, so one that saved a copy read
    // before another's change would show here as a missing value.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RunProbe({ "get", kKey, "Game" + std::to_string(i) }, {}, &out), 0);
        EXPECT_EQ(out, "value " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(RunProbe({ "get", kKey, "Path" }, {}, &out), 0);
    EXPECT_EQ(out, "/games\n");
}

TEST_F(RegistryFaults, ARegistryFileThatIsADirectoryFailsEveryCallAndStaysAsItIs) {
    // Root cannot read a directory as a file either, so this case needs no Faults, unlike the one
    // with permissions.
    fs::create_directory(m_registry);
    std::string out, err;
    EXPECT_EQ(RunProbe({ "set", kKey, "Path", "/games" }, {}, &out, &err), 1);
    EXPECT_EQ(out.rfind("error ", 0), 0u) << out;
    EXPECT_NE(err.find("registry.reg"), std::string::npos) << "the complaint names no file: " << err;
    EXPECT_EQ(RunProbe({ "get", kKey, "Path" }), 1);
    EXPECT_TRUE(fs::is_directory(m_registry));
    EXPECT_TRUE(fs::is_empty(m_registry));
    for (const std::string& file : Beside()) EXPECT_EQ(file.find("registry.reg.tmp"), std::string::npos) << file;
}

TEST_F(RegistryFaults, AnUnreadableRegistryFileFailsEveryCallAndIsNotRewritten) {
    ASSERT_EQ(RunProbe({ "set", kKey, "Path", "/games" }), 0);
    // Taken before the mode drops to 0, since afterwards a test not running as root could not open
    // the file itself.
    std::string before = Read(m_registry);
    chmod(m_registry.c_str(), 0);
    Faults faults;
    // Root can read a file of mode 0, which would let the calls succeed; hence the skip below when
    // that override stays in force.
    faults.honourPermissions = true;
    std::string out;
    int set = RunProbe({ "set", kKey, "Path", "/elsewhere" }, faults, &out);
    if (set == kFaultNotSetUp) GTEST_SKIP() << "root's override of file permissions cannot be dropped here";
    EXPECT_EQ(set, 1) << out;
    EXPECT_EQ(RunProbe({ "get", kKey, "Path" }, faults), 1);
    chmod(m_registry.c_str(), 0644);
    EXPECT_EQ(Read(m_registry), before);
}

// A file cut off inside a value line: the quoted text never closes.
TEST_F(RegistryFaults, ARegistryFileCutMidLineFailsNamingTheLineAndIsNotRewritten) {
    ASSERT_EQ(RunProbe({ "set", kKey, "Path", "/games" }), 0);
    ASSERT_EQ(RunProbe({ "set", kKey, "Title", "a title long enough to cut" }), 0);
    std::string whole = Read(m_registry);
    size_t cut = whole.find("long enough");
    ASSERT_NE(cut, std::string::npos) << whole;
    std::string truncated = whole.substr(0, cut);
    Write(m_registry, truncated);
    size_t line = 1 + std::count(truncated.begin(), truncated.end(), '\n');

    std::string out, err;
    // The get asks for Path, not for the cut Title: one malformed line fails the whole file, not
    // just its own value.
    EXPECT_EQ(RunProbe({ "get", kKey, "Path" }, {}, &out, &err), 1);
    EXPECT_EQ(out, "error " + std::to_string(kErrorBadDb) + "\n");
    EXPECT_NE(err.find("registry.reg:" + std::to_string(line)), std::string::npos) << "the line is not named: " << err;
    EXPECT_EQ(RunProbe({ "set", kKey, "Path", "/elsewhere" }, {}, &out), 1);
    EXPECT_EQ(out, "error " + std::to_string(kErrorBadDb) + "\n");
    EXPECT_EQ(Read(m_registry), truncated) << "the malformed file was rewritten";
    // Four probes ran here (two sets, the get, the last set), each leaving a childN.err and a
    // childN.out, so another RunProbe in this test needs two more names. The exact match also
    // rules out a leftover temporary file.
    EXPECT_EQ(Beside(), (std::vector<std::string> { "child1.err", "child1.out", "child2.err", "child2.out", "child3.err",
                                                    "child3.out", "child4.err", "child4.out", "registry.reg",
                                                    "registry.reg.lock" }));
}
}  // namespace
