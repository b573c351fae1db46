// One HTTP GET as a pull reader over the libcurl multi interface (one easy and one multi
// handle per request). The caller drives it: WaitForHeaders returns once the final response's
// headers are in (redirects followed), Read waits until it has the asked count or the body has
// ended. Received data waits in a buffer of bounded size; when it is full the transfer is
// paused, so memory does not grow with the body. Every wait registers a wake-up with the
// calling thread's stop token and raises when a stop is asked for. Failures raise
// CInternetException* carrying the Win32 error and the curl detail. Internal to the platform;
// one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace qel {
struct HttpSettings {
    long connectTimeoutMs { 30000 };
    long idleTimeoutMs { 60000 };
    std::string caFile;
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

    long StatusCode() const { return m_nStatusCode; }
    std::optional<uint64_t> ContentLength() const { return m_contentLength; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    void ParseHeaderLine(const char* line, size_t length);
    void EndOfHeaderBlock();

    void Configure(const HttpRequest& request, const HttpSettings& settings);
    void ReleaseHandles();
    template <typename Ready>
    void Pump(Ready ready);
    void PerformOnce();
    void PollOnce(std::chrono::steady_clock::time_point deadline);
    void Resume();
    size_t Available() const { return m_buffer.size() - m_nReadPos; }
    size_t TakeBuffered(void* buffer, size_t count);
    void CheckCleanEnd();

    [[noreturn]] void Raise(DWORD dwError, const std::string& detail) const;
    [[noreturn]] void RaiseCurl(int code) const;

    DWORD_PTR m_dwContext { 1 };
    long m_nIdleTimeoutMs { 60000 };
    CURL* m_pEasy { nullptr };
    CURLM* m_pMulti { nullptr };
    curl_slist* m_pHeaderList { nullptr };
    char m_szCurlError[256] {};

    // The response being received; reset by each status line.
    long m_nStatusCode { 0 };
    std::optional<uint64_t> m_contentLength;
    bool m_bChunked { false };
    bool m_bHasLocation { false };
    bool m_bFollowRedirects { true };
    bool m_bHeadersDone { false };

    std::vector<char> m_buffer;
    size_t m_nReadPos { 0 };
    uint64_t m_nBodyReceived { 0 };
    bool m_bPaused { false };
    bool m_bDone { false };
    int m_nResult { 0 };
    std::chrono::steady_clock::time_point m_lastData;
};
}  // namespace qel
