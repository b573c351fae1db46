// Everything of the Win32 stand-in, for code that wants it all at once.
#pragma once

#include "win32/types.h"
#include "win32/errors.h"
#include "win32/cp936.h"
#include "win32/crt.h"
#include "win32/paths.h"
#include "win32/files.h"
#include "win32/time.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/registry.h"
#include "win32/gdi.h"
#include "win32/window.h"
