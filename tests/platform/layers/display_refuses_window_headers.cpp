// The display reaches the window system only through its own interfaces (frame source, input
// sink), never through the window system's headers, public ones included.
#include "win32/input.h"
