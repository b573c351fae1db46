// The installation step's texts, in code page 936.
#pragma once

extern const char* const kInstallErrorText;    // the notice of a failed installation
extern const char* const kUpdateFinishedText;  // the box after a lobby update
// Causes that follow the error text in the notice.
extern const char* const kDownLoadedFileMissingText;   // no regular file at the target's name
extern const char* const kDownLoadedFileReplacedText;  // another file at the name than the one downloaded
