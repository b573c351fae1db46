// The lobby's install directory as the module will read it: HKCU\Software\qelGame\GamePlaza,
// value Path. The module resolves a relative Path against the current directory, which the host
// has changed to the skin's directory, so a relative Path is refused before anything starts.
#pragma once

namespace lobby {

// UsageError when Path is set and relative.
void CheckInstallPathAbsolute();

}  // namespace lobby
