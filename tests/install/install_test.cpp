// ConcludeDownLoad in the test process, through a window with a sink of the test's own: each
// row of its table that does not end the process, the game package branch, its failures, and
// the call at every tick of a busy slot.
#include <cstring>
#include <filesystem>
#include <set>

#include "install_fixture.h"
#include "install/InstallTexts.h"
#include "support/http_server.h"

namespace qeltest {
namespace {
namespace fs = std::filesystem;

struct Flags {
    BYTE cbUpdate;
    WORD wKindID;
    BYTE cbHoldOnFailure;
};

tagDownLoadRequest WithFlags(tagDownLoadRequest request, Flags flags) {
    request.cbUpdate = flags.cbUpdate;
    request.cbHoldOnFailure = flags.cbHoldOnFailure;
    return request;
}

// The names in a directory, not below it.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<ZipEntry> TenEntries() {
    std::vector<ZipEntry> entries;
    entries.push_back(DirectoryEntry("data/"));
    for (int i = 1; i < 10; ++i) entries.push_back(FileEntry("data/file" + std::to_string(i) + ".txt", "entry " + std::to_string(i)));
    return entries;
}

TEST_F(InstallTest, RowsThatLeaveTheSlotAsItIs) {
    tagDownLoadRequest request = AdmitHeld(7);
    const Flags flagSets[] = {{0, 7, 0}, {1, 7, 0}, {1, 0, 1}, {0, 7, 1}};
    for (int32_t status : {0, 1, 2, 5, -1}) {
        for (Flags flags : flagSets) Conclude(WithFlags(request, flags), status, m_dir->path() / "game.zip");
    }
    // Failed and held, whatever else the request says.
    for (Flags flags : {Flags{0, 7, 1}, Flags{1, 7, 1}, Flags{1, 0, 1}}) Conclude(WithFlags(request, flags), 4);
    EXPECT_TRUE(SlotBusy());
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_TRUE(m_sink.results.empty());
    EXPECT_TRUE(TakeFinishMessages().empty());
}

TEST_F(InstallTest, AFailedTransferThatIsNotHeldIsReleasedAndReportedWithFour) {
    for (BYTE cbUpdate : {0, 1}) {
        tagDownLoadRequest request = AdmitHeld(8);
        Conclude(WithFlags(request, {cbUpdate, 8, 0}), 4);
        EXPECT_FALSE(SlotBusy()) << int(cbUpdate);
        EXPECT_FALSE(IsWindowVisible(Window()));
        m_pMission->ShowWindow(SW_SHOW);
    }
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4, 4}));
    EXPECT_TRUE(TakeFinishMessages().empty());
}

TEST_F(InstallTest, AGamePackageOfTenEntriesIsInstalledInOrderAndAnnounced) {
    tagDownLoadRequest request = AdmitHeld(12);
    // Later entries of the same name replace earlier ones: the last of each name wins only
    // when the entries are extracted from 0 to 9.
    std::vector<ZipEntry> entries = TenEntries();
    for (int i = 0; i < 3; ++i) entries[7 + i] = FileEntry("data/order" + std::to_string(i % 2) + ".txt", std::to_string(7 + i));
    std::string package = Package("game.zip", entries);
    Conclude(WithFlags(request, {0, 12, 0}), 3, package);

    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(ReadFileBytes(m_installDir + "/data/file" + std::to_string(i) + ".txt"), "entry " + std::to_string(i));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/order0.txt"), "9");
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/order1.txt"), "8");
    EXPECT_FALSE(SlotBusy());
    EXPECT_EQ(TakeFinishMessages(), (std::vector<WPARAM>{12}));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));
    EXPECT_TRUE(fs::exists(package)) << "the package file stays where it is";
}

// A sink that raises after a whole installation ends the step: it is not told a second time.
TEST_F(InstallTest, ASinkThatRaisesAfterAnInstallationIsToldOnce) {
    tagDownLoadRequest request = AdmitHeld(21);
    m_sink.raises = true;
    Conclude(WithFlags(request, {0, 21, 0}), 3, Package("game.zip", TenEntries()));
    EXPECT_FALSE(SlotBusy());
    EXPECT_EQ(TakeFinishMessages(), (std::vector<WPARAM>{21}));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));
}

TEST_F(InstallTest, AKindIdOf65534ArrivesAsWParam0x0000FFFE) {
    tagDownLoadRequest request = AdmitHeld(65534);
    Conclude(WithFlags(request, {0, 65534, 1}), 3, Package("game.zip", TenEntries()));
    EXPECT_EQ(TakeFinishMessages(), (std::vector<WPARAM>{0x0000FFFE}));
}

