#include "lobby/InstallPath.h"

namespace lobby {

void CheckInstallPathAbsolute() {}

}  // namespace lobby
