// Fonts and text: the Song-face substitution, metrics and dialog base units, CJK text drawn
// where DrawTextA puts it (clipped or running on with DT_NOCLIP), wrapping, measuring.
#include <gtest/gtest.h>

#include <cstring>

#include "win32/windows.h"

namespace {
// "宋体" and "下载中" in code page 936.
constexpr const char* kSongTi = qel::kSongFace;
// Two bytes for each of the three characters. The escapes keep these bytes the same whatever
// encoding the source is read in.
constexpr const char* kDownloading = "\xCF\xC2\xD4\xD8\xD6\xD0";
// Asks for a single line and word breaks at once; the tests below show that the single line wins.
constexpr UINT kTitleFormat = DT_SINGLELINE | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL;

// The negative height asks for 12-pixel characters; a positive one would set the height of the
// whole cell.
HFONT TitleFont(const char* face = kSongTi) {
    return CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                       DRAFT_QUALITY, VARIABLE_PITCH, face);
}

// A white 200 x 100 surface with the 12-pixel font selected and black text on a transparent
// background. White paper lets Ink count every pixel that text changed, softened glyph edges
// included.
struct TextCanvas {
    TextCanvas() {
        surface.Resize(200, 100);
        dc = qel::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 200, 100});
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        font = TitleFont();
        old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
    }
    ~TextCanvas() {
        // The font must be out of the DC before it is deleted, and both must happen before the DC
        // goes.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }
    // Pixels that are not white within r.
    int Ink(RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += surface.At(x, y) != 0xFFFFFFFFu;
        return n;
    }
    qel::Surface surface;
    HDC dc{nullptr};
    HFONT font{nullptr};
    HGDIOBJ old{nullptr};
};

LOGFONTA Logfont(const char* face, LONG height) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}
}  // namespace

TEST(Font, DialogBaseUnitsKeepTheSongFaceMetrics) {
    SIZE song = qel::DialogBaseUnits(Logfont(kSongTi, -12));
    EXPECT_EQ(song.cx, 6);
    EXPECT_EQ(song.cy, 12);
    // Nine points at 96 dpi is again 12 pixels, and the face's English name must give the same
    // units as its Chinese one.
    SIZE simsun = qel::DialogBaseUnits(Logfont("SimSun", -MulDiv(9, 96, 72)));
    EXPECT_EQ(simsun.cx, 6);
    EXPECT_EQ(simsun.cy, 12);
    // A face that is really installed is measured.
    SIZE dejavu = qel::DialogBaseUnits(Logfont("DejaVu Sans", -12));
    // Bounds instead of exact values, because these come from the font file found on the machine.
    EXPECT_GT(dejavu.cx, 4);
    EXPECT_GE(dejavu.cy, 12);
}

TEST(Font, SongFaceDrawsChineseAndMeasuresIt) {
    TextCanvas canvas;
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 16);
    SIZE extent{};
    // A length of -1 means the text runs to its terminator.
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, kDownloading, -1, &extent));
    // Three full-width characters of a 12-pixel CJK face.
    EXPECT_EQ(extent.cx, 36);
    EXPECT_EQ(extent.cy, tm.tmHeight);
    LOGFONTA lf{};
    GetObjectA(canvas.font, sizeof lf, &lf);
    // The font reports the face that was asked for, whichever face does the drawing.
    EXPECT_STREQ(lf.lfFaceName, kSongTi);
}

TEST(DrawText, TitleInsideItsRectangleIsDrawnInTheTextColour) {
    TextCanvas canvas;
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    RECT r{35, 11, 90, 50};
    EXPECT_GT(DrawTextA(canvas.dc, kDownloading, static_cast<int>(std::strlen(kDownloading)), &r, kTitleFormat), 0);
    // Three 12-pixel characters from x = 35 end at 71.
    EXPECT_GT(canvas.Ink(RECT{35, 11, 71, 24}), 20);
    EXPECT_EQ(canvas.Ink(RECT{0, 0, 35, 100}), 0);
    EXPECT_EQ(canvas.Ink(RECT{35, 24, 200, 100}), 0);
    // Glyph edges may blend with the paper, so one pixel of the pure text colour is enough.
    bool red = false;
    for (int y = 11; y < 24; ++y)
        for (int x = 35; x < 71; ++x) red = red || canvas.surface.At(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red);
}

TEST(DrawText, NoClipRunsPastTheRightEdgeOnOneLine) {
    TextCanvas canvas;
    std::string title = std::string{kDownloading} + kDownloading + kDownloading;  // 108 pixels wide
    RECT r{35, 11, 90, 50};
    int height = DrawTextA(canvas.dc, title.c_str(), static_cast<int>(title.size()), &r, kTitleFormat);
    // The title starts at 35 and is 108 wide, so it ends at 143, well past the rectangle's 90.
    EXPECT_GT(canvas.Ink(RECT{90, 11, 143, 24}), 20);  // past the right edge
    EXPECT_EQ(canvas.Ink(RECT{35, 24, 200, 100}), 0);   // not wrapped onto a second line
    EXPECT_LT(height, 20);
}

