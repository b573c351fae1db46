// Loads the module the way a lobby does: dlopen from another directory, no library path, the
// factory found by its plain name, every call made through the interface's vtable.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "service/IDownLoadService.h"

namespace {
class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(getenv("LD_LIBRARY_PATH") == nullptr || *getenv("LD_LIBRARY_PATH") == 0, true)
            << "the module must load without a library path";
        ASSERT_EQ(chdir("/"), 0);
        m_handle = dlopen(QEL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_factory = reinterpret_cast<PFN_CreateDownLoadServiceQel>(dlsym(m_handle, "CreateDownLoadServiceQel"));
        ASSERT_NE(m_factory, nullptr);
    }
    void TearDown() override {
        if (m_handle) {
            EXPECT_EQ(dlclose(m_handle), 0);
        }
    }
    void* m_handle{nullptr};
    PFN_CreateDownLoadServiceQel m_factory{nullptr};
};

TEST_F(LoadedModule, ExportsOnlyTheFactory) {
    EXPECT_EQ(dlsym(m_handle, "_ZN16CDownLoadServiceC1Ev"), nullptr);
    EXPECT_EQ(dlsym(m_handle, "_Z19IsModuleRegisteredv"), nullptr);
}

TEST_F(LoadedModule, FactoryAndServiceThroughTheVtable) {
    EXPECT_EQ(m_factory(IID_IDownLoadService, INTERFACE_VERSION(1, 3, 2, 0)), nullptr);
    EXPECT_EQ(m_factory(IID_IDownLoadServiceSink, 0x01010100), nullptr);

    auto* service = static_cast<IDownLoadService*>(m_factory(IID_IDownLoadService, INTERFACE_VERSION(1, 3, 1, 9)));
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->IsValid());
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
}  // namespace
