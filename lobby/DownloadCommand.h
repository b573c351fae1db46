// `lobby download URL --package NAME [options]`: one request through the module, followed to
// its end; the result line on stdout, progress and messages on stderr. UsageError for a
// malformed command line, before anything is submitted or written.
#pragma once

#include "lobby/CommandLine.h"

namespace lobby {

void AddDownloadCommand(CCommandLine& line);

}  // namespace lobby
