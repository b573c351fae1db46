#include "lobby/TransferMeter.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

namespace lobby {

namespace {
constexpr auto kWindow = std::chrono::seconds(5);
constexpr auto kShortestSpan = std::chrono::milliseconds(500);
constexpr auto kRefresh = std::chrono::seconds(1);

int64_t FileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}
}  // namespace

std::string RateText(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond < 1024) {
        std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
    } else if (bytesPerSecond < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024);
    } else if (bytesPerSecond < 1024.0 * 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / (1024 * 1024));
    } else {
        std::snprintf(text, sizeof text, "%.1f GiB/s", bytesPerSecond / (1024.0 * 1024 * 1024));
    }
    return text;
}

std::string TimeLeftText(double seconds) {
    constexpr double kLongest = 100.0 * 3600 - 1;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongest) return "--:--";
    long long whole = std::llround(std::ceil(seconds));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

CTransferMeter::CTransferMeter(std::string strPath) : m_strPath(std::move(strPath)) {}

std::string CTransferMeter::Figures(int percent) {
    return Figures(percent, FileSize(m_strPath), Clock::now());
}

std::string CTransferMeter::Figures(int percent, int64_t bytes, Clock::time_point now) {
    if (bytes < 0 || percent < 1 || percent > 99) {
        m_samples.clear();
        m_strShown.clear();
        return {};
    }
    Sample(bytes, now);
    if (m_strShown.empty() || now - m_lastShown >= kRefresh) {
        std::string composed = Compose(percent);
        if (!composed.empty()) m_lastShown = now;
        m_strShown = composed;
    }
    return m_strShown;
}

void CTransferMeter::Sample(int64_t bytes, Clock::time_point now) {
    if (!m_samples.empty() && bytes < m_samples.back().second) m_samples.clear();
    m_samples.emplace_back(now, bytes);
    // One sample at or before the window's start stays, so that the span covers the window.
    while (m_samples.size() > 2 && m_samples[1].first <= now - kWindow) m_samples.pop_front();
}

std::string CTransferMeter::Compose(int percent) const {
    if (m_samples.size() < 2) return {};
    auto [firstTime, firstBytes] = m_samples.front();
    auto [lastTime, lastBytes] = m_samples.back();
    if (lastTime - firstTime < kShortestSpan) return {};
    double seconds = std::chrono::duration<double>(lastTime - firstTime).count();
    double rate = static_cast<double>(lastBytes - firstBytes) / seconds;
    // The percent is whole: the file's size lies within its step, and its middle is taken.
    double whole = static_cast<double>(lastBytes) * 100.0 / (percent + 0.5);
    double left = rate > 0 ? std::max(0.0, whole - static_cast<double>(lastBytes)) / rate : NAN;
    return " " + RateText(rate) + " " + TimeLeftText(left) + " left";
}

}  // namespace lobby
