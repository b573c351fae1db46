// lobby download over a connection that drops: the module's retries as --retries sets them,
// the rate limit of --limit-rate, and the progress line's rate and time left.
#include <filesystem>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/range_server.h"
#include "support/zip_builder.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t MiB = 1ull << 20;

// Adds a server that can break off an answer and honours ranges, with helpers that build its
// answers.
class LobbyResume : public LobbyTest {
protected:
    // A game package of about size bytes that does not shrink when deflated.
    std::string GamePackage(uint64_t size) {
        // Built on disk and read back, then removed, so that only the bytes remain and the test
        // directory is as it was.
        std::string path = m_dir / "built.zip";
        EXPECT_TRUE(WriteZip(path, {FileEntry("Chess/Chess.exe", PatternBytes(0, size), 0)}));
        std::string bytes = ReadFileBytes(path);
        fs::remove(path);
        return bytes;
    }
    // A complete answer. The fixed ETag marks every answer as the same version of the file.
    RangeAnswer Answer(std::string body) {
        RangeAnswer answer;
        answer.body = std::move(body);
        answer.etag = "\"chess-1\"";
        return answer;
    }
    // The same answer, with the connection dropped after the given number of body bytes. It keeps
    // the ETag, so the next request can resume.
    RangeAnswer Cut(std::string body, uint64_t after) {
        RangeAnswer answer = Answer(std::move(body));
        answer.cutAfter = after;
        return answer;
    }

    RangeServer m_range;
};

TEST_F(LobbyResume, ADropAtOneMebibyteOfThreeResumesAndInstalls) {
    const std::string package = GamePackage(3 * MiB);
    // The answers are used in order: the first request is cut, the second is served to its end.
    m_range.Serve("/chess.zip", {Cut(package, 1 * MiB), Answer(package)});
    SetInstallPath(m_games);
    ChildResult result = RunLobby({"download", m_range.Url("/chess.zip"), "--package", "chess.zip", "--save", m_save});
    EXPECT_EQ(result.out, "installed\n") << result.err;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(m_games + "/Chess/Chess.exe"), PatternBytes(0, 3 * MiB));
    auto seen = m_range.Seen("/chess.zip");
    ASSERT_EQ(seen.size(), 2u);
    // 206 shows that the second request asked for a range, and If-Range carries the ETag of the
    // first answer.
    EXPECT_EQ(seen[1].status, 206);
    EXPECT_EQ(seen[1].ifRange, "\"chess-1\"");
    // Starting over would send about 1 MiB and then 3 MiB again. Resuming sends each byte about
    // once, with 4096 to spare.
    EXPECT_LE(m_range.BodyBytesSent("/chess.zip"), package.size() + 4096);
}

TEST_F(LobbyResume, NoRetriesFailsTheDownloadAfterOneRequest) {
    const std::string package = GamePackage(3 * MiB);
    m_range.Serve("/chess.zip", {Cut(package, 1 * MiB), Answer(package)});
    SetInstallPath(m_games);
    ChildResult result = RunLobby({"download", m_range.Url("/chess.zip"), "--package", "chess.zip", "--save", m_save,
                                   "--retries", "0"});
    EXPECT_EQ(result.out, "failed download\n") << result.err;
    EXPECT_EQ(result.exitCode, 1);
    // The second answer would have succeeded, so a single request proves that no retry was made.
    EXPECT_EQ(m_range.Seen("/chess.zip").size(), 1u);
    EXPECT_TRUE(Entries(m_save).empty()) << "a .DTM was left behind";
    EXPECT_TRUE(Entries(m_games).empty());
}

TEST_F(LobbyResume, ALimitedDownloadShowsItsRateAndTimeLeft) {
    // 1.5 MiB at 512 KiB a second takes about three seconds, hence zero minutes and at most three
    // seconds left below.
    const std::string package = GamePackage(3 * MiB / 2);
    m_range.Serve("/chess.zip", {Answer(package)});
    SetInstallPath(m_games);
    ChildResult result = RunLobby({"download", m_range.Url("/chess.zip"), "--package", "chess.zip", "--save", m_save,
                                   "--limit-rate", "512K"});
    EXPECT_EQ(result.out, "installed\n") << result.err;
    // One line per change, as stderr is no terminal; the rate is the limit's.
    std::istringstream lines(result.err);
    std::string line;
    int shown = 0;
    while (std::getline(lines, line)) {
        int percent = 0, minutes = -1, seconds = -1;
        double rate = 0;
        char unit[8] = {};
        // Five conversions succeed only on a line with both a rate and a time. With "--:--" the
        // scan stops at three and the line is skipped. %7s leaves room in unit for the terminator.
        if (std::sscanf(line.c_str(), "chess.zip %d%% %lf %7s %d:%d left", &percent, &rate, unit, &minutes, &seconds) != 5) {
            continue;
        }
        ++shown;
        EXPECT_TRUE(percent >= 1 && percent <= 99) << line;
        EXPECT_STREQ(unit, "KiB/s") << line;
        EXPECT_GT(rate, 256) << line;
        EXPECT_LT(rate, 600) << line;
        EXPECT_EQ(minutes, 0) << line;
        EXPECT_LE(seconds, 3) << line;
    }
    // Without this the test would pass if no line had matched.
    EXPECT_GT(shown, 0) << result.err;
}

}  // namespace
}  // namespace qeltest
