// The files the worker makes and replaces: the temporary file, the target, the save path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

// Serves a package of 3 * 4096 + 77 = 12365 bytes to each test; the extra 77 keep its length from
// being a multiple of 4096.
class DownLoadFiles : public DownLoadTest {
protected:
    void SetUp() override { m_server.Serve("/package", HttpReply::Body(m_package)); }
    const std::string m_package = PatternBytes(0, 3 * 4096 + 77);
};

TEST_F(DownLoadFiles, AnEarlierTemporaryFileAndAnEarlierTargetAreReplaced) {
    Request("/package");
    // Both old files are longer than the 12365-byte package and hold other bytes, so writing over
    // one without truncating it would leave a tail that the comparison finds.
    WriteFileBytes(Temp(), std::string(100000, 'T'));
    WriteFileBytes(Target(), std::string(200000, 'O'));
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Finished);
    EXPECT_EQ(ReadFileBytes(Target()), m_package);
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(DownLoadFiles, ASavePathSeveralLevelsDeepIsCreatedWithEitherSeparator) {
    std::string root = m_dir.path().string();
    Request("/package", "pkg.zip", root + "\\games\\\xC9\xEE/\xD6\\new/level");  // "深", then "謀" (0xD6 0x5C) and "new"
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Finished);
    // The path mapping writes names in UTF-8; the trail byte 0x5C of 0xD6 0x5C is no separator.
    fs::path expected = fs::path(root) / "games" / "\xE6\xB7\xB1" / "\xE8\xAC\x80new" / "level" / "pkg.zip";
    EXPECT_EQ(ReadFileBytes(expected.string()), m_package);
}

TEST_F(DownLoadFiles, AFailedMoveGivesCauseTwoAndLeavesTheOldTargetAndNoTemporaryFile) {
    Request("/package");
    // A directory under the target's name lets the download itself run and makes the final move
    // fail. The file inside shows that the directory was neither replaced nor emptied.
    fs::create_directory(Target());
    WriteFileBytes(Target() + "/inside", "kept");
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
    // The download had worked by then, so the result is FileFailed, unlike the ConnectFailed
    // expected where the temporary file cannot be made.
    EXPECT_EQ(outcome.result, DownLoadResult_FileFailed);
    EXPECT_EQ(ReadFileBytes(Target() + "/inside"), "kept");
    EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(DownLoadFiles, AReadOnlyTargetIsNotReplaced) {
    Request("/package");
    WriteFileBytes(Target(), "the old package");
    // A POSIX rename needs write permission on the directory, not on the file it replaces, so a
    // bare rename would succeed here; the expected refusal depends on the file's own mode being
    // respected.
    chmod(Target().c_str(), 0444);
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(outcome.result, DownLoadResult_FileFailed);
    EXPECT_EQ(ReadFileBytes(Target()), "the old package");
    EXPECT_FALSE(fs::exists(Temp()));
}

// What stands at the temporary name and may not be removed fails the connection and stays.
TEST_F(DownLoadFiles, ATemporaryFileThatCannotBeCreatedFailsTheConnection) {
    Request("/package");
    // Each row plants an obstacle at the temporary name and afterwards tells whether it is still
    // intact. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*plant)(const std::string& path);
        bool (*kept)(const std::string& path);
    };
    const Case rows[] = {
        { "a directory", [](const std::string& path) { fs::create_directory(path); },
          [](const std::string& path) { return fs::is_directory(path); } },
        { "a read-only file",
          [](const std::string& path) {
              WriteFileBytes(path, "read-only");
              chmod(path.c_str(), 0444);
          },
          [](const std::string& path) { return ReadFileBytes(path) == "read-only"; } },
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        row.plant(Temp());
        DownLoadOutcome outcome = Run();
        EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
        EXPECT_EQ(outcome.result, DownLoadResult_ConnectFailed);
        EXPECT_TRUE(row.kept(Temp()));
        EXPECT_FALSE(fs::exists(Target()));
        // Frees the name for the next row, as every row uses the same request and so the same
        // temporary path. Neither obstacle resists: the directory is empty, and removing a
        // read-only file needs only a writable parent.
        fs::remove(Temp());
    }
}

TEST_F(DownLoadFiles, APathThatDoesNotFitIsRefusedNotCut) {
    // A target of exactly 259 characters: the temporary name, cut to fit, would be the target.
    std::string dir = m_dir.path().string();
    // One of the 259 characters is the separator: a directory path of 20 characters leaves 238 for
    // the name.
    std::string file(259 - dir.size() - 1, 'p');
    // Common Linux file systems limit a single name to 255 bytes; a longer one would fail for that
    // reason and not for the length of the whole path.
    ASSERT_LE(file.size(), 255u);
    Request("/package", file);
    ASSERT_EQ(Target().size(), 259u);
    WriteFileBytes(Target(), "an earlier package");
    DownLoadOutcome outcome = Run();
    EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
    EXPECT_EQ(outcome.result, DownLoadResult_ConnectFailed);
    EXPECT_EQ(ReadFileBytes(Target()), "an earlier package");
    // The earlier package must be the directory's only entry, which rules out a leftover temporary
    // file under any name, a shortened one included.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(DownLoadFiles, CleanUpAfterSuccessKeepsTheTargetAndTheStatus) {
    Request("/package");
    CProbedDownLoadThread thread;
    thread.m_pDownLoadRequest = &m_request;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(thread.WaitForEnd(60000));
    EXPECT_EQ(std::string(thread.m_szTargetFile), m_strSaveDir + "\\pkg.zip");
    // Cleaning up a worker that has already ended must change nothing, however often it is done:
    // status, progress, text and file are compared after each round.
    for (int i = 0; i < 3; ++i) {
        thread.TerminateThread(INFINITE);
        thread.CloseDownLoad();
        tagDownLoadStatus status = Snapshot(thread);
        EXPECT_EQ(status.nStatus, DownLoadStatus_Finished);
        EXPECT_EQ(status.wProgress, 100);
        EXPECT_EQ(std::string(status.szStatusText), kTextFinished);
        EXPECT_EQ(ReadFileBytes(Target()), m_package);
    }
}
}  // namespace
