// The end of a transfer: the file is flushed and closed before it replaces the target, so a
// failure leaves the old target; the move takes only the file the worker holds; and a worker
// destroyed in the middle of a transfer stops its thread before it deletes its file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "support/spawn.h"
#include "support/tasks.h"
#include "support/wait.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

const std::string kOldTarget = "the earlier copy of the package, which a failed transfer keeps";

class DownLoadMove : public DownLoadTest {
protected:
    // Starts the worker on a body that stalls after stalledAt bytes and waits until its
    // ".DTM" holds them (but a last partial block, which the worker's read still waits for).
    ::testing::AssertionResult StartStalled(CDownLoadThread& thread, uint64_t size, uint64_t stalledAt) {
        HttpReply stall = HttpReply::Generated(size);
        stall.stallAfter = stalledAt;
        m_server.Serve("/stall", stall);
        Request("/stall");
        thread.m_pDownLoadRequest = &m_request;
        if (!thread.StartThead()) return ::testing::AssertionFailure() << "the worker did not start";
        return WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= static_cast<long long>(stalledAt - 4096); });
    }
};

TEST_F(DownLoadMove, AFilePutAtTheTemporaryNameIsNeitherMovedIntoPlaceNorDeleted) {
    // The body pauses for a while after its first part; the name changes during the pause.
    HttpReply paused = HttpReply::Generated(200000);
    paused.slowFirstBytes = 100000;
    paused.slowDelayMs = 2000;
    m_server.Serve("/paused", paused);
    Request("/paused");
    WriteFileBytes(Target(), kOldTarget);
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= 100000 - 4096; }));
    // Someone with rename rights in the save directory puts a file of theirs at the name.
    std::string planted = m_dir / "planted";
    WriteFileBytes(planted, "PK not the download");
    fs::rename(planted, Temp());

    ASSERT_TRUE(thread.WaitForEnd(60000)) << "the transfer did not end";
    EXPECT_EQ(Snapshot(thread).nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(thread.GetDownLoadResult(), DownLoadResult_FileFailed);
    thread.CloseDownLoad();
    EXPECT_EQ(ReadFileBytes(Target()), kOldTarget);
    EXPECT_EQ(ReadFileBytes(Temp()), "PK not the download") << "a file that is not the worker's was deleted";
}

TEST_F(DownLoadMove, ADestroyedBusyWorkerStopsItsThreadAndDeletesItsFile) {
    int nThreadsBefore = SteadyThreadCount();
    auto* pThread = new CDownLoadThread();
    ASSERT_TRUE(StartStalled(*pThread, 1000000, 300000));
    ASSERT_GT(ThreadCount(), nThreadsBefore);

    delete pThread;
    EXPECT_EQ(ThreadCountSettledTo(nThreadsBefore), nThreadsBefore) << "a thread of the worker is still there";
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_FALSE(fs::exists(Target()));
}

// A file system whose write-back fails: ext2 on a loop device whose backing file lives on a
// tmpfs far smaller than the file system claims to be. A write lands in the page cache and
// succeeds; the flush finds no room below and fails, as write-back on a network file system or
// past a quota does. Needs root (mount, loop devices); skipped with the reason otherwise.
class FailingWriteBack {
public:
    explicit FailingWriteBack(const fs::path& root) : m_backing(root / "backing"), m_mount(root / "mnt") {
        fs::create_directories(m_backing);
        fs::create_directories(m_mount);
        if (mount("tmpfs", m_backing.c_str(), "tmpfs", 0, "size=8m") != 0) {
            m_reason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        m_bBackingMounted = true;
        std::string image = (m_backing / "image").string();
        if (Run({"truncate", "-s", "64m", image}) != 0 || Run({"mkfs.ext2", "-q", "-F", "-N", "128", image}) != 0 ||
            Run({"mount", "-o", "loop", image, m_mount.string()}) != 0) {
            m_reason = "cannot make and mount an ext2 file system on a loop device";
            return;
        }
        m_bMounted = true;
    }
    ~FailingWriteBack() {
        if (m_bMounted) umount2(m_mount.c_str(), MNT_DETACH);
        if (m_bBackingMounted) umount2(m_backing.c_str(), MNT_DETACH);
    }
    const std::string& Reason() const { return m_reason; }
    std::string Directory() const { return m_mount.string(); }

private:
    int Run(const std::vector<std::string>& argv) {
        pid_t pid = SpawnChild(argv, {}, "/dev/null", "/dev/null");
        if (pid < 0) return -1;
        int status = 0;
        if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_backing;
    fs::path m_mount;
    bool m_bBackingMounted { false };
    bool m_bMounted { false };
    std::string m_reason;
};

TEST_F(DownLoadMove, AFailingFlushFailsTheTransferBeforeTheMove) {
    FailingWriteBack fileSystem(m_dir.path());
    if (!fileSystem.Reason().empty()) GTEST_SKIP() << fileSystem.Reason();
    m_server.Serve("/big", HttpReply::Generated(16u << 20));
    Request("/big", "pkg.zip", fileSystem.Directory());
    WriteFileBytes(Target(), kOldTarget);

    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(outcome.result, DownLoadResult_FileFailed);
    EXPECT_EQ(ReadFileBytes(Target()), kOldTarget) << "the old target was replaced by a file that never reached the disk";
    EXPECT_FALSE(fs::exists(Temp()));
}
}  // namespace
