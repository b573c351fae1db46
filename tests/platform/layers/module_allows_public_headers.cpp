// A module source sees the public headers of every platform library it links.
#include "afx/afx.h"
#include "afx/internet.h"
#include "afx/wnd.h"
#include "skin/skin.h"
#include "threads/service_thread.h"
#include "threads/thread_lock.h"
#include "win32/windows.h"
