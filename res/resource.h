// Resource identifiers of the module.
#pragma once

#define IDD_DOWNLOAD_MISSION 10000

#define IDC_PROGRESS_1 10000
#define IDC_PROGRESS_2 10001
#define IDC_CANCEL_1 10010
#define IDC_CANCEL_2 3
#define IDC_CLOSE 10012
#define IDC_MIN 10014

#define VS_VERSION_INFO 1
