/*
 * Checks that a library's Windows name, in either case and without its extension, and the address
 * of one of its functions lead to the same module handle, and that null names the main program.
 */
#include <gtest/gtest.h>

#include "win32/errors.h"
#include "win32/modules.h"

namespace {
TEST(Modules, FindsALoadedLibraryByItsWindowsName) {
    HMODULE platform = GetModuleHandleA("qelplatform.dll");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(GetModuleHandleA("QELPLATFORM.DLL"), platform);
    EXPECT_EQ(GetModuleHandleA("qelplatform"), platform);

    HMODULE fromAddress = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&GetModuleHandleA),
                                   &fromAddress));
    EXPECT_EQ(fromAddress, platform);

    char name[260];
    ASSERT_GT(GetModuleFileNameA(platform, name, sizeof(name)), 0u);
    EXPECT_NE(std::string(name).find("libqelplatform.so"), std::string::npos);
}

TEST(Modules, UnknownNamesAndTheMainProgram) {
    EXPECT_EQ(GetModuleHandleA("nosuchmodule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // A shortened name is no match: "qelplat.dll" begins like the loaded "qelplatform.dll" and
    // must still give null.
    EXPECT_EQ(GetModuleHandleA("qelplat.dll"), nullptr);
    HMODULE main = GetModuleHandleA(nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(GetModuleHandleA("platform_core_test.exe"), main);
}
}  // namespace
