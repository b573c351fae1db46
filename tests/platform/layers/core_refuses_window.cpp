// core may not see the window system.
#include "win32/window.h"
