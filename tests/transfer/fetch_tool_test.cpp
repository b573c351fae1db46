// qel-fetch, the worker alone: its output, its exit status, and a cancel by signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/http_server.h"
#include "support/wait.h"

namespace {
using namespace std::chrono_literals;
using qeltest::HttpReply;
namespace fs = std::filesystem;

// Runs the real qel-fetch program as a child process against a server in this process and checks
// its exit status, its printed lines and the files it leaves. Start sends the standard output to a
// file, and Wait reaps the child before reading that file, so the output is complete. Run joins
// the two; the signal test calls them separately to act while the transfer is stalled. A status of
// -1 means that the tool did not start, did not end in time or was killed by a signal.
struct Finished {
    int status { -1 };
    std::string output;
};

class FetchTool : public ::testing::Test {
protected:
    // Starts qel-fetch with args, its output going to a file of the temp dir. The server's
    // threads run in this process, so the tool is spawned, not forked.
    pid_t Start(const std::vector<std::string>& args) {
        const char* tool = QEL_FETCH_PROGRAM;
        std::string output = m_dir / "output.txt";
        // Holds pointers into args and not copies, so the strings must live until posix_spawn
        // returns. The casts are needed because its argument list takes non-const pointers.
        std::vector<char*> argv { const_cast<char*>(tool) };
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Truncated at each start, so a second run in the same test does not see the first one's
        // lines.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int error = posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "qel-fetch did not start";
        return error == 0 ? pid : -1;
    }
    // Waits for the tool to end; one that does not is killed and fails the test.
    Finished Wait(pid_t pid) {
        Finished result;
        // A pid of -1 would make waitpid wait for any child and kill signal every process it may
        // reach.
        if (pid <= 0) return result;
        int status = 0;
        // With WNOHANG waitpid gives 0 while the tool runs, which keeps the poll going; the pid
        // comes back once, when the child is reaped and status is filled.
        auto ended = qeltest::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            ADD_FAILURE() << "qel-fetch did not end: " << ended.message();
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = qeltest::ReadFileBytes(m_dir / "output.txt");
        return result;
    }
    Finished Run(const std::vector<std::string>& args) { return Wait(Start(args)); }
    std::string LastLine(const std::string& output) {
        // On an empty or all-newline output the search gives npos, and npos + 1 wraps to 0,
        // leaving an empty string. The next line relies on the same wrap to return a single line
        // whole.
        std::string trimmed = output.substr(0, output.find_last_not_of('\n') + 1);
        return trimmed.substr(trimmed.find_last_of('\n') + 1);
    }

    qeltest::HttpServer m_server;
    qeltest::TempDir m_dir;
};

TEST_F(FetchTool, ReportsAFinishedTransferWithItsSize) {
    m_server.Serve("/package", HttpReply::Generated(100000));
    Finished result = Run({ m_server.Url("/package"), m_dir / "save", "pkg.zip" });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(LastLine(result.output), "finished 100000");
    EXPECT_NE(result.output.find("成功 100%"), std::string::npos) << result.output;
    EXPECT_TRUE(qeltest::FileHoldsPattern(m_dir / "save/pkg.zip", 100000));
}

TEST_F(FetchTool, ReportsAFailureWithItsCause) {
    m_server.Serve("/page", HttpReply::Body("<html><body>not a package</body></html>"));
    Finished result = Run({ m_server.Url("/page"), m_dir.path().string(), "pkg.zip" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(LastLine(result.output), "failed cause 3");
}

TEST_F(FetchTool, RefusesAWrongUsage) {
    EXPECT_EQ(Run({ m_server.Url("/x") }).status, 2);
    // The 300-character URL does not fit its field in the request, which the tool reports as a
    // usage error before any transfer starts.
    EXPECT_EQ(Run({ std::string(300, 'u'), "dir", "file" }).status, 2);
}

TEST_F(FetchTool, ASignalCancelsTheTransferAndRemovesTheTemporaryFile) {
    HttpReply stall = HttpReply::Generated(1000000);
    stall.stallAfter = 200000;
    m_server.Serve("/stall", stall);
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        std::string temp = m_dir / "pkg.zip.DTM";
        pid_t pid = Start({ m_server.Url("/stall"), m_dir.path().string(), "pkg.zip" });
        std::error_code error;
        // On an error file_size returns the largest possible value, which would pass the
        // comparison; the check of error keeps a file not yet created from counting as grown.
        auto grown = qeltest::WaitUntil([&] { return fs::file_size(temp, error) >= 190000 && !error; });
        if (!grown) {
            // The tool is ended before the assertion below, which leaves the test at once and
            // would otherwise leave a stalled child running.
            kill(pid, SIGKILL);
            Wait(pid);
        }
        ASSERT_TRUE(grown);
        kill(pid, signal);
        Finished result = Wait(pid);
        // 143 for SIGTERM and 130 for SIGINT. These are ordinary exit codes: a tool killed by the
        // signal itself would give -1 from Wait.
        EXPECT_EQ(result.status, 128 + signal);
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(fs::exists(m_dir / "pkg.zip"));
    }
}
}  // namespace
