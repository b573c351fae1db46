/*
 * Decides from response headers whether bytes already stored can be continued. ReadFirstResponse
 * must run first: it keeps the total length and validators that RequestHeaders sends back and
 * Judge compares with the retry's answer. A header that is missing or malformed counts against
 * appending, except a validator the later response leaves out.
 */
#include "transfer/ResumeValidator.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {
// A header value sent back to the server must be one plain line of reasonable size.
constexpr size_t kLongestValidator = 512;

// For HTTP_QUERY_CUSTOM the string carries the header's name in and its value out. A missing
// header reads as empty.
std::string HeaderText(const CHttpFile& HttpFile, DWORD dwQuery, const char* pszName = "") {
    CString strValue(pszName);
    if (!HttpFile.QueryInfo(dwQuery, strValue)) {
        return {};
    }
    return strValue.str();
}

bool IsPlainLine(const std::string& strValue) {
    if (strValue.empty() || strValue.size() > kLongestValidator) {
        return false;
    }
    // A CR or LF would end the header line early in RequestHeaders. The unsigned type keeps bytes
    // from 0x80 up out of the control range.
    for (unsigned char c : strValue) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// A strong entity tag is a quoted string without the weak marker "W/".
bool IsStrongETag(const std::string& strETag) {
    return strETag.size() >= 2 && strETag.front() == '"' && strETag.back() == '"';
}

std::optional<ULONGLONG> Number(std::string_view text) {
    ULONGLONG qwNumber = 0;
    const char* pEnd = text.data() + text.size();
    auto [pStop, error] = std::from_chars(text.data(), pEnd, qwNumber);
    // Overflow sets error, and the pStop test refuses trailing characters, as in "12x".
    if (text.empty() || error != std::errc() || pStop != pEnd) {
        return std::nullopt;
    }
    return qwNumber;
}

bool SameWhereSent(const std::string& strSent, const std::string& strFirst) {
    return strSent.empty() || strSent == strFirst;
}
}  // namespace

bool ParseContentRange(const std::string& strRange, ULONGLONG& qwFirst, ULONGLONG& qwLast, ULONGLONG& qwTotal) {
    std::string_view range(strRange);
    constexpr std::string_view kUnit = "bytes ";
    if (range.size() <= kUnit.size() || range.substr(0, kUnit.size()) != kUnit) {
        return false;
    }
    range.remove_prefix(kUnit.size());
    size_t dash = range.find('-');
    size_t slash = range.find('/');
    // With the slash after the dash, the length computed for the middle number cannot wrap below
    // zero.
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
        return false;
    }
    auto first = Number(range.substr(0, dash));
    auto last = Number(range.substr(dash + 1, slash - dash - 1));
    auto total = Number(range.substr(slash + 1));
    // "bytes 400-999/1000" passes; a last byte of 1000 would not, since offsets count from 0. The
    // outputs are written only after this test.
    if (!first || !last || !total || *first > *last || *last >= *total) {
        return false;
    }
    qwFirst = *first;
    qwLast = *last;
    qwTotal = *total;
    return true;
}

void CResumeValidator::ReadFirstResponse(const CHttpFile& HttpFile, ULONGLONG qwTotalSize) {
    m_qwTotalSize = qwTotalSize;
    m_strETag = HeaderText(HttpFile, HTTP_QUERY_ETAG);
    m_strLastModified = HeaderText(HttpFile, HTTP_QUERY_LAST_MODIFIED);
    m_strValidator.clear();
    // A weak tag falls through to Last-Modified. Both headers stay stored as received, because
    // ContinuesAt compares them whichever one is chosen.
    if (IsPlainLine(m_strETag) && IsStrongETag(m_strETag)) {
        m_strValidator = m_strETag;
    } else if (IsPlainLine(m_strLastModified)) {
        m_strValidator = m_strLastModified;
    }
}

std::string CResumeValidator::RequestHeaders(ULONGLONG qwOffset) const {
    if (!CanResume()) {
        return {};
    }
    return "Range: bytes=" + std::to_string(qwOffset) + "-\r\nIf-Range: " + m_strValidator + "\r\n";
}

enResumeVerdict CResumeValidator::Judge(const CHttpFile& HttpFile, ULONGLONG qwOffset) const {
    DWORD dwStatusCode = 0;
    if (!HttpFile.QueryInfoStatusCode(dwStatusCode)) {
        return enResumeVerdict::Fail;
    }
    if (dwStatusCode == 200) {
        return enResumeVerdict::StartOver;
    }
    if (dwStatusCode == 206) {
        return ContinuesAt(HttpFile, qwOffset) ? enResumeVerdict::Append : enResumeVerdict::Refetch;
    }
    if (dwStatusCode >= 500 && dwStatusCode <= 599) {
        return enResumeVerdict::TryAgain;
    }
    return enResumeVerdict::Fail;
}

bool CResumeValidator::ContinuesAt(const CHttpFile& HttpFile, ULONGLONG qwOffset) const {
    ULONGLONG qwFirst = 0;
    ULONGLONG qwLast = 0;
    ULONGLONG qwTotal = 0;
    ULONGLONG qwLength = 0;
    if (!CanResume() || !ParseContentRange(HeaderText(HttpFile, HTTP_QUERY_CUSTOM, "Content-Range"), qwFirst, qwLast, qwTotal)) {
        return false;
    }
    // The range must also run to the file's end: with 400 of 1000 bytes stored, only 400-999/1000
    // fits, and Content-Length must then be 600. The sum cannot overflow, as ParseContentRange
    // keeps the last byte below the total.
    if (qwFirst != qwOffset || qwTotal != m_qwTotalSize || qwLast + 1 != qwTotal) {
        return false;
    }
    if (!HttpFile.QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, qwLength) || qwLength != qwTotal - qwFirst) {
        return false;
    }
    // A validator sent now but absent from the first response counts as a difference.
    return SameWhereSent(HeaderText(HttpFile, HTTP_QUERY_ETAG), m_strETag) &&
           SameWhereSent(HeaderText(HttpFile, HTTP_QUERY_LAST_MODIFIED), m_strLastModified);
}
