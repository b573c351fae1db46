// A module source never sees the framework's per-thread state.
#include "thread_state.h"
