// The rate limit against an unthrottled server on 127.0.0.1: a body of RATE x SECONDS bytes
// read through the framework's HTTP file under QEL_HTTP_MAX_RATE=RATE, and the same through
// libcurl alone with its own limit (CURLOPT_MAX_RECV_SPEED_LARGE). Prints, for each, the rate
// achieved over the whole transfer and over its worst 5 s window, against the cap.
//   qel-bench-rate [RATE [SECONDS]]      defaults: 1M 20
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "afx/internet.h"
#include "support/range_server.h"

namespace {
using Clock = std::chrono::steady_clock;
using Samples = std::vector<std::pair<double, uint64_t>>;  // seconds since the start, bytes so far

struct Figures {
    double overall { 0 };
    double worstWindow { 0 };
};

// The most bytes that arrived within any 5 s, over 5 s; the whole transfer's rate.
Figures Measure(const Samples& samples) {
    Figures figures;
    if (samples.size() < 2) return figures;
    figures.overall = static_cast<double>(samples.back().second) / samples.back().first;
    size_t start = 0;
    uint64_t most = 0;
    for (size_t end = 0; end < samples.size(); ++end) {
        while (samples[start].first < samples[end].first - 5.0) ++start;
        // Bytes that arrived after the sample before the window's start.
        uint64_t before = start == 0 ? 0 : samples[start - 1].second;
        most = std::max(most, samples[end].second - before);
    }
    figures.worstWindow = static_cast<double>(most) / 5.0;
    return figures;
}

Samples ThroughTheModule(const std::string& url, const char* rate) {
    setenv("QEL_HTTP_MAX_RATE", rate, 1);
    CInternetSession session;
    Samples samples;
    auto start = Clock::now();
    CHttpFile* file = session.OpenURL(url.c_str());
    std::vector<char> block(4096);
    uint64_t total = 0;
    while (UINT read = file->Read(block.data(), static_cast<UINT>(block.size()))) {
        total += read;
        samples.emplace_back(std::chrono::duration<double>(Clock::now() - start).count(), total);
    }
    delete file;
    return samples;
}

struct CurlReceiver {
    Clock::time_point start;
    Samples samples;
    uint64_t total { 0 };
    static size_t OnBody(char*, size_t size, size_t count, void* self) {
        auto* receiver = static_cast<CurlReceiver*>(self);
        receiver->total += size * count;
        receiver->samples.emplace_back(std::chrono::duration<double>(Clock::now() - receiver->start).count(),
                                       receiver->total);
        return size * count;
    }
};

Samples ThroughLibcurlAlone(const std::string& url, uint64_t rate) {
    CurlReceiver receiver;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(rate));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlReceiver::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver);
    receiver.start = Clock::now();
    CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK) std::fprintf(stderr, "libcurl: %s\n", curl_easy_strerror(code));
    return receiver.samples;
}

void Print(const char* what, const Figures& figures, double cap) {
    std::printf("%-28s overall %8.1f KiB/s (%+5.1f %%)   worst 5 s window %8.1f KiB/s (%+5.1f %%)\n", what,
                figures.overall / 1024, (figures.overall / cap - 1) * 100, figures.worstWindow / 1024,
                (figures.worstWindow / cap - 1) * 100);
}
}  // namespace

int main(int argc, char** argv) {
    const char* rateText = argc > 1 ? argv[1] : "1M";
    double seconds = argc > 2 ? std::atof(argv[2]) : 20;
    std::optional<uint64_t> rate = AfxParseByteRate(rateText);
    if (!rate || *rate == 0 || seconds <= 5) {
        std::fprintf(stderr, "usage: qel-bench-rate [RATE [SECONDS above 5]]\n");
        return 2;
    }
    qeltest::RangeServer server;
    qeltest::RangeAnswer answer;
    answer.body.assign(static_cast<size_t>(static_cast<double>(*rate) * seconds), 'r');
    server.Serve("/body", {answer});
    std::printf("cap %s = %.1f KiB/s, body %.1f MiB from 127.0.0.1, unthrottled\n", rateText, *rate / 1024.0,
                answer.body.size() / 1048576.0);
    Print("module (QEL_HTTP_MAX_RATE)", Measure(ThroughTheModule(server.Url("/body"), rateText)), *rate);
    Print("libcurl 7.88 alone", Measure(ThroughLibcurlAlone(server.Url("/body"), *rate)), *rate);
    return 0;
}
