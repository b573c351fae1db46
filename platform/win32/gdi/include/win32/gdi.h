// Everything of GDI: records and constants, rectangles, objects, fonts and text, regions,
// bitmaps and memory DCs, filling and lines, and the surfaces that drawing ends in.
#pragma once

#include "win32/gdi_defs.h"
#include "win32/gdi_rect.h"
#include "win32/gdi_objects.h"
#include "win32/font.h"
#include "win32/gdi_text.h"
#include "win32/region.h"
#include "win32/bitmap.h"
#include "win32/gdi_draw.h"
#include "win32/gdi_surface.h"
