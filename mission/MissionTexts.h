// The mission window's texts, in code page 936.
#pragma once

extern const char* const kMissionBusyNotice;      // both slots are busy
extern const char* const kMissionFinishedNotice;  // a game was downloaded and installed
