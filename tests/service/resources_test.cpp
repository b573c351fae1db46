#include <gtest/gtest.h>

#include "afx/extension.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "win32/dialog_template.h"
#include "win32/resources.h"
#include "win32/version.h"

namespace {
// Once the module is attached, the framework's resource search finds its dialog template.
TEST(ModuleResources, TheChainFindsTheMissionTemplate) {
    ASSERT_TRUE(IsModuleRegistered());
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_DOWNLOAD_MISSION), RT_DIALOG);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(IDD_DOWNLOAD_MISSION), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto* dialog = static_cast<const DLGTEMPLATEEX*>(LockResource(LoadResource(module, found)));
    EXPECT_EQ(dialog->style, 0x86880840u);
    EXPECT_EQ(dialog->cx, 331);
    EXPECT_EQ(dialog->cy, 133);
    EXPECT_EQ(dialog->pointsize, 9);
    EXPECT_STREQ(dialog->typeface, "\xCB\xCE\xCC\xE5");
    ASSERT_EQ(dialog->cDlgItems, 6);
    const DWORD ids[] = {IDC_CANCEL_1, IDC_CANCEL_2, IDC_PROGRESS_2, IDC_CLOSE, IDC_PROGRESS_1, IDC_MIN};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dialog->items[i].id, ids[i]);
    EXPECT_EQ(dialog->items[2].exStyle, 0x20000u);
    EXPECT_STREQ(dialog->items[4].windowClass, "msctls_progress32");

    HRSRC version = FindResourceA(module, MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
    ASSERT_NE(version, nullptr);
    auto* block = static_cast<const VERSION_BLOCK*>(LockResource(LoadResource(module, version)));
    EXPECT_EQ(block->fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_STREQ(block->originalFilename, "qelTransfers.dll");
}
}  // namespace
