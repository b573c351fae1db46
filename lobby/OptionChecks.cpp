/*
 * Builds validators that return an empty string for a good value and the complaint otherwise, plus
 * the conversion of an accepted number of seconds to milliseconds. The limits are captured by
 * value, so a validator outlives the call that made it.
 */
#include "lobby/OptionChecks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "afx/internet.h"

namespace lobby {

CLI::Validator WholeNumber(long long min, long long max) {
    auto check = [min, max](const std::string& text) -> std::string {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return "needs a whole number, not \"" + text + "\"";
        // strtoll reports overflow only through errno, which it never clears, so an old ERANGE
        // would refuse a good number.
        errno = 0;
        long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || value < min || value > max)
            return "must lie between " + std::to_string(min) + " and " + std::to_string(max);
        return std::string();
    };
    return CLI::Validator(check, "");
}

CLI::Validator ByteRate() {
    auto check = [](const std::string& text) -> std::string {
        if (!AfxParseByteRate(text.c_str()))
            return "needs bytes a second, a whole number with K, M or G or none, not \"" + text + "\"";
        return std::string();
    };
    return CLI::Validator(check, "");
}

CLI::Validator Seconds(double longest) {
    auto check = [longest](const std::string& text) -> std::string {
        char* end = nullptr;
        double seconds = std::strtod(text.c_str(), &end);
        // The whole text must be consumed, so "5s" fails; the isfinite test refuses "inf" and
        // "nan", which strtod accepts.
        if (text.empty() || *end != 0 || !std::isfinite(seconds) || seconds <= 0)
            return "needs a number of seconds above 0, not \"" + text + "\"";
        if (seconds > longest) return "may be at most " + std::to_string(static_cast<long long>(longest)) + " seconds";
        return std::string();
    };
    return CLI::Validator(check, "");
}

std::chrono::milliseconds SecondsToMilliseconds(const std::string& seconds) {
    // Rounding up turns "0.0015" into 2 ms and keeps a tiny positive value from becoming 0, which
    // ArmTimeout takes as no timeout.
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(std::strtod(seconds.c_str(), nullptr) * 1000)));
}

}  // namespace lobby
