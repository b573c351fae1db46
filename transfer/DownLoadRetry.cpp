/*
 * Parses the retry setting into a policy during static initialisation, then paces a worker's tries
 * by it: one count of tries made both limits them and sets the length of the next wait.
 */
#include "transfer/DownLoadRetry.h"

#include <cstdlib>

#include "afx/internet.h"
#include "win32/stop_token.h"

namespace {
const tagRetryPolicy g_LoadedRetryPolicy = RetryPolicyFromText(std::getenv("QEL_HTTP_RETRIES"));

}  // namespace

const tagRetryPolicy& LoadedRetryPolicy() {
    return g_LoadedRetryPolicy;
}

tagRetryPolicy RetryPolicyFromText(const char* pszRetries) {
    tagRetryPolicy Policy;
    // strtoul would skip leading blanks and accept a sign, so "-1" would wrap to a huge number and
    // pass as 10 retries.
    if (pszRetries == nullptr || *pszRetries < '0' || *pszRetries > '9') {
        return Policy;
    }
    char* pszEnd = nullptr;
    unsigned long uRetries = std::strtoul(pszRetries, &pszEnd, 10);
    if (*pszEnd != '\0') {
        return Policy;
    }
    // Compared before the narrowing cast; an overflowing number comes back as ULONG_MAX and is
    // capped too.
    Policy.uMaxRetries = uRetries > kMaxDownLoadRetries ? kMaxDownLoadRetries : static_cast<UINT>(uRetries);
    return Policy;
}

bool CDownLoadRetry::IsRetryableError(DWORD dwError) {
    switch (dwError) {
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return true;
    default:
        return false;
    }
}

bool CDownLoadRetry::WaitForNextTry() {
    if (m_uTriesMade >= m_Policy.uMaxRetries || qel::StopRequested()) {
        return false;
    }
    // Taken before the count rises, so the first wait is not doubled.
    DWORD dwWaitMs = NextWaitMs();
    ++m_uTriesMade;
    return qel::SleepUnlessStopped(dwWaitMs);
}

DWORD CDownLoadRetry::NextWaitMs() const {
    // Doubles from the first wait on: 0.5 s, 1 s, 2 s, ... up to the longest.
    ULONGLONG qwWaitMs = m_Policy.dwFirstWaitMs;
    // With the default policy, four tries made give 500 * 2^4 = 8000 ms, where the doubling stops.
    for (UINT uTry = 0; uTry < m_uTriesMade && qwWaitMs < m_Policy.dwLongestWaitMs; ++uTry) {
        qwWaitMs *= 2;
    }
    return static_cast<DWORD>(qwWaitMs < m_Policy.dwLongestWaitMs ? qwWaitMs : m_Policy.dwLongestWaitMs);
}
