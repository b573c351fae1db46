// The registry keys under HKEY_CURRENT_USER that the installation reads, shared with the host
// program lobby, which checks and sets the install directory before it loads the module.
// Header-only.
#pragma once

constexpr char kGamePlazaKey[] = "Software\\qelGame\\GamePlaza";   // the lobby's own key
constexpr char kInstallPathValue[] = "Path";                        // in it: the install directory
constexpr char kUpdataInfoKey[] = "Software\\qelGame\\UpdataInfo";  // the update bookkeeping
