// qel-skin DIR [NAME]: draws the default skin of the mission window into DIR:
//   DIR/img/DefaultSkins.ini            the skin name
//   DIR/skins/pifu/NAME.png             the background of the visible band (497 x 142)
//   DIR/skins/cancle/NAME.bmp           the cancel buttons' state strip (4 x 49 x 21)
//   DIR/skins/close/NAME.bmp            the close button's strip (4 x 81 x 21)
//   DIR/skins/min/NAME.bmp              the minimise button's strip (4 x 21 x 30)
// The sizes follow the dialog template in 9-point "宋体" (6 x 12 base units). Strips hold the
// states normal, hover, pressed and disabled side by side; magenta is transparent.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "win32/cp936.h"
#include "win32/gdi.h"
#include "win32/gdi_surface.h"

namespace {
using qel::Surface;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint32_t Pixel(Rgb c) {
    auto clamp = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); };
    return 0xFF000000u | (clamp(c.r) << 16) | (clamp(c.g) << 8) | clamp(c.b);
}

Rgb FromPixel(uint32_t p) { return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)}; }

// How much of pixel (x, y) lies inside a rectangle with rounded corners of the given radius.
double RoundedCoverage(int x, int y, double left, double top, double right, double bottom, double radius) {
    double px = x + 0.5, py = y + 0.5;
    if (px < left || px > right || py < top || py > bottom) return 0.0;
    double cx = std::fmin(std::fmax(px, left + radius), right - radius);
    double cy = std::fmin(std::fmax(py, top + radius), bottom - radius);
    double distance = std::hypot(px - cx, py - cy);
    return std::fmin(1.0, std::fmax(0.0, radius + 0.5 - distance));
}

// Fills a rounded rectangle with a vertical gradient and a one-pixel border, blended in.
void FillRounded(Surface& s, int left, int top, int right, int bottom, double radius, Rgb fillTop, Rgb fillBottom,
                 Rgb border) {
    for (int y = top; y < bottom; ++y) {
        Rgb fill = Mix(fillTop, fillBottom, double(y - top) / std::fmax(1, bottom - top - 1));
        for (int x = left; x < right; ++x) {
            double outer = RoundedCoverage(x, y, left, top, right, bottom, radius);
            if (outer <= 0.0) continue;
            double inner = RoundedCoverage(x, y, left + 1, top + 1, right - 1, bottom - 1, std::fmax(0.0, radius - 1));
            Rgb colour = Mix(border, fill, inner);
            s.At(x, y) = Pixel(Mix(FromPixel(s.At(x, y)), colour, outer));
        }
    }
}

void FillGradient(Surface& s, int left, int top, int right, int bottom, Rgb from, Rgb to) {
    for (int y = top; y < bottom; ++y) {
        uint32_t p = Pixel(Mix(from, to, double(y - top) / std::fmax(1, bottom - top - 1)));
        for (int x = left; x < right; ++x) s.At(x, y) = p;
    }
}

// Draws UTF-8 text with a font of the given pixel height and weight into rect.
void DrawText(Surface& s, const char* utf8, RECT rect, int height, int weight, COLORREF colour, UINT format) {
    std::string text;
    if (!qel::Utf8ToCp936(utf8, text)) return;
    HDC dc = qel::CreateSurfaceDC(&s, POINT{0, 0}, RECT{0, 0, s.width, s.height});
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, qel::kSongFace);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

