/*
 * Calls the module's factory, attach and detach functions directly and checks which identifiers
 * and versions yield an object, and how a service without a window answers. Objects come from the
 * factory as plain pointers and go back through Release, called by the test or by the fixture's
 * TearDown. The factory makes nothing while the module is unregistered, so a test that detaches
 * the module has to attach it again for the tests after it.
 */
#include <gtest/gtest.h>

#include "service/DownLoadService.h"
#include "interface/IDownLoadService.h"
#include "service/ModuleEntry.h"
#include "win32/modules.h"

namespace {
struct QueryCase {
    const GUID* iid;
    DWORD version;
    bool answered;
};

TEST(Factory, AnswersOnlyKnownIdentifiersAtAcceptedVersions) {
    const QueryCase cases[] = {
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 3, 1, 0), true},
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 3, 1, 255), true},
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 3, 0, 7), true},
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 3, 2, 0), false},
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 2, 1, 0), false},
        {&IID_IDownLoadService, INTERFACE_VERSION(1, 4, 1, 0), false},
        {&IID_IDownLoadService, INTERFACE_VERSION(2, 3, 1, 0), false},
        {&IID_IDownLoadService, INTERFACE_VERSION(0x81, 3, 1, 0), false},
        {&IID_IUnknownEx, 0x01010100, true},
        {&IID_IUnknownEx, INTERFACE_VERSION(1, 1, 0, 0), true},
        {&IID_IUnknownEx, INTERFACE_VERSION(1, 1, 2, 0), false},
        {&IID_IUnknownEx, INTERFACE_VERSION(1, 3, 1, 0), false},
        {&IID_IDownLoadServiceSink, 0x01010100, false},
    };
    for (const QueryCase& c : cases) {
        void* p = CreateDownLoadServiceQel(*c.iid, c.version);
        EXPECT_EQ(p != nullptr, c.answered) << std::hex << c.iid->Data1 << " " << c.version;
        // Whichever identifier was asked for, the object can be released through the base
        // interface.
        if (p) static_cast<IUnknownEx*>(p)->Release();
    }
}

// A refused identifier leaves no object behind: the leak checker of the sanitizer build sees
// every one of these calls.
TEST(Factory, RefusesEveryIdentifierOneByteOff) {
    for (const GUID* known : {&IID_IDownLoadService, &IID_IUnknownEx}) {
        for (size_t i = 0; i < sizeof(GUID); ++i) {
            GUID changed = *known;
            // Flips the lowest bit of one byte at a time, so a comparison that skips even one byte
            // of the identifier fails. The version passed is the one of the unchanged identifier,
            // which leaves the identifier as the reason for the refusal.
            reinterpret_cast<uint8_t*>(&changed)[i] ^= 0x01;
            EXPECT_EQ(CreateDownLoadServiceQel(changed, known == &IID_IUnknownEx ? VER_IUnknownEx : VER_IDownLoadService), nullptr)
                << "byte " << i;
        }
    }
}

TEST(Factory, EachCallMakesADistinctObject) {
    void* a = CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService);
    void* b = CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both objects are still alive here, so equal addresses would mean a shared one.
    EXPECT_NE(a, b);
    auto* service = static_cast<IDownLoadService*>(a);
    EXPECT_EQ(service->QueryInterface(IID_IUnknownEx, VER_IUnknownEx), a);
    EXPECT_EQ(service->QueryInterface(IID_IDownLoadService, VER_IDownLoadService), a);
    EXPECT_TRUE(service->Release());
    EXPECT_TRUE(static_cast<IDownLoadService*>(b)->Release());
}

TEST(Factory, AnUnregisteredModuleMakesNothing) {
    HMODULE self = nullptr;
    // Finds the module by an address inside it, not by name. The handle is needed to attach again
    // below.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&IsModuleRegistered), &self));
    ASSERT_TRUE(IsModuleRegistered());
    OnModuleProcessDetach();
    // The address of a local variable is no module's handle. The attach must fail and leave the
    // module unregistered, as the next factory call shows.
    int notAModule = 0;
    EXPECT_FALSE(OnModuleProcessAttach(reinterpret_cast<HMODULE>(&notAModule)));
    EXPECT_EQ(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService), nullptr);
    ASSERT_TRUE(OnModuleProcessAttach(self));
    void* p = CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService);
    ASSERT_NE(p, nullptr);
    static_cast<IDownLoadService*>(p)->Release();
}

// A lobby sink that answers the sink identifier at the asked version, and counts any call.
class LobbySink : public IDownLoadServiceSink {
public:
    explicit LobbySink(bool answers) : m_answers(answers) {}
    // The comma operator counts the call and then returns true.
    bool IsValid() override { return ++m_otherCalls, true; }
    bool Release() override { return ++m_otherCalls, true; }
    void* QueryInterface(const IID& iid, DWORD version) override {
        ++m_queries;
        if (m_answers && IsEqualInterfaceId(iid, IID_IDownLoadServiceSink) && version == 0x01010100)
            return static_cast<IDownLoadServiceSink*>(this);
        return nullptr;
    }
    // Queries are counted apart from the other calls, because the service is expected to make the
    // first kind only.
    int m_queries{0};
    int m_otherCalls{0};

private:
    bool m_answers;
};

// One service for each test. A test that releases it early sets m_service to null, so that
// TearDown does not release it again.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
        ASSERT_NE(m_service, nullptr);
    }
    void TearDown() override {
        if (m_service) {
            EXPECT_TRUE(m_service->Release());
        }
    }
    IDownLoadService* m_service{nullptr};
};

TEST_F(ServiceTest, SinkIsStoredAndNeverCalled) {
    LobbySink answering(true), refusing(false);
    EXPECT_FALSE(m_service->SetDownLoadServiceSink(nullptr));
    EXPECT_TRUE(m_service->SetDownLoadServiceSink(&answering));
    EXPECT_FALSE(m_service->SetDownLoadServiceSink(&refusing));
    EXPECT_TRUE(m_service->SetDownLoadServiceSink(&answering));
    tagDownLoadRequest* none = nullptr;
    m_service->AddDownLoadRequest(7, none);
    m_service->ReloadSkin();
    // Released here and not in TearDown, so that a call made while the service goes away is
    // counted too, with both sinks still alive.
    m_service->Release();
    m_service = nullptr;
    // One query for each of the two times this sink was set.
    EXPECT_EQ(answering.m_queries, 2);
    EXPECT_EQ(answering.m_otherCalls, 0);
    EXPECT_EQ(refusing.m_otherCalls, 0);
}

TEST_F(ServiceTest, BoundaryOperationsWithoutAWindow) {
    EXPECT_TRUE(m_service->IsValid());
    EXPECT_EQ(m_service->GetDownLoadMissionCount(), 0);
    EXPECT_EQ(m_service->AddDownLoadRequest(1, nullptr), 0);
    EXPECT_TRUE(m_service->ReloadSkin());
    EXPECT_EQ(m_service->GetDownLoadMissionCount(), 0);
}
}  // namespace
