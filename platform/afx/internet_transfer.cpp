/*
 * Drives one libcurl transfer on the caller's own thread and hands out its body in pieces.
 * WaitForHeaders and Read both go through Pump, which alternates curl_multi_perform with a bounded
 * curl_multi_poll until its condition holds, the transfer ends, a stop is asked for or the idle
 * time is over. Inside Pump curl calls OnHeader and OnBody, which fill the response fields and
 * m_buffer; Read then copies from m_buffer. OnBody pauses the transfer when enough is unread, and
 * the next Pump resumes it.
 */
#include "afx/internet_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "afx/internet.h"
#include "win32/errors.h"
#include "win32/stop_token.h"

namespace qel {
namespace {
// curl's receive buffer: large, so that the 4096-byte reads of a download are served from
// memory and one recv fetches a big piece of the body.
constexpr long kReceiveBufferSize = 1024 * 1024;
// Received bytes held for the reader before the transfer pauses.
constexpr size_t kHighWater = 1024 * 1024;
constexpr long kMaxRedirects = 10;

// Takes a positive decimal number with nothing after it. With a fallback of 30000, "5000" gives
// 5000, while "5s", "0" and "-1" give 30000.
long SettingFromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0) ? value : fallback;
}

// curl_global_init must come before other curl calls and is not thread-safe in every build, so
// transfers made on several threads at once share this one call.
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

bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && strncasecmp(text, prefix, prefixLength) == 0;
}

bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

HttpSettings HttpSettings::FromEnvironment() {
    HttpSettings settings;
    settings.connectTimeoutMs = SettingFromEnvironment("QEL_HTTP_CONNECT_TIMEOUT_MS", settings.connectTimeoutMs);
    settings.idleTimeoutMs = SettingFromEnvironment("QEL_HTTP_IDLE_TIMEOUT_MS", settings.idleTimeoutMs);
    if (const char* caFile = std::getenv("QEL_HTTP_CA_FILE"); caFile != nullptr) {
        settings.caFile = caFile;
    }
    return settings;
}

HttpTransfer::HttpTransfer(const HttpRequest& request, const HttpSettings& settings, DWORD_PTR dwContext)
    : m_dwContext(dwContext), m_nIdleTimeoutMs(settings.idleTimeoutMs), m_bFollowRedirects(request.followRedirects) {
    InitCurlOnce();
    m_pEasy = curl_easy_init();
    m_pMulti = curl_multi_init();
    // A constructor that throws gets no destructor call, so the handles made so far, which may be
    // only one of the two, are released here.
    try {
        if (m_pEasy == nullptr || m_pMulti == nullptr) {
            Raise(ERROR_NOT_ENOUGH_MEMORY, "libcurl could not make its handles");
        }
        // OnBody tests the limit before it adds a piece, so kHighWater - 1 unread bytes plus one
        // piece can be held. curl hands over at most CURL_MAX_WRITE_SIZE body bytes per call.
        m_buffer.reserve(kHighWater + CURL_MAX_WRITE_SIZE);
        Configure(request, settings);
    } catch (...) {
        ReleaseHandles();
        throw;
    }
    m_lastData = std::chrono::steady_clock::now();
}

HttpTransfer::~HttpTransfer() {
    ReleaseHandles();
}

// The easy handle leaves the multi handle before either is cleaned up, and the header list goes
// last because the easy handle refers to it without a copy. The null tests let a half-built
// transfer be released too.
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

// libcurl copies the strings set here but keeps plain pointers to m_szCurlError, m_pHeaderList and
// this, so these must stay in place as long as the easy handle lives.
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
    set(curl_easy_setopt(m_pEasy, CURLOPT_BUFFERSIZE, kReceiveBufferSize));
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
    // directAccess wins over a proxy in the request: "*" exempts every host, also from the proxies
    // curl takes from the environment. With neither set, those still apply.
    if (request.directAccess) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_NOPROXY, "*"));
    } else if (!request.proxy.empty()) {
        set(curl_easy_setopt(m_pEasy, CURLOPT_PROXY, request.proxy.c_str()));
        if (!request.proxyBypass.empty()) {
            set(curl_easy_setopt(m_pEasy, CURLOPT_NOPROXY, request.proxyBypass.c_str()));
        }
    }
    // Splits the header text at CR LF. For "A: 1", CR LF, "B: 2" the first find gives 4, the line
    // "A: 1" and a new start of 6; the second finds nothing, takes the rest and sets start to 10,
    // the size, which ends the loop.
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

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    transfer->m_lastData = std::chrono::steady_clock::now();
    transfer->ParseHeaderLine(data, size * count);
    return size * count;
}

