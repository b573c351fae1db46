// Drawing into surfaces through DCs: origin and clip, colours, brushes, pens, object
// lifetime, memory DCs and blits.
#include <gtest/gtest.h>

#include "win32/windows.h"

namespace {
constexpr uint32_t kRed = 0xFFFF0000u;    // surface pixel of RGB(255, 0, 0)
constexpr uint32_t kBlue = 0xFF0000FFu;   // RGB(0, 0, 255)

// A surface with a DC that draws into it. The destructor body runs before the members are
// destroyed, so the DC is deleted while its surface still exists. The default clip is larger than
// the default surface, so there the surface itself is the limit.
struct Canvas {
    explicit Canvas(int w = 40, int h = 30, POINT origin = {0, 0}, RECT clip = {0, 0, 1000, 1000}) {
        surface.Resize(w, h);
        dc = qel::CreateSurfaceDC(&surface, origin, clip);
    }
    ~Canvas() { DeleteDC(dc); }
    uint32_t At(int x, int y) const { return surface.At(x, y); }
    // Number of pixels with this value in a surface rectangle.
    int Count(uint32_t pixel, RECT r) const {
        // The right and bottom edges are left out, as in GDI rectangles, and each matching pixel
        // adds the comparison's 1.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += surface.At(x, y) == pixel;
        return n;
    }
    qel::Surface surface;
    HDC dc{nullptr};
};
}  // namespace

