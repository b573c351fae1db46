// The module's resources as the framework's resource search finds them, and what the mission
// template makes: its window and its controls' places.
#include <gtest/gtest.h>

#include "afx/extension.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "win32/dialog_template.h"
#include "win32/resources.h"
#include "win32/version.h"
#include "win32/windows.h"

namespace {
// The mission template as the resource search finds it once the module is attached, or null.
const DLGTEMPLATEEX* FoundMissionTemplate(HINSTANCE* moduleOut = nullptr) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_DOWNLOAD_MISSION), RT_DIALOG);
    if (moduleOut) *moduleOut = module;
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCE(IDD_DOWNLOAD_MISSION), RT_DIALOG) : nullptr;
    return found ? static_cast<const DLGTEMPLATEEX*>(LockResource(LoadResource(module, found))) : nullptr;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

TEST(ModuleResources, TheChainFindsTheMissionTemplateAndTheVersionBlock) {
    ASSERT_TRUE(IsModuleRegistered());
    HINSTANCE module = nullptr;
    ASSERT_NE(FoundMissionTemplate(&module), nullptr);
    HRSRC version = FindResourceA(module, MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
    ASSERT_NE(version, nullptr);
    auto* block = static_cast<const VERSION_BLOCK*>(LockResource(LoadResource(module, version)));
    EXPECT_EQ(block->fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_STREQ(block->originalFilename, "qelTransfers.dll");
}

// The window that the template makes, before the mission's own initialisation hides the
// slots: hidden, centred, 497 x 200 client pixels in 9-point "宋体", its six controls in
// template order at their rectangles, the bars with a static edge, the first cancel button
// the only hidden control.
TEST(ModuleResources, TheMissionTemplateMakesItsWindowWithEveryControlInItsPlace) {
    ASSERT_TRUE(IsModuleRegistered());
    HINSTANCE module = nullptr;
    const DLGTEMPLATEEX* dialog = FoundMissionTemplate(&module);
    ASSERT_NE(dialog, nullptr);
    HWND window = CreateDialogIndirectParamA(module, dialog, nullptr, PlainDialogProc, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));

    RECT client, frame;
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    EXPECT_EQ(client.right, 497);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
    LOGFONTA font{};
    ASSERT_NE(GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, qel::kSongFace);
    EXPECT_EQ(font.lfHeight, -12);

    // Each origin and size is mapped on its own, rounded: 273 x 73 units at 6 x 12 pixels a
    // base unit are 410 x 110 pixels.
    struct ExpectedControl {
        int id;
        RECT rect;
    };
    const ExpectedControl expectedControls[] = {
        {IDC_CANCEL_1, {410, 110, 460, 131}}, {IDC_CANCEL_2, {410, 134, 458, 155}},
        {IDC_PROGRESS_2, {107, 135, 394, 149}}, {IDC_CLOSE, {410, 165, 491, 186}},
        {IDC_PROGRESS_1, {107, 113, 394, 128}}, {IDC_MIN, {464, 53, 485, 83}},
    };
    HWND control = GetWindow(window, GW_CHILD);
    for (const ExpectedControl& expected : expectedControls) {
        SCOPED_TRACE(expected.id);
        ASSERT_NE(control, nullptr) << "fewer controls than the template's";
        EXPECT_EQ(GetDlgCtrlID(control), expected.id);
        RECT actual = RectInParent(control);
        EXPECT_TRUE(EqualRect(&actual, &expected.rect))
            << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom;
        bool bar = expected.id == IDC_PROGRESS_1 || expected.id == IDC_PROGRESS_2;
        char cls[32] {};
        GetClassNameA(control, cls, sizeof cls);
        EXPECT_STREQ(cls, bar ? PROGRESS_CLASSA : "Button");
        EXPECT_EQ((GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0, bar);
        EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) == 0, expected.id == IDC_CANCEL_1);
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(control, nullptr) << "more controls than the template's";
    DestroyWindow(window);
}
}  // namespace
