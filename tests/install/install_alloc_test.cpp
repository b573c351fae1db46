// An allocation failure during an installation, made on demand (failing_allocation.h).
#include "failing_allocation.h"
#include "install_fixture.h"
#include "install/InstallTexts.h"
#include "package/PackageObject.h"

namespace qeltest {
namespace {
// The extraction layer allocates its package object when it opens the package.
TEST_F(InstallTest, AnExceptionLeavingTheGameInstallationFailsIt) {
    tagDownLoadRequest request = Request(17);
    std::string package = Package("game.zip", {FileEntry("a.txt", "a"), FileEntry("b.txt", "b")});
    FailNextAllocationOf(sizeof(CPackage));
    Conclude(request, 3, package);
    EXPECT_FALSE(AllocationFailureArmed()) << "the extraction's allocation was not reached";
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 17", std::string("notice ") + kInstallErrorText, "report 4"}));
    EXPECT_TRUE(m_lobby.TakeFinishMessages().empty());
}
}  // namespace
}  // namespace qeltest
