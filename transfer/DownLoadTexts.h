// The worker's status texts in code page 936. They live in a file of their own, the only one
// of the worker that needs the CP936 execution character set.
#pragma once

extern const char g_szDownLoadConnecting[];
extern const char g_szDownLoadFinished[];
extern const char g_szDownLoadFailed[];
