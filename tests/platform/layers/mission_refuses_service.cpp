// The window stands below the service that makes it.
#include "service/DownLoadService.h"
