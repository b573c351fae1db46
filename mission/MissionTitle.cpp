#include "mission/MissionTitle.h"

#include "mission/MissionTexts.h"

// Cut before the first "[" when it stands past the start; then, when the mark stands past the
// start, cut before the first "(" wherever that one stands.
CString MakeMissionTitle(const char* szTitle) {
    CString strTitle;
    strTitle.Format("%s", szTitle);
    if (strTitle.Find('[') > 0) strTitle = strTitle.Left(strTitle.Find('['));
    if (strTitle.Find(kMissionComingSoonMark) > 0) strTitle = strTitle.Left(strTitle.Find('('));
    return strTitle;
}
