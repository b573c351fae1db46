/*
 * Checks the lookup of resources through extension modules, and the address check that goes with
 * them. A table registered for a module stays invisible to AfxFindResourceHandle until a
 * CDynLinkLibrary links the module into the chain, or until the module is made the current
 * resource handle.
 */
#include <gtest/gtest.h>

#include "afx/extension.h"
#include "afx/object.h"
#include "win32/modules.h"
#include "win32/resources.h"

namespace {
const char kTemplateData[] = "template";
// The size counts the terminating zero, so the loaded bytes can be compared as a C string.
const RESOURCE_ENTRY kResources[] = {{RT_DIALOG, MAKEINTRESOURCE(10000), 2052, kTemplateData, sizeof(kTemplateData)}};

TEST(ExtensionModules, ChainFindsALibrarysResources) {
    HMODULE platform = GetModuleHandleA("qelplatform.dll");
    ASSERT_NE(platform, nullptr);
    qel::RegisterModuleResources(platform, kResources, 1);

    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10000), RT_DIALOG), nullptr);
    AFX_EXTENSION_MODULE state = {};
    ASSERT_TRUE(AfxInitExtensionModule(state, platform));
    // No pointer is kept: AfxTermExtensionModule below ends the module's part in the chain, and
    // the lookup after it finds nothing.
    new CDynLinkLibrary(state, FALSE);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10000), RT_DIALOG), platform);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10001), RT_DIALOG), nullptr);

    HRSRC found = FindResourceA(platform, MAKEINTRESOURCE(10000), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(platform, found))), "template");
    EXPECT_EQ(SizeofResource(platform, found), sizeof(kTemplateData));

    AfxTermExtensionModule(state, FALSE);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10000), RT_DIALOG), nullptr);
    // Made current, the module is found without the chain.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(platform);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10000), RT_DIALOG), platform);
    // The current handle outlives this test, so the previous one is put back before the table is
    // unregistered.
    AfxSetResourceHandle(previous);
    qel::UnregisterModuleResources(platform);
}

TEST(ExtensionModules, RefusesAnAddressThatIsNoModule) {
    AFX_EXTENSION_MODULE state = {};
    int notAModule = 0;
    EXPECT_FALSE(AfxInitExtensionModule(state, reinterpret_cast<HMODULE>(&notAModule)));
    EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
}

TEST(AfxIsValidAddress, ChecksMappingAndWriteAccess) {
    int onStack = 0;
    auto onHeap = std::make_unique<char[]>(64);
    static const char kReadOnly[] = "read-only data";
    EXPECT_TRUE(AfxIsValidAddress(&onStack, sizeof(onStack)));
    EXPECT_TRUE(AfxIsValidAddress(onHeap.get(), 64));
    EXPECT_FALSE(AfxIsValidAddress(nullptr, 1));
    EXPECT_TRUE(AfxIsValidAddress(kReadOnly, sizeof(kReadOnly), FALSE));
    EXPECT_FALSE(AfxIsValidAddress(kReadOnly, sizeof(kReadOnly), TRUE));
    // Address 16 lies in the first page, which is not mapped, so even a read-only check fails.
    EXPECT_FALSE(AfxIsValidAddress(reinterpret_cast<void*>(16), 4, FALSE));
}
}  // namespace
