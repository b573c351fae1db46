// A transfer that breaks tries again as its retry policy allows: it resumes a provably
// unchanged file and appends the rest, starts over from a whole file, and never mixes two
// versions of the file in one .DTM. The server is a plain HTTP server on 127.0.0.1 that honours
// ranges and If-Range and cuts answers as its script says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "support/range_server.h"
#include "support/wait.h"
#include "transfer/download_probe.h"

namespace {
using namespace qeltest;
using namespace std::chrono_literals;

constexpr uint64_t MiB = 1ull << 20;
const std::string kETag = "\"v1-3145728\"";
const std::string kDate = "Sun, 03 Jan 2027 12:00:00 GMT";

std::string Version(uint64_t seed, uint64_t size) { return PatternBytes(seed * 7919, size); }

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

RangeAnswer Answer(std::string body, std::string etag = kETag, std::string lastModified = "") {
    RangeAnswer answer;
    answer.body = std::move(body);
    answer.etag = std::move(etag);
    answer.lastModified = std::move(lastModified);
    return answer;
}

RangeAnswer Cut(RangeAnswer answer, uint64_t after) {
    answer.cutAfter = after;
    return answer;
}

// A worker that records, after each step on its own thread, the snapshot it would show.
class CWatchedDownLoadThread : public CProbedDownLoadThread {
public:
    // Read only once the thread has ended.
    std::vector<tagDownLoadStatus> m_steps;

protected:
    bool OnThreadRunEvent() override {
        bool bAgain = CProbedDownLoadThread::OnThreadRunEvent();
        m_steps.push_back(Snapshot(*this));
        return bAgain;
    }
};

class DownLoadResume : public DownLoadTest {
protected:
    // Runs a worker with uRetries on the range server's path to its end; steps receives the
    // snapshot after each of its steps.
    DownLoadOutcome RunWithRetries(const std::string& path, UINT uRetries,
                                   std::vector<tagDownLoadStatus>* steps = nullptr) {
        // A file of its own for each path, so that one case's result never meets another's.
        std::string file = path.substr(1) + ".zip";
        for (char& c : file) c = c == '/' ? '_' : c;
        Request(m_range.Url(path), file);
        CWatchedDownLoadThread thread;
        thread.SetRetries(uRetries);
        thread.m_pDownLoadRequest = &m_request;
        EXPECT_TRUE(thread.StartThead());
        if (!thread.WaitForEnd(60000)) {
            ADD_FAILURE() << "watchdog: the transfer did not end within 60 s";
        }
        DownLoadOutcome outcome;
        tagDownLoadStatus status = Snapshot(thread);
        outcome.nStatus = status.nStatus;
        outcome.result = thread.GetDownLoadResult();
        thread.TerminateThread(INFINITE);
        thread.CloseDownLoad();
        if (steps != nullptr) *steps = thread.m_steps;
        // The server records an answer once it has sent it.
        EXPECT_TRUE(WaitUntil([&] {
            auto seen = m_range.Seen(path);
            return !seen.empty() && seen.back().status != 0;
        }));
        return outcome;
    }

    void ExpectInstalledWhole(const DownLoadOutcome& outcome, const std::string& body) {
        EXPECT_EQ(outcome.nStatus, DownLoadStatus_Finished);
        EXPECT_EQ(FileSizeOrMinusOne(Target()), static_cast<long long>(body.size()));
        EXPECT_TRUE(FileText(Target()) == body) << "the file is not the version served whole";
        EXPECT_EQ(FileSizeOrMinusOne(Temp()), -1);
    }

    void ExpectFailedAsToday(const DownLoadOutcome& outcome) {
        EXPECT_EQ(outcome.nStatus, DownLoadStatus_Failed);
        EXPECT_EQ(outcome.result, DownLoadResult_TransferFailed);
        EXPECT_EQ(FileSizeOrMinusOne(Temp()), -1) << "the .DTM was left";
        EXPECT_EQ(FileSizeOrMinusOne(Target()), -1);
    }

