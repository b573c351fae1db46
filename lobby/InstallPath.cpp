#include "lobby/InstallPath.h"

namespace lobby {

void CheckInstallPathAbsolute() {}
void SetInstallPath(const std::string&) {}

}  // namespace lobby
