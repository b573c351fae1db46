// One request the host submitted, followed to its end through the progress window:
// installed when WM_DOWNLOAD_FINISH for its kind reaches the main window; refused when no slot
// took it; failed when its slot became free with no WM_DOWNLOAD_FINISH waiting (a failed
// install when the package file changed meanwhile, a failed download otherwise); timed out or
// cancelled by the host. UI thread.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "lobby/HostInterface.h"
#include "lobby/MissionView.h"

namespace lobby {

enum class EOutcome { Running, Installed, Refused, FailedDownload, FailedInstall, TimedOut, Cancelled };

// The result line of an outcome ("installed", "failed download", ...).
const char* OutcomeText(EOutcome outcome);

// What tells a replaced file from an untouched one.
struct FileIdentity {
    bool bExists{false};
    off_t size{0};
    timespec modified{};
    ino_t inode{0};

    static FileIdentity Of(const std::string& path);
    bool operator==(const FileIdentity& other) const;
};

class CRequestWatch {
public:
    // Watches the file the module downloads the request into.
    explicit CRequestWatch(const tagDownLoadRequest& request);

    // Hands the request to the service and finds the slot that took it.
    void Submit(IDownLoadService& service, DWORD dwUserData, const CMissionView& view);
    // WM_DOWNLOAD_FINISH with kind reached the main window.
    void OnFinished(WORD kind);
    // After a message: a freed slot with no WM_DOWNLOAD_FINISH waiting ends the request.
    void Check(const CMissionView& view, bool bFinishWaiting);
    void End(EOutcome outcome);

    bool Running() const { return m_Outcome == EOutcome::Running; }
    EOutcome Outcome() const { return m_Outcome; }
    int Slot() const { return m_nSlot; }
    WORD Kind() const { return m_Request.wKindID; }
    // "Title 42%" for the progress line; "Title installing" while its slot is busy at 100 %.
    std::string ProgressText(const CMissionView& view) const;

private:
    tagDownLoadRequest m_Request;
    std::string m_strPackagePath;
    FileIdentity m_Before;
    int m_nSlot{-1};
    EOutcome m_Outcome{EOutcome::Running};
};

}  // namespace lobby
