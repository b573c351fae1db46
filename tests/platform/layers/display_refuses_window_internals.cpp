// The display sees frames through its own interface, never the window records.
#include "window_state.h"
