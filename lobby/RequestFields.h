// The request record's text fields as the host fills them from its command line: UTF-8 in,
// code page 936 out, checked against the field's width and the module's own rules
// (shared/RequestRules.h); and the slot title as the progress window shows it. Pure functions.
#pragma once

#include <cstddef>
#include <string>

#include "lobby/HostInterface.h"

namespace lobby {

// Stores utf8 in a zero-terminated field of `width` bytes in code page 936. UsageError naming
// `option` when code page 936 cannot hold the text or it does not fit.
void FillField(char* field, size_t width, const std::string& utf8, const std::string& option);

// The module's rule for the package file, checked in code page 936 as the module checks it:
// not empty and no ".." component. UsageError otherwise.
void CheckPackageFile(const tagDownLoadRequest& request);

// The invariant the lobby keeps: save path, a separator, the package name and ".DTM" fit a
// 260-byte path. UsageError otherwise.
void CheckTemporaryPathFits(const tagDownLoadRequest& request);

// The title of a slot as the window shows it, in UTF-8, from the record's code page 936 title.
std::string ShownTitle(const char* cp936Title);

}  // namespace lobby
