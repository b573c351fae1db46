// A slot's painted title from its request's szTitle: without a "[...]" suffix, and without
// the "(即将开放)" mark. Positions count bytes; the searches step over double-byte characters.
#pragma once

#include "afx/string.h"

CString MakeMissionTitle(const char* szTitle);
