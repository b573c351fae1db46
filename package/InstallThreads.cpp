/*
 * A valid setting wins over the processor count, and the default limit applies only to that count.
 */
#include "package/InstallThreads.h"

#include <bit>
#include <cerrno>
#include <cstdlib>

#include "win32/processors.h"

namespace qel::package {
namespace {
constexpr const char* kSettingName = "QEL_INSTALL_THREADS";

int AvailableProcessors() {
    DWORD_PTR process = 0, system = 0;
    // An empty mask would otherwise give 0 threads. A mask of 0xF gives 4.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    return std::popcount(process);
}
}  // namespace

int InstallThreadsFromText(const char* text) {
    // This check comes first because strtol would accept leading spaces and a sign.
    if (text == nullptr || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // Text after the number, as in "8x", makes the whole setting invalid.
    if (errno != 0 || *end != '\0' || value < 1 || value > kMostInstallThreads) return 0;
    return static_cast<int>(value);
}

int InstallThreads() {
    int configured = InstallThreadsFromText(std::getenv(kSettingName));
    if (configured > 0) return configured;
    int available = AvailableProcessors();
    return available < kDefaultMostInstallThreads ? available : kDefaultMostInstallThreads;
}
}  // namespace qel::package
