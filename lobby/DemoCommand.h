// `lobby demo [--keep]`: the main job on an embedded default, for a newcomer.
#pragma once

#include "lobby/CommandLine.h"

namespace lobby {

void AddDemoCommand(CCommandLine& line);

}  // namespace lobby
