// Median time of one paint of a 500 x 200 dialog frame as the mission window paints it: a
// full background image blended in, two progress bars (background, bar, edge) drawn through
// child DCs, a font made, two CJK titles drawn, the font deleted. Prints microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "win32/windows.h"

namespace {
qel::Surface Background() {
    qel::Surface image;
    image.Resize(500, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 500; ++x) image.At(x, y) = 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) | (y << 8) | 0x80;
    return image;
}

void PaintBar(qel::Surface& frame, RECT place, int percent) {
    HDC dc = qel::CreateSurfaceDC(&frame, POINT{place.left, place.top}, place);
    RECT client{0, 0, place.right - place.left, place.bottom - place.top};
    HBRUSH back = CreateSolidBrush(RGB(141, 208, 255));
    HBRUSH bar = CreateSolidBrush(RGB(196, 255, 210));
    HBRUSH edge = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &client, back);
    RECT filled{1, 1, 1 + (client.right - 2) * percent / 100, client.bottom - 1};
    FillRect(dc, &filled, bar);
    FrameRect(dc, &client, edge);
    DeleteObject(back);
    DeleteObject(bar);
    DeleteObject(edge);
    DeleteDC(dc);
}

void PaintTitles(HDC dc) {
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                             DRAFT_QUALITY, VARIABLE_PITCH, "\xCB\xCE\xCC\xE5");
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT);
    // "正在下载 游戏大厅 45%" in code page 936.
    const char* title = "\xD5\xFD\xD4\xDA\xCF\xC2\xD4\xD8 \xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC 45%";
    RECT first{35, 111, 90, 150};
    RECT second{35, 135, 90, 178};
    DrawTextA(dc, title, -1, &first, 0x2130);
    DrawTextA(dc, title, -1, &second, 0x2130);
    SelectObject(dc, old);
    DeleteObject(font);
}

void Paint(qel::Surface& frame, const qel::Surface& background) {
    HDC dc = qel::CreateSurfaceDC(&frame, POINT{0, 0}, RECT{0, 0, 500, 200});
    qel::BlendSurface(dc, 0, 50, background);
    PaintBar(frame, RECT{107, 122, 394, 138}, 45);
    PaintBar(frame, RECT{107, 146, 394, 161}, 80);
    PaintTitles(dc);
    DeleteDC(dc);
}
}  // namespace

int main() {
    qel::Surface frame;
    frame.Resize(500, 200);
    qel::Surface background = Background();
    Paint(frame, background);  // fonts and glyphs loaded once, as after the first paint
    std::vector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        auto start = std::chrono::steady_clock::now();
        Paint(frame, background);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    std::printf("paint 500x200 (background, 2 bars, 2 titles): median %.1f us, p90 %.1f us over %zu paints\n",
                samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.size());
    return 0;
}
