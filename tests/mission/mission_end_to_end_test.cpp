// From the lobby's AddDownLoadRequest over the local HTTP server to the package's files in the
// install directory that the registry names and WM_DOWNLOAD_FINISH in the main window's queue;
// and the transfers that end in failure: each releases its slot with result 4, writes nothing
// outside the install directory and leaves no ".DTM".
#include <cstring>
#include <filesystem>
#include <set>

#include "mission_install_fixture.h"
#include "interface/IDownLoadService.h"
#include "mission/MissionRegistry.h"
#include "support/http_server.h"

namespace qeltest {
namespace {
namespace fs = std::filesystem;

// Every path below dir, relative to it.
std::set<std::string> Tree(const fs::path& dir) {
    std::set<std::string> names;
    // Directories are listed as well as files, so an empty directory left behind shows too.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

class EndToEndTest : public MissionInstallTest {
protected:
    void SetUp() override {
        // The base comes first because it makes m_dir, below which the download directory goes.
        MissionInstallTest::SetUp();
        // Kept apart from the install directory "lobby", so that what a transfer leaves and what
        // an installation writes can be told apart.
        m_downloads = (m_dir->path() / "downloads").string();
        fs::create_directory(m_downloads);
    }
    // Hides the base's Request: this one takes a path on m_server instead of a full URL and saves
    // into the download directory.
    tagDownLoadRequest Request(const std::string& path, WORD wKindID) {
        tagDownLoadRequest request{};
        std::strcpy(request.szTitle, "Mahjong[new]");
        std::strcpy(request.szPackageFile, "game.zip");
        std::strcpy(request.szSavePath, m_downloads.c_str());
        std::strcpy(request.szDownLoadUrl, m_server.Url(path).c_str());
        request.wKindID = wKindID;
        return request;
    }
    std::string ZipBytes(const std::vector<ZipEntry>& entries) {
        std::string path = *m_dir / "built.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        std::string bytes = ReadFileBytes(path);
        // The archive is needed only as bytes to serve; left in place it would turn up in the
        // listings of the test's directory.
        fs::remove(path);
        return bytes;
    }

    HttpServer m_server;
    std::string m_downloads;
};

TEST_F(EndToEndTest, ALobbyRequestEndsAsInstalledFilesAndAMessageToTheMainWindow) {
    m_server.Serve("/game.zip", HttpReply::Body(ZipBytes({DirectoryEntry("mahjong/"), FileEntry("mahjong/game.bin", std::string(300000, 'g')),
                                                           FileEntry("mahjong/rules.txt", "rules")})));
    auto* service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
    ASSERT_NE(service, nullptr);
    tagDownLoadRequest request = Request("/game.zip", 77);
    EXPECT_EQ(service->AddDownLoadRequest(0, &request), 0);

    MSG finish{};
    ASSERT_TRUE(PumpUntil([&] {
        // The equal lower and upper bounds take this one message from the lobby window's queue and
        // leave the rest to the pump, whose timer ticks drive the transfer. The message is removed
        // and stays in finish for the checks below.
        return PeekMessageA(&finish, m_pLobby->Handle(), WM_DOWNLOAD_FINISH, WM_DOWNLOAD_FINISH, PM_REMOVE) != FALSE;
    }));
    // wParam carries the kind id of the request.
    EXPECT_EQ(finish.wParam, 77u);
    EXPECT_EQ(finish.lParam, 0);
    EXPECT_EQ(ReadFileBytes(m_installDir + "/mahjong/game.bin"), std::string(300000, 'g'));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/mahjong/rules.txt"), "rules");
    // The package itself stays after the installation, while its temporary "game.zip.DTM" must be
    // gone.
    EXPECT_EQ(Tree(m_downloads), (std::set<std::string>{"game.zip"}));

    service->Release();
    m_pMission->DestroyWindow();
    // With the pointer empty, the fixture's TearDown skips its own cancelling and destroying of
    // this window.
    m_pMission.reset();
    EndAllMissions();
}

TEST_F(EndToEndTest, FailedTransfersAndInstallationsReleaseTheirSlotWithFourAndWriteNothingOutside) {
    HttpReply notFound = HttpReply::Body("no such package here, none at all");
    notFound.status = 404;
    m_server.Serve("/missing.zip", notFound);
    m_server.Serve("/text.zip", HttpReply::Body("plain text where a zip archive should be"));
    // "a/../.." climbs one level too far: "a/.." is the install directory again and the second
    // ".." is its parent.
    m_server.Serve("/escaping.zip", HttpReply::Body(ZipBytes({FileEntry("inside.txt", "in"), FileEntry("a/../..", "out")})));
    // Taken after the archives were built and removed and before the first transfer, so a name
    // that is new later comes from a transfer or an installation.
    std::set<std::string> outside = Tree(m_dir->path());
    for (const char* path : {"/missing.zip", "/text.zip", "/escaping.zip"}) {
        m_sink.results.clear();
        // Each failure hides the window again, so it has to be shown for the next round.
        m_pMission->ShowWindow(SW_SHOW);
        tagDownLoadRequest request = Request(path, 5);
        m_pMission->StartDownLoad(0, 0, &request);
        ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); })) << path;
        PumpFor(Milliseconds(400));  // later ticks tell nobody again
        EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4})) << path;
        EXPECT_FALSE(SlotBusy()) << path;
        EXPECT_FALSE(IsWindowVisible(Window())) << path;
        EXPECT_TRUE(m_pLobby->TakeFinishMessages().empty()) << path;
        for (const std::string& name : Tree(m_dir->path())) {
            // Allowed are names from the snapshot, the downloaded package and whatever lies below
            // the install directory: "lobby/inside.txt" may stay, a new name beside "lobby" may
            // not.
            bool known = outside.count(name) || name == "downloads/game.zip" || name.rfind("lobby/", 0) == 0;
            EXPECT_TRUE(known) << path << " left " << name;
            EXPECT_EQ(name.find(".DTM"), std::string::npos) << path << " left " << name;
        }
        // The next round must start without this file. A transfer that left none is no error:
        // remove then just returns false.
        fs::remove(m_downloads + "/game.zip");
    }
}
}  // namespace
}  // namespace qeltest
