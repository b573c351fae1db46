// What a dropped connection costs the download worker on 127.0.0.1: a 3 MiB file fetched
// whole, and the same cut once at 1 MiB and resumed, RUNS times each (default 10), into DIR
// (default: the current directory; give a directory on the disk users install to). Prints the
// medians, with the module's first wait before a retry (0.5 s) and without it (the cost of the
// new request alone), and the requests and bytes the server saw for one cut transfer.
//   qel-bench-cut [DIR [RUNS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/range_server.h"
#include "transfer/DownLoadThread.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr uint64_t MiB = 1ull << 20;

class CBenchDownLoadThread : public CDownLoadThread {
public:
    explicit CBenchDownLoadThread(DWORD dwFirstWaitMs) {
        tagRetryPolicy policy;
        policy.uMaxRetries = 3;
        policy.dwFirstWaitMs = dwFirstWaitMs;
        m_DownLoadRetry = CDownLoadRetry(policy);
    }
};

// Seconds from the start to the finished file; negative when it did not finish.
double FetchSeconds(const std::string& url, const std::string& dir, DWORD dwFirstWaitMs) {
    tagDownLoadRequest request {};
    std::snprintf(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), "%s", url.c_str());
    std::snprintf(request.szSavePath, sizeof(request.szSavePath), "%s", dir.c_str());
    std::snprintf(request.szPackageFile, sizeof(request.szPackageFile), "bench-cut.bin");
    CBenchDownLoadThread thread(dwFirstWaitMs);
    thread.m_pDownLoadRequest = &request;
    auto start = Clock::now();
    thread.StartThead();
    bool ended = thread.WaitForEnd(120000);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    tagDownLoadStatus status {};
    thread.GetDownLoadStatus(status);
    thread.TerminateThread(INFINITE);
    thread.CloseDownLoad();
    std::remove((dir + "/bench-cut.bin").c_str());
    return ended && status.nStatus == DownLoadStatus_Finished ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qeltest::RangeAnswer Whole(const std::string& body) {
    qeltest::RangeAnswer answer;
    answer.body = body;
    answer.etag = "\"bench-1\"";
    return answer;
}
}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    if (runs < 1) {
        std::fprintf(stderr, "usage: qel-bench-cut [DIR [RUNS]]\n");
        return 2;
    }
    const std::string body(3 * MiB, 'c');
    qeltest::RangeServer server;
    qeltest::RangeAnswer cut = Whole(body);
    cut.cutAfter = 1 * MiB;
    struct Case {
        const char* name;
        std::vector<qeltest::RangeAnswer> script;
        DWORD dwFirstWaitMs;
    } cases[] = {
        {"uncut", {Whole(body)}, 500},
        {"cut at 1 MiB, 0.5 s wait", {cut, Whole(body)}, 500},
        {"cut at 1 MiB, no wait", {cut, Whole(body)}, 0},
    };
    std::printf("3 MiB from 127.0.0.1 into %s, median of %d runs\n", dir.c_str(), runs);
    double uncut = 0;
    for (const Case& c : cases) {
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            std::string path = "/" + std::to_string(&c - cases) + "/" + std::to_string(run);
            server.Serve(path, c.script);
            double taken = FetchSeconds(server.Url(path), dir, c.dwFirstWaitMs);
            if (taken < 0) {
                std::fprintf(stderr, "%s: the transfer did not finish\n", c.name);
                return 1;
            }
            seconds.push_back(taken);
        }
        double median = Median(seconds);
        if (&c == cases) uncut = median;
        std::printf("%-26s %8.1f ms   (+%.1f ms against uncut)\n", c.name, median * 1000, (median - uncut) * 1000);
    }
    std::printf("requests the server saw for one cut transfer:\n");
    for (const auto& seen : server.Seen("/1/0")) {
        std::printf("  Range: %-18s If-Range: %-12s -> %d, %llu body bytes\n", seen.range.empty() ? "-" : seen.range.c_str(),
                    seen.ifRange.empty() ? "-" : seen.ifRange.c_str(), seen.status,
                    static_cast<unsigned long long>(seen.bodyBytesSent));
    }
    std::printf("  total %llu body bytes for a file of %zu\n",
                static_cast<unsigned long long>(server.BodyBytesSent("/1/0")), body.size());
    return 0;
}
