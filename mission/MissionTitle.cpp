#include "mission/MissionTitle.h"

#include "internal/RequestRules.h"

CString MakeMissionTitle(const char* szTitle) { return CString(qel::request::ShownTitle(szTitle).c_str()); }
