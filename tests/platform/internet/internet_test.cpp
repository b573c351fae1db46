#include "afx/internet.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/http_server.h"
#include "support/tasks.h"
#include "support/wait.h"
#include "win32/errors.h"
#include "win32/stop_token.h"

namespace {
using namespace std::chrono_literals;
using qeltest::HttpReply;

struct FileCloser {
    void operator()(CHttpFile* file) const { delete file; }
};
using HttpFilePtr = std::unique_ptr<CHttpFile, FileCloser>;

// The error of the CInternetException* that call raises, or 0 when it raises none.
template <typename Call>
DWORD RaisedError(Call call) {
    // Catches CInternetException pointers alone; another exception type passes through and fails
    // the test.
    try {
        call();
    } catch (CInternetException* exception) {
        // The code is copied out first, because Delete() may free the object that holds it.
        DWORD error = exception->m_dwError;
        exception->Delete();
        return error;
    }
    return 0;
}

// Relies on Read returning 0 at the end of the body. An error raised midway passes through to the
// caller, and the part read so far is lost.
std::string ReadAll(CHttpFile& file, UINT blockSize = 4096) {
    std::string body;
    std::string block(blockSize, '\0');
    while (UINT read = file.Read(block.data(), blockSize)) {
        body.append(block.data(), read);
    }
    return body;
}

class Internet : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QEL_HTTP_IDLE_TIMEOUT_MS", "20000", 1);
        setenv("QEL_HTTP_CONNECT_TIMEOUT_MS", "5000", 1);
    }
    void TearDown() override {
        unsetenv("QEL_HTTP_IDLE_TIMEOUT_MS");
        unsetenv("QEL_HTTP_CONNECT_TIMEOUT_MS");
        unsetenv("QEL_HTTP_MAX_RATE");
    }
    HttpFilePtr Open(const std::string& path) { return HttpFilePtr(m_session.OpenURL(m_server.Url(path).c_str())); }

    qeltest::HttpServer m_server;
    CInternetSession m_session;
};

// 10000 bytes are 4096 + 4096 + 1808: the one short count is the last block, and reading on past
// the end keeps returning 0.
TEST_F(Internet, ReadsFillTheAskedCountAndReturnZeroOnlyAtTheEnd) {
    m_server.Serve("/file", HttpReply::Body(qeltest::PatternBytes(0, 10000)));
    auto file = Open("/file");
    char block[4096];
    EXPECT_EQ(file->Read(block, 4096), 4096u);
    EXPECT_EQ(file->Read(block, 4096), 4096u);
    EXPECT_EQ(file->Read(block, 4096), 1808u);
    EXPECT_EQ(file->Read(block, 4096), 0u);
    EXPECT_EQ(file->Read(block, 4096), 0u);
}

// Bodies larger than the transfer's receive ring (2 MiB), so that its positions wrap.
TEST_F(Internet, BlocksOfAnySizeAreFilledAndReassembleTheBody) {
    // The odd 3 bytes keep the end off the block boundaries: with 4096-byte blocks, 1280 full
    // reads leave a last one of 3 bytes.
    const size_t size = 5 * 1024 * 1024 + 3;
    m_server.Serve("/big", HttpReply::Generated(size));
    // The largest block exceeds the ring itself, so one read has to be filled from several
    // refills: first 3145735 bytes, then the remaining 2097148 as the single short read.
    for (UINT blockSize : { 1u, 4093u, 4096u, 3u * 1024 * 1024 + 7 }) {
        auto file = Open("/big");
        std::string body;
        std::string block(blockSize, '\0');
        int shortReads = 0;
        // One-byte reads for a part only: the wrap is within the first ring's worth.
        size_t limit = blockSize == 1 ? 3 * 1024 * 1024 : size;
        while (body.size() < limit) {
            UINT read = file->Read(block.data(), blockSize);
            if (read == 0) {
                break;
            }
            shortReads += read < blockSize;
            body.append(block.data(), read);
        }
        // A short count is allowed once, for the block that meets the end of the body; a second
        // would mean that Read returned before its block was full.
        EXPECT_LE(shortReads, 1) << blockSize;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of body.
        EXPECT_TRUE(body == qeltest::PatternBytes(0, body.size())) << blockSize;
        EXPECT_EQ(body.size(), limit) << blockSize;
    }
}

