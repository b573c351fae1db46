// `lobby reg get|set|delete|import|export ...` over the registry file (QEL_REGISTRY or the
// default). Returns the exit code: 0, 1 for a missing key or value or a malformed file (its
// line named, the file left as it was); UsageError for a malformed command line.
#pragma once

#include <string>
#include <vector>

namespace lobby {

int RunRegCommand(const std::vector<std::string>& args);

}  // namespace lobby
