// When and how often a download worker tries again after its transfer broke. The module's
// setting QEL_HTTP_RETRIES, read once when the module is loaded, says how many more requests
// a transfer may make after its first response (a whole number, more than 10 counting as 10;
// unset, 0 or anything else: none, the single attempt). Only errors that a new request can
// mend are tried again: the connection cut or reset before the announced length, a timeout,
// a failure to connect. Between tries the worker waits, longer each time, and a stop of its
// thread (a cancel, the window's close) ends the wait at once. One worker thread.
#pragma once

#include "win32/types.h"

struct tagRetryPolicy {
    UINT uMaxRetries { 0 };
    DWORD dwFirstWaitMs { 500 };
    DWORD dwLongestWaitMs { 8000 };
};

// The most retries the setting may ask for.
constexpr UINT kMaxDownLoadRetries = 10;

// QEL_HTTP_RETRIES as it was when the module was loaded.
const tagRetryPolicy& LoadedRetryPolicy();
// The policy the text of QEL_HTTP_RETRIES gives (null: unset).
tagRetryPolicy RetryPolicyFromText(const char* pszRetries);

class CDownLoadRetry {
public:
    explicit CDownLoadRetry(const tagRetryPolicy& Policy = LoadedRetryPolicy()) : m_Policy(Policy) {}

    // Whether an internet error (a WinINet code) is one that a new request can mend.
    static bool IsRetryableError(DWORD dwError);

    // Counts the next try and waits before it: false when no try is left or the thread was
    // asked to stop meanwhile.
    bool WaitForNextTry();
    bool HasTriesLeft() const { return m_uTriesMade < m_Policy.uMaxRetries; }
    UINT TriesMade() const { return m_uTriesMade; }

private:
    DWORD NextWaitMs() const;

    tagRetryPolicy m_Policy;
    UINT m_uTriesMade { 0 };
};
