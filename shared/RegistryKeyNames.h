// The registry keys under HKEY_CURRENT_USER that the installation reads.
#pragma once

constexpr char kGamePlazaKey[] = "Software\\qelGame\\GamePlaza";   // value Path: the install directory
constexpr char kUpdataInfoKey[] = "Software\\qelGame\\UpdataInfo";  // the update bookkeeping
