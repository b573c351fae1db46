// The installation step's texts, in code page 936.
#pragma once

extern const char* const kInstallErrorText;    // the notice of a failed installation
extern const char* const kUpdateFinishedText;  // the box after a lobby update
// The cause that follows the error text in the notice when another file stands at the name
// than the one the transfer downloaded.
extern const char* const kDownLoadedFileReplacedText;
