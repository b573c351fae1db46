// A module source cannot reach into the platform's folders for the window records.
#include "win32/window/window_state.h"
