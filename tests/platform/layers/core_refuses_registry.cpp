// core may not see the registry, which stands on it.
#include "win32/registry.h"