TEST_F(Internet, AReaderThatHoldsBackHoldsTheServerBackAndCanStillCloseAtOnce) {
    const uint64_t size = 256ull * 1024 * 1024;
    m_server.Serve("/big", HttpReply::Generated(size));
    auto file = Open("/big");
    char block[4096];
    ASSERT_EQ(file->Read(block, sizeof(block)), sizeof(block));
    // The ring, libcurl's buffer and the sockets' buffers hold what was sent, no more: the
    // server stops.
    uint64_t sent = 0;
    // With one block read and no more asked for, the count of sent bytes must settle. The 64 MiB
    // bound below is a quarter of the body, so a client that took in everything would fail it.
    EXPECT_TRUE(qeltest::WaitUntilSteady([&] { return m_server.BytesSent("/big"); }, 300ms, &sent));
    EXPECT_LT(sent, 64ull * 1024 * 1024);
    // Close runs on its own thread so that the wait for it can be bounded and reported.
    auto closed = std::async(std::launch::async, [&] { file->Close(); });
    EXPECT_EQ(closed.wait_for(20s), std::future_status::ready) << "the receiver waiting for room did not end";
}

TEST_F(Internet, TheIdleTimeoutDoesNotCountWhileTheReaderHoldsBack) {
    // Replaces the fixture's 20 seconds and must come before the open. The body is far larger than
    // the ring, so the transfer is still under way during the pause below.
    setenv("QEL_HTTP_IDLE_TIMEOUT_MS", "300", 1);
    const size_t size = 24 * 1024 * 1024;
    m_server.Serve("/big", HttpReply::Generated(size));
    auto file = Open("/big");
    char block[4096];
    ASSERT_EQ(file->Read(block, sizeof(block)), sizeof(block));
    std::this_thread::sleep_for(1000ms);  // the reader holds back for three idle timeouts
    std::string rest;
    EXPECT_EQ(RaisedError([&] { rest = ReadAll(*file); }), 0u);
    // The pattern starts at offset 4096, because the first block was already taken from the body.
    EXPECT_TRUE(rest == qeltest::PatternBytes(sizeof(block), size - sizeof(block)));
}

TEST_F(Internet, ReportsStatusAndContentLengthAsNumbers) {
    m_server.Serve("/file", HttpReply::Body(std::string(1234, 'x')));
    auto file = Open("/file");
    DWORD status = 0, length32 = 0;
    ULONGLONG length64 = 0;
    EXPECT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    // The flag has to match the type of the result: FLAG_NUMBER for a DWORD, FLAG_NUMBER64 for a
    // ULONGLONG, and neither for text.
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length32));
    EXPECT_EQ(length32, 1234u);
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, length64));
    EXPECT_EQ(length64, 1234u);
    CString text;
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, text));
    EXPECT_EQ(text, "1234");
}

TEST_F(Internet, ReportsTheFinalResponsesHeadersAsText) {
    HttpReply reply = HttpReply::Body(std::string(100, 'x'));
    reply.headers = {{"ETag", "\"abc\""}, {"Last-Modified", "Sun, 03 Jan 2027 12:00:00 GMT"},
                     {"Content-Range", "bytes 0-99/100"}};
    m_server.Serve("/file", reply);
    m_server.Serve("/plain", HttpReply::Body("plain body"));
    auto file = Open("/file");
    CString etag, modified, range("content-RANGE");
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_ETAG, etag));
    EXPECT_EQ(etag, "\"abc\"");
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_LAST_MODIFIED, modified));
    EXPECT_EQ(modified, "Sun, 03 Jan 2027 12:00:00 GMT");
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CUSTOM, range));
    EXPECT_EQ(range, "bytes 0-99/100");

    // The buffer form says the size it needs; a header the response lacks is not found.
    char small[4] = {};
    DWORD length = sizeof(small);
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_ETAG, small, &length));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 6u);
    auto plain = Open("/plain");
    EXPECT_FALSE(plain->QueryInfo(HTTP_QUERY_ETAG, etag));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);

    // A redirect's headers are not the file's.
    HttpReply moved = HttpReply::Redirect("/plain");
    moved.headers = {{"ETag", "\"redirect\""}};
    m_server.Serve("/moved", moved);
    auto followed = Open("/moved");
    EXPECT_FALSE(followed->QueryInfo(HTTP_QUERY_ETAG, etag));
}

TEST(ByteRate, ReadsAsCurlsLimitRateDoes) {
    const struct {
        const char* text;
        std::optional<uint64_t> rate;
    } cases[] = {
        {"0", 0}, {"1000", 1000}, {"200k", 200 * 1024}, {"200K", 200 * 1024}, {"3M", 3ull << 20},
        {"2g", 2ull << 30}, {"", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt},
        {"1.5M", std::nullopt}, {"5KB", std::nullopt}, {"K", std::nullopt}, {" 5", std::nullopt},
        {"18446744073709551616", std::nullopt}, {"17179869184G", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AfxParseByteRate(c.text), c.rate) << c.text;
    }
    EXPECT_EQ(AfxParseByteRate(nullptr), std::nullopt);
}

