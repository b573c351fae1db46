#include "internet_transfer.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "afx/internet.h"
#include "win32/errors.h"
#include "win32/stop_token.h"

namespace qel {
namespace {
// curl's receive buffer: large, so that one recv fetches a big piece of the body.
constexpr long kReceiveBufferSize = 1024 * 1024;
// Received bytes held for the reader; the receiver waits when they fill it.
constexpr size_t kRingCapacity = 2048 * 1024;
constexpr long kMaxRedirects = 10;
// The longest the receiver sleeps in one poll: it is woken at once to end, and this bounds
// its end should that wake-up ever fail.
constexpr long long kMaxPollMs = 250;

// Under a rate limit one receive takes at most a twentieth of a second's worth, so that no
// single read overshoots the cap by much; libcurl takes no buffer below 1 KiB.
long ReceiveBufferSize(uint64_t maxBytesPerSecond) {
    constexpr uint64_t kSmallest = 1024;
    if (maxBytesPerSecond == 0) {
        return kReceiveBufferSize;
    }
    return static_cast<long>(std::clamp<uint64_t>(maxBytesPerSecond / 20, kSmallest, kReceiveBufferSize));
}

// libcurl keeps to its limit on average, but once it pauses it reads everything queued on the
// socket in one go. A receive window of an eighth of a second's worth (the kernel doubles it)
// bounds that burst, and holds the sender back rather than queueing for it.
int ReceiveWindow(uint64_t maxBytesPerSecond) {
    constexpr uint64_t kSmallest = 4096;
    constexpr uint64_t kLargest = 4 * 1024 * 1024;
    return static_cast<int>(std::clamp<uint64_t>(maxBytesPerSecond / 8, kSmallest, kLargest));
}

// Sets the receive window (an int at window) on the connection's socket before it connects.
int SetReceiveWindow(void* window, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) {
        // A window that cannot be set leaves the limit to libcurl alone.
        static_cast<void>(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, window, sizeof(int)));
    }
    return CURL_SOCKOPT_OK;
}

// Unset, empty, zero, negative or partly numeric text gives the fallback: "5000" is taken as 5000,
// while "5000ms" and "-1" are not.
long SettingFromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0) ? value : fallback;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlErrorMapping {
    CURLcode code;
    DWORD dwError;
};

// The one table from libcurl's results to WinINet's error codes.
constexpr CurlErrorMapping kCurlErrors[] = {
    { CURLE_UNSUPPORTED_PROTOCOL, ERROR_INTERNET_UNRECOGNIZED_SCHEME },
    { CURLE_URL_MALFORMAT, ERROR_INTERNET_INVALID_URL },
    { CURLE_COULDNT_RESOLVE_PROXY, ERROR_INTERNET_NAME_NOT_RESOLVED },
    { CURLE_COULDNT_RESOLVE_HOST, ERROR_INTERNET_NAME_NOT_RESOLVED },
    { CURLE_COULDNT_CONNECT, ERROR_INTERNET_CANNOT_CONNECT },
    { CURLE_WEIRD_SERVER_REPLY, ERROR_HTTP_INVALID_SERVER_RESPONSE },
    { CURLE_PARTIAL_FILE, ERROR_INTERNET_CONNECTION_ABORTED },
    { CURLE_GOT_NOTHING, ERROR_INTERNET_CONNECTION_ABORTED },
    { CURLE_RECV_ERROR, ERROR_INTERNET_CONNECTION_ABORTED },
    { CURLE_HTTP2_STREAM, ERROR_INTERNET_CONNECTION_ABORTED },
    { CURLE_SEND_ERROR, ERROR_INTERNET_CONNECTION_RESET },
    { CURLE_OPERATION_TIMEDOUT, ERROR_INTERNET_TIMEOUT },
    { CURLE_TOO_MANY_REDIRECTS, ERROR_HTTP_REDIRECT_FAILED },
    { CURLE_ABORTED_BY_CALLBACK, ERROR_INTERNET_OPERATION_CANCELLED },
    { CURLE_OUT_OF_MEMORY, ERROR_NOT_ENOUGH_MEMORY },
    { CURLE_PEER_FAILED_VERIFICATION, ERROR_INTERNET_SEC_CERT_ERRORS },
    { CURLE_SSL_CACERT_BADFILE, ERROR_INTERNET_SEC_CERT_ERRORS },
    { CURLE_SSL_CONNECT_ERROR, ERROR_INTERNET_SECURITY_CHANNEL_ERROR },
};

