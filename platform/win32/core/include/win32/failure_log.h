// The process's failure log: where a module writes, one line each, why a request failed, for a
// host that asked to hear it. Closed until OpenFailureLog names a place, and every line
// written to a closed log is dropped, so a host that asks nothing hears nothing.
//   "stderr"  the process's standard error
//   "syslog"  the system log (LOG_USER, warning), as "qelTransfers"
//   a path    a file appended to, created (owner's read and write only) when missing; a FIFO
//             or a descriptor's name (/dev/fd/N) works too, a FIFO without a reader does not
// Lines are code page 936 text, written as UTF-8 with their control characters as \xNN and a
// line end of their own; each is one write, so lines of several threads never mix. Any
// thread; OpenFailureLog again replaces the place.
#pragma once

#include "win32/types.h"

namespace qel {
// Opens the log at the place the setting names; null or empty closes it. False when the
// place cannot be opened (the log is then closed).
QEL_API bool OpenFailureLog(const char* pszSetting);
QEL_API void CloseFailureLog();
QEL_API bool IsFailureLogOpen();
QEL_API void WriteFailureLog(const char* pszLine);
}  // namespace qel
