// The module's shared library is made of the module's static libraries; this unit only gives
// the link a source of its own.
#include "interface/IDownLoadService.h"
