// Registry writers in processes of their own (started, never forked from the test process).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "registry_fixture.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

// StartWriter passes this to posix_spawn, so a writer inherits the QEL_REGISTRY that SetUp set and
// works on the same file as the test.
extern char** environ;

namespace {
using qeltest::ReadFileBytes;
using Clock = std::chrono::steady_clock;

// A writer of count values; with holdMarker, one that stops before its first rename.
pid_t StartWriter(const std::string& prefix, int count, const std::string& holdMarker = {}) {
    std::string countText = std::to_string(count);
    // The strings behind these pointers must live until posix_spawn returns, which the parameters
    // and countText do. The casts only satisfy the char* element type.
    std::vector<char*> argv = {const_cast<char*>(REGISTRY_WRITER), const_cast<char*>(prefix.c_str()), countText.data()};
    // The writer turns its hold on by argument count alone, so an empty marker has to be left out,
    // not passed as "".
    if (!holdMarker.empty()) argv.push_back(const_cast<char*>(holdMarker.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, REGISTRY_WRITER, nullptr, nullptr, argv.data(), environ);
    EXPECT_EQ(rc, 0) << "cannot start " << REGISTRY_WRITER;
    // Callers test for a positive pid before using it: waitpid(-1) would take any child, and
    // kill(-1) would signal every process it may.
    return rc == 0 ? pid : -1;
}

// Waits for pid to end, killing it when the deadline passes; its exit status or -1.
int WaitForExit(pid_t pid, Clock::time_point deadline) {
    // WNOHANG makes waitpid return 0 while the writer still runs, so the deadline is checked about
    // every 5 ms; a blocking wait could not time out.
    while (true) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // Death by a signal gives -1, so a crashed writer cannot pass for exit code 0.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait ends soon, and it reaps the child.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "writer " << pid << " did not finish in time";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

using RegistryWriters = RegistryTest;

TEST_F(RegistryWriters, EightProcessesWritingFiveHundredValuesEachLoseNone) {
    constexpr int kWriters = 8;
    constexpr int kValues = 500;
    std::vector<pid_t> writers;
    // All writers start before the first wait, so that their changes overlap and compete for the
    // file.
    for (int w = 0; w < kWriters; ++w) writers.push_back(StartWriter("w" + std::to_string(w), kValues));
    // About 15 s in a plain build, 50 s under AddressSanitizer, 160 s under ThreadSanitizer:
    // every change reads and writes the whole file.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(540);
    // The deadline is one point in time shared by all writers, not a fresh allowance for each.
    for (pid_t pid : writers) {
        if (pid > 0) {
            EXPECT_EQ(WaitForExit(pid, deadline), 0);
        }
    }

    qel::RegistryKeyContents contents;
    qel::RegistryStatus status = qel::ReadRegistryKey("Software\\Concurrent", contents);
    ASSERT_TRUE(status.ok()) << status.message;
    // The prefixes keep the names distinct, so 8 x 500 must give 4000 values; an update
    // overwritten by another process would show as a smaller count.
    EXPECT_EQ(contents.values.size(), static_cast<size_t>(kWriters * kValues));
    // Samples i = 0, 97, 194, 291, 388 and 485 of each writer, 48 lookups in all; "w3-194" must
    // read "194".
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; i += 97) {
            qel::RegistryValue value;
            std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
            ASSERT_TRUE(qel::ReadRegistryValue("Software\\Concurrent", name, value).ok()) << name;
            EXPECT_EQ(qel::RegistryValueText(value), std::to_string(i));
        }
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
}

TEST_F(RegistryWriters, ThreadsOfOneProcessLoseNothingEither) {
    constexpr int kThreads = 4;
    constexpr DWORD kValues = 100;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counts need no lock, and they are read after
    // the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            HKEY key = nullptr;
            // Every thread opens a handle of its own to the one key, so the threads share the file
            // but no HKEY.
            if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Threads", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) != ERROR_SUCCESS) {
                ++failures[t];
                return;
            }
            for (DWORD i = 0; i < kValues; ++i) {
                std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
                if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof(i)) !=
                    ERROR_SUCCESS)
                    ++failures[t];
            }
            RegCloseKey(key);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    qel::RegistryKeyContents contents;
    ASSERT_TRUE(qel::ReadRegistryKey("Software\\Threads", contents).ok());
    EXPECT_EQ(contents.values.size(), static_cast<size_t>(kThreads * kValues));
}

// The library holds no test seam: a variable that once held a writer before its rename, set
// in a lobby's environment, changes nothing.
TEST_F(RegistryWriters, NoEnvironmentVariableHoldsAWriter) {
    std::string marker = m_dir / "held";
    // The environment is copied when the child starts, so the variable is set before StartWriter
    // and can be removed right after it.
    setenv("QEL_REGISTRY_TEST_HOLD_BEFORE_RENAME", marker.c_str(), 1);
    pid_t pid = StartWriter("free", 3);
    unsetenv("QEL_REGISTRY_TEST_HOLD_BEFORE_RENAME");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, Clock::now() + std::chrono::seconds(20)), 0);
    EXPECT_FALSE(Exists(marker));
}

TEST_F(RegistryWriters, AWriterKilledBeforeTheRenameLeavesTheOldFile) {
    // The key is made here because the writer calls RegCreateKeyExA before its hold is on. Finding
    // the key present, that call must leave the file's bytes as they are for the comparison with
    // before to hold.
    ASSERT_TRUE(qel::ImportRegistryText("Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\Concurrent]\n\"old\"=dword:00000001\n",
                                        "setup")
                    .ok());
    std::string before = ReadFileBytes(m_registry);
    std::string marker = m_dir / "held";
    pid_t pid = StartWriter("new", 1, marker);
    ASSERT_GT(pid, 0);
    // The marker appears inside the writer's rename, so once it exists the temporary file is
    // complete and not yet in place.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (!Exists(marker) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The result is kept and the child killed and reaped before the assertion, which would
    // otherwise return with the writer still paused.
    bool held = Exists(marker);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(held) << "the writer never reached the rename";
    // Shows that the writer was still held when killed and had not exited by itself.
    EXPECT_TRUE(WIFSIGNALED(status));

    // The new content was written and flushed, but the file is the old one, whole.
    EXPECT_NE(ReadFileBytes(m_registry + ".tmp").find("\"new-0\"=dword:00000000"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(m_registry), before);
    ASSERT_TRUE(qel::CheckRegistryFile().ok());

    // The lock died with the writer; the next change overwrites its leftover and renames it.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Concurrent", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    DWORD value = 2;
    EXPECT_EQ(RegSetValueExA(key, "later", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
    qel::RegistryKeyContents contents;
    ASSERT_TRUE(qel::ReadRegistryKey("Software\\Concurrent", contents).ok());
    // "new-0" reached only the temporary file, so the key holds the value from the setup and the
    // one just written.
    ASSERT_EQ(contents.values.size(), 2u);
    EXPECT_EQ(contents.values[0].name, "later");
    EXPECT_EQ(contents.values[1].name, "old");
}
}  // namespace
