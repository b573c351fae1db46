// An allocation failure during an installation: the failed allocation is made
// to raise by a replaced operator new, armed for one size on the test's own thread.
#include <cstdlib>
#include <filesystem>
#include <new>

#include "install_fixture.h"
#include "install/InstallTexts.h"
#include "package/PackageObject.h"

namespace {
thread_local size_t t_failingSize = 0;

void* Allocate(size_t size) {
    if (size != 0 && size == t_failingSize) {
        t_failingSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The replacements pair malloc with free; GCC takes the free inside operator delete for a
// mismatch with the operator new it sees inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qeltest {
namespace {
// The next allocation of this many bytes on this thread raises std::bad_alloc.
void FailNextAllocationOf(size_t size) { t_failingSize = size; }

// The extraction layer allocates its package object when it opens the package.
TEST_F(InstallTest, AnExceptionLeavingTheGameInstallationFailsIt) {
    tagDownLoadRequest request = Request(17);
    std::string package = Package("game.zip", {FileEntry("a.txt", "a"), FileEntry("b.txt", "b")});
    FailNextAllocationOf(sizeof(CPackage));
    Conclude(request, 3, package);
    EXPECT_EQ(t_failingSize, 0u) << "the extraction's allocation was not reached";
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 17", std::string("notice ") + kInstallErrorText, "report 4"}));
    EXPECT_TRUE(m_lobby.TakeFinishMessages().empty());
}
}  // namespace
}  // namespace qeltest