void HttpTransfer::ParseHeaderLine(const char* line, size_t length) {
    if (StartsWithNoCase(line, length, "HTTP/")) {
        // A new response (an interim one, a redirect or the final one) starts afresh.
        std::string status(line, length);
        size_t space = status.find(' ');
        // For "HTTP/1.1 200 OK" the space is at 8 and strtol reads from 9 up to the next space,
        // giving 200. A status line without a space gives 0.
        m_nStatusCode = (space == std::string::npos) ? 0 : std::strtol(status.c_str() + space + 1, nullptr, 10);
        m_contentLength.reset();
        m_bChunked = false;
        m_bHasLocation = false;
    } else if (StartsWithNoCase(line, length, "content-length:")) {
        std::string value(line + 15, length - 15);
        char* end = nullptr;
        unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        if (end != value.c_str()) {
            m_contentLength = number;
        }
    } else if (StartsWithNoCase(line, length, "transfer-encoding:")) {
        std::string value(line + 18, length - 18);
        m_bChunked = strcasestr(value.c_str(), "chunked") != nullptr;
    } else if (StartsWithNoCase(line, length, "location:")) {
        m_bHasLocation = true;
    } else if (length <= 2 && (length == 0 || line[0] == '\r' || line[0] == '\n')) {
        EndOfHeaderBlock();
    }
}

// Decides whether the block just ended belongs to the final response. A 100 before a 200, or a
// followed 302 with a Location, leaves m_bHeadersDone false, so WaitForHeaders goes on. With
// redirects not followed, the 302 itself is final.
void HttpTransfer::EndOfHeaderBlock() {
    bool interim = m_nStatusCode >= 100 && m_nStatusCode < 200;
    bool redirected = m_bFollowRedirects && m_bHasLocation && IsFollowedRedirect(m_nStatusCode);
    if (interim || redirected) {
        return;
    }
    if (m_bChunked) {
        m_contentLength.reset();  // a chunked body's length is not the Content-Length
    }
    m_bHeadersDone = true;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t length = size * count;
    // Returning CURL_WRITEFUNC_PAUSE takes none of this piece: curl keeps it and hands it over
    // again after Resume, so nothing may be stored or counted before this test.
    if (transfer->Available() >= kHighWater) {
        transfer->m_bPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    auto& buffer = transfer->m_buffer;
    // Drops the bytes already read before adding more, so the vector holds unread bytes alone and
    // its size stays within the reserve.
    if (transfer->m_nReadPos > 0) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(transfer->m_nReadPos));
        transfer->m_nReadPos = 0;
    }
    buffer.insert(buffer.end(), data, data + length);
    transfer->m_nBodyReceived += length;
    transfer->m_bHeadersDone = true;
    transfer->m_lastData = std::chrono::steady_clock::now();
    return length;
}

void HttpTransfer::WaitForHeaders() {
    Pump([this] { return m_bHeadersDone; });
    if (!m_bHeadersDone) {
        if (m_nResult != CURLE_OK) {
            RaiseCurl(m_nResult);
        }
        Raise(ERROR_HTTP_INVALID_SERVER_RESPONSE, "the server sent no response headers");
    }
}

// With reads of 4096, a complete body of 10000 bytes gives 4096, 4096, 1808 and then 0. If the
// connection breaks after 5000 bytes, the first read still gives 4096 and the second raises,
// leaving the last 904 bytes untaken.
size_t HttpTransfer::Read(void* buffer, size_t count) {
    if (count == 0) {
        return 0;
    }
    if (Available() < count && !m_bDone) {
        Pump([this, count] { return Available() >= count; });
    }
    if (Available() < count) {
        // The transfer is over: a body that broke raises at the read that meets the break.
        if (m_nResult != CURLE_OK) {
            RaiseCurl(m_nResult);
        }
        CheckCleanEnd();
    }
    return TakeBuffered(buffer, count);
}

