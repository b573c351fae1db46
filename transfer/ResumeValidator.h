// Whether a later response continues the file that the first response began. The first
// response's strong ETag, else its Last-Modified, is the validator: a retry asks for the rest
// from offset K with "Range: bytes=K-" and "If-Range: <validator>". Its answer is appended
// only when it is a 206 whose Content-Range starts at K and names the same total length, and
// whose validators, where it sends them, are the first response's. A 200 carries the whole
// file (the server ignored the range, or the file changed): the transfer starts over from it.
// A first response without a validator, or with a weak ETag only, is never resumed: every
// retry asks for the whole file. One worker thread.
#pragma once

#include <string>

#include "afx/internet.h"
#include "win32/types.h"

enum class enResumeVerdict {
    Append,     // a 206 that continues the file at the offset asked for
    StartOver,  // a 200: the whole file from its beginning, in place of what was stored
    Refetch,    // a 206 that does not provably continue the file: ask for the whole file
    TryAgain,   // a server error (5xx): the next try may succeed
    Fail,       // any other status: the transfer fails
};

class CResumeValidator {
public:
    // Takes the validators of a response that carries the file from its beginning.
    void ReadFirstResponse(const CHttpFile& HttpFile, ULONGLONG qwTotalSize);
    // Forgets the validators: from now on only the whole file is asked for.
    void Distrust() { m_strValidator.clear(); }
    bool CanResume() const { return !m_strValidator.empty(); }

    // The request headers for the bytes from qwOffset on: empty when the file cannot be resumed.
    std::string RequestHeaders(ULONGLONG qwOffset) const;
    enResumeVerdict Judge(const CHttpFile& HttpFile, ULONGLONG qwOffset) const;

private:
    bool ContinuesAt(const CHttpFile& HttpFile, ULONGLONG qwOffset) const;

    ULONGLONG m_qwTotalSize { 0 };
    std::string m_strETag;          // as the first response sent it, strong or weak
    std::string m_strLastModified;  // as the first response sent it
    std::string m_strValidator;     // what If-Range carries; empty: none
};

// "bytes FIRST-LAST/TOTAL" read strictly; false for anything else ("*" totals included).
bool ParseContentRange(const std::string& strRange, ULONGLONG& qwFirst, ULONGLONG& qwLast, ULONGLONG& qwTotal);
