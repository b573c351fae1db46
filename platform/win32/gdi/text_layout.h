// Internal: text as code points, measured and broken into lines as DrawTextA breaks them.
// Under TextLock(), since measuring renders glyphs into the face's cache.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "font_face.h"

namespace qel::gdi {
struct TextLine {
    std::u32string text;
    int width{0};
};

// Code page 936 bytes to code points; with prefixes, a single '&' goes and "&&" becomes '&'.
std::u32string DecodeText(std::string_view cp936, bool prefixes);
int MeasureRun(SizedFace& face, std::u32string_view text);
// Lines of text: split at line ends unless singleLine; with wordBreak, wrapped at spaces and
// between CJK characters to fit width; with breakLongWords a word wider than width is split.
std::vector<TextLine> BreakLines(SizedFace& face, const std::u32string& text, int width,
                                 bool singleLine, bool wordBreak, bool breakLongWords);
}  // namespace qel::gdi