    RangeServer m_range;
};

TEST_F(DownLoadResume, ACutOnceOrTwiceResumesWithARangeAndSendsLittleTwice) {
    const std::string body = Version(1, 3 * MiB);
    for (int cuts : {1, 2}) {
        SCOPED_TRACE(std::to_string(cuts) + " cuts");
        const std::string path = "/cut" + std::to_string(cuts);
        std::vector<RangeAnswer> script;
        for (int i = 0; i < cuts; ++i) script.push_back(Cut(Answer(body), 1 * MiB));
        script.push_back(Answer(body));
        m_range.Serve(path, script);

        std::vector<tagDownLoadStatus> steps;
        DownLoadOutcome outcome = RunWithRetries(path, 3, &steps);
        ExpectInstalledWhole(outcome, body);

        auto seen = m_range.Seen(path);
        ASSERT_EQ(seen.size(), static_cast<size_t>(cuts + 1));
        EXPECT_EQ(seen[0].range, "");
        uint64_t stored = 0;
        for (int i = 1; i <= cuts; ++i) {
            // The retry asks for the rest of what the .DTM holds, on the first response's ETag.
            stored = seen[i].range.empty() ? 0 : std::stoull(seen[i].range.substr(6));
            EXPECT_EQ(seen[i].range, "bytes=" + std::to_string(stored) + "-");
            EXPECT_EQ(seen[i].ifRange, kETag);
            EXPECT_EQ(seen[i].status, 206);
            EXPECT_GE(stored, static_cast<uint64_t>(i) * MiB - 2 * 4096) << "retry " << i;
        }
        // At most a block per cut is fetched again.
        EXPECT_LE(m_range.BodyBytesSent(path), body.size() + static_cast<uint64_t>(cuts) * 4096);

        // The slot stays transferring and its bar never runs backwards.
        WORD wLast = 0;
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i].nStatus, DownLoadStatus_Transferring) << "step " << i;
            EXPECT_GE(steps[i].wProgress, wLast) << "step " << i;
            wLast = steps[i].wProgress;
        }
    }
}

TEST_F(DownLoadResume, WhatTheFirstResponseValidatesDecidesBetweenAppendingAndStartingOver) {
    const std::string body = Version(2, 3 * MiB);
    const struct {
        const char* name;
        std::string etag;
        std::string lastModified;
        bool ranges;
        std::string ifRange;  // what the retry must send; empty: no Range at all
        int status;           // the retry's answer
    } cases[] = {
        {"strong ETag", kETag, kDate, true, kETag, 206},
        {"date only", "", kDate, true, kDate, 206},
        {"weak ETag and a date", "W/\"v1\"", kDate, true, kDate, 206},
        {"weak ETag only", "W/\"v1\"", "", true, "", 200},
        {"no validator", "", "", true, "", 200},
        {"no range support", kETag, "", false, kETag, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/validators/") + std::to_string(&c - cases);
        RangeAnswer answer = Answer(body, c.etag, c.lastModified);
        answer.ranges = c.ranges;
        m_range.Serve(path, {Cut(answer, 1 * MiB), answer});
        ExpectInstalledWhole(RunWithRetries(path, 3), body);
        auto seen = m_range.Seen(path);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].ifRange, c.ifRange);
        EXPECT_EQ(seen[1].range.empty(), c.ifRange.empty()) << seen[1].range;
        EXPECT_EQ(seen[1].status, c.status);
    }
}

TEST_F(DownLoadResume, AFileChangedBetweenTriesInstallsWholeInItsNewVersion) {
    const std::string first = Version(3, 3 * MiB);
    // Smaller than what the .DTM holds already: nothing of the first version may stay behind it.
    const std::string changed = Version(4, 700 * 1024 + 123);
    m_range.Serve("/changed", {Cut(Answer(first, kETag, kDate), 1 * MiB), Answer(changed, "\"v2\"", kDate)});
    ExpectInstalledWhole(RunWithRetries("/changed", 3), changed);
    auto seen = m_range.Seen("/changed");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].ifRange, kETag);
    EXPECT_EQ(seen[1].status, 200);
}

TEST_F(DownLoadResume, APartialAnswerThatDoesNotContinueTheFileIsNeverAppended) {
    const std::string body = Version(5, 3 * MiB);
    const std::string total = std::to_string(body.size());
    const struct {
        const char* name;
        std::string contentRange;
        std::string etag;  // the 206's ETag
        bool wholeBody;    // the 206 carries the whole file
        std::string served = {};  // the file the 206 is cut from, when not the first
    } cases[] = {
        {"another start", "bytes 0-" + std::to_string(body.size() - 1) + "/" + total, kETag, true},
        {"another total", "bytes {start}-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size() + 1), kETag, false},
        {"another end", "bytes {start}-" + std::to_string(body.size() - 2) + "/" + total, kETag, false},
        {"unreadable", "bytes {start}-*/" + total, kETag, false},
        {"another ETag", "", "\"v2\"", false},
        // A consistent answer for a file that grew, from a server that ignores If-Range.
        {"a grown file", "", kETag, false, body + "grown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/wrong/") + std::to_string(&c - cases);
        RangeAnswer wrong = Answer(c.served.empty() ? body : c.served, c.etag);
        wrong.contentRange = c.contentRange;
        wrong.ifRangeIgnored = true;
        wrong.wholeBodyAs206 = c.wholeBody;
        // With a try left the transfer starts over and asks for the whole file.
        m_range.Serve(path, {Cut(Answer(body), 1 * MiB), wrong, Answer(body)});
        ExpectInstalledWhole(RunWithRetries(path, 3), body);
        auto seen = m_range.Seen(path);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[1].status, 206);
        EXPECT_EQ(seen[2].range, "") << "a range answered wrongly was asked for again";

        // Without one it fails.
        const std::string last = path + "/last";
        m_range.Serve(last, {Cut(Answer(body), 1 * MiB), wrong});
        ExpectFailedAsToday(RunWithRetries(last, 1));
    }
}

