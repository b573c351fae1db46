#include "mission/MissionTitle.h"

#include "shared/RequestRules.h"

CString MakeMissionTitle(const char* szTitle) { return CString(qel::request::ShownTitle(szTitle).c_str()); }
