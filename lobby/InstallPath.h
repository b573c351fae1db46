// The lobby's install directory as the module will read it: HKCU\Software\qelGame\GamePlaza,
// value Path. The module resolves a relative Path against the current directory, which the host
// has changed to the skin's directory, so a relative Path is refused before anything starts.
#pragma once

#include <string>

namespace lobby {

// UsageError when Path is set and relative.
void CheckInstallPathAbsolute();
// Sets Path (creating the key); std::runtime_error when the registry refuses.
void SetInstallPath(const std::string& utf8Directory);

}  // namespace lobby
