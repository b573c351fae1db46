// The installation reaches the window only through IInstallWindow: it cannot see mission/.
#include "mission/DownLoadMission.h"
