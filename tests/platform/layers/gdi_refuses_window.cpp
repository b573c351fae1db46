// GDI may not see the window system.
#include "win32/messages.h"
