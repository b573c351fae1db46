// The registry stands on core alone: it may not see GDI.
#include "win32/gdi.h"
