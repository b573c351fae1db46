// The framework's window classes through the message loop: CDialog's keys and commands,
// message maps, control binding, self-painting buttons, the thread's pump.
#include <gtest/gtest.h>

#include "win32/window_frame.h"
#include "recording_window.h"
#include "test_template.h"

using namespace qeltest;

namespace {

constexpr UINT WM_TEST_MARK = WM_APP + 7;

// Keys are handled in the order they were injected: the pump's mark behind them says they are done.
::testing::AssertionResult InjectKeysAndPump(std::initializer_list<UINT> keys) {
    for (UINT key : keys)
        if (!qel::InjectKey(key)) return ::testing::AssertionFailure() << "key " << key << " was not injected";
    return PumpPastMark();
}

// Counts OnOK calls and posted marks but keeps CDialog's behaviour, since OnOK passes on to the
// base, which hides the dialog.
class CPlainDialog : public CDialog {
public:
    CPlainDialog() : CDialog(kTemplateId) {}
    int m_okCount{0};
    int m_marks{0};

protected:
    void OnOK() override {
        ++m_okCount;
        CDialog::OnOK();
    }
    LRESULT OnMark(WPARAM, LPARAM) {
        ++m_marks;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Messages without an entry here go on to CDialog's map.
BEGIN_MESSAGE_MAP(CPlainDialog, CDialog)
    ON_MESSAGE(WM_TEST_MARK, &CPlainDialog::OnMark)
END_MESSAGE_MAP()

// Swallows Escape before the dialog manager sees it and does nothing on OK.
class CSwallowingDialog : public CPlainDialog {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // TRUE tells the pump that the message is finished, so it is neither translated nor
        // dispatched. Other keys, Enter among them, take the usual way.
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
        return CPlainDialog::PreTranslateMessage(pMsg);
    }

protected:
    void OnOK() override { ++m_okCount; }
};

// Fills itself with solid red, so a single pixel shows whether WM_PAINT reached this class's map
// or the built-in button's painting.
class CPaintButton : public CButton {
public:
    int m_paints{0};

protected:
    afx_msg void OnPaint() {
        // The constructor calls BeginPaint, which validates the update region. Without it WM_PAINT
        // would keep coming back.
        CPaintDC dc(this);
        ++m_paints;
        CRect rect;
        GetClientRect(rect);
        dc.FillSolidRect(rect, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintButton, CButton)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CBoundDialog : public CDialog {
public:
    CBoundDialog() : CDialog(kTemplateId) {}
    CPaintButton m_btGo;
    CProgressCtrl m_progress;
    int m_clicks{0};
    std::vector<UINT_PTR> m_ticks;

protected:
    // DDX_Control subclasses the template's controls, so from then on their messages pass through
    // m_btGo and m_progress.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kButtonId, m_btGo);
        DDX_Control(pDX, kProgressId, m_progress);
    }
    BOOL OnInitDialog() override {
        // The base call runs DoDataExchange, so the control members have no window before it
        // returns.
        CDialog::OnInitDialog();
        // Timer 10 fires every 20 ms. With no callback given it arrives as WM_TIMER and reaches
        // OnTimer through the message map.
        SetTimer(10, 20, nullptr);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        CDialog::OnTimer(nIDEvent);
        m_ticks.push_back(nIDEvent);
    }
    afx_msg void OnBnClickedGo() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoundDialog, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(kButtonId, &CBoundDialog::OnBnClickedGo)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTemplate(); }
};

TEST_F(FrameworkTest, APlainDialogHidesOnEscapeAndTakesEnterAsOk) {
    CPlainDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId, nullptr));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(InjectKeysAndPump({VK_ESCAPE}));
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));  // hidden, not destroyed

    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(InjectKeysAndPump({VK_RETURN}));
    EXPECT_EQ(dialog.m_okCount, 1);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(FrameworkTest, ADialogThatSwallowsEscapeAndIgnoresOkStaysShown) {
    CSwallowingDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId, nullptr));
    dialog.ShowWindow(SW_SHOW);
    // Escape goes first: had it not been swallowed, the dialog would be hidden by the time
    // visibility is checked. Enter behind it shows that keys still reach the dialog.
    ASSERT_TRUE(InjectKeysAndPump({VK_ESCAPE, VK_RETURN}));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.m_okCount, 1);  // Enter reached OnOK, which does nothing
}

