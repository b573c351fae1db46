// internal/ is the module's own: a host never sees it.
#include "internal/LiveObjects.h"
