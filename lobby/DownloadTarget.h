// Where a download lands. The package name is a file name in the save directory: without
// "\" or "/" (the module takes both as separators) and not "." or "..", so it cannot name a
// directory or a file elsewhere. The file the host watches is the one the module writes: the
// record's save path and package name joined with "\" and mapped as the platform maps every
// path the module gives it. Pure functions.
#pragma once

#include <string>

#include "lobby/HostInterface.h"

namespace lobby {

// UsageError when the --package value (UTF-8) is not a plain file name.
void CheckPackageName(const std::string& name);

// The POSIX path of the file the module downloads the request into, with pszSuffix after it
// (the temporary file's suffix, or none), as the worker composes it; empty when it is too long
// or the platform cannot map it.
std::string DownloadTargetPath(const tagDownLoadRequest& request, const char* pszSuffix = "");

}  // namespace lobby
