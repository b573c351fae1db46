// The rules a resumed download keeps, alone: how QEL_HTTP_RETRIES reads, which errors are
// tried again, and which Content-Range continues a file.
#include <gtest/gtest.h>

#include <optional>

#include "afx/internet.h"
#include "transfer/DownLoadRetry.h"
#include "transfer/ResumeValidator.h"

namespace {
TEST(DownLoadRetry, TheSettingIsAWholeNumberCappedAtTen) {
    const struct {
        const char* text;
        UINT retries;
    } cases[] = {
        {nullptr, 0}, {"", 0}, {"0", 0}, {"3", 3}, {"10", 10}, {"11", 10}, {"99999999999999999999", 10},
        {"-1", 0}, {"+2", 0}, {"2x", 0}, {" 2", 0}, {"two", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetryPolicyFromText(c.text).uMaxRetries, c.retries) << (c.text ? c.text : "(unset)");
    }
}

TEST(DownLoadRetry, OnlyErrorsANewRequestCanMendAreTriedAgain) {
    for (DWORD dwError : {ERROR_INTERNET_CONNECTION_ABORTED, ERROR_INTERNET_CONNECTION_RESET, ERROR_INTERNET_TIMEOUT,
                          ERROR_INTERNET_CANNOT_CONNECT, ERROR_INTERNET_NAME_NOT_RESOLVED}) {
        EXPECT_TRUE(CDownLoadRetry::IsRetryableError(dwError)) << dwError;
    }
    for (DWORD dwError : {ERROR_INTERNET_OPERATION_CANCELLED, ERROR_INTERNET_SEC_CERT_ERRORS,
                          ERROR_HTTP_INVALID_SERVER_RESPONSE, ERROR_HTTP_REDIRECT_FAILED,
                          ERROR_INTERNET_UNRECOGNIZED_SCHEME, ERROR_INTERNET_INVALID_URL, ERROR_INTERNET_EXTENDED_ERROR}) {
        EXPECT_FALSE(CDownLoadRetry::IsRetryableError(dwError)) << dwError;
    }
}

TEST(DownLoadRetry, TheTriesAreCountedAndNoneIsLeftAfterTheLast) {
    tagRetryPolicy policy;
    policy.uMaxRetries = 2;
    policy.dwFirstWaitMs = 0;
    CDownLoadRetry retry(policy);
    EXPECT_TRUE(retry.WaitForNextTry());
    EXPECT_TRUE(retry.WaitForNextTry());
    EXPECT_FALSE(retry.HasTriesLeft());
    EXPECT_FALSE(retry.WaitForNextTry());
    EXPECT_EQ(retry.TriesMade(), 2u);
}

TEST(ResumeValidator, AContentRangeIsReadStrictly) {
    const struct {
        const char* text;
        std::optional<ULONGLONG> first, last, total;
    } cases[] = {
        {"bytes 1048576-3145727/3145728", 1048576, 3145727, 3145728},
        {"bytes 0-0/1", 0, 0, 1},
        {"bytes 5-4/10", {}, {}, {}},     // ends before it starts
        {"bytes 0-10/10", {}, {}, {}},    // past the total
        {"bytes 0-9/*", {}, {}, {}},      // an unknown total
        {"bytes */10", {}, {}, {}},
        {"bytes -5-9/10", {}, {}, {}},
        {"bytes 0-9/10 ", {}, {}, {}},
        {"items 0-9/10", {}, {}, {}},
        {"bytes 0x1-9/10", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const auto& c : cases) {
        ULONGLONG first = 0, last = 0, total = 0;
        bool read = ParseContentRange(c.text, first, last, total);
        EXPECT_EQ(read, c.first.has_value()) << c.text;
        if (read && c.first) {
            EXPECT_EQ(first, *c.first) << c.text;
            EXPECT_EQ(last, *c.last) << c.text;
            EXPECT_EQ(total, *c.total) << c.text;
        }
    }
}
}  // namespace
