// Everything of the framework stand-in, for code that wants it all at once.
#pragma once

#include "win32/windows.h"
#include "afx/object.h"
#include "afx/exception.h"
#include "afx/string.h"
#include "afx/file.h"
#include "afx/extension.h"
#include "afx/wnd.h"
#include "afx/internet.h"
