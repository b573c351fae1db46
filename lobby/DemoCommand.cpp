#include "lobby/DemoCommand.h"

#include <cstdio>

#include "lobby/Usage.h"

namespace lobby {

int RunDemoCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "lobby: demo is not built yet\n");
    return kExitFailed;
}

}  // namespace lobby
