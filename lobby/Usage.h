// The command line's contract: the usage text, and UsageError, thrown for any malformed
// command line. main() turns it into one clear line and the usage on stderr, exit 2, before
// anything is submitted or written.
#pragma once

#include <stdexcept>
#include <string>

namespace lobby {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// Exit codes that scripts rely on.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitTimeout = 3,
};

const char* UsageText();

// A whole decimal number in [min, max], or UsageError naming the option.
long long ParseInteger(const std::string& option, const std::string& text, long long min, long long max);

}  // namespace lobby
