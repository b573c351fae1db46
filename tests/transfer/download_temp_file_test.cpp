// The temporary file is always the worker's own: a link at the ".DTM" is never written
// through, and a second transfer of the same target fails while the first holds its file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/wait.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

// Runs transfers whose temporary name is already taken, by a planted link or by another transfer
// still running, and judges the files by content, inode and link count. SetUp serves a whole and a
// cut body and puts a victim file outside the save directory. The link test crosses each kind of
// link with both endings; the other test holds one transfer in a stall while a second asks for the
// same target. Target and Temp follow the last Request, so Request comes before them.
constexpr uint64_t kBodySize = 3 * 4096 + 77;
const std::string kVictimBytes = "a file of someone else's, which no transfer may change";

// Uses lstat, so a symbolic link is described itself and not the file it points to. On failure the
// test is marked failed but goes on with a zeroed structure.
struct stat Identity(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

class DownLoadTempFile : public DownLoadTest {
protected:
    void SetUp() override {
        m_server.Serve("/whole", HttpReply::Generated(kBodySize));
        HttpReply cut = HttpReply::Generated(kBodySize);
        // 4196 of 12365 bytes: the cut falls just after the first 4096-byte block, so the worker
        // has already accepted the response and fails as a broken transfer, not as a failed
        // connection.
        cut.cutAfter = 4096 + 100;
        m_server.Serve("/cut", cut);
        fs::create_directories(m_save);
        fs::create_directories(m_outside);
        WriteFileBytes(m_victim, kVictimBytes);
    }

    std::string m_save { m_dir / "save" };
    std::string m_outside { m_dir / "outside" };
    std::string m_victim { m_dir / "outside/victim" };
};

struct LinkCase {
    const char* name;
    // The existing file comes first and the new link second, the order of the std::filesystem
    // calls. The lambdas capture nothing, which lets them convert to this plain pointer.
    void (*plant)(const std::string& target, const std::string& link);
    const char* target;  // relative to the outside directory
};

struct OutcomeCase {
    const char* path;
    int32_t nStatus;
    enDownLoadResult result;
    // The names expected in the save directory afterwards; a leftover temporary file would show up
    // here as an extra entry.
    std::vector<std::string> saved;
};

TEST_F(DownLoadTempFile, ALinkAtTheTemporaryNameIsReplacedAndItsTargetNeverWritten) {
    const LinkCase links[] = {
        { "a symbolic link", [](const std::string& to, const std::string& at) { fs::create_symlink(to, at); },
          "victim" },
        { "a hard link", [](const std::string& to, const std::string& at) { fs::create_hard_link(to, at); },
          "victim" },
        { "a symbolic link to a name not yet taken",
          [](const std::string& to, const std::string& at) { fs::create_symlink(to, at); }, "unborn" },
    };
    const OutcomeCase outcomes[] = {
        { "/whole", DownLoadStatus_Finished, DownLoadResult_None, { "pkg.zip" } },
        { "/cut", DownLoadStatus_Failed, DownLoadResult_TransferFailed, {} },
    };
    for (const LinkCase& link : links) {
        for (const OutcomeCase& outcome : outcomes) {
            SCOPED_TRACE(std::string(link.name) + ", " + outcome.path);
            Request(outcome.path, "pkg.zip", m_save);
            // The finished case of the previous link leaves its package here. Removing a file that
            // does not exist is no error, so the first round passes as well.
            fs::remove(Target());
            link.plant(m_outside + "/" + link.target, Temp());
            DownLoadOutcome ended = Run();
            EXPECT_EQ(ended.nStatus, outcome.nStatus);
            EXPECT_EQ(ended.result, outcome.result);
            EXPECT_TRUE(ReadFileBytes(m_victim) == kVictimBytes) << "the link's target was written";
            // Planting the hard link raises the victim's count to 2. It is back at 1 only if the
            // worker removed the name from the save directory instead of opening the file behind
            // it.
            EXPECT_EQ(Identity(m_victim).st_nlink, 1u) << "the hard link is still there";
            EXPECT_FALSE(fs::exists(m_outside + "/unborn")) << "a file was made through the link";
            std::vector<std::string> saved;
            for (const auto& entry : fs::directory_iterator(m_save)) saved.push_back(entry.path().filename());
            EXPECT_EQ(saved, outcome.saved);
            if (outcome.nStatus == DownLoadStatus_Finished) {
                EXPECT_TRUE(FileHoldsPattern(Target(), kBodySize));
            }
        }
    }
}

// Two slots with the same target: the second fails its first step, and the first goes on
// writing its own file, which the second neither truncated nor deleted.
TEST_F(DownLoadTempFile, ASecondTransferOfTheSameTargetFailsWhileTheFirstHoldsItsFile) {
    HttpReply stall = HttpReply::Generated(300000);
    stall.stallAfter = 100000;
    m_server.Serve("/stall", stall);
    // Kept as a copy: Request returns the fixture's own request, which the second Request below
    // overwrites while the holder still uses its pointer.
    tagDownLoadRequest first = Request("/stall", "pkg.zip", m_save);
    CProbedDownLoadThread holder;
    holder.m_pDownLoadRequest = &first;
    ASSERT_TRUE(holder.StartThead());
    // 90000 rather than the 100000 sent, because the last, unfilled block may not have reached the
    // disk during the stall.
    ASSERT_TRUE(WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= 90000; }))
        << "the first transfer stored " << FileSizeOrMinusOne(Temp()) << " bytes";
    struct stat held = Identity(Temp());
    std::string heldBytes = ReadFileBytes(Temp());

    Request("/whole", "pkg.zip", m_save);
    DownLoadOutcome second = Run();
    EXPECT_EQ(second.nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(second.result, DownLoadResult_ConnectFailed);

    ASSERT_TRUE(fs::exists(Temp())) << "the first transfer's file was deleted";
    struct stat after = Identity(Temp());
    // The same inode shows that the name still leads to the holder's file and not to a new one
    // created in its place.
    EXPECT_EQ(after.st_ino, held.st_ino) << "the first transfer's file was replaced";
    EXPECT_TRUE(ReadFileBytes(Temp()) == heldBytes) << "the first transfer's file was written";
    EXPECT_EQ(Snapshot(holder).nStatus, DownLoadStatus_Transferring);
    EXPECT_FALSE(fs::exists(Target()));

    m_server.ReleaseStalls();
    ASSERT_TRUE(holder.WaitForEnd(20000)) << "the first transfer did not end";
    EXPECT_EQ(holder.GetDownLoadResult(), DownLoadResult_TransferFailed);
    // The thread is ended and the download closed before the directory is checked, so nothing can
    // still be holding or writing a file there.
    holder.TerminateThread(INFINITE);
    holder.CloseDownLoad();
    EXPECT_TRUE(fs::is_empty(m_save)) << "the first transfer left its file behind";
}
}  // namespace
