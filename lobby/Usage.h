// The command line's contract: UsageError, thrown for any malformed command line, the exit
// codes, and the usage text generated from the commands as they are declared. main() turns a
// UsageError into one clear line and the usage on stderr, exit 2, before anything is submitted
// or written.
#pragma once

#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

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

// One synopsis a command (with its positionals in order, then its options, optional ones in
// brackets), the command's description below it, then the program's own flags and its footer.
std::string UsageText(const CLI::App& program);

}  // namespace lobby