TEST_F(Internet, ALengthBeyond32BitsIsOnlyGivenAs64BitNumber) {
    // This is 5368709127, above the 32-bit maximum of 4294967295. Cut to 32 bits it would read
    // 1073741831, a plausible but wrong length, hence the demand for a failure.
    const ULONGLONG size = (5ull << 30) + 7;
    m_server.Serve("/huge", HttpReply::Generated(size));
    auto file = Open("/huge");
    DWORD length32 = 0;
    ULONGLONG length64 = 0;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length32));
    EXPECT_EQ(GetLastError(), ERROR_ARITHMETIC_OVERFLOW);
    EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, length64));
    EXPECT_EQ(length64, size);
    file->Close();  // mid-body: the connection is dropped
}

TEST_F(Internet, AChunkedBodyHasNoContentLengthAndIsReadWhole) {
    HttpReply reply = HttpReply::Body(qeltest::PatternBytes(0, 70000));
    // Without the header the length query must fail with its own error instead of giving 0, and
    // the reader learns the size only by reading to the end.
    reply.withContentLength = false;
    m_server.Serve("/chunked", reply);
    auto file = Open("/chunked");
    DWORD length = 0;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
    EXPECT_EQ(ReadAll(*file), qeltest::PatternBytes(0, 70000));
}

TEST_F(Internet, AReadWaitsForASlowFirstBlock) {
    // The body is 40 bytes, of which the first 10 are sent slowly. The read must return 40, since
    // a count of 10 would look like the end of the body to a caller that takes a short read as the
    // last.
    HttpReply reply = HttpReply::Body("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    reply.slowFirstBytes = 10;
    reply.slowDelayMs = 300;
    m_server.Serve("/slow", reply);
    auto file = Open("/slow");
    char block[4096];
    EXPECT_EQ(file->Read(block, 4096), 40u);
}

TEST_F(Internet, ABodyCutShortRaisesInsteadOfEnding) {
    HttpReply reply = HttpReply::Generated(100000);
    // Half of the body arrives. A return of 0 here would pass a truncated download off as
    // complete, so an error is required, whichever code it has.
    reply.cutAfter = 50000;
    m_server.Serve("/cut", reply);
    auto file = Open("/cut");
    EXPECT_NE(RaisedError([&] { ReadAll(*file); }), 0u);
}

TEST_F(Internet, AnErrorStatusIsReportedNotRaised) {
    // The explicit length is needed because the body starts with a NUL byte, at which a plain C
    // string would end. The 30 counts 29 characters and the literal's own terminator.
    HttpReply reply = HttpReply::Body(std::string("\x00\x01\x02 binary body of a 404 page", 30));
    reply.status = 404;
    m_server.Serve("/missing", reply);
    auto file = Open("/missing");
    DWORD status = 0;
    EXPECT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 404u);
}

