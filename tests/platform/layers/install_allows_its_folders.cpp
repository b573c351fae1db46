// The installation sees the package layer, the worker's status, the interface, internal/,
// shared/ and the resources.
#include "interface/DownLoadRequest.h"
#include "internal/DownLoadMissionSink.h"
#include "package/ExtractPackage.h"
#include "res/resource.h"
#include "shared/RegistryKeyNames.h"
#include "transfer/DownLoadStatus.h"