TEST(DrawText, WithoutNoClipTheRectangleClips) {
    TextCanvas canvas;
    std::string title = std::string{kDownloading} + kDownloading + kDownloading;
    RECT r{35, 11, 90, 50};
    // The same title without DT_NOCLIP: only the 55 pixels between 35 and 90 may show.
    DrawTextA(canvas.dc, title.c_str(), -1, &r, DT_SINGLELINE);
    EXPECT_GT(canvas.Ink(RECT{35, 11, 90, 24}), 20);
    EXPECT_EQ(canvas.Ink(RECT{90, 0, 200, 100}), 0);
}

TEST(DrawText, WordBreakWrapsAndCalcRectMeasures) {
    TextCanvas canvas;
    std::string text = std::string{kDownloading} + kDownloading;  // 72 pixels on a 40-pixel line
    RECT calc{0, 0, 40, 0};
    int height = DrawTextA(canvas.dc, text.c_str(), -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_EQ(height, 2 * tm.tmHeight);  // CJK breaks between characters
    // A 40-pixel line holds three characters, so six take two lines. The rectangle's right edge is
    // pulled in to the widest line, 36.
    EXPECT_EQ(calc.right, 36);
    EXPECT_EQ(canvas.Ink(RECT{0, 0, 200, 100}), 0);  // measuring draws nothing

    RECT words{0, 0, 40, 100};
    height = DrawTextA(canvas.dc, "aaa bbb ccc", -1, &words, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    // Each word gets its own line, because two words and the space between them do not fit in 40
    // pixels.
    EXPECT_EQ(height, 3 * tm.tmHeight);
    RECT single{0, 0, 40, 100};
    EXPECT_EQ(DrawTextA(canvas.dc, "aaa bbb ccc", -1, &single, DT_SINGLELINE | DT_WORDBREAK | DT_CALCRECT),
              tm.tmHeight);
    // DT_SINGLELINE overrides the word break, so the rectangle grows to the right instead of
    // downwards.
    EXPECT_GT(single.right, 40);
}

TEST(DrawText, LongWordIsCutOnlyAsAnEditControl) {
    TextCanvas canvas;
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc, &tm);
    const char* word = "abcdefghijklmnopqrstuvwxyz";
    RECT plain{0, 0, 30, 100};
    // A word with no place to break stays whole on one line, even though it is wider than the
    // rectangle.
    EXPECT_EQ(DrawTextA(canvas.dc, word, -1, &plain, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    RECT edit{0, 0, 30, 100};
    EXPECT_GT(DrawTextA(canvas.dc, word, -1, &edit, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), tm.tmHeight);
    // With DT_EDITCONTROL the word is split between letters, so no line passes the 30-pixel width.
    EXPECT_LE(edit.right, 30);
}

TEST(DrawText, PrefixesAndAlignment) {
    TextCanvas canvas;
    SIZE withAmpersand{}, withoutAmpersand{};
    // This call does not treat '&' as a prefix, so its width includes the character and serves as
    // the reference for the escaped text.
    GetTextExtentPoint32A(canvas.dc, "A&B", -1, &withAmpersand);
    RECT r{0, 0, 200, 50};
    DrawTextA(canvas.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, withAmpersand.cx);  // "&&" draws one '&'
    RECT prefixed{0, 0, 200, 50};
    DrawTextA(canvas.dc, "A&B", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    GetTextExtentPoint32A(canvas.dc, "AB", -1, &withoutAmpersand);
    // A single '&' only marks the next letter and takes no width.
    EXPECT_EQ(prefixed.right, withoutAmpersand.cx);

    RECT right{0, 0, 200, 40};
    DrawTextA(canvas.dc, kDownloading, -1, &right, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    // Right-aligned, 36 pixels of text start at 200 - 36 = 164; the check stops at 160 to leave a
    // little slack.
    EXPECT_EQ(canvas.Ink(RECT{0, 0, 160, 40}), 0);
    // Centred in 40 rows, a cell 12 to 16 high lies between rows 12 and 28.
    EXPECT_GT(canvas.Ink(RECT{164, 12, 200, 28}), 20);
}

TEST(TextOut, OpaqueBackgroundFillsTheCell) {
    TextCanvas canvas;
    // The canvas starts out transparent, and the background colour is painted only in OPAQUE mode.
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    EXPECT_TRUE(TextOutA(canvas.dc, 10, 10, "ab", 2));
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc, "ab", 2, &extent);
    int blue = 0;
    for (int y = 10; y < 10 + extent.cy; ++y)
        for (int x = 10; x < 10 + extent.cx; ++x) blue += canvas.surface.At(x, y) == 0xFF0000FFu;
    // The glyphs cover part of the cell, so more than half of it must show the background.
    EXPECT_GT(blue, extent.cx * extent.cy / 2);
    // The fill must stop at the measured width; this is the first column past it.
    EXPECT_EQ(canvas.surface.At(10 + extent.cx, 10), 0xFFFFFFFFu);
}
