// The check of a download's first block, before anything is stored: a block shorter than the
// smallest package, or an HTML page (after an optional UTF-8 byte-order mark and optional
// whitespace, "<html" or "<!doctype html" in any case), is a server's page and is refused.
// Reads only the uLength bytes at pcbBlock. Pure; any thread.
#pragma once

#include "win32/types.h"

// A first block shorter than this is no package.
constexpr UINT kMinFirstBlock = 22;

bool IsAcceptableFirstBlock(const BYTE* pcbBlock, UINT uLength);
