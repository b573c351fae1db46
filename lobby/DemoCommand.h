// `lobby demo [--keep]`: the main job on an embedded default, for a newcomer. Returns the exit
// code.
#pragma once

#include <string>
#include <vector>

namespace lobby {

int RunDemoCommand(const std::vector<std::string>& args);

}  // namespace lobby
