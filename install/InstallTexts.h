// The installation step's texts, in code page 936.
#pragma once

extern const char* const kInstallErrorText;    // the notice of a failed installation
extern const char* const kUpdateFinishedText;  // the box after a lobby update
