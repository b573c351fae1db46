// `lobby download URL --package NAME [options]`: one request through the module, followed to
// its end; the result line on stdout, progress and messages on stderr. Returns the exit code.
// UsageError for a malformed command line, before anything is submitted or written.
#pragma once

#include <string>
#include <vector>

namespace lobby {

int RunDownloadCommand(const std::vector<std::string>& args);

}  // namespace lobby
