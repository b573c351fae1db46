// The package layer uses nothing of the module.
#include "install/ConcludeDownLoad.h"