TEST_F(FrameworkTest, BoundControlsClicksAndTimersGoThroughTheMessageMap) {
    CBoundDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_btGo.m_hWnd, ::GetDlgItem(dialog.m_hWnd, kButtonId));
    // The bound member itself comes back, not a temporary wrapper, because binding put it into the
    // permanent handle map.
    EXPECT_EQ(dialog.GetDlgItem(kProgressId), &dialog.m_progress);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    dialog.ShowWindow(SW_SHOW);

    // Injected input takes screen coordinates, so the point inside the button is converted first.
    ASSERT_TRUE(qel::InjectClick(qel::ScreenPointOf(dialog.m_btGo.m_hWnd, POINT{4, 4})));
    ASSERT_TRUE(PumpUntil([&] { return dialog.m_clicks == 1; }));

    // WM_PAINT is delivered only when nothing is posted, so pumping through three ticks also gives
    // the button time to paint.
    ASSERT_TRUE(PumpUntil([&] { return dialog.m_ticks.size() >= 3; }));
    EXPECT_GE(dialog.m_btGo.m_paints, 1);  // the derived class painted the button itself
    RECT button;
    ::GetWindowRect(dialog.m_btGo.m_hWnd, &button);
    RECT window;
    dialog.GetWindowRect(&window);
    qel::Surface frame = qel::CopyWindowFrame(dialog.m_hWnd);
    ASSERT_EQ(frame.width, window.right - window.left);
    ASSERT_EQ(frame.height, window.bottom - window.top);
    // The frame begins at the window's top left corner, so the button's screen position is reduced
    // by the window's. The 3 pixels lead inside the button.
    EXPECT_EQ(frame.At(button.left - window.left + 3, button.top - window.top + 3), qel::SurfacePixel(RGB(255, 0, 0)));
    EXPECT_EQ(dialog.m_ticks.front(), 10u);
    dialog.KillTimer(10);
    // Taken after KillTimer. The 80 ms that follow hold four 20 ms intervals, in which a live
    // timer would raise the count.
    size_t ticks = dialog.m_ticks.size();
    PumpFor(std::chrono::milliseconds(80));  // several intervals
    EXPECT_EQ(dialog.m_ticks.size(), ticks);
}

TEST_F(FrameworkTest, DestroyingTheWindowDetachesItsObjects) {
    CBoundDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId, nullptr));
    // Saved first, because destroying the dialog clears m_btGo.m_hWnd and the handle map could no
    // longer be asked about it.
    HWND button = dialog.m_btGo.m_hWnd;
    ::DestroyWindow(dialog.m_hWnd);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_btGo.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
}

TEST_F(FrameworkTest, AMissingTemplateFailsCreation) {
    CDialog dialog;
    EXPECT_FALSE(dialog.Create(4999, nullptr));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(FrameworkTest, TheThreadObjectPumpsUntilQuitWithItsMainWindow) {
    CWinThread thread;
    // Constructing the CWinThread is enough to make it the current thread's object.
    ASSERT_EQ(AfxGetThread(), &thread);
    CPlainDialog dialog;
    ASSERT_TRUE(dialog.Create(kTemplateId, nullptr));
    thread.m_pMainWnd = &dialog;
    EXPECT_EQ(AfxGetMainWnd(), &dialog);
    dialog.PostMessage(WM_TEST_MARK);
    // Quit is delivered after posted messages, so Run still dispatches the mark before it. The 7
    // comes back as Run's result.
    PostQuitMessage(7);
    EXPECT_EQ(thread.Run(), 7);
    EXPECT_EQ(dialog.m_marks, 1);
}

}  // namespace
