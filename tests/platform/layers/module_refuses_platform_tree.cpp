// A module source cannot name a platform header by its place in the source tree either.
#include "platform/win32/window/window_state.h"
