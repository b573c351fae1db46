// What the host program sees of the module: the public header, as every host does, and
// shared/, the header-only facts the module shares with this host (the request rules, the
// control ids, the registry's key names). Nothing else of the module is on its include path.
#pragma once

#include "interface/IDownLoadService.h"
