// The mission window's dialog template, resource IDD_DOWNLOAD_MISSION, language 2052.
#pragma once

#include "win32/dialog_template.h"

extern const DLGTEMPLATEEX kMissionDialogTemplate;
// The face of the dialog and of the painted titles, "宋体", in code page 936.
extern const char* const kMissionDialogFace;
