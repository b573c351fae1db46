// The module's resources stay in the module; the host has the control ids from shared/.
#include "res/resource.h"