DWORD Win32ErrorFromCurl(CURLcode code) {
    for (const auto& mapping : kCurlErrors) {
        if (mapping.code == code) {
            return mapping.dwError;
        }
    }
    return ERROR_INTERNET_EXTENDED_ERROR;
}
}  // namespace

HttpSettings HttpSettings::FromEnvironment() {
    HttpSettings settings;
    settings.connectTimeoutMs = SettingFromEnvironment("QEL_HTTP_CONNECT_TIMEOUT_MS", settings.connectTimeoutMs);
    settings.idleTimeoutMs = SettingFromEnvironment("QEL_HTTP_IDLE_TIMEOUT_MS", settings.idleTimeoutMs);
    if (const char* caFile = std::getenv("QEL_HTTP_CA_FILE"); caFile != nullptr) {
        settings.caFile = caFile;
    }
    // A rate that does not read as one sets no limit, as an unset one does.
    if (const char* rate = std::getenv("QEL_HTTP_MAX_RATE"); rate != nullptr) {
        settings.maxBytesPerSecond = AfxParseByteRate(rate).value_or(0);
    }
    return settings;
}


HttpTransfer::HttpTransfer(const HttpRequest& request, const HttpSettings& settings, DWORD_PTR dwContext)
    : m_dwContext(dwContext), m_nIdleTimeoutMs(settings.idleTimeoutMs), m_head(request.followRedirects),
      m_ring(kRingCapacity) {
    InitCurlOnce();
    m_pEasy = curl_easy_init();
    m_pMulti = curl_multi_init();
    try {
        if (m_pEasy == nullptr || m_pMulti == nullptr) {
            Raise(ERROR_NOT_ENOUGH_MEMORY, "libcurl could not make its handles");
        }
        Configure(request, settings);
        // Must stay the last step: a throw after the thread had started would free handles still
        // in use.
        StartReceiver();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the handles are
        // freed here.
        ReleaseHandles();
        throw;
    }
}

HttpTransfer::~HttpTransfer() {
    StopReceiver();
    ReleaseHandles();
}

void HttpTransfer::StartReceiver() {
    // Set before the thread exists, because Drive measures idle time from it on its first round.
    m_lastActivity = std::chrono::steady_clock::now();
    try {
        m_receiver = std::thread([this] { Receive(); });
    } catch (const std::system_error& error) {
        Raise(ERROR_NOT_ENOUGH_MEMORY, std::string("no thread to receive on: ") + error.what());
    }
}

void HttpTransfer::StopReceiver() {
    if (!m_receiver.joinable()) {
        return;
    }
    {
        std::lock_guard guard(m_mutex);
        m_bQuit.store(true);
    }
    m_cv.notify_all();
    m_ring.Abandon();
    // Should the wake-up fail, the receiver's poll ends within kMaxPollMs all the same.
    static_cast<void>(curl_multi_wakeup(m_pMulti));
    m_receiver.join();
}

// Also serves a constructor that failed half-way, so each handle may be null. The easy handle
// leaves the multi handle before either is cleaned up, and the header list goes last because
// libcurl uses it in place rather than copying it.
void HttpTransfer::ReleaseHandles() {
    if (m_pMulti != nullptr && m_pEasy != nullptr) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
    }
    if (m_pEasy != nullptr) {
        curl_easy_cleanup(m_pEasy);
        m_pEasy = nullptr;
    }
    if (m_pMulti != nullptr) {
        curl_multi_cleanup(m_pMulti);
        m_pMulti = nullptr;
    }
    if (m_pHeaderList != nullptr) {
        curl_slist_free_all(m_pHeaderList);
        m_pHeaderList = nullptr;
    }
}

