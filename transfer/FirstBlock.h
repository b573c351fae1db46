// The check of a download's first block, before anything is stored: a block shorter than the
// smallest package, or one that starts with "<html>" or "<!DOCTYPE HTML PUBLIC" (byte for byte,
// case-sensitive, at the very start), is a server's page and is refused. Reads only the uLength
// bytes at pcbBlock. Pure; any thread.
#pragma once

#include "win32/types.h"

// A first block shorter than this is no package.
constexpr UINT kMinFirstBlock = 22;

bool IsAcceptableFirstBlock(const BYTE* pcbBlock, UINT uLength);
