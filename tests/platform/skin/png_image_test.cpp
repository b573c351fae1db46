// CPngImage: loading through a Win32 path, alpha-blended drawing at a client position,
// failed loads, and dropping the image.
#include <gtest/gtest.h>

#include "afx/dc.h"
#include "skin/png_image.h"
#include "support/temp_dir.h"

namespace {
// A 4 x 2 image: an opaque red column, a half-transparent white one, two transparent ones.
std::string WriteImage(const qeltest::TempDir& dir) {
    qel::Surface image;
    image.Resize(4, 2);
    for (int y = 0; y < 2; ++y) {
        image.At(0, y) = 0xFFFF0000u;
        image.At(1, y) = 0x80FFFFFFu;
    }
    std::string path = dir / "back.png";
    EXPECT_TRUE(qel::SaveSurfacePng(image, path.c_str()));
    return path;
}

// The POSIX path in Win32 form, with the doubled separators the skin paths carry.
std::string Win32Form(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? std::string{"\\\\"} : std::string{c};
    return out;
}
}  // namespace

TEST(PngImage, DrawsItsPixelsBlendedAtThePosition) {
    qeltest::TempDir dir;
    CPngImage image;
    EXPECT_TRUE(image.IsNull());
    ASSERT_TRUE(image.LoadImage(Win32Form(WriteImage(dir)).c_str()));
    EXPECT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 2);

    qel::Surface frame;
    frame.Resize(10, 10);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF000000u);
    CDC dc;
    dc.Attach(qel::CreateSurfaceDC(&frame, POINT{0, 0}, RECT{0, 0, 10, 10}));
    EXPECT_TRUE(image.DrawImage(&dc, 3, 5));
    EXPECT_EQ(frame.At(3, 5), 0xFFFF0000u);
    EXPECT_EQ(frame.At(3, 6), 0xFFFF0000u);
    EXPECT_EQ(frame.At(4, 5), 0xFF808080u);
    EXPECT_EQ(frame.At(5, 5), 0xFF000000u);  // transparent pixels leave the frame alone
    EXPECT_EQ(frame.At(3, 4), 0xFF000000u);
    DeleteDC(dc.Detach());
}

TEST(PngImage, FailedLoadOrDestroyLeavesNothingToDraw) {
    qeltest::TempDir dir;
    std::string good = WriteImage(dir);
    qeltest::WriteFileBytes(dir / "broken.png", "\x89PNG\r\n\x1a\n broken");
    CPngImage image;
    ASSERT_TRUE(image.LoadImage(good.c_str()));
    EXPECT_TRUE(image.DestroyImage());
    EXPECT_TRUE(image.IsNull());
    EXPECT_TRUE(image.DestroyImage());  // again: nothing to drop, still fine

    for (const std::string& path : {dir / "missing.png", dir / "broken.png", std::string{"skins//pifu//.png"}}) {
        ASSERT_TRUE(image.LoadImage(good.c_str()));
        EXPECT_FALSE(image.LoadImage(path.c_str())) << path;
        EXPECT_TRUE(image.IsNull()) << path;
    }
    qel::Surface frame;
    frame.Resize(4, 4);
    HDC hdc = qel::CreateSurfaceDC(&frame, POINT{0, 0}, RECT{0, 0, 4, 4});
    EXPECT_FALSE(image.DrawImage(hdc, 0, 0));
    EXPECT_EQ(frame.At(0, 0), 0u);
    DeleteDC(hdc);
}