void HttpTransfer::Configure(const HttpRequest& request, const HttpSettings& settings) {
    auto set = [this](CURLcode code) {
        if (code != CURLE_OK) {
            RaiseCurl(code);
        }
    };
    set(curl_easy_setopt(m_pEasy, CURLOPT_ERRORBUFFER, m_szCurlError));
    set(curl_easy_setopt(m_pEasy, CURLOPT_URL, request.url.c_str()));
    set(curl_easy_setopt(m_pEasy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(m_pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(m_pEasy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L));
    set(curl_easy_setopt(m_pEasy, CURLOPT_MAXREDIRS, kMaxRedirects));
    set(curl_easy_setopt(m_pEasy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(m_pEasy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs));
    set(curl_easy_setopt(m_pEasy, CURLOPT_BUFFERSIZE, ReceiveBufferSize(settings.maxBytesPerSecond)));
    if (settings.maxBytesPerSecond > 0) {
        m_nReceiveWindow = ReceiveWindow(settings.maxBytesPerSecond);
        set(curl_easy_setopt(m_pEasy, CURLOPT_MAX_RECV_SPEED_LARGE,
                             static_cast<curl_off_t>(settings.maxBytesPerSecond)));
        set(curl_easy_setopt(m_pEasy, CURLOPT_SOCKOPTFUNCTION, &SetReceiveWindow));
        set(curl_easy_setopt(m_pEasy, CURLOPT_SOCKOPTDATA, &m_nReceiveWindow));
        m_pacer.emplace(settings.maxBytesPerSecond, std::chrono::steady_clock::now());
    }
    set(curl_easy_setopt(m_pEasy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(m_pEasy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader));
    set(curl_easy_setopt(m_pEasy, CURLOPT_HEADERDATA, this));
    set(curl_easy_setopt(m_pEasy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody));
    set(curl_easy_setopt(m_pEasy, CURLOPT_WRITEDATA, this));
    if (!request.agent.empty()) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_USERAGENT, request.agent.c_str()));
    }
    if (!settings.caFile.empty()) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_CAINFO, settings.caFile.c_str()));
    }
    if (request.directAccess) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_NOPROXY, "*"));
    } else if (!request.proxy.empty()) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_PROXY, request.proxy.c_str()));
        if (!request.proxyBypass.empty()) {
            set(curl_easy_setopt(m_pEasy, CURLOPT_NOPROXY, request.proxyBypass.c_str()));
        }
    }
    size_t start = 0;
    while (start < request.headers.size()) {
        size_t end = request.headers.find("\r\n", start);
        std::string line = request.headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) {
            m_pHeaderList = curl_slist_append(m_pHeaderList, line.c_str());
        }
        start = (end == std::string::npos) ? request.headers.size() : end + 2;
    }
    if (m_pHeaderList != nullptr) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_HTTPHEADER, m_pHeaderList));
    }
    CURLMcode added = curl_multi_add_handle(m_pMulti, m_pEasy);
    if (added != CURLM_OK) {
        Raise(ERROR_INTERNET_INTERNAL_ERROR, curl_multi_strerror(added));
    }
}

void HttpTransfer::WaitForHeaders() {
    if (!WaitUnlessStopped(m_mutex, m_cv, [this] { return m_bHeadReady || m_bEnded; })) {
        Raise(ERROR_INTERNET_OPERATION_CANCELLED, "the transfer was stopped");
    }
    std::unique_lock lock(m_mutex);
    if (m_bHeadReady) {
        m_nStatusCode = m_nReadyStatusCode;
        m_reasonPhrase = m_readyReasonPhrase;
        m_contentLength = m_readyContentLength;
        m_fields = m_readyFields;
        return;
    }
    Outcome outcome = m_outcome;
    lock.unlock();
    if (outcome.dwError != 0) {
        RaiseOutcome(outcome);
    }
    Raise(ERROR_HTTP_INVALID_SERVER_RESPONSE, "the server sent no response headers");
}

