// The framework's core classes stand on the Win32 core alone, not on the window system.
#include "win32/window.h"
