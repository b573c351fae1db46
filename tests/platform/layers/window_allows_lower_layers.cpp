// The window layer sees the public headers of every layer below it.
#include "display/display.h"
#include "win32/gdi.h"
#include "win32/registry.h"
#include "win32/types.h"
#include "win32/window.h"
