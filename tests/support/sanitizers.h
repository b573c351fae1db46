// Whether this test program is built with AddressSanitizer or ThreadSanitizer (the asan and
// tsan presets set -fsanitize=...; GCC and Clang then say so to the preprocessor). Tests
// that measure memory, or that only repeat a long run of the plain build, skip there.
#pragma once

namespace qeltest {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif
}  // namespace qeltest