TEST_F(Internet, RedirectsAreFollowedToHttpOnly) {
    m_server.Serve("/final", HttpReply::Body("the final body, long enough"));
    m_server.Serve("/moved", HttpReply::Redirect(m_server.Url("/final"), 301));
    // Two hops in a row, the first to a relative location and the second to an absolute URL; the
    // status seen is that of the last reply.
    m_server.Serve("/hop", HttpReply::Redirect("/moved", 307));
    auto file = Open("/hop");
    DWORD status = 0;
    EXPECT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(ReadAll(*file), "the final body, long enough");

    m_server.Serve("/to-ftp", HttpReply::Redirect("ftp://127.0.0.1/file"));
    m_server.Serve("/to-file", HttpReply::Redirect("file:///etc/passwd"));
    // The refusal comes from the open itself, before there is a file to read.
    EXPECT_EQ(RaisedError([&] { Open("/to-ftp"); }), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(RaisedError([&] { Open("/to-file"); }), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
}

TEST_F(Internet, OnlyHttpAndHttpsUrlsAreOpened) {
    // A missing scheme and an empty URL give the same error as a foreign scheme.
    for (const char* url : { "ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/x", "" }) {
        EXPECT_EQ(RaisedError([&] { HttpFilePtr(m_session.OpenURL(url)); }), ERROR_INTERNET_UNRECOGNIZED_SCHEME)
            << url;
    }
}

TEST_F(Internet, ARefusedConnectionRaises) {
    int port = 0;
    {
        // The inner scope ends the server before the open, which leaves a port number that was
        // just in use but has no listener.
        qeltest::HttpServer gone;
        port = gone.Port();
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    EXPECT_EQ(RaisedError([&] { HttpFilePtr(m_session.OpenURL(url.c_str())); }), ERROR_INTERNET_CANNOT_CONNECT);
}

TEST_F(Internet, SilenceBeyondTheIdleTimeoutRaises) {
    setenv("QEL_HTTP_IDLE_TIMEOUT_MS", "300", 1);
    HttpReply stall = HttpReply::Generated(100000);
    // The first 4096-byte read can be filled; the second finds 904 bytes and then silence, so the
    // timeout is raised from a read. The silent path raises it from the open.
    stall.stallAfter = 5000;
    m_server.Serve("/stall", stall);
    HttpReply silent;
    silent.neverAnswer = true;
    m_server.Serve("/silent", silent);

    auto file = Open("/stall");
    EXPECT_EQ(RaisedError([&] { ReadAll(*file); }), ERROR_INTERNET_TIMEOUT);
    EXPECT_EQ(RaisedError([&] { Open("/silent"); }), ERROR_INTERNET_TIMEOUT);
}

// Runs call on a thread with a stop token, asks it to stop once the server holds the request
// and the call blocks, and returns the error raised (with a watchdog far above the expected
// time).
template <typename Call>
DWORD ErrorWhenStopped(qeltest::HttpServer& server, const std::string& path, Call call) {
    // Declared before the future, so it outlives the thread that uses it.
    qel::StopToken token;
    std::atomic<pid_t> caller { 0 };
    auto raised = std::async(std::launch::async, [&] {
        // Installed on the calling thread before the call starts, so that the call can find the
        // token when it blocks.
        qel::ScopedStopToken installed(&token);
        caller = gettid();
        return RaisedError(call);
    });
    EXPECT_TRUE(qeltest::WaitUntil([&] { return server.Requests(path) > 0; })) << "the request did not come";
    // Stopping earlier could cancel the call before it blocks, and the wake-up would go untested.
    // A caller of 0 means that the thread has not started yet.
    EXPECT_TRUE(qeltest::WaitUntil([&] { return caller != 0 && qeltest::TaskSleeps(caller); }))
        << "the call did not block";
    token.RequestStop();
    if (raised.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "the stop did not wake the call";
        // Ends the server's stalls so that the get() below can return after a failed stop instead
        // of hanging the test.
        server.ReleaseStalls();
    }
    return raised.get();
}

TEST_F(Internet, AStopWakesAReadOfAStalledBody) {
    HttpReply stall = HttpReply::Generated(100000);
    stall.stallAfter = 5000;
    m_server.Serve("/stall", stall);
    auto file = Open("/stall");
    char block[4096];
    // Takes 4096 of the 5000 bytes sent before the stall. The worker's read then has 904 bytes to
    // take and must block for the rest.
    ASSERT_EQ(file->Read(block, 4096), 4096u);
    EXPECT_EQ(ErrorWhenStopped(m_server, "/stall", [&] { ReadAll(*file); }), ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST_F(Internet, AStopWakesAnOpenThatGetsNoAnswer) {
    HttpReply silent;
    silent.neverAnswer = true;
    m_server.Serve("/silent", silent);
    // The open itself is the blocked call here, so the stop has to work before a CHttpFile exists.
    EXPECT_EQ(ErrorWhenStopped(m_server, "/silent", [&] { Open("/silent"); }), ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST_F(Internet, ARateLimitHoldsTheBodyBackAndAStopStillEndsItAtOnce) {
    setenv("QEL_HTTP_MAX_RATE", "64K", 1);
    m_server.Serve("/limited", HttpReply::Generated(192 * 1024));
    HttpReply stall = HttpReply::Generated(4 << 20);
    m_server.Serve("/long", stall);
    auto started = std::chrono::steady_clock::now();
    auto file = Open("/limited");
    EXPECT_EQ(ReadAll(*file).size(), 192u * 1024);
    // Three seconds' worth at the limit cannot come in half of that.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1500ms);

    auto stopped = std::chrono::steady_clock::now();
    auto longFile = Open("/long");
    EXPECT_EQ(ErrorWhenStopped(m_server, "/long", [&] { ReadAll(*longFile); }), ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
}

TEST_F(Internet, ReadAfterCloseRaisesAndCloseRepeats) {
    m_server.Serve("/file", HttpReply::Body("some body"));
    auto file = Open("/file");
    file->Close();
    file->Close();
    char block[16];
    // Reading a closed file must raise; a return of 0 would look like an ordinary end of the body.
    EXPECT_EQ(RaisedError([&] { file->Read(block, sizeof(block)); }), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
}

TEST(InternetException, DescribesTheErrorAndItsDetail) {
    // The text is built from the error, whose value is 12002, and the detail; the second argument
    // does not show in it.
    CInternetException exception(ERROR_INTERNET_TIMEOUT, 28, "no data for 300 ms");
    char text[128];
    EXPECT_TRUE(exception.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "internet error 12002: no data for 300 ms");
}
}  // namespace
