// ConcludeDownLoad in the test process, through a fake window: each row of its table, the game
// package branch and its failures.
#include <cstring>
#include <filesystem>
#include <set>

#include "install_fixture.h"
#include "install/InstallTexts.h"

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
    request.wKindID = flags.wKindID;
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

TEST_F(InstallTest, RowsThatLeaveEverythingAsItIs) {
    tagDownLoadRequest request = Request(7);
    const Flags flagSets[] = {{0, 7, 0}, {1, 7, 0}, {1, 0, 0}, {1, 0, 1}, {0, 7, 1}};
    for (int32_t status : {0, 1, 2, 5, -1}) {
        for (Flags flags : flagSets) Conclude(WithFlags(request, flags), status, m_dir / "game.zip");
    }
    // Failed and held, whatever else the request says.
    for (Flags flags : {Flags{0, 7, 1}, Flags{1, 7, 1}, Flags{1, 0, 1}, Flags{0, 0, 1}}) Conclude(WithFlags(request, flags), 4);
    EXPECT_TRUE(m_window.calls.empty()) << ::testing::PrintToString(m_window.calls);
    EXPECT_TRUE(m_lobby.TakeFinishMessages().empty());
}

// Each row that acts, with everything its branch needs at hand: a game package as the target,
// an update package that the registry names, and no installer that this transfer produced.
// The fake's box raises where the update would end the process, which the step then takes
// for a failed installation.
TEST_F(InstallTest, EachRowTakesItsOwnBranch) {
    std::string package = Package("game.zip", {FileEntry("game.txt", "game")});
    std::string update = Package("lobby/Download/update.zip", {FileEntry("update.txt", "update")});
    SetRegistryText(kUpdataInfo, "szFileName", "update.zip");
    const std::string installFailed[] = {std::string("notice ") + kInstallErrorText, "report 4"};
    struct Row {
        int32_t nStatus;
        Flags flags;
        std::vector<std::string> calls;
        std::vector<WPARAM> finishMessages;
    } rows[] = {
        {3, {0, 7, 0}, {"release 7", "report 3"}, {7}},
        {3, {0, 0, 1}, {"release 0", "report 3"}, {0}},
        {3, {1, 7, 0}, {"timers", std::string("box ") + kUpdateFinishedText, "release 7", installFailed[0], installFailed[1]}, {}},
        {3, {1, 0, 0}, {"release 0", installFailed[0], installFailed[1]}, {}},
        {4, {0, 0, 0}, {"release 0", "report 4"}, {}},
        {4, {1, 7, 0}, {"release 7", "report 4"}, {}},
    };
    for (const Row& row : rows) {
        m_window.calls.clear();
        // An update installs the file it downloaded: the transfer's target is the update package.
        bool bUpdate = row.flags.cbUpdate != 0 && row.flags.wKindID != 0;
        Conclude(WithFlags(Request(9), row.flags), row.nStatus, bUpdate ? update : package);
        std::string what = ::testing::PrintToString(std::vector<int>{row.nStatus, row.flags.cbUpdate, row.flags.wKindID,
                                                                     row.flags.cbHoldOnFailure});
        EXPECT_EQ(m_window.calls, row.calls) << what;
        EXPECT_EQ(m_lobby.TakeFinishMessages(), row.finishMessages) << what;
    }
}

TEST_F(InstallTest, AGamePackageOfTenEntriesIsInstalledInOrderAndAnnounced) {
    tagDownLoadRequest request = Request(12);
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
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 12", "report 3"}));
    EXPECT_EQ(m_lobby.TakeFinishMessages(), (std::vector<WPARAM>{12}));
    EXPECT_TRUE(fs::exists(package)) << "the package file stays where it is";
}

// A sink that raises after a whole installation ends the step: it is not told a second time.
TEST_F(InstallTest, ASinkThatRaisesAfterAnInstallationIsToldOnce) {
    m_window.bReportRaises = true;
    Conclude(Request(21), 3, Package("game.zip", TenEntries()));
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 21", "report 3"}));
    EXPECT_EQ(m_lobby.TakeFinishMessages(), (std::vector<WPARAM>{21}));
}