// A read-only file among the entries (a DOS host's attribute) is installed again unchanged:
// the second installation finds it whole and succeeds.
TEST_F(InstallTest, ThePackageInstalledTwiceIsInstalledBothTimes) {
    std::vector<ZipEntry> entries = TenEntries();
    ZipEntry readOnly = FileEntry("data/readme.txt", "read me");
    readOnly.hostSystem = 0;
    readOnly.externalAttributes = 0x01;  // FILE_ATTRIBUTE_READONLY
    entries.push_back(readOnly);
    std::string package = Package("game.zip", entries);
    for (int round = 0; round < 2; ++round) {
        tagDownLoadRequest request = AdmitHeld(3);
        Conclude(WithFlags(request, {0, 3, 0}), 3, package);
        EXPECT_FALSE(SlotBusy()) << round;
        m_pMission->ShowWindow(SW_SHOW);
    }
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(TakeFinishMessages(), (std::vector<WPARAM>{3, 3}));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/file9.txt"), "entry 9");
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/readme.txt"), "read me");
    EXPECT_EQ(fs::status(m_installDir + "/data/readme.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Every way a game installation fails ends the same: the slot released, the installation
// error notice, result 4, no message to the lobby, and nothing at the file system's root.
TEST_F(InstallTest, AFailedGameInstallationIsReleasedWithTheNoticeAndFourAndNotAnnounced) {
    const std::string rootMarker = "qel-install-test-" + std::to_string(getpid()) + ".txt";
    std::string good = Package("good.zip", {FileEntry(rootMarker, "x")});
    std::string notZip = *m_dir / "not-a-zip.zip";
    WriteFileBytes(notZip, "this is plain text and no zip archive at all");
    // "a/../.." still names the install directory's parent once cleaned: it is refused.
    std::string escaping = Package("escaping.zip", {FileEntry("inside.txt", "in"), FileEntry("a/../..", "out")});
    struct Case {
        const char* what;
        std::string package;
        std::function<void()> registry;
    } cases[] = {
        {"not a zip", notZip, [] {}},
        {"missing package", *m_dir / "missing.zip", [] {}},
        {"an entry escaping", escaping, [] {}},
        {"no Path", good, [&] { fs::remove(RegistryFile()); }},
        {"empty Path", good, [&] { SetRegistryText(kGamePlaza, "Path", ""); }},
        {"Path too long for its buffer", good, [&] { SetRegistryText(kGamePlaza, "Path", std::string(300, 'p')); }},
        {"Path of 260 bytes without terminator", good, [&] { SetRegistryBytes(kGamePlaza, "Path", 3, std::string(260, 'p')); }},
    };
    std::set<std::string> outside = Listing(m_dir->path());
    for (const Case& c : cases) {
        SetRegistryText(kGamePlaza, "Path", m_installDir);
        c.registry();
        m_sink.results.clear();
        m_pMission->ShowWindow(SW_SHOW);
        tagDownLoadRequest request = AdmitHeld(21);
        Conclude(WithFlags(request, {0, 21, 0}), 3, c.package);
        EXPECT_FALSE(SlotBusy()) << c.what;
        EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4})) << c.what;
        EXPECT_STREQ(m_pMission->GetNotice(), kInstallErrorText) << c.what;
        EXPECT_TRUE(TakeFinishMessages().empty()) << c.what;
        EXPECT_FALSE(fs::exists("/" + rootMarker)) << c.what;
        EXPECT_EQ(Listing(m_dir->path()), outside) << c.what;
    }
    // What was written of the escaping package stays, whole.
    EXPECT_EQ(ReadFileBytes(m_installDir + "/inside.txt"), "in");
}

TEST_F(InstallTest, AWindowThatOutlivedItsServiceTellsNoSink) {
    tagDownLoadRequest request = AdmitHeld(4);
    m_pMission->DetachMissionSink();
    Conclude(WithFlags(request, {0, 4, 0}), 3, *m_dir / "missing.zip");
    EXPECT_FALSE(SlotBusy());
    request = AdmitHeld(4);
    Conclude(WithFlags(request, {0, 4, 0}), 4);
    EXPECT_FALSE(SlotBusy());
    EXPECT_TRUE(m_sink.results.empty());
}

// Through the window's own ticks: a transfer to a port where nothing listens fails at once.
TEST_F(InstallTest, AHeldFailureStaysOverManyTicksAndAnUnheldOneIsReleasedAtItsFirstFailedTick) {
    AdmitHeld(31);
    PumpFor(Milliseconds(2000));  // six ticks or more
    EXPECT_TRUE(SlotBusy());
    EXPECT_TRUE(m_sink.results.empty());
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);

    m_pMission->ShowWindow(SW_SHOW);
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szSavePath, m_dir->path().c_str());
    std::strcpy(request.szDownLoadUrl, "http://127.0.0.1:1/game.zip");
    request.wKindID = 32;
    m_pMission->StartDownLoad(0, 0, &request);
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); }));
    EXPECT_FALSE(SlotBusy());
    PumpFor(Milliseconds(1000));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4}));
}

// A finished transfer is installed by the slot's next tick.
TEST_F(InstallTest, TheTickThatSeesAFinishedPackageInstallsIt) {
    HttpServer server;
    std::string package = Package("served.zip", TenEntries());
    server.Serve("/game.zip", HttpReply::Body(ReadFileBytes(package)));
    fs::create_directory(m_dir->path() / "downloads");
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szSavePath, (m_dir->path() / "downloads").c_str());
    std::strcpy(request.szDownLoadUrl, server.Url("/game.zip").c_str());
    request.wKindID = 41;
    m_pMission->StartDownLoad(0, 0, &request);
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); }));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/file5.txt"), "entry 5");
    EXPECT_EQ(TakeFinishMessages(), (std::vector<WPARAM>{41}));
    EXPECT_FALSE(IsWindowVisible(Window()));
}
}  // namespace
}  // namespace qeltest
