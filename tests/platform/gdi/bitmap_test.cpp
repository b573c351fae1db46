// BMP files read by the platform: depths, row orders, bit fields, broken files, LoadImageA.
#include <gtest/gtest.h>

#include "bmp_file_builder.h"
#include "support/temp_dir.h"
#include "win32/windows.h"

using gditest::BmpSpec;

namespace {
// A 3 x 2 picture: red green blue / white black grey.
const std::vector<uint32_t> kPicture = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};

// Above 8 bits the pixels are colours; at 8 bits and below they are indexes into the palette, so
// kPicture becomes the palette and the indexes 0 to 5 spell out the same picture.
BmpSpec Picture(int bits, bool topDown) {
    BmpSpec spec{3, 2, bits, topDown, kPicture, {}};
    if (bits <= 8) {
        spec.palette = kPicture;
        if (bits == 1) spec.palette = {0x000000, 0xFFFFFF};
        // Two colours cannot hold the picture, so one bit uses a chequered one: white black white
        // / black white black.
        spec.pixels = bits == 1 ? std::vector<uint32_t>{1, 0, 1, 0, 1, 0} : std::vector<uint32_t>{0, 1, 2, 3, 4, 5};
    }
    return spec;
}

std::vector<uint32_t> Expected(int bits) {
    if (bits == 1) return {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0};
    // Grey 0x80 keeps 16 in five bits, widened to 16 * 8 + 16 / 4 = 0x84, and 32 in six bits,
    // widened to 32 * 4 + 32 / 16 = 0x82.
    if (bits == 16) return {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848284};  // 5-6-5 grey
    return kPicture;
}
}  // namespace

TEST(Bmp, EveryDepthAndRowOrderReadsTheSamePicture) {
    qeltest::TempDir dir;
    struct Case {
        int bits;
        bool topDown;
    };
    for (Case c : {Case{24, false}, Case{24, true}, Case{32, false}, Case{16, false}, Case{8, false},
                   Case{4, true}, Case{1, false}}) {
        std::string path = dir / "p.bmp";
        qeltest::WriteFileBytes(path, gditest::BuildBmp(Picture(c.bits, c.topDown)));
        qel::Surface image;
        ASSERT_TRUE(qel::LoadSurfaceBmp(path.c_str(), image)) << c.bits << " bits";
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        auto expected = Expected(c.bits);
        // Pixels are compared from the top row down whatever the file's row order, and each must
        // come out opaque, with 0xFF in the top byte.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.pixels[i], 0xFF000000u | expected[i]) << c.bits << " bits, pixel " << i;
    }
}

TEST(Bmp, BrokenFilesAreRefused) {
    qeltest::TempDir dir;
    std::string good = gditest::BuildBmp(Picture(24, false));
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string hugeWidth = good;
    // The width is a little-endian 32-bit field at offset 18; changing its top byte turns 3 into
    // 0x7F000003, far more than the pixel data holds.
    hugeWidth[18 + 3] = 0x7F;
    // A 24-bit row of three pixels takes 9 bytes, padded to 12, so losing 4 bytes cuts into the
    // last row's pixels.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"header only", good.substr(0, 30)},
        {"rows cut short", good.substr(0, good.size() - 4)},
        {"not a bitmap", wrongMagic},
        {"width beyond the pixels", hugeWidth},
    };
    for (const auto& [name, bytes] : cases) {
        std::string path = dir / "bad.bmp";
        qeltest::WriteFileBytes(path, bytes);
        qel::Surface image;
        EXPECT_FALSE(qel::LoadSurfaceBmp(path.c_str(), image)) << name;
        EXPECT_EQ(image.width, 0) << name;
    }
    qel::Surface image;
    EXPECT_FALSE(qel::LoadSurfaceBmp((dir / "missing.bmp").c_str(), image));
}

TEST(LoadImage, ReadsABmpThroughAWin32PathAndDrawsIt) {
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "skins" / "close");
    qeltest::WriteFileBytes(dir / "skins/close/a.bmp", gditest::BuildBmp(Picture(24, false)));
    // Joins the directory's forward slashes with single and doubled backslashes, which must all
    // lead to the same file.
    std::string win32Path = dir.path().string() + "\\skins\\\\close\\\\a.bmp";
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, win32Path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);

    qel::Surface frame;
    frame.Resize(10, 10);
    HDC screen = qel::CreateSurfaceDC(&frame, POINT{0, 0}, RECT{0, 0, 10, 10});
    HDC memory = CreateCompatibleDC(screen);
    // The previous bitmap is kept so that it can be selected back before the clean-up: a bitmap
    // should not be deleted while a DC holds it.
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(screen, 5, 5, 3, 2, memory, 0, 0, SRCCOPY);
    // With the copy placed at (5, 5), this is the picture's first pixel, red, and (7, 6) is its
    // last, grey.
    EXPECT_EQ(frame.At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(frame.At(7, 6), 0xFF808080u);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteDC(screen);
    DeleteObject(bitmap);

    EXPECT_EQ(LoadImageA(nullptr, (dir / "none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The magic is right, but 12 bytes are fewer than the 14 of a BMP file header.
    qeltest::WriteFileBytes(dir / "bad.bmp", "BMnot really");
    EXPECT_EQ(LoadImageA(nullptr, (dir / "bad.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}