TEST_F(InstallTest, AKindIdOf65534ArrivesAsWParam0x0000FFFE) {
    Conclude(WithFlags(Request(65534), {0, 65534, 1}), 3, Package("game.zip", TenEntries()));
    EXPECT_EQ(m_lobby.TakeFinishMessages(), (std::vector<WPARAM>{0x0000FFFE}));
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
    for (int round = 0; round < 2; ++round) Conclude(Request(3), 3, package);
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 3", "report 3", "release 3", "report 3"}));
    EXPECT_EQ(m_lobby.TakeFinishMessages(), (std::vector<WPARAM>{3, 3}));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/file9.txt"), "entry 9");
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/readme.txt"), "read me");
    EXPECT_EQ(fs::status(m_installDir + "/data/readme.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Every way a game installation fails ends the same: the slot released, the installation
// error notice, result 4, no message to the lobby, and nothing at the file system's root.
TEST_F(InstallTest, AFailedGameInstallationIsReleasedWithTheNoticeAndFourAndNotAnnounced) {
    const std::string rootMarker = "qel-install-test-" + std::to_string(getpid()) + ".txt";
    std::string good = Package("good.zip", {FileEntry(rootMarker, "x")});
    std::string notZip = m_dir / "not-a-zip.zip";
    WriteFileBytes(notZip, "this is plain text and no zip archive at all");
    // "a/../.." still names the install directory's parent once cleaned: it is refused.
    std::string escaping = Package("escaping.zip", {FileEntry("inside.txt", "in"), FileEntry("a/../..", "out")});
    struct Case {
        const char* what;
        std::string package;
        std::function<void()> registry;
    } cases[] = {
        {"not a zip", notZip, [] {}},
        {"missing package", m_dir / "missing.zip", [] {}},
        {"an entry escaping", escaping, [] {}},
        {"no Path", good, [&] { fs::remove(RegistryFile()); }},
        {"empty Path", good, [&] { SetRegistryText(kGamePlaza, "Path", ""); }},
        {"Path too long for its buffer", good, [&] { SetRegistryText(kGamePlaza, "Path", std::string(300, 'p')); }},
        {"Path of 260 bytes without terminator", good, [&] { SetRegistryBytes(kGamePlaza, "Path", 3, std::string(260, 'p')); }},
    };
    std::set<std::string> outside = Listing(m_dir.path());
    for (const Case& c : cases) {
        SetRegistryText(kGamePlaza, "Path", m_installDir);
        c.registry();
        m_window.calls.clear();
        Conclude(Request(21), 3, c.package);
        EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 21", std::string("notice ") + kInstallErrorText, "report 4"}))
            << c.what;
        EXPECT_TRUE(m_lobby.TakeFinishMessages().empty()) << c.what;
        EXPECT_FALSE(fs::exists("/" + rootMarker)) << c.what;
        EXPECT_EQ(Listing(m_dir.path()), outside) << c.what;
    }
    // What was written of the escaping package stays, whole.
    EXPECT_EQ(ReadFileBytes(m_installDir + "/inside.txt"), "in");
}

}  // namespace
}  // namespace qeltest

namespace qeltest {
namespace {
// Only the file that the transfer wrote and moved is installed: the step opens the target's
// name itself (no link followed), checks the identity that the worker recorded on that handle
// and reads the package through it. Anything else at the name fails with the cause in the
// notice and installs nothing.
TEST_F(InstallTest, OnlyTheFileTheTransferMadeIsInstalled) {
    const std::string downloaded = m_dir / "game.zip";
    const std::vector<ZipEntry> real = {FileEntry("Game/game.sh", "#!/bin/sh\necho the game\n")};
    const std::vector<ZipEntry> other = {FileEntry("Game/game.sh", "#!/bin/sh\necho another package\n")};
    std::string kept = m_dir / "kept";
    fs::create_directory(kept);
    struct Case {
        const char* what;
        std::function<void()> change;  // what happens at the name after the worker's move
        bool bInstalls;
    } cases[] = {
        {"nothing", [] {}, true},
        {"another zip renamed over it", [&] { fs::rename(Package("other.zip", other), downloaded); }, false},
        {"a link to the downloaded file",
         [&] {
             fs::rename(downloaded, kept + "/game.zip");
             fs::create_symlink(kept + "/game.zip", downloaded);
         },
         false},
        {"the same bytes written anew", [&] { WriteFileBytes(downloaded, ReadFileBytes(downloaded)); }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_installDir + "/Game");
        fs::remove(downloaded);
        Package("game.zip", real);
        tagFileIdentity identity = IdentityOf(downloaded);
        c.change();
        m_window.calls.clear();
        Conclude(Request(21), 3, downloaded, &identity);
        if (c.bInstalls) {
            EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 21", "report 3"})) << c.what;
            EXPECT_EQ(ReadFileBytes(m_installDir + "/Game/game.sh"), real[0].data) << c.what;
            EXPECT_EQ(m_lobby.TakeFinishMessages(), (std::vector<WPARAM>{21})) << c.what;
            continue;
        }
        const std::string notice = std::string("notice ") + kInstallErrorText + "\n" + kDownLoadedFileReplacedText;
        EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 21", notice, "report 4"})) << c.what;
        EXPECT_FALSE(fs::exists(m_installDir + "/Game")) << c.what;
        EXPECT_TRUE(m_lobby.TakeFinishMessages().empty()) << c.what;
        fs::remove(downloaded);
    }
}
}  // namespace
}  // namespace qeltest