size_t HttpTransfer::TakeBuffered(void* buffer, size_t count) {
    size_t taken = std::min(count, Available());
    std::memcpy(buffer, m_buffer.data() + m_nReadPos, taken);
    m_nReadPos += taken;
    if (m_nReadPos == m_buffer.size()) {
        m_buffer.clear();
        m_nReadPos = 0;
    }
    return taken;
}

void HttpTransfer::CheckCleanEnd() {
    // libcurl reports a short HTTP/1.1 body itself; this also holds for any other framing.
    if (m_contentLength && m_nBodyReceived != *m_contentLength) {
        Raise(ERROR_INTERNET_CONNECTION_ABORTED, "the body ended after " + std::to_string(m_nBodyReceived) + " of " +
                                                     std::to_string(*m_contentLength) + " announced bytes");
    }
}

template <typename Ready>
void HttpTransfer::Pump(Ready ready) {
    // curl_multi_wakeup may be called from another thread while this one is in curl_multi_poll,
    // and makes that return at once, so the loop sees the stop without waiting out the poll.
    StopWakeup wakeup([multi = m_pMulti] { curl_multi_wakeup(multi); });
    auto waitStart = std::chrono::steady_clock::now();
    Resume();
    while (!ready() && !m_bDone) {
        if (StopRequested()) {
            Raise(ERROR_INTERNET_OPERATION_CANCELLED, "the transfer was stopped");
        }
        PerformOnce();
        if (ready() || m_bDone) {
            break;
        }
        // The idle time runs from the later of the last data and the start of this wait, so time
        // the reader spent elsewhere does not count: with 60 s allowed, last data at 0 s and a
        // read at 70 s, the deadline is 130 s.
        auto deadline = std::max(m_lastData, waitStart) + std::chrono::milliseconds(m_nIdleTimeoutMs);
        if (std::chrono::steady_clock::now() >= deadline) {
            Raise(ERROR_INTERNET_TIMEOUT, "no data for " + std::to_string(m_nIdleTimeoutMs) + " ms");
        }
        PollOnce(deadline);
    }
}

void HttpTransfer::Resume() {
    if (!m_bPaused) {
        return;
    }
    // Cleared before the call, since OnBody may run inside it and set the flag again; cleared
    // afterwards, that new pause would be forgotten and not lifted.
    m_bPaused = false;
    // Delivers the data held back at the pause through OnBody before it returns.
    CURLcode code = curl_easy_pause(m_pEasy, CURLPAUSE_CONT);
    if (code != CURLE_OK) {
        RaiseCurl(code);
    }
}

// The code of curl_multi_perform tells only of the multi handle. How the transfer itself ended
// comes in the CURLMSG_DONE message and is kept in m_nResult for the reads that follow.
void HttpTransfer::PerformOnce() {
    int running = 0;
    CURLMcode code = curl_multi_perform(m_pMulti, &running);
    if (code != CURLM_OK) {
        Raise(ERROR_INTERNET_INTERNAL_ERROR, curl_multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_pMulti, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_pEasy) {
            m_bDone = true;
            m_nResult = message->data.result;
        }
    }
}

void HttpTransfer::PollOnce(std::chrono::steady_clock::time_point deadline) {
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // At least 1, because a remainder under a millisecond is cut to 0 and the poll would return at
    // once, over and over; at most 1000, so with 45300 ms left it waits 1000 and Pump comes round
    // again.
    int timeoutMs = static_cast<int>(std::clamp<long long>(remaining.count(), 1, 1000));
    int ready = 0;
    CURLMcode code = curl_multi_poll(m_pMulti, nullptr, 0, timeoutMs, &ready);
    if (code != CURLM_OK) {
        Raise(ERROR_INTERNET_INTERNAL_ERROR, curl_multi_strerror(code));
    }
}

void HttpTransfer::Raise(DWORD dwError, const std::string& detail) const {
    auto* exception = new CInternetException(dwError, 0, detail.c_str());
    exception->m_dwContext = m_dwContext;
    throw exception;
}

void HttpTransfer::RaiseCurl(int code) const {
    auto curlCode = static_cast<CURLcode>(code);
    const char* detail = m_szCurlError[0] != '\0' ? m_szCurlError : curl_easy_strerror(curlCode);
    auto* exception = new CInternetException(Win32ErrorFromCurl(curlCode), code, detail);
    exception->m_dwContext = m_dwContext;
    throw exception;
}
}  // namespace qel
