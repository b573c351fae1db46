// The failure log: closed, it drops every line; at a file it appends each line whole, as
// UTF-8 with its control characters escaped; a FIFO without a reader fails at once rather
// than hanging the module; and the last error's sentence is the errno's own when one set it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "win32/errors.h"
#include "win32/failure_log.h"

namespace qeltest {
namespace {

class FailureLogTest : public ::testing::Test {
protected:
    void TearDown() override { qel::CloseFailureLog(); }
    TempDir m_dir;
};

TEST_F(FailureLogTest, AFileGetsEachLineWholeAndEscapedAndAClosedLogNothing) {
    std::string path = m_dir / "log.txt";
    qel::WriteFailureLog("dropped: the log is closed");
    ASSERT_TRUE(qel::OpenFailureLog(path.c_str()));
    EXPECT_TRUE(qel::IsFailureLogOpen());
    qel::WriteFailureLog("qelTransfers: \xD6\xD0.zip: connect failed: \x1B[31mred\x07");
    // Lines of several threads never mix.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            std::string line(200, static_cast<char>('a' + t));
            for (int i = 0; i < 50; ++i) qel::WriteFailureLog(line.c_str());
        });
    for (std::thread& thread : threads) thread.join();
    qel::CloseFailureLog();
    qel::WriteFailureLog("dropped too");

    std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.rfind("qelTransfers: 中.zip: connect failed: \\x1b[31mred\\x07\n", 0), 0u) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    size_t lines = 0;
    for (size_t start = text.find('\n') + 1; start < text.size(); start += 201, ++lines)
        EXPECT_EQ(text.substr(start, 201), std::string(200, text[start]) + "\n") << "line " << lines;
    EXPECT_EQ(lines, 200u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "others may read the log";
}

TEST_F(FailureLogTest, AFifoWithoutAReaderFailsAtOnce) {
    std::string fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto opened = std::async(std::launch::async, [&] { return qel::OpenFailureLog(fifo.c_str()); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "opening the log waits for a reader";
        int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets the open end
        opened.wait();
        ::close(reader);
    }
    EXPECT_FALSE(opened.get());
    EXPECT_FALSE(qel::IsFailureLogOpen());
    EXPECT_TRUE(qel::OpenFailureLog(""));
    EXPECT_FALSE(qel::IsFailureLogOpen());
}

TEST(FormatMessage, TheLastErrorsSentenceIsItsErrnosOwn) {
    char text[128];
    qel::FailWithErrno(ENOSPC);
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
    EXPECT_STREQ(text, "No space left on device");
    qel::FailWithErrno(EFBIG);  // the same Win32 code as ENOSPC
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
    EXPECT_STREQ(text, "File too large");
    // A code set without an errno says its own sentence, not a stale errno's.
    SetLastError(ERROR_DISK_FULL);
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
    EXPECT_STREQ(text, "There is not enough space on the disk");
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof text, nullptr);
    EXPECT_STREQ(text, "system error 99999");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, text, 7, nullptr), 6u);
    EXPECT_STREQ(text, "Access");
}

}  // namespace
}  // namespace qeltest