TEST(Surface, ResizeClearsToTransparent) {
    qel::Surface s;
    s.Resize(3, 2);
    EXPECT_EQ(s.pixels.size(), 6u);
    EXPECT_EQ(s.At(2, 1), 0u);
    // A COLORREF keeps red in its low byte (here 0x00563412) while a surface pixel keeps it above
    // green and blue under an alpha byte, so the conversion must swap red and blue and set alpha
    // to 0xFF.
    EXPECT_EQ(qel::SurfacePixel(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(qel::PixelColor(0xFF123456u), RGB(0x12, 0x34, 0x56));
}

TEST(SurfaceDC, OriginShiftsAndClipBoundsOutput) {
    // A child at (10, 5) of size 8 x 6 inside a 40 x 30 frame.
    Canvas canvas{40, 30, POINT{10, 5}, RECT{10, 5, 18, 11}};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // DC coordinates are relative to the origin, so this spans (-90, -95) to (110, 105) on the
    // surface and only the clip limits the fill.
    RECT all{-100, -100, 100, 100};
    EXPECT_TRUE(FillRect(canvas.dc, &all, red));
    EXPECT_EQ(canvas.Count(kRed, RECT{0, 0, 40, 30}), 8 * 6);
    EXPECT_EQ(canvas.At(10, 5), kRed);
    EXPECT_EQ(canvas.At(17, 10), kRed);
    EXPECT_EQ(canvas.At(18, 10), 0u);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    // The clip box comes back in DC coordinates: 10 to 18 on the surface, less the origin's 10, is
    // 0 to 8.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 8);
    DeleteObject(red);
}

TEST(SurfaceDC, ClipBeyondTheSurfaceIsCut) {
    Canvas canvas{10, 10, POINT{-5, -5}, RECT{-50, -50, 50, 50}};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // From the origin at (-5, -5) this reaches 95 on the surface, so all 10 x 10 pixels lie inside
    // both it and the clip.
    RECT r{0, 0, 100, 100};
    FillRect(canvas.dc, &r, blue);
    EXPECT_EQ(canvas.Count(kBlue, RECT{0, 0, 10, 10}), 100);
    DeleteObject(blue);
}

TEST(SurfaceDC, FrameRectangleAndLines) {
    Canvas canvas;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT frame{2, 2, 8, 6};
    FrameRect(canvas.dc, &frame, red);
    // The frame is 6 x 4 and one pixel thick: two full rows of 6, plus 2 more pixels on each side,
    // so the corners count once.
    EXPECT_EQ(canvas.Count(kRed, RECT{0, 0, 40, 30}), 2 * 6 + 2 * 2);
    EXPECT_EQ(canvas.At(4, 4), 0u);

    HPEN bluePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(canvas.dc, bluePen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    Rectangle(canvas.dc, 10, 10, 20, 16);
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    EXPECT_EQ(canvas.At(19, 15), kBlue);
    EXPECT_EQ(canvas.At(20, 15), 0u);
    // The pen takes the outermost pixels of the 10 x 6 rectangle, which leaves 8 x 4 for the
    // brush.
    EXPECT_EQ(canvas.Count(kRed, RECT{11, 11, 19, 15}), 8 * 4);

    MoveToEx(canvas.dc, 0, 20, nullptr);
    LineTo(canvas.dc, 5, 20);
    EXPECT_EQ(canvas.Count(kBlue, RECT{0, 20, 40, 21}), 5);  // the end point is left out
    // The old pen and brush go back first, so that neither object is still selected when it is
    // deleted.
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(bluePen);
    DeleteObject(red);
}

TEST(GdiObjects, DeletedWhileSelectedKeepsDrawingUntilDeselected) {
    Canvas canvas;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_BRUSH));
    // The handle stops being valid at once, hence type 0 below, but the DC must go on using the
    // brush it has selected.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), 0u);
    // PATCOPY reads no source, so the source DC may be null.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 4, 4, nullptr, 0, 0, PATCOPY));  // paints with the selected brush
    EXPECT_EQ(canvas.At(1, 1), kRed);
    SelectObject(canvas.dc, old);
}

TEST(GdiObjects, StockObjectsSurviveDeleteAndDescribeThemselves) {
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Deleting a stock object reports success and has no effect: the same handle still describes
    // itself below.
    EXPECT_TRUE(DeleteObject(white));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectA(white, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(GetObjectA(white, 2, &lb), 0);  // too small a buffer
    EXPECT_EQ(GetStockObject(999), nullptr);
}

TEST(MemoryDC, BitBltCopiesASelectedBitmapAndStretchBltScales) {
    Canvas canvas;
    HDC memory = CreateCompatibleDC(canvas.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A new memory DC already holds a bitmap; it is kept so that it can be put back before the DC
    // and the test's bitmap are deleted.
    ASSERT_NE(old, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT quarter{0, 0, 2, 2};
    FillRect(memory, &quarter, blue);
    EXPECT_TRUE(BitBlt(canvas.dc, 10, 10, 4, 4, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    EXPECT_EQ(canvas.At(12, 12), 0xFF000000u);  // a new bitmap is black
    EXPECT_EQ(canvas.Count(kBlue, RECT{0, 0, 40, 30}), 4);

    EXPECT_TRUE(StretchBlt(canvas.dc, 20, 0, 8, 8, memory, 0, 0, 4, 4, SRCCOPY));
    // Scaled by two, the 2 x 2 blue quarter becomes 4 x 4, so (23, 3) is its last pixel and (24,
    // 4) is the first of the black quarter diagonally opposite.
    EXPECT_EQ(canvas.Count(kBlue, RECT{20, 0, 28, 8}), 16);
    EXPECT_EQ(canvas.At(23, 3), kBlue);
    EXPECT_EQ(canvas.At(24, 4), 0xFF000000u);

    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A surface DC takes no bitmap.
    EXPECT_EQ(SelectObject(canvas.dc, bitmap), nullptr);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteObject(blue);
}

TEST(MemoryDC, DeviceCapsReportNinetySixDpi) {
    Canvas canvas{40, 30};
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), 96);
    // The horizontal resolution is the width of the surface behind the DC, not that of a screen.
    EXPECT_EQ(GetDeviceCaps(canvas.dc, HORZRES), 40);
    // A 9-point height at 96 dpi: 9 * 96 / 72 = 12 pixels.
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);  // halves round away from zero
    // A zero divisor is answered with -1 instead of a division fault.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}
