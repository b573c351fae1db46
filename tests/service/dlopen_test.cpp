// Loads the module the way a lobby does: dlopen from another directory, no library path, the
// factory found by its plain name, every call made through the interface's vtable.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "interface/IDownLoadService.h"
#include "support/tasks.h"
#include "support/temp_dir.h"
#include "support/http_server.h"
#include "support/wait.h"

namespace {
// Each test gets its own load of the module and its factory. TearDown closes the handle, so a test
// that unloads the module itself must set m_handle to null.
class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable and an empty one both count as no library path.
        ASSERT_EQ(getenv("LD_LIBRARY_PATH") == nullptr || *getenv("LD_LIBRARY_PATH") == 0, true)
            << "the module must load without a library path";
        // Taken before the chdir, because TearDown goes back to it.
        m_previous = std::filesystem::current_path();
        ASSERT_EQ(chdir("/"), 0);
        // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL
        // keeps the module's symbols out of the global scope, so the tests reach them only through
        // this handle.
        m_handle = dlopen(QEL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_factory = reinterpret_cast<PFN_CreateDownLoadServiceQel>(dlsym(m_handle, "CreateDownLoadServiceQel"));
        ASSERT_NE(m_factory, nullptr);
    }
    void TearDown() override {
        if (m_handle) {
            EXPECT_EQ(dlclose(m_handle), 0);
        }
        std::filesystem::current_path(m_previous);
    }
    std::filesystem::path m_previous;
    void* m_handle{nullptr};
    PFN_CreateDownLoadServiceQel m_factory{nullptr};
};

TEST_F(LoadedModule, ExportsOnlyTheFactory) {
    // These are the mangled names of CDownLoadService's constructor and of IsModuleRegistered(),
    // which must stay internal to the module.
    EXPECT_EQ(dlsym(m_handle, "_ZN16CDownLoadServiceC1Ev"), nullptr);
    EXPECT_EQ(dlsym(m_handle, "_Z19IsModuleRegisteredv"), nullptr);
}

TEST_F(LoadedModule, FactoryAndServiceThroughTheVtable) {
    EXPECT_EQ(m_factory(IID_IDownLoadService, INTERFACE_VERSION(1, 3, 2, 0)), nullptr);
    EXPECT_EQ(m_factory(IID_IDownLoadServiceSink, 0x01010100), nullptr);

    // The last version part does not have to match: 9 is taken here, while a third part of 2 was
    // refused above.
    auto* service = static_cast<IDownLoadService*>(m_factory(IID_IDownLoadService, INTERFACE_VERSION(1, 3, 1, 9)));
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->IsValid());
    // The base identifier gives the same address, not a second object.
    EXPECT_EQ(service->QueryInterface(IID_IUnknownEx, 0x01010100), service);
    EXPECT_EQ(service->QueryInterface(IID_IUnknownEx, INTERFACE_VERSION(1, 1, 2, 0)), nullptr);
    EXPECT_EQ(service->GetDownLoadMissionCount(), 0);
    EXPECT_FALSE(service->SetDownLoadServiceSink(nullptr));
    EXPECT_EQ(service->AddDownLoadRequest(0, nullptr), 0);
    EXPECT_TRUE(service->ReloadSkin());
    EXPECT_TRUE(service->Release());

    auto* unknown = static_cast<IUnknownEx*>(m_factory(IID_IUnknownEx, 0x01010100));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->Release());
}
// Unloading the module while a transfer runs stops it first: its thread is gone and its
// temporary file removed once dlclose returns.
TEST_F(LoadedModule, UnloadingStopsARunningTransfer) {
    qeltest::HttpServer server;
    qeltest::HttpReply reply = qeltest::HttpReply::Generated(1 << 20);
    // The held reply keeps the transfer unfinished, so it is still running when the module is
    // unloaded.
    reply.stallAfter = 8192;
    server.Serve("/game.zip", reply);
    qeltest::TempDir dir;
    // Counted once the server exists, so that threads it already has belong to the baseline.
    int threadsBefore = qeltest::SteadyThreadCount();

    auto* service = static_cast<IDownLoadService*>(m_factory(IID_IDownLoadService, VER_IDownLoadService));
    ASSERT_NE(service, nullptr);
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szSavePath, dir.path().c_str());
    std::strcpy(request.szDownLoadUrl, server.Url("/game.zip").c_str());
    request.wKindID = 3;
    service->AddDownLoadRequest(0, &request);
    std::filesystem::path temporary = dir.path() / "game.zip.DTM";
    ASSERT_TRUE(qeltest::WaitUntil([&] { return std::filesystem::exists(temporary); }));
    // The service's code lies in the module, so it has to be released before dlclose.
    service->Release();

    ASSERT_EQ(dlclose(m_handle), 0);
    m_handle = nullptr;
    // RTLD_NOLOAD loads nothing and gives a handle only for a module that is still resident, so
    // null proves that it was unloaded.
    EXPECT_EQ(dlopen(QEL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(qeltest::ThreadCountSettledTo(threadsBefore), threadsBefore);
    // Let go only after the checks, so that the transfer cannot have ended because the server
    // finished its reply.
    server.ReleaseStalls();
}
}  // namespace