Surface Background() {
    Surface s;
    s.Resize(497, 142);
    FillGradient(s, 0, 0, s.width, s.height, Rgb{244, 249, 255}, Rgb{214, 232, 250});
    // Header with the window's name; the minimise button sits at its right end.
    FillGradient(s, 0, 0, s.width, 34, Rgb{72, 146, 214}, Rgb{38, 104, 178});
    for (int x = 0; x < s.width; ++x) s.At(x, 34) = Pixel(Rgb{30, 84, 150});
    // A white arrow into a tray, the mark of a download.
    FillRounded(s, 14, 9, 22, 19, 1, Rgb{255, 255, 255}, Rgb{230, 240, 255}, Rgb{255, 255, 255});
    for (int y = 19; y < 25; ++y)
        for (int x = 10 + (y - 19); x < 27 - (y - 19); ++x) s.At(x, y) = Pixel(Rgb{255, 255, 255});
    FillRounded(s, 8, 26, 29, 29, 1, Rgb{255, 255, 255}, Rgb{230, 240, 255}, Rgb{255, 255, 255});
    DrawText(s, "游戏下载", RECT{38, 8, 300, 28}, 16, FW_BOLD, RGB(255, 255, 255), DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    // The slots' panel: titles at x 35, bars at x 106..392, cancel buttons at x 409.
    FillRounded(s, 24, 44, 473, 104, 5, Rgb{255, 255, 255}, Rgb{240, 247, 255}, Rgb{150, 190, 228});
    DrawText(s, "下载完成后将自动安装到大厅目录", RECT{24, 114, 400, 134}, 12, FW_NORMAL, RGB(74, 104, 140),
             DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    // The window's border along the band's sides and bottom.
    for (int y = 0; y < s.height; ++y) s.At(0, y) = s.At(s.width - 1, y) = Pixel(Rgb{30, 84, 150});
    for (int x = 0; x < s.width; ++x) s.At(x, s.height - 1) = Pixel(Rgb{30, 84, 150});
    return s;
}

struct ButtonLook {
    Rgb top, bottom, border;
    COLORREF text;
    int dy;
};

// A strip of four states; each state is a rounded button on magenta.
Surface ButtonStrip(int width, int height, const char* label, bool dark) {
    const ButtonLook looks[4] = {
        dark ? ButtonLook{{88, 160, 226}, {48, 116, 190}, {28, 80, 146}, RGB(255, 255, 255), 0}
             : ButtonLook{{255, 255, 255}, {218, 234, 250}, {104, 150, 204}, RGB(30, 60, 100), 0},
        dark ? ButtonLook{{112, 182, 240}, {64, 136, 208}, {28, 80, 146}, RGB(255, 255, 255), 0}
             : ButtonLook{{255, 255, 255}, {196, 224, 252}, {64, 128, 200}, RGB(20, 50, 90), 0},
        dark ? ButtonLook{{40, 102, 172}, {70, 140, 206}, {20, 64, 120}, RGB(235, 245, 255), 1}
             : ButtonLook{{196, 220, 246}, {236, 244, 252}, {64, 120, 190}, RGB(20, 50, 90), 1},
        ButtonLook{{236, 238, 240}, {214, 218, 222}, {170, 176, 184}, RGB(150, 156, 164), 0},
    };
    Surface s;
    s.Resize(width * 4, height);
    for (uint32_t& p : s.pixels) p = qel::SurfacePixel(kMagenta);
    for (int state = 0; state < 4; ++state) {
        const ButtonLook& look = looks[state];
        int left = state * width;
        // Corners are blended against the dialog's light background, not against magenta.
        for (int y = 0; y < height; ++y)
            for (int x = left; x < left + width; ++x)
                if (RoundedCoverage(x, y, left, 0, left + width, height, 3) > 0) s.At(x, y) = Pixel(Rgb{232, 242, 252});
        FillRounded(s, left, 0, left + width, height, 3, look.top, look.bottom, look.border);
        for (int y = 0; y < height; ++y)
            for (int x = left; x < left + width; ++x)
                if (RoundedCoverage(x, y, left, 0, left + width, height, 3) < 0.5) s.At(x, y) = qel::SurfacePixel(kMagenta);
        if (label[0] == 0) {
            // The minimise mark: a short bar in the middle.
            for (int y = height / 2 + 2; y < height / 2 + 4; ++y)
                for (int x = left + width / 2 - 5; x < left + width / 2 + 5; ++x)
                    s.At(x, y + look.dy) = qel::SurfacePixel(look.text);
        } else {
            DrawText(s, label, RECT{left, look.dy, left + width, height + look.dy}, 12, FW_NORMAL, look.text,
                     DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    }
    return s;
}

bool WriteBmp(const Surface& s, const std::filesystem::path& path) {
    const int rowBytes = (s.width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * s.height);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto put16 = [&](uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)), put16(uint16_t(v >> 16)); };
    out.put('B').put('M');
    put32(54 + imageBytes), put32(0), put32(54);
    put32(40), put32(uint32_t(s.width)), put32(uint32_t(s.height)), put16(1), put16(24), put32(0), put32(imageBytes);
    put32(3780), put32(3780), put32(0), put32(0);
    for (int y = s.height - 1; y >= 0; --y) {
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = s.At(x, y);
            out.put(char(p & 0xFF)).put(char((p >> 8) & 0xFF)).put(char((p >> 16) & 0xFF));
        }
        for (int pad = s.width * 3; pad < rowBytes; ++pad) out.put(0);
    }
    return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qel-skin DIR [NAME]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path dir = argv[1];
    std::string name = argc == 3 ? argv[2] : "Default";
    for (const char* sub : {"img", "skins/pifu", "skins/cancle", "skins/close", "skins/min"})
        fs::create_directories(dir / sub);
    std::ofstream(dir / "img/DefaultSkins.ini", std::ios::trunc) << name << "\r\n";
    bool ok = qel::SaveSurfacePng(Background(), (dir / "skins/pifu" / (name + ".png")).c_str());
    ok = WriteBmp(ButtonStrip(49, 21, "取消", false), dir / "skins/cancle" / (name + ".bmp")) && ok;
    ok = WriteBmp(ButtonStrip(81, 21, "关闭", false), dir / "skins/close" / (name + ".bmp")) && ok;
    ok = WriteBmp(ButtonStrip(21, 30, "", true), dir / "skins/min" / (name + ".bmp")) && ok;
    if (!ok) {
        std::fprintf(stderr, "qel-skin: could not write the skin into %s\n", dir.c_str());
        return 1;
    }
    std::printf("skin %s written to %s\n", name.c_str(), dir.c_str());
    return 0;
}
