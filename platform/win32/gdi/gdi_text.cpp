// Text output: glyphs from the DC's font blended in the text colour over the surface.
#include <algorithm>
#include <cstring>

#include "win32/gdi.h"
#include "gdi_dc.h"
#include "text_layout.h"

using namespace qel::gdi;

namespace {
// A negative count means the text ends at its NUL; otherwise count is taken as given, in bytes.
// Null text has length 0.
int TextLength(LPCSTR text, int count) {
    if (!text) return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

inline uint32_t BlendChannel(uint32_t src, uint32_t dst, uint32_t coverage) {
    // Coverage 255 gives exactly src and 0 gives exactly dst; adding 127 rounds the values between
    // to the nearest.
    return (src * coverage + dst * (255 - coverage) + 127) / 255;
}

void BlendGlyph(qel::Surface& surface, const RECT& clip, int x0, int y0, const Glyph& glyph, COLORREF color) {
    uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // The loops run over the overlap of glyph and clip. If there is none, bottom or right is not
    // past top or left and nothing is drawn.
    int top = std::max<int>(y0, clip.top), bottom = std::min<int>(y0 + glyph.rows, clip.bottom);
    int left = std::max<int>(x0, clip.left), right = std::min<int>(x0 + glyph.width, clip.right);
    for (int y = top; y < bottom; ++y) {
        // Coverage holds one byte per pixel in rows of glyph.width. Subtracting y0 skips the rows
        // that were clipped away: with y0 = -2 and a clip from 0, reading starts at row 2.
        const uint8_t* coverage = &glyph.coverage[static_cast<size_t>(y - y0) * glyph.width];
        uint32_t* row = &surface.At(0, y);
        for (int x = left; x < right; ++x) {
            uint32_t c = coverage[x - x0];
            if (c == 0) continue;
            uint32_t d = row[x];
            uint32_t a = d >> 24;
            // Alpha grows with coverage, so text shows on a transparent surface as well; an opaque
            // pixel stays opaque.
            a = a + (c * (255 - a) + 127) / 255;
            row[x] = (a << 24) | (BlendChannel(r, (d >> 16) & 0xFF, c) << 16) |
                     (BlendChannel(g, (d >> 8) & 0xFF, c) << 8) | BlendChannel(b, d & 0xFF, c);
        }
    }
}

// Draws a run with its cell's top-left at logical (x, y), clipped to clip (surface).
void DrawRun(DeviceContext& dc, SizedFace& face, int x, int y, std::u32string_view text, const RECT& clip) {
    const FaceMetrics& m = face.Metrics();
    int penX = x + dc.origin.x;
    // Glyphs are placed from the baseline, with glyph.top counted upwards from it, hence the
    // subtraction in the loop below.
    int baseline = y + dc.origin.y + m.ascent;
    // The background of the whole run is painted before any glyph. Painting it glyph by glyph
    // could wipe out parts of a neighbour that reach into the next cell.
    if (dc.bkMode == OPAQUE) {
        RECT cell{penX, y + dc.origin.y, penX + MeasureRun(face, text), y + dc.origin.y + m.height};
        RECT r = Intersect(cell, clip);
        uint32_t pixel = qel::SurfacePixel(dc.bkColor);
        // With no overlap r is all zeros and the loop does not run. The end of each fill is
        // counted from column 0 because r.right is exclusive and may equal the surface width.
        for (int row = r.top; row < r.bottom; ++row)
            std::fill(&dc.surface->At(r.left, row), &dc.surface->At(0, row) + r.right, pixel);
    }
    for (char32_t c : text) {
        const Glyph& glyph = face.GlyphFor(c);
        // A glyph without pixels, such as a space, draws nothing but still advances the pen.
        if (!glyph.coverage.empty())
            BlendGlyph(*dc.surface, clip, penX + glyph.left, baseline - glyph.top, glyph, dc.textColor);
        penX += glyph.advance;
    }
}

RECT DrawTextClip(const DeviceContext& dc, const RECT& rect, UINT format) {
    // A rectangle larger than any surface in use leaves just the DC's own clip in force, while its
    // coordinates leave room in an int for the origin to be added.
    if (format & DT_NOCLIP) return dc.ToClippedSurface(RECT{-0x4000000, -0x4000000, 0x4000000, 0x4000000});
    return dc.ToClippedSurface(rect);
}

int LinesTop(const RECT& rect, int textHeight, UINT format) {
    // Vertical alignment applies to single-line text only. With DT_VCENTER, a 12-pixel line in a
    // rectangle from 0 to 30 starts at 9.
    if (!(format & DT_SINGLELINE)) return rect.top;
    if (format & DT_VCENTER) return rect.top + (rect.bottom - rect.top - textHeight) / 2;
    if (format & DT_BOTTOM) return rect.bottom - textHeight;
    return rect.top;
}

int LineLeft(const RECT& rect, int lineWidth, UINT format) {
    // Centring is tested first, so it wins when DT_RIGHT is set too. A line of 40 in a width of
    // 100 starts 30 in; one wider than the rectangle starts left of it.
    if (format & DT_CENTER) return rect.left + (rect.right - rect.left - lineWidth) / 2;
    if (format & DT_RIGHT) return rect.right - lineWidth;
    return rect.left;
}

void CalcRect(RECT& rect, const std::vector<TextLine>& lines, int lineHeight, UINT format) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    int height = lineHeight * static_cast<int>(lines.size());
    // left is worked out from the old right edge, so it must be set before right is replaced. A
    // rectangle from 0 to 100 with a widest line of 40 becomes 30 to 70 when centred.
    if (format & DT_CENTER) rect.left = rect.left + (rect.right - rect.left - widest) / 2;
    else if (format & DT_RIGHT) rect.left = rect.right - widest;
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
}

int DrawLines(DeviceContext& dc, SizedFace& face, const std::vector<TextLine>& lines, const RECT& rect,
              int lineHeight, UINT format) {
    RECT clip = DrawTextClip(dc, rect, format);
    int textHeight = lineHeight * static_cast<int>(lines.size());
    int top = LinesTop(rect, textHeight, format);
    int y = top;
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        // As an edit control, a partly visible last line is not shown.
        if ((format & DT_EDITCONTROL) && i > 0 && y + lineHeight > rect.bottom) break;
        DrawRun(dc, face, LineLeft(rect, lines[i].width, format), y, lines[i].text, clip);
    }
    // A single line reports the distance from the rectangle's top to the line's bottom, and at
    // least one line height: centred at 9 with height 12 it returns 21.
    return (format & DT_SINGLELINE) ? std::max(lineHeight, top - rect.top + lineHeight) : textHeight;
}
}  // namespace

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !lprc || !lpchText) return 0;
    std::string_view bytes{lpchText, static_cast<size_t>(TextLength(lpchText, cchText))};
    // Held until the function returns, because face is used by pointer through layout, measuring
    // and drawing.
    std::lock_guard guard{TextLock()};
    SizedFace* face = FaceFor(dc->font->log);
    if (!face) return 0;
    const FaceMetrics& m = face->Metrics();
    int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    std::u32string text = DecodeText(bytes, !(format & DT_NOPREFIX));
    auto lines = BreakLines(*face, text, lprc->right - lprc->left, format & DT_SINGLELINE,
                            format & DT_WORDBREAK, format & DT_EDITCONTROL);
    // DT_CALCRECT draws nothing: it rewrites the caller's rectangle to fit the broken lines and
    // returns its height.
    if (format & DT_CALCRECT) {
        CalcRect(*lprc, lines, lineHeight, format);
        return lprc->bottom - lprc->top;
    }
    return DrawLines(*dc, *face, lines, *lprc, lineHeight, format);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !lpString) return FALSE;
    std::string_view bytes{lpString, static_cast<size_t>(TextLength(lpString, c))};
    std::lock_guard guard{TextLock()};
    SizedFace* face = FaceFor(dc->font->log);
    if (!face) return FALSE;
    std::u32string text = DecodeText(bytes, false);
    int width = MeasureRun(*face, text);
    UINT align = dc->textAlign;
    // With TA_UPDATECP the DC's current position replaces the x and y passed in.
    if (align & TA_UPDATECP) x = dc->position.x, y = dc->position.y;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it must be compared whole and tested
    // first. With x = 100 and width 40, centred text starts at 80 and right-aligned text at 60.
    int left = (align & TA_CENTER) == TA_CENTER ? x - width / 2 : (align & TA_RIGHT) ? x - width : x;
    // TA_BASELINE (24) contains the bit of TA_BOTTOM (8), so the order matters here as well.
    int top = (align & TA_BASELINE) == TA_BASELINE ? y - face->Metrics().ascent
              : (align & TA_BOTTOM)                ? y - face->Metrics().height
                                                   : y;
    // DT_NOCLIP makes the empty rectangle irrelevant; the run is limited by the DC's clip alone.
    DrawRun(*dc, *face, left, top, text, DrawTextClip(*dc, RECT{}, DT_NOCLIP));
    if (align & TA_UPDATECP) dc->position.x = left + width;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    DeviceContext* dc = FindDC(hdc);
    // Null text is accepted when c is not positive. It is measured as an empty string, and the
    // height still comes from the font.
    if (!dc || !psizl || (!lpString && c > 0)) return FALSE;
    std::string_view bytes{lpString ? lpString : "", static_cast<size_t>(TextLength(lpString, c))};
    std::lock_guard guard{TextLock()};
    SizedFace* face = FaceFor(dc->font->log);
    if (!face) return FALSE;
    *psizl = SIZE{MeasureRun(*face, DecodeText(bytes, false)), face->Metrics().height};
    return TRUE;
}
