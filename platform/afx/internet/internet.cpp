/*
 * Fetches http and https URLs through a WinINet-style session and file, on top of a transfer that
 * libcurl drives. Opening a URL turns the session's agent and proxy choice into a request, starts
 * the transfer and waits for its headers before a file is handed back. The file copies status,
 * length and header fields when it is built, so queries still work after Close, while reads need
 * the live transfer. Opening and reading report failure by throwing an exception pointer; queries
 * return FALSE and leave the reason in the last error.
 */
#include "afx/internet.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <cctype>

#include "internet_transfer.h"
#include "win32/errors.h"

namespace {
bool IsHttpUrl(const char* url) {
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

std::string HeaderText(LPCSTR pstrHeaders, DWORD dwHeadersLength) {
    if (pstrHeaders == nullptr) {
        return {};
    }
    // Both 0 and 0xFFFFFFFF mean that the text ends at its NUL. With another length the text need
    // not be terminated, and an earlier NUL still ends it.
    if (dwHeadersLength == 0 || dwHeadersLength == 0xFFFFFFFFu) {
        return pstrHeaders;
    }
    return std::string(pstrHeaders, strnlen(pstrHeaders, dwHeadersLength));
}

CInternetException* MakeException(DWORD_PTR dwContext, DWORD dwError, const char* detail) {
    auto* exception = new CInternetException(dwError, 0, detail);
    exception->m_dwContext = dwContext;
    return exception;
}
}  // namespace

std::optional<uint64_t> AfxParseByteRate(const char* pszRate) {
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge number, so
    // the first character must be a digit.
    if (pszRate == nullptr || *pszRate < '0' || *pszRate > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    unsigned long long number = std::strtoull(pszRate, &end, 10);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    int shift = 0;
    switch (*end) {
    case '\0': break;
    case 'k': case 'K': shift = 10; ++end; break;
    case 'm': case 'M': shift = 20; ++end; break;
    case 'g': case 'G': shift = 30; ++end; break;
    default: return std::nullopt;
    }
    // Nothing may follow the suffix, and the shift must not lose high bits. "2m" gives 2 << 20 =
    // 2097152; "2mb" is refused, and so is any number above 17179869183 before "g".
    if (*end != '\0' || number > (UINT64_MAX >> shift)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(number) << shift;
}

CInternetException::CInternetException(DWORD dwError, int nCurlCode, const char* pszDetail)
    : m_dwError(dwError), m_nCurlCode(nCurlCode) {
    if (pszDetail != nullptr) {
        std::snprintf(m_szDetail, sizeof(m_szDetail), "%s", pszDetail);
    }
}

BOOL CInternetException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext != nullptr) {
        *pnHelpContext = 0;
    }
    if (lpszError == nullptr || nMaxError == 0) {
        return FALSE;
    }
    // Text longer than the caller's buffer is cut but still terminated, and the result is TRUE all
    // the same.
    if (m_szDetail[0] != '\0') {
        std::snprintf(lpszError, nMaxError, "internet error %u: %s", m_dwError, m_szDetail);
    } else {
        std::snprintf(lpszError, nMaxError, "internet error %u", m_dwError);
    }
    return TRUE;
}

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
    // Zero stands for the calling thread's last error, which is read before the exception is
    // allocated so that nothing in between can change it.
    if (dwError == 0) {
        dwError = GetLastError();
    }
    throw MakeException(dwContext, dwError, nullptr);
}

// The transfer must already have passed WaitForHeaders, which fills in the values copied here. The
// body goes through m_pTransfer because the parameter is empty once moved from.
CHttpFile::CHttpFile(std::unique_ptr<qel::HttpTransfer> transfer, const char* pstrURL, DWORD_PTR dwContext)
    : m_pTransfer(std::move(transfer)), m_strURL(pstrURL), m_dwContext(dwContext) {
    m_nStatusCode = m_pTransfer->StatusCode();
    m_strStatusText = m_pTransfer->ReasonPhrase().c_str();
    if (auto length = m_pTransfer->ContentLength()) {
        m_bHasLength = true;
        m_qwContentLength = *length;
    }
    m_fields = m_pTransfer->HeaderFields();
}

CHttpFile::~CHttpFile() {
    Close();
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
    if (!m_pTransfer) {
        throw MakeException(m_dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE, "the file is closed");
    }
    // The transfer blocks until nCount bytes are there or the body ends, so a short count means
    // the end. A body that broke off throws instead.
    return static_cast<UINT>(m_pTransfer->Read(lpBuf, nCount));
}

