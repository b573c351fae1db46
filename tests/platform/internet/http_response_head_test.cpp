/*
 * Feeds header lines one at a time to qel::HttpResponseHead and checks at which line it reports
 * the head complete, and what status and body length it then holds. Parsed runs a new parser over
 * each list and stops at the completing line, so later lines are never seen. Single responses
 * cover how values are read; sequences of them cover what a new status line must reset.
 */
#include "http_response_head.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace {
struct Head {
    bool complete { false };
    long status { 0 };
    std::optional<uint64_t> length;
};

// Feeds the lines until one completes the head.
Head Parsed(std::initializer_list<std::string> lines, bool followRedirects = true) {
    qel::HttpResponseHead head(followRedirects);
    for (const std::string& line : lines) {
        if (head.Parse(line.data(), line.size())) return { true, head.StatusCode(), head.ContentLength() };
    }
    // An incomplete head is given no length whatever the parser holds, so only its status says
    // anything.
    return { false, head.StatusCode(), std::nullopt };
}

TEST(HttpResponseHead, ALengthIsAPlainDecimalNumberOrUnknown) {
    const struct {
        const char* value;
        std::optional<uint64_t> length;
    } cases[] = {
        {"1234", 1234},
        {"  \t0042 \t", 42},
        {"18446744073709551615", UINT64_MAX},
        // A negative, signed, too large or trailing value is no length, never a wrong one.
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"12abc", std::nullopt},
        {"5, 5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The value sits between a space and the line end, so the empty case is a header with
        // nothing but blanks.
        Head head = Parsed({"HTTP/1.1 200 OK\r\n", std::string("Content-Length: ") + c.value + "\r\n", "\r\n"});
        ASSERT_TRUE(head.complete) << c.value;
        EXPECT_EQ(head.length, c.length) << c.value;
    }
    // The later header replaces the earlier one even when it is invalid; the 7 must not survive.
    EXPECT_EQ(Parsed({"HTTP/1.1 200 OK\r\n", "content-length: 7\r\n", "Content-Length: -1\r\n", "\r\n"}).length,
              std::nullopt);
}

TEST(HttpResponseHead, TheStatusIsThreeDigitsAfterTheFirstSpace) {
    const struct {
        const char* line;
        long status;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", 200},
        {"HTTP/2 404 \r\n", 404},
        {"http/1.0 503\r\n", 503},
        {"HTTP/1.1 -200 OK\r\n", 0},
        {"HTTP/1.1 2000 OK\r\n", 0},
        {"HTTP/1.1 99999999999999999999\r\n", 0},
        {"HTTP/1.1\r\n", 0},
    };
    // The three digits must be followed by a space or the line end, so 2000 gives 0 and not 200. A
    // status of 0 stands for an unreadable one.
    for (const auto& c : cases) EXPECT_EQ(Parsed({c.line, "\r\n"}).status, c.status) << c.line;
}

TEST(HttpResponseHead, InterimResponsesAndFollowedRedirectsAreNotTheHead) {
    Head head = Parsed({"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "Location: /b\r\n",
                        "Content-Length: 3\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 9\r\n", "\r\n"});
    EXPECT_TRUE(head.complete);
    EXPECT_EQ(head.status, 200);
    // The 302 carried a length of 3, which must not leak into the final response.
    EXPECT_EQ(head.length, 9u);

    // With redirects not followed, the same 302 is the final response and keeps its own length.
    head = Parsed({"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "Content-Length: 3\r\n", "\r\n"}, false);
    EXPECT_TRUE(head.complete);
    EXPECT_EQ(head.status, 302);
    EXPECT_EQ(head.length, 3u);
}

TEST(HttpResponseHead, AChunkedBodyHasNoLengthAndAnEmbeddedNulHidesNothing) {
    EXPECT_EQ(Parsed({"HTTP/1.1 200 OK\r\n", "Content-Length: 10\r\n", "Transfer-Encoding: gzip, Chunked\r\n", "\r\n"})
                  .length,
              std::nullopt);
    // The explicit size carries the string past the NUL: 19 bytes before it, then 1 + 7 + 2 make
    // 29.
    std::string nul("Transfer-Encoding: \0chunked\r\n", 29);
    EXPECT_EQ(Parsed({"HTTP/1.1 200 OK\r\n", "Content-Length: 10\r\n", nul, "\r\n"}).length, std::nullopt);
    std::string lengthWithNul("Content-Length: 5\0 0\r\n", 22);
    // A reader that stopped at the NUL would report 5.
    EXPECT_EQ(Parsed({"HTTP/1.1 200 OK\r\n", lengthWithNul, "\r\n"}).length, std::nullopt);
}
}  // namespace
