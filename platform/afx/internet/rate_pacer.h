// Holds a receiver to a rate: a token bucket that fills at bytesPerSecond and holds at most a
// tenth of a second's worth, so that over any span of time at most that span's worth and a
// tenth of a second more is taken, however the network delivers. Take counts a piece and says
// how long to wait before handing it on. Internal to the internet layer; one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace qel {
class RatePacer {
public:
    using Clock = std::chrono::steady_clock;

    RatePacer(uint64_t bytesPerSecond, Clock::time_point start);

    // Takes length bytes at now; the wait before they may go on (zero when there is credit).
    Clock::duration Take(size_t length, Clock::time_point now);

private:
    double m_bytesPerSecond;
    double m_capacity;
    double m_tokens;
    Clock::time_point m_last;
};
}  // namespace qel