void CHttpFile::Close() {
    // Destroying the transfer stops its receiver thread and joins it. A second call finds the
    // pointer empty and does nothing.
    m_pTransfer.reset();
}

bool CHttpFile::LookUp(DWORD dwInfoLevel, ULONGLONG& value) const {
    switch (dwInfoLevel & HTTP_QUERY_HEADER_MASK) {
    case HTTP_QUERY_CONTENT_LENGTH:
        value = m_qwContentLength;
        // The flag tells an announced length of 0 from no announced length at all.
        return m_bHasLength;
    case HTTP_QUERY_STATUS_CODE:
        value = static_cast<ULONGLONG>(m_nStatusCode);
        return m_nStatusCode != 0;
    default:
        return false;
    }
}

std::optional<std::string> CHttpFile::LookUpText(DWORD dwInfoLevel, LPCSTR pszName) const {
    std::string name;
    switch (dwInfoLevel & HTTP_QUERY_HEADER_MASK) {
    case HTTP_QUERY_ETAG: name = "etag"; break;
    case HTTP_QUERY_LAST_MODIFIED: name = "last-modified"; break;
    // pszName is read for this level alone, and must then be a terminated string.
    case HTTP_QUERY_CUSTOM: name = pszName; break;
    default: return std::nullopt;
    }
    for (char& c : name) {
        // HTTP field names ignore case, so "ETag" and "etag" must find the same field. The cast
        // keeps negative char values away from tolower.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return qel::FieldValue(m_fields, name);
}

BOOL CHttpFile::CopyText(const std::string& text, LPVOID lpvBuffer, LPDWORD lpdwBufferLength) const {
    // On failure the length reports the room needed with the NUL, on success the characters
    // without it: "abc" gives 4, then 3. A null buffer therefore asks for the size.
    if (lpvBuffer == nullptr || *lpdwBufferLength < text.size() + 1) {
        *lpdwBufferLength = static_cast<DWORD>(text.size() + 1);
        return qel::FailWith(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(lpvBuffer, text.c_str(), text.size() + 1);
    *lpdwBufferLength = static_cast<DWORD>(text.size());
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD) const {
    ULONGLONG value = 0;
    if (lpdwBufferLength == nullptr) {
        return qel::FailWith(ERROR_INVALID_PARAMETER);
    }
    DWORD dwHeader = dwInfoLevel & HTTP_QUERY_HEADER_MASK;
    if (dwHeader == HTTP_QUERY_ETAG || dwHeader == HTTP_QUERY_LAST_MODIFIED || dwHeader == HTTP_QUERY_CUSTOM) {
        // For a custom header the buffer brings the name in and takes the value out, so the name's
        // NUL must lie within the given length. This also rules out a null buffer here.
        if (dwHeader == HTTP_QUERY_CUSTOM && (lpvBuffer == nullptr || strnlen(static_cast<LPCSTR>(lpvBuffer), *lpdwBufferLength) >= *lpdwBufferLength)) {
            return qel::FailWith(ERROR_INVALID_PARAMETER);
        }
        std::optional<std::string> text = LookUpText(dwInfoLevel, static_cast<LPCSTR>(lpvBuffer));
        if (!text) {
            return qel::FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
        }
        return CopyText(*text, lpvBuffer, lpdwBufferLength);
    }
    if (!LookUp(dwInfoLevel, value)) {
        return qel::FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    // Tested before the 32-bit flag, so the wider form wins when both are set.
    if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER64) {
        if (lpvBuffer == nullptr || *lpdwBufferLength < sizeof(ULONGLONG)) {
            *lpdwBufferLength = sizeof(ULONGLONG);
            return qel::FailWith(ERROR_INSUFFICIENT_BUFFER);
        }
        std::memcpy(lpvBuffer, &value, sizeof(value));
        *lpdwBufferLength = sizeof(ULONGLONG);
        return TRUE;
    }
    if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
        // A length of 5 GiB (5368709120) fails here rather than being silently truncated to 32
        // bits.
        if (value > 0xFFFFFFFFull) {
            return qel::FailWith(ERROR_ARITHMETIC_OVERFLOW);
        }
        if (lpvBuffer == nullptr || *lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            return qel::FailWith(ERROR_INSUFFICIENT_BUFFER);
        }
        DWORD number = static_cast<DWORD>(value);
        std::memcpy(lpvBuffer, &number, sizeof(number));
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    // The largest 64-bit value has 20 digits, so 21 bytes with the NUL always fit.
    char text[24];
    int length = std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    if (lpvBuffer == nullptr || *lpdwBufferLength < static_cast<DWORD>(length + 1)) {
        *lpdwBufferLength = static_cast<DWORD>(length + 1);
        return qel::FailWith(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(lpvBuffer, text, static_cast<size_t>(length + 1));
    *lpdwBufferLength = static_cast<DWORD>(length);
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const {
    DWORD length = sizeof(dwResult);
    // The 64-bit flag has to go: being tested first, it would ask for 8 bytes where dwResult has
    // 4.
    return QueryInfo((dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER64) | HTTP_QUERY_FLAG_NUMBER, &dwResult, &length, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, ULONGLONG& qwResult, LPDWORD lpdwIndex) const {
    DWORD length = sizeof(qwResult);
    return QueryInfo((dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER) | HTTP_QUERY_FLAG_NUMBER64, &qwResult, &length, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& strResult, LPDWORD lpdwIndex) const {
    // The reason phrase is served by this overload alone; the buffer form answers the same level
    // with header not found.
    if ((dwInfoLevel & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_STATUS_TEXT) {
        if (m_nStatusCode == 0) return qel::FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
        strResult = m_strStatusText;
        return TRUE;
    }
    // With a number flag left in, raw binary bytes would land in the string instead of digits.
    DWORD dwTextLevel = dwInfoLevel & ~(HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_FLAG_NUMBER64);
    if ((dwTextLevel & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_CUSTOM) {
        // The name comes in strResult, as the caller's buffer carries it in the Win32 call.
        std::optional<std::string> text = LookUpText(dwTextLevel, strResult.str().c_str());
        if (!text) {
            return qel::FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
        }
        strResult = text->c_str();
        return TRUE;
    }
    std::vector<char> text(24);
    DWORD length = static_cast<DWORD>(text.size());
    if (!QueryInfo(dwTextLevel, text.data(), &length, lpdwIndex)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return FALSE;
        }
        // Numbers fit the first 24 bytes, so only a long ETag or Last-Modified gets here. The
        // failed call left the needed size in length: a 40-character value asks for 41.
        text.resize(length);
        if (!QueryInfo(dwTextLevel, text.data(), &length, lpdwIndex)) {
            return FALSE;
        }
    }
    strResult = text.data();
    return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    return QueryInfo(HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, dwStatusCode);
}

CInternetSession::CInternetSession(LPCSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCSTR pstrProxyName,
                                   LPCSTR pstrProxyBypass, DWORD)
    : m_strAgent(pstrAgent != nullptr ? pstrAgent : "qelTransfers"),
      m_strProxy(pstrProxyName),
      m_strProxyBypass(pstrProxyBypass),
      m_dwContext(dwContext),
      m_dwAccessType(dwAccessType) {}

CInternetSession::~CInternetSession() {
    Close();
}

void CInternetSession::Close() {
    m_bOpen = false;
}

// Blocks until the final response headers arrive and gives the caller a new file to own. An HTTP
// error status such as 404 does not throw; it shows in the file's status code.
CHttpFile* CInternetSession::OpenURL(LPCSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags, LPCSTR pstrHeaders,
                                     DWORD dwHeadersLength) {
    if (pstrURL == nullptr || !IsHttpUrl(pstrURL)) {
        throw MakeException(dwContext, ERROR_INTERNET_UNRECOGNIZED_SCHEME, "only http and https URLs are fetched");
    }
    qel::HttpRequest request;
    request.url = pstrURL;
    request.agent = m_strAgent.str();
    request.headers = HeaderText(pstrHeaders, dwHeadersLength);
    request.directAccess = m_dwAccessType == INTERNET_OPEN_TYPE_DIRECT;
    // For an access type that is neither direct nor proxy, both settings stay unset and libcurl
    // falls back on the proxy variables of the environment.
    if (m_dwAccessType == INTERNET_OPEN_TYPE_PROXY) {
        request.proxy = m_strProxy.str();
        request.proxyBypass = m_strProxyBypass.str();
    }
    request.followRedirects = (dwFlags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
    auto transfer = std::make_unique<qel::HttpTransfer>(request, qel::HttpSettings::FromEnvironment(), dwContext);
    // If this throws, the unique_ptr still owns the transfer and shuts its receiver down on the
    // way out.
    transfer->WaitForHeaders();
    return new CHttpFile(std::move(transfer), pstrURL, dwContext);
}
