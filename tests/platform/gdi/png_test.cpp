// PNG through libpng: round trip, the mask of a window region, failed saves, alpha blending.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "win32/windows.h"

namespace {
// Makes each pixel of an image up to 256 x 256 distinct: red is x, green is y, and alpha grows
// with x. At width 17 alpha runs from 0 in column 0 to 16 * 255 / 17 = 240 in the last.
qel::Surface Gradient(int w, int h) {
    qel::Surface s;
    s.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.At(x, y) = (static_cast<uint32_t>(x * 255 / w) << 24) | (static_cast<uint32_t>(x) << 16) |
                         (static_cast<uint32_t>(y) << 8) | 0x40u;
    return s;
}

// Counts the directory's direct entries, subdirectories included, without descending into them.
size_t FilesIn(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator{dir}, {}));
}
}  // namespace

TEST(Png, RoundTripKeepsEveryPixel) {
    qeltest::TempDir dir;
    qel::Surface original = Gradient(17, 9);
    // Column 0 has alpha 0 and would be skipped below; this gives it one opaque pixel that is
    // compared.
    original.At(0, 0) = 0xFFFFFFFFu;
    ASSERT_TRUE(qel::SaveSurfacePng(original, (dir / "a.png").c_str()));
    qel::Surface loaded;
    ASSERT_TRUE(qel::LoadSurfacePng((dir / "a.png").c_str(), loaded));
    ASSERT_EQ(loaded.width, 17);
    ASSERT_EQ(loaded.height, 9);
    for (size_t i = 0; i < original.pixels.size(); ++i) {
        // The colour under a fully transparent pixel is not required to survive.
        if ((original.pixels[i] >> 24) == 0) continue;
        EXPECT_EQ(loaded.pixels[i], original.pixels[i]) << i;
    }
    // Only the saved image may remain, with no temporary beside it.
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(Png, MaskMakesEverythingOutsideTheRegionTransparent) {
    qeltest::TempDir dir;
    qel::Surface frame;
    frame.Resize(20, 20);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF00FF00u);
    // Rows 5 to 11 are inside, so the checks at rows 4 and 12 look just past either edge.
    HRGN band = CreateRectRgn(0, 5, 20, 12);
    ASSERT_TRUE(qel::SaveSurfacePng(frame, (dir / "f.png").c_str(), band));
    qel::Surface loaded;
    ASSERT_TRUE(qel::LoadSurfacePng((dir / "f.png").c_str(), loaded));
    EXPECT_EQ(loaded.At(3, 4) >> 24, 0u);
    EXPECT_EQ(loaded.At(3, 5), 0xFF00FF00u);
    EXPECT_EQ(loaded.At(19, 11), 0xFF00FF00u);
    EXPECT_EQ(loaded.At(19, 12) >> 24, 0u);
    DeleteObject(band);
}

TEST(Png, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    qeltest::TempDir dir;
    qel::Surface s = Gradient(4, 4);
    EXPECT_FALSE(qel::SaveSurfacePng(s, (dir / "no/such/dir/x.png").c_str()));
    qel::Surface empty;
    qeltest::WriteFileBytes(dir / "old.png", "old");
    // A surface never resized has no pixels to save, and the refusal must come without touching
    // the existing file.
    EXPECT_FALSE(qel::SaveSurfacePng(empty, (dir / "old.png").c_str()));
    EXPECT_EQ(qeltest::ReadFileBytes(dir / "old.png"), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
    qel::Surface loaded;
    // The three bytes left there are no PNG, and a failed load must leave the surface without a
    // size.
    EXPECT_FALSE(qel::LoadSurfacePng((dir / "old.png").c_str(), loaded));
    EXPECT_EQ(loaded.width, 0);
}

TEST(Png, BlendSurfaceHonoursStraightAlpha) {
    qel::Surface frame;
    frame.Resize(4, 1);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF000000u);
    qel::Surface image;
    image.Resize(3, 1);
    image.pixels = {0xFFFFFFFFu, 0x80FFFFFFu, 0x00FFFFFFu};
    HDC dc = qel::CreateSurfaceDC(&frame, POINT{0, 0}, RECT{0, 0, 4, 1});
    ASSERT_TRUE(qel::BlendSurface(dc, 1, 0, image));
    EXPECT_EQ(frame.At(0, 0), 0xFF000000u);
    EXPECT_EQ(frame.At(1, 0), 0xFFFFFFFFu);
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, or 0x80 in each channel, while
    // the frame stays opaque. The image starts at x = 1, so pixel 0 is outside it and pixel 3 lies
    // under its transparent one.
    EXPECT_EQ(frame.At(2, 0), 0xFF808080u);
    EXPECT_EQ(frame.At(3, 0), 0xFF000000u);
    DeleteDC(dc);
}
