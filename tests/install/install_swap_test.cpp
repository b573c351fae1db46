// A package renamed over the download the moment the worker has moved it into place, by a
// watcher on the save directory (inotify), as someone with rename rights there would: the
// installation that follows installs nothing of it.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "install_fixture.h"
#include "install/InstallTexts.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "transfer/DownLoadThread.h"

namespace qeltest {
namespace {
namespace fs = std::filesystem;

// Renames replacement over directory/name as soon as a file is moved to that name there.
class SwapWatcher {
public:
    SwapWatcher(const std::string& directory, const std::string& name, const std::string& replacement)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_fd, 0) << std::strerror(errno);
        EXPECT_GE(inotify_add_watch(m_fd, directory.c_str(), IN_MOVED_TO), 0) << std::strerror(errno);
        m_thread = std::thread([this, directory, name, replacement] { Watch(directory, name, replacement); });
    }
    ~SwapWatcher() {
        m_bStop = true;
        m_thread.join();
        close(m_fd);
    }
    bool Swapped() const { return m_bSwapped; }

private:
    void Watch(const std::string& directory, const std::string& name, const std::string& replacement) {
        alignas(inotify_event) char buffer[4096];
        while (!m_bStop && !m_bSwapped) {
            pollfd ready {m_fd, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0) continue;
            ssize_t got = read(m_fd, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name) {
                    fs::rename(replacement, directory + "/" + name);
                    m_bSwapped = true;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    int m_fd;
    std::atomic<bool> m_bStop { false };
    std::atomic<bool> m_bSwapped { false };
    std::thread m_thread;
};

class InstallSwapTest : public InstallTest {
protected:
    HttpServer m_server;
};

TEST_F(InstallSwapTest, APackageRenamedOverTheDownloadAfterTheMoveIsNotInstalled) {
    std::string served = Package("served.zip", {FileEntry("Game/game.sh", "#!/bin/sh\necho the game\n")});
    std::string other = Package("other.zip", {FileEntry("Game/game.sh", "#!/bin/sh\necho another package\n")});
    m_server.Serve("/pkg.zip", HttpReply::Body(ReadFileBytes(served)));
    std::string save = m_dir / "save";
    fs::create_directory(save);
    tagDownLoadRequest request = Request(21);
    std::strcpy(request.szDownLoadUrl, m_server.Url("/pkg.zip").c_str());
    std::strcpy(request.szSavePath, save.c_str());
    std::strcpy(request.szPackageFile, "pkg.zip");

    SwapWatcher watcher(save, "pkg.zip", other);
    CDownLoadThread worker;
    worker.m_pDownLoadRequest = &request;
    ASSERT_TRUE(worker.StartTransfer());
    ASSERT_TRUE(worker.WaitForEnd(60000)) << "the transfer did not end";
    tagDownLoadStatus status {};
    worker.GetDownLoadStatus(status);
    ASSERT_TRUE(WaitUntil([&] { return watcher.Swapped(); })) << "the watcher saw no move";
    // A swap that lands before the move has checked its own result is caught by the move: the
    // transfer fails and nothing is handed to the installation. Otherwise the installation is
    // what must refuse it.
    if (status.nStatus == DownLoadStatus_Failed) {
        EXPECT_EQ(worker.GetDownLoadResult(), DownLoadResult_FileFailed);
        return;
    }
    ASSERT_EQ(status.nStatus, DownLoadStatus_Finished);

    ConcludeDownLoad(m_window, &request, &status, {worker.m_szTargetFile, &worker.m_TargetIdentity});
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"release 21",
                                                        std::string("notice ") + kInstallErrorText + "\n" +
                                                            kDownLoadedFileReplacedText,
                                                        "report 4"}));
    EXPECT_FALSE(fs::exists(m_installDir + "/Game")) << "the other package was installed";
    EXPECT_TRUE(m_lobby.TakeFinishMessages().empty());
}
}  // namespace
}  // namespace qeltest
