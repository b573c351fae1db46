// The framework's internet classes over libcurl. CInternetSession::OpenURL makes an HTTP GET
// of an http or https URL (nothing else is fetched, and redirects, which are followed, may only
// lead to http or https) and returns once the final response's headers are in. Read on the
// CHttpFile it returns waits until it has the asked count or the body has ended,
// and returns 0 only at the real end of the body; a body cut short of its Content-Length, a
// timeout, a transport error or a stop of the calling thread (win32/stop_token.h) raises
// CInternetException*. Nothing is cached. HTTPS verifies certificates against the system
// store. Proxies come from the environment (http_proxy, https_proxy, no_proxy) with
// INTERNET_OPEN_TYPE_PRECONFIG.
//
// Settings, read from the environment at each OpenURL:
//   QEL_HTTP_CONNECT_TIMEOUT_MS  time allowed for the connection, default 30000
//   QEL_HTTP_IDLE_TIMEOUT_MS     time allowed without any data while waiting, default 60000
//   QEL_HTTP_CA_FILE             a CA bundle to verify against instead of the system store
//   QEL_HTTP_MAX_RATE            the most bytes a second one transfer receives, libcurl's
//                                own limit (AfxParseByteRate's form); unset or 0: no limit
//
// A session and its files belong to one thread at a time; the caller owns the CHttpFile that
// OpenURL returns and deletes it (closing it first, or letting the destructor close it). Each
// open file receives on a thread of its own, into a buffer of fixed size, which Close ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "afx/exception.h"
#include "afx/object.h"
#include "afx/string.h"
#include "win32/types.h"

#define INTERNET_OPEN_TYPE_PRECONFIG 0u
#define INTERNET_OPEN_TYPE_DIRECT 1u
#define INTERNET_OPEN_TYPE_PROXY 3u
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG

#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001u
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_RELOAD 0x80000000u

#define HTTP_QUERY_CONTENT_LENGTH 5u
#define HTTP_QUERY_LAST_MODIFIED 11u
#define HTTP_QUERY_ETAG 54u
#define HTTP_QUERY_CUSTOM 65535u
#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_STATUS_TEXT 20u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u
#define HTTP_QUERY_FLAG_NUMBER64 0x08000000u
#define HTTP_QUERY_MODIFIER_FLAGS_MASK 0xF0000000u
#define HTTP_QUERY_HEADER_MASK 0x0000FFFFu

#define HTTP_STATUS_OK 200u
#define HTTP_STATUS_NOT_FOUND 404u

#define ERROR_ARITHMETIC_OVERFLOW 534u
#define ERROR_INTERNET_TIMEOUT 12002u
#define ERROR_INTERNET_EXTENDED_ERROR 12003u
#define ERROR_INTERNET_INTERNAL_ERROR 12004u
#define ERROR_INTERNET_INVALID_URL 12005u
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006u
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007u
#define ERROR_INTERNET_OPERATION_CANCELLED 12017u
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019u
#define ERROR_INTERNET_CANNOT_CONNECT 12029u
#define ERROR_INTERNET_CONNECTION_ABORTED 12030u
#define ERROR_INTERNET_CONNECTION_RESET 12031u
#define ERROR_INTERNET_SEC_CERT_ERRORS 12055u
#define ERROR_HTTP_HEADER_NOT_FOUND 12150u
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152u
#define ERROR_HTTP_REDIRECT_FAILED 12156u
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157u

namespace qel {
class HttpTransfer;
}

class QEL_API CInternetException : public CException {
public:
    // dwError is a Win32 (WinINet) error code; nCurlCode and detail say what libcurl reported.
    explicit CInternetException(DWORD dwError, int nCurlCode = 0, const char* pszDetail = nullptr);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    DWORD_PTR m_dwContext { 1 };
    DWORD m_dwError { 0 };
    int m_nCurlCode { 0 };  // CURLcode, 0 when the error is not libcurl's
    char m_szDetail[256] {};
};

[[noreturn]] QEL_API void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

// A rate in bytes a second as curl's --limit-rate writes it: a whole number, optionally with
// K, M or G (either case, powers of 1024). Nothing else reads as a rate; 0 means no limit.
QEL_API std::optional<uint64_t> AfxParseByteRate(const char* pszRate);

class QEL_API CHttpFile : public CObject {
public:
    ~CHttpFile() override;
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;

    // Up to nCount bytes of the body; 0 only at its end. Raises CInternetException*.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Ends the request and releases its handles; any number of times.
    virtual void Close();

    // HTTP_QUERY_CONTENT_LENGTH or HTTP_QUERY_STATUS_CODE with HTTP_QUERY_FLAG_NUMBER (a DWORD)
    // or HTTP_QUERY_FLAG_NUMBER64 (a ULONGLONG) into lpvBuffer, or as text without a number
    // flag. FALSE with ERROR_HTTP_HEADER_NOT_FOUND when the response has no such value,
    // ERROR_INSUFFICIENT_BUFFER when *lpdwBufferLength is too small (it then says the size),
    // ERROR_ARITHMETIC_OVERFLOW when a length does not fit 32 bits. HTTP_QUERY_ETAG,
    // HTTP_QUERY_LAST_MODIFIED and HTTP_QUERY_CUSTOM (the header's name in lpvBuffer on entry)
    // give the final response's header as text, as it came. HTTP_QUERY_STATUS_TEXT, the status
    // line's reason phrase as the server sent it (possibly empty), is answered into a CString
    // only. lpdwIndex is not used.
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, ULONGLONG& qwResult, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& strResult, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

    const CString& GetFileURL() const { return m_strURL; }

private:
    friend class CInternetSession;
    CHttpFile(std::unique_ptr<qel::HttpTransfer> transfer, const char* pstrURL, DWORD_PTR dwContext);
    bool LookUp(DWORD dwInfoLevel, ULONGLONG& value) const;
    std::optional<std::string> LookUpText(DWORD dwInfoLevel, LPCSTR pszName) const;
    BOOL CopyText(const std::string& text, LPVOID lpvBuffer, LPDWORD lpdwBufferLength) const;

    std::unique_ptr<qel::HttpTransfer> m_pTransfer;
    CString m_strURL;
    DWORD_PTR m_dwContext { 1 };
    long m_nStatusCode { 0 };
    CString m_strStatusText;
    bool m_bHasLength { false };
    ULONGLONG m_qwContentLength { 0 };
    std::vector<std::pair<std::string, std::string>> m_fields;  // lower-case name, value
};

class QEL_API CInternetSession : public CObject {
public:
    CInternetSession(LPCSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                     DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCSTR pstrProxyName = nullptr,
                     LPCSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    ~CInternetSession() override;
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // An HTTP GET of pstrURL, returned once the final response's headers are in, whatever its
    // status. pstrHeaders (dwHeadersLength bytes, or up to its terminator when that is 0 or
    // -1) adds request headers. Raises CInternetException*.
    CHttpFile* OpenURL(LPCSTR pstrURL, DWORD_PTR dwContext = 1, DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                       LPCSTR pstrHeaders = nullptr, DWORD dwHeadersLength = 0);
    // Forgets the session's settings; files already opened stay valid. Any number of times.
    void Close();

private:
    CString m_strAgent;
    CString m_strProxy;
    CString m_strProxyBypass;
    DWORD_PTR m_dwContext { 1 };
    DWORD m_dwAccessType { PRE_CONFIG_INTERNET_ACCESS };
    bool m_bOpen { true };
};
