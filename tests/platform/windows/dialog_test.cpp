// Dialogs from templates: dialog units, WM_INITDIALOG, the dialog manager's keys.
#include <gtest/gtest.h>

#include "recording_window.h"
#include "test_template.h"

using namespace qeltest;

namespace {

// Receives what the dialog procedure sees. Its address travels as the creation parameter, so it
// has to outlive the dialog.
struct DialogLog {
    int initCount{0};
    LPARAM initParam{0};
    std::vector<WPARAM> commands;
};

// Finds its log through the WM_INITDIALOG parameter and keeps the pointer in DWLP_USER, because
// later messages do not carry it. FALSE leaves a message to the dialog's default handling.
INT_PTR CALLBACK RecordingDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        auto* log = reinterpret_cast<DialogLog*>(lParam);
        ++log->initCount;
        log->initParam = lParam;
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        reinterpret_cast<DialogLog*>(GetWindowLongPtrA(hDlg, DWLP_USER))->commands.push_back(wParam);
        return TRUE;
    }
    return FALSE;
}

// GetWindowRect answers in screen coordinates. Mapping from nullptr, the screen, with a count of 2
// converts the rectangle as its two corner points.
RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = CreateDialogIndirectParamA(nullptr, &kTestTemplate, nullptr, RecordingDialogProc,
                                              reinterpret_cast<LPARAM>(&m_log));
        ASSERT_NE(m_dialog, nullptr);
    }
    // The dialog goes while m_log, which its procedure writes to, is still alive.
    void TearDown() override { DestroyWindow(m_dialog); }
    DialogLog m_log;
    HWND m_dialog{nullptr};
};

// 9-point 宋体 keeps its own base units, 6 x 12: x * 6 / 4 and y * 12 / 8 pixels.
TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThem) {
    RECT client;
    GetClientRect(m_dialog, &client);
    // 300 x 150 pixels are 200 x 100 dialog units: 200 * 6 / 4 and 100 * 12 / 8.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 150);
    RECT window;
    GetWindowRect(m_dialog, &window);
    // Centring is computed from the client size, which holds only while the window has no caption
    // or border that adds to it.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);  // DS_CENTER
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - 150) / 2);
    struct Case {
        int id;
        RECT expected;
    };
    // The button, for example, is 40 x 14 units at 10, 10: 10 becomes 15 both ways, the width 60
    // and the height 21, which gives 75 and 36 for the right and bottom edges.
    for (const Case& c : {Case{kButtonId, {15, 15, 75, 36}}, Case{kProgressId, {15, 60, 165, 75}},
                          Case{kHiddenId, {90, 15, 150, 36}}}) {
        HWND control = GetDlgItem(m_dialog, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        RECT r = RectInParent(control);
        EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.id << ": " << r.left << "," << r.top << "," << r.right << ","
                                                << r.bottom;
    }
    // 4 horizontal and 8 vertical units make exactly one base unit each, so the result is the base
    // units themselves, without rounding.
    RECT units{0, 0, 4, 8};
    MapDialogRect(m_dialog, &units);
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 12);
}

TEST_F(DialogTest, InitDialogRunsOnceWithItsParameterAndTheFontReachesTheControls) {
    EXPECT_EQ(m_log.initCount, 1);
    EXPECT_EQ(m_log.initParam, reinterpret_cast<LPARAM>(&m_log));
    EXPECT_FALSE(IsWindowVisible(m_dialog));  // no WS_VISIBLE in the template
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(m_dialog, kButtonId, WM_GETFONT, 0, 0)), font);
    // The dialog manager sets this focus because the procedure answered WM_INITDIALOG with TRUE.
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dialog, kButtonId));  // the first visible tab stop
    char cls[32];
    GetClassNameA(GetDlgItem(m_dialog, kProgressId), cls, sizeof cls);
    EXPECT_STREQ(cls, PROGRESS_CLASSA);
}

// A dialog without a framework object gets the dialog manager from the pump.
TEST_F(DialogTest, EnterAndEscapeBecomeOkAndCancel) {
    ShowWindow(m_dialog, SW_SHOW);
    // Moves the focus off the button: a focused push button would answer Enter with its own id
    // instead of IDOK.
    SetFocus(m_dialog);
    ASSERT_TRUE(qel::InjectKey(VK_RETURN));
    ASSERT_TRUE(qel::InjectKey(VK_ESCAPE));
    ASSERT_TRUE(PumpUntil([&] { return m_log.commands.size() == 2; }));
    EXPECT_EQ(m_log.commands[0], MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(m_log.commands[1], MAKEWPARAM(IDCANCEL, BN_CLICKED));

    m_log.commands.clear();
    // With a new default id set, Enter reports that id in place of IDOK.
    SendMessageA(m_dialog, DM_SETDEFID, kButtonId, 0);
    ASSERT_TRUE(qel::InjectKey(VK_RETURN));
    ASSERT_TRUE(PumpUntil([&] { return m_log.commands.size() == 1; }));
    EXPECT_EQ(m_log.commands[0], MAKEWPARAM(kButtonId, BN_CLICKED));
}

TEST_F(DialogTest, EndDialogHidesAModelessDialog) {
    ShowWindow(m_dialog, SW_SHOW);
    // EndDialog only hides a modeless dialog. The window lives on until TearDown destroys it.
    EXPECT_TRUE(EndDialog(m_dialog, IDCANCEL));
    EXPECT_TRUE(IsWindow(m_dialog));
    EXPECT_FALSE(IsWindowVisible(m_dialog));
}

TEST(DialogTemplate, ABrokenTemplateMakesNoDialog) {
    DLGTEMPLATEEX broken = kTestTemplate;
    broken.signature = 0;
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, &broken, nullptr, nullptr, 0), nullptr);
    DLGITEMTEMPLATEEX unknown[] = {{0, 0, WS_CHILD, 0, 0, 10, 10, 1, "NoSuchClass", 0, ""}};
    DLGTEMPLATEEX missing = kTestTemplate;
    // The rest of the template stays good, so the unregistered class of its single item is the one
    // reason for the failure.
    missing.items = unknown;
    missing.cDlgItems = 1;
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, &missing, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(9999), nullptr, nullptr, 0), nullptr);
}

TEST(MessageBox, HeadlessPrintsTheTextAndAnswersOk) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The text goes in as double-byte ANSI characters and has to come out converted, since the
    // search below uses this source file's encoding.
    int answer = MessageBoxA(nullptr, "\xCF\xC2\xD4\xD8", "Qel", MB_OKCANCEL);
    std::string printed = testing::internal::GetCapturedStderr();
    std::string results = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(printed.find("下载"), std::string::npos) << printed;
    EXPECT_EQ(results, "") << "a message is no result: it belongs on standard error";
    // A yes/no box has no OK button, so the automatic answer is IDYES. The null caption has to be
    // accepted as well.
    EXPECT_EQ(MessageBoxA(nullptr, "?", nullptr, MB_YESNO), IDYES);
}

}  // namespace
