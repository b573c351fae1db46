// Everything of the window system: windows, messages, timers, painting, input, dialogs,
// controls and message boxes.
#pragma once

#include "win32/window_defs.h"
#include "win32/window_core.h"
#include "win32/messages.h"
#include "win32/timers.h"
#include "win32/paint.h"
#include "win32/input.h"
#include "win32/dialog_template.h"
#include "win32/dialog.h"
#include "win32/controls.h"
#include "win32/message_box.h"
#include "win32/window_frame.h"
