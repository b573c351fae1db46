// Regions: combinations, hit tests, boxes, offsets, rounded corners.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "win32/windows.h"

namespace {
// Every pixel of the region within 0..20 x 0..20, as a picture for comparisons.
std::string Picture(HRGN rgn) {
    // One line of text per row, so a failed comparison can be read as a drawing.
    std::string out;
    for (int y = 0; y < 20; ++y, out += '\n')
        for (int x = 0; x < 20; ++x) out += PtInRegion(rgn, x, y) ? '#' : '.';
    return out;
}

// Draws the expected picture from plain rectangle arithmetic, without calling any region function.
// A pixel covered by several rectangles is marked once, so overlapping lists are fine.
std::string RectPicture(const std::vector<RECT>& rects) {
    std::string out;
    for (int y = 0; y < 20; ++y, out += '\n')
        for (int x = 0; x < 20; ++x) {
            bool in = false;
            for (const auto& r : rects) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            out += in ? '#' : '.';
        }
    return out;
}
}  // namespace

TEST(Region, RectangleExcludesRightAndBottomEdges) {
    HRGN rgn = CreateRectRgn(2, 3, 6, 8);
    EXPECT_TRUE(PtInRegion(rgn, 2, 3));
    EXPECT_TRUE(PtInRegion(rgn, 5, 7));
    EXPECT_FALSE(PtInRegion(rgn, 6, 7));
    EXPECT_FALSE(PtInRegion(rgn, 5, 8));
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 8);
    DeleteObject(rgn);
}

TEST(Region, CombinationsMatchTheirPixels) {
    // Two overlapping rectangles, A = (2,2)-(10,10), B = (6,6)-(14,14).
    struct Case {
        int mode;
        // The region type CombineRgn must return.
        int kind;
        // Rectangles whose union is the expected result; they need not be how the region stores
        // it.
        std::vector<RECT> pixels;
    };
    // The overlap is (6,6)-(10,10), 16 pixels. RGN_DIFF leaves 64 - 16 = 48 of A, as a strip of 8
    // x 4 above one of 4 x 4; RGN_XOR adds the matching 48 of B.
    const std::vector<Case> cases = {
        {RGN_AND, SIMPLEREGION, {{6, 6, 10, 10}}},
        {RGN_OR, COMPLEXREGION, {{2, 2, 10, 10}, {6, 6, 14, 14}}},
        {RGN_DIFF, COMPLEXREGION, {{2, 2, 10, 6}, {2, 6, 6, 10}}},
        {RGN_XOR, COMPLEXREGION, {{2, 2, 10, 6}, {2, 6, 6, 10}, {10, 6, 14, 14}, {6, 10, 10, 14}}},
        {RGN_COPY, SIMPLEREGION, {{2, 2, 10, 10}}},
    };
    HRGN a = CreateRectRgn(2, 2, 10, 10);
    HRGN b = CreateRectRgn(6, 6, 14, 14);
    for (const auto& c : cases) {
        // CombineRgn writes into an existing region, so the destination must be created first,
        // here empty.
        HRGN dst = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.kind) << "mode " << c.mode;
        EXPECT_EQ(Picture(dst), RectPicture(c.pixels)) << "mode " << c.mode;
        DeleteObject(dst);
    }
    HRGN dst = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(dst, a, CreateRectRgn(20, 20, 30, 30), RGN_AND), NULLREGION);
    // RGN_OR needs both sources; a null one is an error, not an empty region.
    EXPECT_EQ(CombineRgn(dst, a, nullptr, RGN_OR), RGN_ERROR);
    DeleteObject(dst);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Region, CombiningIntoASourceRegionWorks) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(4, 0, 8, 4);
    // The destination is also the first source, so both inputs must be read before the result
    // replaces it.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);  // touching rectangles merge
    HRGN whole = CreateRectRgn(0, 0, 8, 4);
    EXPECT_TRUE(EqualRgn(a, whole));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(whole);
}

TEST(Region, OffsetMovesEveryPixel) {
    HRGN rgn = CreateRectRgn(0, 0, 3, 3);
    HRGN other = CreateRectRgn(5, 5, 8, 8);
    CombineRgn(rgn, rgn, other, RGN_OR);
    // The two squares do not touch, so the region is complex, and moving it does not change that.
    EXPECT_EQ(OffsetRgn(rgn, 2, 1), COMPLEXREGION);
    // Each rectangle moves by (2, 1): (0,0)-(3,3) becomes (2,1)-(5,4).
    EXPECT_EQ(Picture(rgn), RectPicture({{2, 1, 5, 4}, {7, 6, 10, 9}}));
    DeleteObject(rgn);
    DeleteObject(other);
}

TEST(Region, RoundRectWithoutEllipseIsThePlainRectangle) {
    HRGN round = CreateRoundRectRgn(0, 50, 496, 191, 0, 0);
    HRGN plain = CreateRectRgn(0, 50, 496, 191);
    // With a zero ellipse no corner is cut, so the regions must be equal, not just share a box.
    EXPECT_TRUE(EqualRgn(round, plain));
    EXPECT_FALSE(PtInRegion(round, 10, 49));
    EXPECT_TRUE(PtInRegion(round, 10, 50));
    EXPECT_FALSE(PtInRegion(round, 10, 191));
    DeleteObject(round);
    DeleteObject(plain);
}

TEST(Region, RoundRectCutsItsCorners) {
    // A 10 x 10 ellipse gives corners of radius 5 about centres such as (5, 5). The middle of
    // pixel (0, 0) is about 6.4 away and is cut; that of (3, 3) is about 2.1 away and stays.
    HRGN rgn = CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 19, 19));
    EXPECT_TRUE(PtInRegion(rgn, 10, 0));
    EXPECT_TRUE(PtInRegion(rgn, 0, 10));
    EXPECT_TRUE(PtInRegion(rgn, 3, 3));
    RECT box{};
    EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION);
    // Cut corners do not shrink the box, since the straight parts still reach all four sides. The
    // array only gives the temporary RECT an address, valid until the call ends.
    EXPECT_TRUE(EqualRect(&box, std::array<RECT, 1>{RECT{0, 0, 20, 20}}.data()));
    DeleteObject(rgn);
}

TEST(Region, DeletedOrForeignHandlesFail) {
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    EXPECT_TRUE(DeleteObject(rgn));
    EXPECT_FALSE(PtInRegion(rgn, 1, 1));
    // The first delete ended the handle, so a second one must fail.
    EXPECT_FALSE(DeleteObject(rgn));
    HBRUSH brush = CreateSolidBrush(0);
    // The handle is live but names a brush, so the call has to check the object's kind, not only
    // that it exists.
    EXPECT_EQ(OffsetRgn(reinterpret_cast<HRGN>(brush), 1, 1), RGN_ERROR);
    DeleteObject(brush);
}
