// core may not see GDI.
#include "win32/gdi.h"
