/*
 * Charges each piece in full on arrival, even into debt, and returns the time the refill needs to
 * clear that debt.
 */
#include "rate_pacer.h"

#include <algorithm>

namespace qel {
RatePacer::RatePacer(uint64_t bytesPerSecond, Clock::time_point start)
    : m_bytesPerSecond(static_cast<double>(bytesPerSecond)),
      m_capacity(static_cast<double>(bytesPerSecond) / 10),
      m_tokens(m_capacity),
      m_last(start) {}

RatePacer::Clock::duration RatePacer::Take(size_t length, Clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - m_last).count();
    // Never moves back, so an earlier now cannot get the same span credited twice.
    m_last = std::max(m_last, now);
    // A debt is paid off first; credit never grows past the bucket.
    m_tokens = std::min(m_capacity, m_tokens + std::max(0.0, elapsed) * m_bytesPerSecond);
    m_tokens -= static_cast<double>(length);
    if (m_tokens >= 0) {
        return Clock::duration::zero();
    }
    // At 1000 bytes per second, a first Take of 300 leaves 100 - 300 = -200: wait 0.2 s.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(-m_tokens / m_bytesPerSecond));
}
}  // namespace qel
