// The package layer uses nothing of the module, not even the worker's status.
#include "transfer/DownLoadStatus.h"
