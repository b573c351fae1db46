#include "lobby/RegCommand.h"

#include <cstdio>

#include "lobby/Usage.h"

namespace lobby {

int RunRegCommand(const std::vector<std::string>&) {
    std::fprintf(stderr, "lobby: reg is not built yet\n");
    return kExitFailed;
}

}  // namespace lobby
