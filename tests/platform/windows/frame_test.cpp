// What reaches a top-level window's frame: controls painting into it at their offsets, the
// saved PNG with the window region as its mask, CJK text in a 宋体 font.
#include <gtest/gtest.h>

#include "win32/window_frame.h"
#include "recording_window.h"
#include "support/temp_dir.h"

using namespace qeltest;

namespace {

constexpr COLORREF kBack = RGB(141, 208, 255);
constexpr COLORREF kBar = RGB(196, 255, 210);

qel::Surface SavedFrame(HWND hwnd, const qeltest::TempDir& dir) {
    std::string path = dir / "frame.png";
    EXPECT_TRUE(qel::SaveWindowFrame(hwnd, path.c_str()));
    qel::Surface frame;
    EXPECT_TRUE(qel::LoadSurfacePng(path.c_str(), frame));
    return frame;
}

TEST(Frame, ProgressBarColoursReadBackFromTheSavedFrame) {
    TempDir dir;
    HWND parent = MakeRecordingWindow(10, 10, 300, 100);
    HWND bar = CreateWindowExA(WS_EX_STATICEDGE, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 20, 30, 202,
                               12, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    SendMessageA(bar, CCM_SETBKCOLOR, 0, kBack);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, kBar);
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 25, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 25);
    UpdateWindow(parent);
    qel::Surface frame = SavedFrame(parent, dir);
    ASSERT_EQ(frame.width, 300);
    // Inside the edge the bar is 200 pixels wide: a quarter of it is filled.
    EXPECT_EQ(frame.At(21 + 10, 36), qel::SurfacePixel(kBar));
    EXPECT_EQ(frame.At(21 + 49, 36), qel::SurfacePixel(kBar));
    EXPECT_EQ(frame.At(21 + 50, 36), qel::SurfacePixel(kBack));
    EXPECT_EQ(frame.At(21 + 199, 36), qel::SurfacePixel(kBack));
    EXPECT_EQ(frame.At(20, 30), qel::SurfacePixel(GetSysColor(COLOR_3DSHADOW)));   // the static edge
    EXPECT_EQ(frame.At(221, 41), qel::SurfacePixel(GetSysColor(COLOR_3DHILIGHT)));
    EXPECT_EQ(frame.At(5, 5), qel::SurfacePixel(GetSysColor(COLOR_BTNFACE)));      // the parent's background

    // Values outside the range are clamped, and a new position reaches the frame at the next paint.
    SendMessageA(bar, PBM_SETPOS, 150, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
    UpdateWindow(parent);
    frame = qel::CopyWindowFrame(parent);
    ASSERT_EQ(frame.width, 300);
    EXPECT_EQ(frame.At(21 + 199, 36), qel::SurfacePixel(kBar));
    DestroyWindow(parent);
}

TEST(Frame, PixelsOutsideTheWindowRegionAreSavedTransparent) {
    TempDir dir;
    HWND window = MakeRecordingWindow(0, 0, 120, 80);
    SetWindowRgn(window, CreateRectRgn(0, 20, 120, 72), TRUE);
    UpdateWindow(window);
    qel::Surface frame = SavedFrame(window, dir);
    ASSERT_EQ(frame.width, 120);
    ASSERT_EQ(frame.height, 80);
    EXPECT_EQ(frame.At(10, 10) >> 24, 0u);
    EXPECT_EQ(frame.At(10, 30), qel::SurfacePixel(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(frame.At(10, 75) >> 24, 0u);
    DestroyWindow(window);
}

// The title rectangle of the mission window: 55 pixels wide, single line, not clipped.
LRESULT CALLBACK TitleProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcA(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hWnd, &ps);
    RECT all{0, 0, 400, 200};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(hdc, &all, white);
    DeleteObject(white);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                             DRAFT_QUALITY, VARIABLE_PITCH, qel::kSongFace);
    HGDIOBJ old = SelectObject(hdc, font);
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_LEFT);
    const char* title = "\xCF\xC2\xD4\xD8\xD6\xD0\xB9\xFA\xCF\xF3\xC6\xE5\xD3\xCE\xCF\xB7";  // 下载中国象棋游戏
    RECT rect{35, 111, 90, 150};
    DrawTextA(hdc, title, static_cast<int>(strlen(title)), &rect,
              DT_SINGLELINE | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL);
    SelectObject(hdc, old);
    DeleteObject(font);
    EndPaint(hWnd, &ps);
    return 0;
}

TEST(Frame, CjkTitleRunsPastItsRectangleOnOneLine) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = TitleProc;
    cls.lpszClassName = "QelTestTitle";
    RegisterClassA(&cls);
    HWND window = CreateWindowExA(0, "QelTestTitle", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    UpdateWindow(window);
    qel::Surface frame = qel::CopyWindowFrame(window);
    ASSERT_EQ(frame.width, 400);
    ASSERT_EQ(frame.height, 200);
    auto darkIn = [&frame](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) dark += (frame.At(x, y) & 0xFFu) < 0x80u;
        }
        return dark;
    };
    EXPECT_GT(darkIn(35, 111, 90, 126), 20);    // inside the rectangle
    EXPECT_GT(darkIn(90, 111, 200, 126), 20);   // on past its right edge: eight characters of 12 pixels
    EXPECT_EQ(darkIn(0, 126, 400, 200), 0);     // and never wrapped onto a second line
    EXPECT_EQ(darkIn(0, 0, 35, 200), 0);
    DestroyWindow(window);
}

}  // namespace