TEST_F(DownLoadResume, ServerErrorsAndNoAnswerOnARetryAreTriedAgainAndOtherStatusesFail) {
    const std::string body = Version(6, 3 * MiB);
    RangeAnswer unavailable;
    unavailable.status = 503;
    RangeAnswer missing;
    missing.status = 404;
    RangeAnswer page = Answer("<html><body>the file has moved</body></html>" + std::string(100, ' '), "");
    RangeAnswer silent;
    silent.closeUnanswered = true;
    m_range.Serve("/503", {Cut(Answer(body), 1 * MiB), unavailable, silent, Answer(body)});
    ExpectInstalledWhole(RunWithRetries("/503", 3), body);
    EXPECT_EQ(m_range.Seen("/503").size(), 4u);

    m_range.Serve("/404", {Cut(Answer(body), 1 * MiB), missing, Answer(body)});
    ExpectFailedAsToday(RunWithRetries("/404", 3));
    EXPECT_EQ(m_range.Seen("/404").size(), 2u);

    // A whole answer passes the first block's check again: a page is never stored.
    m_range.Serve("/page", {Cut(Answer(body, ""), 1 * MiB), page, Answer(body)});
    ExpectFailedAsToday(RunWithRetries("/page", 3));
    EXPECT_EQ(m_range.Seen("/page").size(), 2u);
}

TEST_F(DownLoadResume, EveryAnswerCutFailsAfterTheLastRetryInBoundedTime) {
    const std::string body = Version(7, 3 * MiB);
    m_range.Serve("/always", {Cut(Answer(body), 256 * 1024)});
    auto started = std::chrono::steady_clock::now();
    ExpectFailedAsToday(RunWithRetries("/always", 3));
    // Waits of 20, 40 and 80 ms, and four short answers.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(m_range.Seen("/always").size(), 4u);
}

TEST_F(DownLoadResume, NoRetriesIsTheSingleAttempt) {
    const std::string body = Version(8, 3 * MiB);
    m_range.Serve("/once", {Cut(Answer(body), 1 * MiB), Answer(body)});
    ExpectFailedAsToday(RunWithRetries("/once", 0));
    EXPECT_EQ(m_range.Seen("/once").size(), 1u);

    // A failed first step is never tried again either.
    RangeAnswer unavailable;
    unavailable.status = 503;
    m_range.Serve("/first", {unavailable, Answer(body)});
    DownLoadOutcome outcome = RunWithRetries("/first", 3);
    EXPECT_EQ(outcome.result, DownLoadResult_ConnectFailed);
    EXPECT_EQ(m_range.Seen("/first").size(), 1u);
}

TEST_F(DownLoadResume, ACancelWhileWaitingToRetryStopsAtOnceAndDeletesTheTemporaryFile) {
    const std::string body = Version(9, 3 * MiB);
    m_range.Serve("/wait", {Cut(Answer(body), 1 * MiB), Answer(body)});
    Request(m_range.Url("/wait"));
    CProbedDownLoadThread thread;
    thread.SetRetries(3, 60000);
    thread.m_pDownLoadRequest = &m_request;
    ASSERT_TRUE(thread.StartThead());
    ASSERT_TRUE(WaitUntil([&] {
        auto seen = m_range.Seen("/wait");
        return seen.size() == 1 && seen[0].status != 0;
    }));
    // Once the cut has reached the worker, it waits a minute before its retry.
    ASSERT_TRUE(WaitUntil([&] { return FileSizeOrMinusOne(Temp()) >= static_cast<long long>(MiB - 8192); }));
    ASSERT_TRUE(WaitUntil([&] { return Snapshot(thread).wProgress >= 32; }));
    auto started = std::chrono::steady_clock::now();
    auto cancelled = std::async(std::launch::async, [&] {
        thread.TerminateThread(INFINITE);
        thread.CloseDownLoad();
    });
    ASSERT_EQ(cancelled.wait_for(10s), std::future_status::ready) << "the cancel waited for the retry";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(FileSizeOrMinusOne(Temp()), -1);
    EXPECT_EQ(m_range.Seen("/wait").size(), 1u);
}
}  // namespace
