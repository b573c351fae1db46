// Resource identifiers of the module: the dialog, its controls (shared with the host) and the
// version block.
#pragma once

#include "shared/ControlIds.h"

#define IDD_DOWNLOAD_MISSION 10000

#define VS_VERSION_INFO 1