size_t HttpTransfer::Read(void* buffer, size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    // Bytes already in the ring are taken without waiting. With 40 there and 100 asked, the loop
    // then waits for 60; waits are capped at half the ring, so a larger count is filled in several
    // rounds.
    size_t taken = m_ring.Take(bytes, count);
    while (taken < count) {
        // Woken once the rest of the count is there (or the end), not for every piece.
        switch (m_ring.WaitForData(count - taken)) {
        case ReceiveRing::Wait::Data:
            taken += m_ring.Take(bytes + taken, count - taken);
            break;
        case ReceiveRing::Wait::Stopped:
            Raise(ERROR_INTERNET_OPERATION_CANCELLED, "the transfer was stopped");
        // Comes only once the ring is empty, so the outcome is looked at after the last received
        // byte was taken.
        case ReceiveRing::Wait::Finished:
            // A body that broke raises at the read that meets the break.
            if (Outcome outcome = TakeOutcome(); outcome.dwError != 0) {
                RaiseOutcome(outcome);
            }
            return taken;
        }
    }
    return taken;
}

HttpTransfer::Outcome HttpTransfer::TakeOutcome() {
    std::lock_guard guard(m_mutex);
    // Copied, not moved out, so every later read past a failed end raises the same error again.
    return m_outcome;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->m_lastActivity = std::chrono::steady_clock::now();
    try {
        // Lines after the final head (a chunked body's trailer) change nothing.
        if (!transfer->m_bHeadPublished && transfer->m_head.Parse(data, size * count)) {
            transfer->PublishHead();
        }
    } catch (...) {
        return 0;  // nothing may leave through libcurl: the transfer fails instead
    }
    return size * count;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t length = size * count;
    if (!transfer->m_bHeadPublished) {
        transfer->PublishHead();
    }
    // Waits here while the ring is full or the rate is reached; a short count ends the transfer
    // once it is abandoned.
    if (!transfer->KeepToRate(length) || !transfer->m_ring.Put(data, length)) {
        return 0;
    }
    transfer->m_nBodyReceived += length;
    transfer->m_lastActivity = std::chrono::steady_clock::now();
    return length;
}

bool HttpTransfer::KeepToRate(size_t length) {
    // libcurl 7.88 keeps its own limit only on average, with bursts well above it: the pacer
    // holds each piece back until the rate allows it.
    if (!m_pacer) {
        return true;
    }
    auto wait = m_pacer->Take(length, std::chrono::steady_clock::now());
    if (wait > std::chrono::steady_clock::duration::zero()) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, wait, [this] { return m_bQuit.load(); });
    }
    return !m_bQuit.load();
}

void HttpTransfer::PublishHead() {
    m_bHeadPublished = true;
    std::lock_guard guard(m_mutex);
    m_bHeadReady = true;
    m_nReadyStatusCode = m_head.StatusCode();
    m_readyReasonPhrase = m_head.ReasonPhrase();
    m_readyContentLength = m_head.ContentLength();
    m_readyFields = m_head.HeaderFields();
    m_cv.notify_all();
}

void HttpTransfer::Receive() {
    // Runs without m_mutex held, because PublishHead locks it from inside this call.
    Outcome outcome = Drive();
    {
        std::lock_guard guard(m_mutex);
        m_outcome = std::move(outcome);
        m_bEnded = true;
        m_cv.notify_all();
    }
    // After the outcome: a reader that meets the end finds it.
    m_ring.Finish();
}

