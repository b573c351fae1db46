// One HTTP GET over the libcurl multi interface (one easy and one multi handle per request),
// received by a thread of its own and read from a ring. The receiving thread runs libcurl from
// construction until the transfer ends or is destroyed, and puts the body into a ring of fixed
// size (receive_ring.h): receiving overlaps whatever the reader does between its reads,
// and memory does not grow with the body (a full ring holds the receiver back, and the server
// with it). The reader's thread drives nothing: WaitForHeaders returns once the final
// response's headers are in (redirects followed), Read waits until it has the asked count or
// the body has ended. Both waits wake when the reader's thread is asked to stop
// (win32/stop_token.h) and then raise. Failures raise CInternetException* carrying the Win32
// error and the curl detail, at the read that meets them. The idle timeout counts while the
// receiver waits for the network, not while it waits for room or for its rate limit. The destructor ends the
// receiver and joins it. Internal to the internet layer; one reading thread at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "http_response_head.h"
#include "rate_pacer.h"
#include "receive_ring.h"
#include "win32/types.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace qel {
struct HttpSettings {
    long connectTimeoutMs { 30000 };
    long idleTimeoutMs { 60000 };
    std::string caFile;
    uint64_t maxBytesPerSecond { 0 };  // 0: no limit
    // The settings named in afx/internet.h, read from the environment now.
    static HttpSettings FromEnvironment();
};

struct HttpRequest {
    std::string url;
    std::string agent;
    std::string headers;  // "Name: value" lines separated by CR LF
    bool directAccess { false };  // ignore proxies from the environment
    std::string proxy;            // an explicit proxy, when not empty
    std::string proxyBypass;
    bool followRedirects { true };
};

class HttpTransfer {
public:
    HttpTransfer(const HttpRequest& request, const HttpSettings& settings, DWORD_PTR dwContext);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    void WaitForHeaders();
    // Up to count bytes; 0 only at the real end of the body.
    size_t Read(void* buffer, size_t count);

    // Valid once WaitForHeaders has returned.
    long StatusCode() const { return m_nStatusCode; }
    const std::string& ReasonPhrase() const { return m_reasonPhrase; }
    std::optional<uint64_t> ContentLength() const { return m_contentLength; }
    const HttpResponseHead::Fields& HeaderFields() const { return m_fields; }

private:
    // How the transfer ended: dwError 0 for a complete body.
    struct Outcome {
        DWORD dwError { 0 };
        int nCurlCode { 0 };
        std::string detail;
    };

    void Configure(const HttpRequest& request, const HttpSettings& settings);
    void StartReceiver();
    void StopReceiver();
    void ReleaseHandles();

    // The receiving thread.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    void PublishHead();
    bool KeepToRate(size_t length);
    void Receive();
    Outcome Drive();
    std::optional<int> FinishedResult();
    Outcome OutcomeOf(int code) const;
    std::string CutShortText(uint64_t length) const;
    int PollOnce(std::chrono::steady_clock::time_point deadline);  // a CURLMcode

    [[noreturn]] void Raise(DWORD dwError, const std::string& detail) const;
    [[noreturn]] void RaiseCurl(int code) const;
    [[noreturn]] void RaiseOutcome(const Outcome& outcome) const;
    Outcome TakeOutcome();

    DWORD_PTR m_dwContext { 1 };
    long m_nIdleTimeoutMs { 60000 };
    int m_nReceiveWindow { 0 };  // SO_RCVBUF under a rate limit; 0: the system's
    CURL* m_pEasy { nullptr };
    CURLM* m_pMulti { nullptr };
    curl_slist* m_pHeaderList { nullptr };
    char m_szCurlError[256] {};

    // The reader's copy of the final head, taken by WaitForHeaders.
    long m_nStatusCode { 0 };
    std::string m_reasonPhrase;
    std::optional<uint64_t> m_contentLength;
    HttpResponseHead::Fields m_fields;

    // The receiving thread's own.
    HttpResponseHead m_head;
    bool m_bHeadPublished { false };
    uint64_t m_nBodyReceived { 0 };
    std::optional<RatePacer> m_pacer;  // under a rate limit
    std::chrono::steady_clock::time_point m_lastActivity;

    // Handed from the receiver to the reader under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHeadReady { false };
    long m_nReadyStatusCode { 0 };
    std::string m_readyReasonPhrase;
    std::optional<uint64_t> m_readyContentLength;
    HttpResponseHead::Fields m_readyFields;
    bool m_bEnded { false };
    Outcome m_outcome;

    ReceiveRing m_ring;
    std::atomic<bool> m_bQuit { false };
    std::thread m_receiver;
};
}  // namespace qel
