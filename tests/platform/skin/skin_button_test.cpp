// Skinned dialogs and buttons in a headless window tree, driven through the message loop by
// injected input: the strip's states as the frame shows them, its transparent colour, the
// plain face of a button whose image failed, the dialog's plain background, BN_CLICKED.
#include <gtest/gtest.h>

#include "afx/wnd.h"
#include "bmp_file_builder.h"
#include "win32/window_frame.h"
#include "skin/skin.h"
#include "support/message_pump.h"
#include "support/temp_dir.h"

namespace {
constexpr uint32_t kNormal = 0xFFC00000u, kHover = 0xFF00C000u, kPressed = 0xFF0000C0u, kDisabled = 0xFF606060u;
constexpr int kStateWidth = 60, kStateHeight = 30;
constexpr UINT kSkinnedId = 100, kPlainId = 101;

// A strip of four states, each a flat colour with a magenta 5 x 5 square at its top-left.
std::string StripBmp(int stateWidth = kStateWidth, int stateHeight = kStateHeight) {
    gditest::BmpSpec spec{stateWidth * 4, stateHeight, 24, false, {}, {}};
    const uint32_t colours[] = {kNormal, kHover, kPressed, kDisabled};
    for (int y = 0; y < stateHeight; ++y)
        for (int x = 0; x < stateWidth * 4; ++x) {
            bool key = x % stateWidth < 5 && y < 5;
            spec.pixels.push_back(key ? 0xFF00FFu : colours[x / stateWidth] & 0xFFFFFFu);
        }
    return gditest::BuildBmp(spec);
}

// 200 x 100 dialog units in 9-point "宋体" (6 x 12 base units): 300 x 150 pixels. The buttons
// are 40 x 20 units, 60 x 30 pixels, at (15, 15) and (90, 15).
const DLGITEMTEMPLATEEX kItems[] = {
    {0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 20, kSkinnedId, nullptr, DLG_CLASS_BUTTON, "", nullptr, 0},
    {0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 10, 40, 20, kPlainId, nullptr, DLG_CLASS_BUTTON, "OK", nullptr, 0},
};
const DLGTEMPLATEEX kTemplate = {1, 0xFFFF, 0, 0, WS_POPUP | DS_SETFONT, 0, 0, 200, 100, nullptr, nullptr, "",
                                 9, FW_NORMAL, 0, GB2312_CHARSET, qel::kSongFace, kItems, 2};

class SkinTestDialog : public CSkinDialogEx {
public:
    SkinTestDialog() : CSkinDialogEx(0, nullptr) {}
    CSkinButton m_btSkinned;
    CSkinButton m_btPlain;
    int m_nClicks{0};

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kSkinnedId, m_btSkinned);
        DDX_Control(pDX, kPlainId, m_btPlain);
    }
    void OnBnClickedSkinned() { ++m_nClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SkinTestDialog, CSkinDialogEx)
ON_BN_CLICKED(kSkinnedId, &ThisClass::OnBnClickedSkinned)
END_MESSAGE_MAP()

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        qeltest::WriteFileBytes(m_dir / "strip.bmp", StripBmp());
        ASSERT_TRUE(m_dialog.CreateIndirect(&kTemplate, nullptr));
        m_dialog.ShowWindow(SW_SHOW);
        // The dialog gives its first control the focus, which shows as hover; the tests start
        // from the normal state.
        m_dialog.m_btPlain.SetFocus();
    }
    void TearDown() override { m_dialog.DestroyWindow(); }

    uint32_t FramePixel(int x, int y) {
        qel::Surface frame = qel::CopyWindowFrame(m_dialog.m_hWnd);
        if (x >= frame.width || y >= frame.height) return 0;
        return frame.At(x, y);
    }
    ::testing::AssertionResult FrameShows(int x, int y, uint32_t pixel) {
        ::testing::AssertionResult shown = qeltest::PumpUntil([&] { return FramePixel(x, y) == pixel; });
        if (!shown) shown << "; at " << x << "," << y << " the frame shows " << std::hex << FramePixel(x, y)
                          << ", not " << pixel;
        return shown;
    }
    POINT ButtonPoint(int x, int y) { return qel::ScreenPointOf(m_dialog.m_btSkinned.m_hWnd, POINT{x, y}); }

    qeltest::TempDir m_dir;
    SkinTestDialog m_dialog;
};
}  // namespace

TEST_F(SkinButtonTest, StripStatesFollowTheButton) {
    ASSERT_TRUE(m_dialog.m_btSkinned.SetButtonImage((m_dir / "strip.bmp").c_str(), false));
    EXPECT_TRUE(FrameShows(15 + 30, 15 + 15, kNormal));
    // The transparent corner shows the dialog's plain background.
    EXPECT_EQ(FramePixel(16, 16), qel::SurfacePixel(CSkinDialog::kBackgroundColour));
    EXPECT_EQ(FramePixel(150, 120), qel::SurfacePixel(CSkinDialog::kBackgroundColour));

    ASSERT_TRUE(qel::InjectMouseMove(ButtonPoint(30, 15)));
    EXPECT_TRUE(FrameShows(45, 30, kHover));
    ASSERT_TRUE(qel::InjectMouseButton(ButtonPoint(30, 15), true));
    EXPECT_TRUE(FrameShows(45, 30, kPressed));
    ASSERT_TRUE(qel::InjectMouseButton(ButtonPoint(30, 15), false));
    EXPECT_TRUE(qeltest::PumpUntil([&] { return m_dialog.m_nClicks == 1; }));

    m_dialog.m_btSkinned.EnableWindow(FALSE);
    EXPECT_TRUE(FrameShows(45, 30, kDisabled));
}

TEST_F(SkinButtonTest, ButtonWithoutItsImageDrawsAPlainFace) {
    EXPECT_FALSE(m_dialog.m_btPlain.SetButtonImage((m_dir / "missing.bmp").c_str(), false));
    EXPECT_FALSE(m_dialog.m_btPlain.HasButtonImage());
    // Inside the frame, away from the text: the plain face colour.
    EXPECT_TRUE(FrameShows(92, 17, 0xFFF0F0F0u));
    EXPECT_EQ(FramePixel(90, 15), 0xFF0078D7u);  // it has the focus: the hover frame
    m_dialog.m_btSkinned.SetFocus();
    EXPECT_TRUE(FrameShows(90, 15, 0xFF707070u));

    // A strip that loaded, then a reload that fails: back to the plain face.
    ASSERT_TRUE(m_dialog.m_btSkinned.SetButtonImage((m_dir / "strip.bmp").c_str(), false));
    EXPECT_TRUE(FrameShows(45, 30, kHover));  // focused
    EXPECT_FALSE(m_dialog.m_btSkinned.SetButtonImage("skins//cancle//.bmp", false));
    EXPECT_TRUE(FrameShows(17, 17, 0xFFF0F0F0u));
}

TEST_F(SkinButtonTest, ResizeToImageTakesOneStateSize) {
    qeltest::WriteFileBytes(m_dir / "small.bmp", StripBmp(20, 12));
    ASSERT_TRUE(m_dialog.m_btPlain.SetButtonImage((m_dir / "small.bmp").c_str(), false));
    RECT rect{};
    m_dialog.m_btPlain.GetClientRect(&rect);
    EXPECT_EQ(rect.right, 60);  // unchanged: the template's 40 units
    ASSERT_TRUE(m_dialog.m_btPlain.SetButtonImage((m_dir / "small.bmp").c_str(), true));
    m_dialog.m_btPlain.GetClientRect(&rect);
    EXPECT_EQ(rect.right, 20);
    EXPECT_EQ(rect.bottom, 12);
}