HttpTransfer::Outcome HttpTransfer::Drive() {
    while (!m_bQuit.load()) {
        int running = 0;
        CURLMcode code = curl_multi_perform(m_pMulti, &running);
        if (code != CURLM_OK) {
            return { ERROR_INTERNET_INTERNAL_ERROR, 0, curl_multi_strerror(code) };
        }
        // Checked before the idle limit, so a transfer that has just finished is not reported as
        // timed out.
        if (std::optional<int> result = FinishedResult()) {
            return OutcomeOf(*result);
        }
        // With the default 60000 ms, a last byte at second 10 puts the deadline at second 70; each
        // new piece moves it on.
        auto deadline = m_lastActivity + std::chrono::milliseconds(m_nIdleTimeoutMs);
        if (std::chrono::steady_clock::now() >= deadline) {
            return { ERROR_INTERNET_TIMEOUT, 0, "no data for " + std::to_string(m_nIdleTimeoutMs) + " ms" };
        }
        code = static_cast<CURLMcode>(PollOnce(deadline));
        if (code != CURLM_OK) {
            return { ERROR_INTERNET_INTERNAL_ERROR, 0, curl_multi_strerror(code) };
        }
    }
    return { ERROR_INTERNET_OPERATION_CANCELLED, 0, "the transfer was closed" };
}

std::optional<int> HttpTransfer::FinishedResult() {
    // Optional because CURLE_OK is 0: an empty result means still running, 0 means finished
    // without a curl error.
    std::optional<int> result;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_pMulti, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_pEasy) {
            result = message->data.result;
        }
    }
    return result;
}

HttpTransfer::Outcome HttpTransfer::OutcomeOf(int code) const {
    auto curlCode = static_cast<CURLcode>(code);
    std::optional<uint64_t> length = m_head.ContentLength();
    bool cutShort = m_bHeadPublished && length && m_nBodyReceived != *length;
    if (curlCode != CURLE_OK) {
        std::string detail = m_szCurlError[0] != '\0' ? m_szCurlError : curl_easy_strerror(curlCode);
        // The counts say how far it got; libcurl's own text says only what was missing.
        if (curlCode == CURLE_PARTIAL_FILE && cutShort) detail = CutShortText(*length) + " (" + detail + ")";
        // libcurl's sentence for a refused connection does not say refused; the system's does.
        long osErrno = 0;
        if (curl_easy_getinfo(m_pEasy, CURLINFO_OS_ERRNO, &osErrno) == CURLE_OK && osErrno != 0) {
            char text[128];
            detail += std::string(" (") + strerror_r(static_cast<int>(osErrno), text, sizeof text) + ")";
        }
        return { Win32ErrorFromCurl(curlCode), code, detail };
    }
    // libcurl reports a short HTTP/1.1 body itself; this also holds for any other framing.
    if (cutShort) return { ERROR_INTERNET_CONNECTION_ABORTED, 0, CutShortText(*length) };
    return {};
}

std::string HttpTransfer::CutShortText(uint64_t length) const {
    return "the body ended after " + std::to_string(m_nBodyReceived) + " of " + std::to_string(length) +
           " announced bytes";
}

int HttpTransfer::PollOnce(std::chrono::steady_clock::time_point deadline) {
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The lower bound matters since the deadline may have passed after Drive looked: 0.4 ms left
    // is cut to 0 and raised to 1, while 59000 ms is held to 250 and Drive simply loops again.
    int timeoutMs = static_cast<int>(std::clamp<long long>(remaining.count(), 1, kMaxPollMs));
    int ready = 0;
    return curl_multi_poll(m_pMulti, nullptr, 0, timeoutMs, &ready);
}

void HttpTransfer::Raise(DWORD dwError, const std::string& detail) const {
    auto* exception = new CInternetException(dwError, 0, detail.c_str());
    exception->m_dwContext = m_dwContext;
    throw exception;
}

// code must not be CURLE_OK, for which OutcomeOf could give an empty outcome and so an exception
// with error 0.
void HttpTransfer::RaiseCurl(int code) const {
    RaiseOutcome(OutcomeOf(code));
}

void HttpTransfer::RaiseOutcome(const Outcome& outcome) const {
    auto* exception = new CInternetException(outcome.dwError, outcome.nCurlCode, outcome.detail.c_str());
    exception->m_dwContext = m_dwContext;
    throw exception;
}
}  // namespace qel
