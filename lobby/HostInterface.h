// The module's public header, the only part of the module the host program sees.
#pragma once

#include "interface/IDownLoadService.h"
