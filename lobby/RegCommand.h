// `lobby reg get|set|delete|import|export ...` over the registry file (QEL_REGISTRY or the
// default). Exit 0, 1 for a missing key or value or a malformed file (its line named, the file
// left as it was); UsageError for a malformed command line.
#pragma once

#include "lobby/CommandLine.h"

namespace lobby {

void AddRegCommand(CCommandLine& line);

}  // namespace lobby
