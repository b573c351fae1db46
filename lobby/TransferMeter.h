// The current rate and the time left of one download, as curl's meter shows them: a moving
// average of the bytes that arrived over the last five seconds, and the rest of the file at
// that rate. The host sees only the bar's percent and the file the module writes, so the
// bytes are the ".DTM"'s size and the whole is what the percent makes of them. The figures
// change at most once a second, so that the line printed once per change stays readable; a
// file that shrank (the transfer started over) starts the average afresh. UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace lobby {

class CTransferMeter {
public:
    using Clock = std::chrono::steady_clock;

    // Reads the size of the file at strPath at each Figures call.
    explicit CTransferMeter(std::string strPath = {});

    // " 1.2 MiB/s 0:03 left" for a transfer at percent (1 to 99), "" when nothing is known.
    std::string Figures(int percent);
    // The same from a sample the caller took: bytes in the file at now.
    std::string Figures(int percent, int64_t bytes, Clock::time_point now);

private:
    void Sample(int64_t bytes, Clock::time_point now);
    std::string Compose(int percent) const;

    std::string m_strPath;
    std::deque<std::pair<Clock::time_point, int64_t>> m_samples;
    Clock::time_point m_lastShown{};
    std::string m_strShown;
};

// "512 B/s", "12.3 KiB/s", "1.2 MiB/s".
std::string RateText(double bytesPerSecond);
// "0:07", "12:34", "1:02:03"; "--:--" for an unknown or absurdly long time.
std::string TimeLeftText(double seconds);

}  // namespace lobby
