// The worker knows nothing of what happens to the file it downloaded.
#include "install/InstallWindow.h"
