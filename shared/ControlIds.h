// The ids of the progress window's controls, shared with the host program lobby, which finds
// the slots' bars and buttons by them. Header-only.
#pragma once

#define IDC_PROGRESS_1 10000
#define IDC_PROGRESS_2 10001
#define IDC_CANCEL_1 10010
// The dialog template gives the second slot's cancel button id 3, not one beside the first's
// (10011); the window's message map and the host find it by that id.
#define IDC_CANCEL_2 3
#define IDC_CLOSE 10012
#define IDC_MIN 10014
