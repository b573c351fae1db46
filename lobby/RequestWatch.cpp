/*
 * Follows one download request from submission to a final outcome. Submit records which slots are
 * busy and what the package file looks like, then hands the request over and finds its slot. After
 * that OnFinished, Check or End may settle the outcome; each acts only while the request is
 * running, so the first one to settle it wins.
 */
#include "lobby/RequestWatch.h"

#include <sys/stat.h>

#include "lobby/DownloadTarget.h"
#include "lobby/RequestFields.h"
#include "win32/cp936.h"

namespace lobby {

const char* OutcomeText(EOutcome outcome) {
    switch (outcome) {
    case EOutcome::Running: return "running";
    case EOutcome::Installed: return "installed";
    case EOutcome::Refused: return "refused";
    case EOutcome::FailedDownload: return "failed download";
    case EOutcome::FailedInstall: return "failed install";
    case EOutcome::TimedOut: return "timeout";
    case EOutcome::Cancelled: return "cancelled";
    }
    return "?";
}

FileIdentity FileIdentity::Of(const std::string& path) {
    FileIdentity identity;
    struct stat status {};
    // Any stat failure counts as a missing file.
    if (stat(path.c_str(), &status) != 0) return identity;
    identity.bExists = true;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.inode = status.st_ino;
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    if (bExists != other.bExists) return false;
    // Two missing files are equal whatever their other fields hold.
    return !bExists || (size == other.size && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
                        modified.tv_nsec == other.modified.tv_nsec);
}

CRequestWatch::CRequestWatch(const tagDownLoadRequest& request)
    : m_Request(request), m_strPackagePath(DownloadTargetPath(request)) {}

void CRequestWatch::Submit(IDownLoadService& service, DWORD dwUserData, const CMissionView& view) {
    bool busyBefore[CMissionView::kSlots];
    // The slot is found by comparison, so this must be taken before the call: it is the first one
    // that was free before and is busy after.
    for (int slot = 0; slot < CMissionView::kSlots; ++slot) busyBefore[slot] = view.SlotBusy(slot);
    m_Before = FileIdentity::Of(m_strPackagePath);
    tagDownLoadRequest request = m_Request;
    service.AddDownLoadRequest(dwUserData, &request);
    for (int slot = 0; slot < CMissionView::kSlots && m_nSlot < 0; ++slot)
        if (!busyBefore[slot] && view.SlotBusy(slot)) m_nSlot = slot;
    // From here on a running request has a valid slot number, which Check relies on when it asks
    // for the slot.
    if (m_nSlot < 0) m_Outcome = EOutcome::Refused;
}

void CRequestWatch::OnFinished(WORD kind) {
    if (Running() && kind == m_Request.wKindID) m_Outcome = EOutcome::Installed;
}

void CRequestWatch::Check(const CMissionView& view, bool bFinishWaiting) {
    if (!Running() || bFinishWaiting || view.SlotBusy(m_nSlot)) return;
    // A package file that differs from the one seen before submission means the download got as
    // far as replacing it, so the installation failed.
    bool changed = !(FileIdentity::Of(m_strPackagePath) == m_Before);
    m_Outcome = changed ? EOutcome::FailedInstall : EOutcome::FailedDownload;
}

void CRequestWatch::End(EOutcome outcome) {
    if (Running()) m_Outcome = outcome;
}

std::string CRequestWatch::ProgressText(const CMissionView& view) const {
    int percent = m_nSlot >= 0 ? view.SlotPercent(m_nSlot) : -1;
    std::string title = qel::EscapeControlBytes(ShownTitle(m_Request.szTitle));
    // A percentage of 100 implies a valid slot, so SlotBusy is not asked about slot -1.
    if (percent == 100 && view.SlotBusy(m_nSlot)) return title + " installing";
    return title + " " + std::to_string(percent < 0 ? 0 : percent) + "%";
}

}  // namespace lobby
