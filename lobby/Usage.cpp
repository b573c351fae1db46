#include "lobby/Usage.h"

#include <cerrno>
#include <cstdlib>

namespace lobby {

const char* UsageText() {
    return "usage:\n"
           "  lobby download URL --package NAME [--save DIR] [--title TEXT] [--kind N] [--update]\n"
           "                 [--hold-on-failure] [--user-data N] [--timeout SECONDS] [--screenshot FILE.png]\n"
           "                 [--quiet]\n"
           "      Downloads URL into DIR/NAME through the module and installs it. Prints one line on stdout:\n"
           "      installed (exit 0), refused, failed download, failed install (exit 1), timeout (exit 3),\n"
           "      cancelled (exit 130 or 143 on SIGINT or SIGTERM). A failure's cause goes to stderr just\n"
           "      before it; --quiet prints none.\n"
           "  lobby reg get KEY NAME\n"
           "  lobby reg set KEY NAME DATA [--dword]\n"
           "  lobby reg delete KEY [NAME]\n"
           "  lobby reg import FILE.reg\n"
           "  lobby reg export FILE.reg [KEY]\n"
           "      The registry file (QEL_REGISTRY, or the default). KEY as on Windows, e.g.\n"
           "      HKCU\\Software\\qelGame\\GamePlaza. Exit 1 for a missing key or value or a malformed file.\n"
           "  lobby demo [--keep]\n"
           "      Downloads and installs two generated game packages from a server on 127.0.0.1 in a\n"
           "      temporary sandbox, and saves lobby-demo.png here.\n"
           "  lobby --version     the module's version block\n"
           "  lobby --help        this text\n"
           "exit 2: usage error\n";
}

long long ParseInteger(const std::string& option, const std::string& text, long long min, long long max) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(option + " needs a whole number, not \"" + text + "\"");
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < min || value > max)
        throw UsageError(option + " must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return value;
}

}  // namespace lobby
