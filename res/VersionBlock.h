// The module's version block, resource VS_VERSION_INFO.
#pragma once

#include "win32/version.h"

extern const VERSION_BLOCK kModuleVersionBlock;
