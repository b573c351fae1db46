/*
 * Makes random temporary names and recognises them again by prefix, suffix and the hex digits
 * between, so a change of the format has to be made in both functions.
 */
#include "package/TemporaryName.h"

#include <cctype>
#include <cstdio>
#include <random>

namespace qel::package {
namespace {
constexpr std::string_view kPrefix = "~qel";
constexpr std::string_view kSuffix = ".tmp";

std::mt19937_64& ThreadGenerator() {
    // Seeded once in each thread, at its first call, from two draws joined into 64 bits; no lock
    // is needed.
    thread_local std::mt19937_64 generator([] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }());
    return generator;
}
}  // namespace

std::string TemporaryName() {
    char name[32];
    std::snprintf(name, sizeof(name), "~qel%016llX.tmp", static_cast<unsigned long long>(ThreadGenerator()()));
    static_assert(kPrefix.size() + 16 + kSuffix.size() == kTemporaryNameLength);
    return name;
}

bool IsTemporaryName(std::string_view fileName) {
    // Shorter names stop here: the size subtractions below would wrap round, or prefix and suffix
    // would overlap.
    if (fileName.size() < kPrefix.size() + kSuffix.size()) return false;
    if (fileName.substr(0, kPrefix.size()) != kPrefix || fileName.substr(fileName.size() - kSuffix.size()) != kSuffix)
        return false;
    std::string_view digits = fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() != 4 && digits.size() != 8 && digits.size() != 16) return false;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace qel::package
