// A host sees the public interface and what the module shares with it.
#include "interface/IDownLoadService.h"
#include "shared/ControlIds.h"
#include "shared/RegistryKeyNames.h"
#include "shared/RequestRules.h"
