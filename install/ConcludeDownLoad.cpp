// ConcludeDownLoad: one table decides, from the tick's status and the request's flags, what
// becomes of the slot. The first row that matches names the branch; no row, or a row without
// a branch, leaves everything as it is.
#include "install/ConcludeDownLoad.h"

#include "install/InstallBranches.h"

namespace {
enum class Flag { Any, Zero, NonZero };

bool Matches(Flag flag, unsigned value) {
    return flag == Flag::Any || (flag == Flag::Zero) == (value == 0);
}

typedef void (*ConcludeBranch)(IInstallWindow&, const tagDownLoadRequest*, const tagDownLoadedFile&);

struct ConcludeRow {
    int32_t nStatus;
    Flag cbUpdate;
    Flag wKindID;
    Flag cbHoldOnFailure;
    ConcludeBranch pBranch;  // null: nothing to do
    bool bInstalls;          // an exception in the branch fails the installation
};
}  // namespace

void ConcludeDownLoad(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                      const tagDownLoadStatus* pDownLoadStatus, const tagDownLoadedFile& DownLoadedFile) {
    static const ConcludeRow kRows[] = {
        {DownLoadStatus_Finished, Flag::Zero, Flag::Any, Flag::Any, &InstallGamePackage, true},
        {DownLoadStatus_Finished, Flag::NonZero, Flag::NonZero, Flag::Any, &InstallLobbyUpdate, true},
        {DownLoadStatus_Finished, Flag::NonZero, Flag::Zero, Flag::Any, &RunLobbyInstaller, true},
        {DownLoadStatus_Failed, Flag::Any, Flag::Any, Flag::Zero, &ReleaseFailedDownLoad, false},
        {DownLoadStatus_Failed, Flag::Any, Flag::Any, Flag::NonZero, nullptr, false},  // held on show
    };
    if (pDownLoadRequest == nullptr || pDownLoadStatus == nullptr) return;
    for (const ConcludeRow& row : kRows) {
        if (row.nStatus != pDownLoadStatus->nStatus || !Matches(row.cbUpdate, pDownLoadRequest->cbUpdate) ||
            !Matches(row.wKindID, pDownLoadRequest->wKindID) ||
            !Matches(row.cbHoldOnFailure, pDownLoadRequest->cbHoldOnFailure))
            continue;
        if (row.pBranch == nullptr) return;
        try {
            row.pBranch(InstallWindow, pDownLoadRequest, DownLoadedFile);
        } catch (...) {
            // A branch that raised released nothing: the installation has failed.
            if (!row.bInstalls) return;
            try {
                FailInstallation(InstallWindow, pDownLoadRequest, nullptr, "the installation raised an unexpected error");
            } catch (...) {
            }
        }
        return;
    }
}
