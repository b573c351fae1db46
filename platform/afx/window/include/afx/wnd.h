// Everything of the framework's window classes: CWnd and message maps, dialogs, buttons,
// progress bars, device contexts, fonts and GDI objects, threads and the application.
#pragma once

#include "afx/geometry.h"
#include "afx/message_map.h"
#include "afx/cwnd.h"
#include "afx/gdi_object.h"
#include "afx/font.h"
#include "afx/dc.h"
#include "afx/dialog.h"
#include "afx/button.h"
#include "afx/progress.h"
#include "afx/winthread.h"
