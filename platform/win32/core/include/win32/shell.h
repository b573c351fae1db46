// ShellExecuteA with the verb "open" runs the named file itself as a program: no shell, no
// splitting of the name, a session of its own (so it outlives the caller), no descriptor
// above 2 inherited; the child is reaped when it ends, so it never lingers as a zombie. A name
// ending in ".exe" runs as Win32 runs any ".exe": it is made executable for its owner first
// when it is not. Any other file runs only when it is executable. Parameters are split into
// arguments by the Win32 command-line rules. The working directory is lpDirectory when given.
// Results as on Win32: greater than 32 on success, else one of the codes below. Any thread.
#pragma once

#include "win32/types.h"

#define SE_ERR_FNF 2u            // the file does not exist
#define SE_ERR_PNF 3u            // its directory does not exist, or the path cannot be mapped
#define SE_ERR_ACCESSDENIED 5u   // the file may not be run
#define SE_ERR_OOM 8u            // no process could be made
#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11u     // the file is not a program
#endif
#define SE_ERR_SHARE 26u         // the file is open for writing
#define SE_ERR_NOASSOC 31u       // a verb other than "open"

WINBASEAPI HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                          LPCSTR lpDirectory, INT nShowCmd);
#define ShellExecute ShellExecuteA

namespace qel {
// ShellExecuteA's "open" of a program that the caller has already opened and checked: it runs
// from the handle itself (execveat on its descriptor), so no name is looked up between the
// check and the start. It is made executable for its owner first when it is not, as any
// ".exe"; lpProgramName is only what the program sees as its own name. A script ("#!") gets its
// own descriptor as 3, which its interpreter reads; nothing else above 2 is inherited.
QEL_API HINSTANCE ShellExecuteHandleA(HANDLE hFile, LPCSTR lpProgramName, LPCSTR lpParameters, LPCSTR lpDirectory);
}  // namespace qel
