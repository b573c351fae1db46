// Whether two names reach one file: the same volume and file index, each name opened as it
// stands. A symbolic link at either name is never the same file, not even as itself: what it
// leads to can change after the check. False when either name cannot be opened. UI thread.
#pragma once

bool IsSameFile(const char* pszPath, const char* pszOtherPath);
