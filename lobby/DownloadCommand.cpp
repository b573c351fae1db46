/*
 * Carries one download request from the command line to an exit code. The options are completed,
 * checked and packed into a request before the host starts, so a bad command line has no effect.
 * RunDownload then submits the request and runs the message loop until it ends. Two limits work
 * side by side: the window's own timeout, and a deadline that ends the process if the UI thread is
 * stuck. The result goes to stdout, everything else to stderr.
 */
#include "lobby/DownloadCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <CLI/CLI.hpp>

#include "lobby/DownloadTarget.h"
#include "lobby/FailureCauses.h"
#include "lobby/InstallPath.h"
#include "lobby/OptionChecks.h"
#include "lobby/LobbyHost.h"
#include "lobby/ProgramDirs.h"
#include "lobby/ProgressLine.h"
#include "lobby/RequestDeadline.h"
#include "lobby/RequestFields.h"
#include "lobby/RequestLoop.h"
#include "lobby/SignalForwarder.h"
#include "lobby/TransferMeter.h"
#include "lobby/Usage.h"
#include "shared/RequestRules.h"
#include "win32/cp936.h"

namespace lobby {

namespace {

constexpr double kLongestTimeout = 31536000;  // a year

// The command line's words; Complete() adds the defaults and checks what CLI11 cannot.
struct DownloadOptions {
    std::string url;
    std::string package;
    // Empty until Complete() puts in the start directory or makes the given path absolute.
    std::string save;
    std::string title;
    long long kind{1};
    bool update{false};
    bool holdOnFailure{false};
    // Wider than the DWORD it ends up in, so that the range check sees the number before it is
    // narrowed.
    long long userData{0};
    std::string timeout;  // empty: none
    std::string screenshot;
    long long retries{3};
    std::string limitRate;  // empty: the module's setting as the environment has it
    bool quiet{false};  // no cause printed for a failure

    // Run this before MakeRequest, which copies the completed fields. The screenshot directory is
    // checked now, not after a long download.
    void Complete() {
        CheckPackageName(package);
        if (title.empty()) title = package;
        save = save.empty() ? StartDirectory() : AbsolutePath(save);
        if (screenshot.empty()) return;
        screenshot = AbsolutePath(screenshot);
        std::filesystem::path directory = std::filesystem::path(screenshot).parent_path();
        std::error_code error;
        // With the error_code overload a directory that cannot be examined counts as absent and
        // becomes a UsageError, not a filesystem exception.
        if (!std::filesystem::is_directory(directory, error))
            throw UsageError("--screenshot: no directory " + directory.string());
    }
    // Zero stands for no timeout; RunDownload sets the deadline only for a value above zero.
    std::chrono::milliseconds Timeout() const {
        return timeout.empty() ? std::chrono::milliseconds(0) : SecondsToMilliseconds(timeout);
    }
};

// The module reads its transfer settings when it is loaded: they go into the environment
// before that.
void SetModuleSettings(const DownloadOptions& options) {
    // Retries always replace what the environment had, with 3 when the option is absent, whereas
    // the rate replaces it only when given.
    setenv("QEL_HTTP_RETRIES", std::to_string(options.retries).c_str(), 1);
    if (!options.limitRate.empty()) setenv("QEL_HTTP_MAX_RATE", options.limitRate.c_str(), 1);
}

// The parser keeps references to these fields and fills them during the parse, so options must
// outlive the command.
void DeclareOptions(CLI::App& command, DownloadOptions& options) {
    command.add_option("URL", options.url)->required();
    command.add_option("--package", options.package)->type_name("NAME")->required();
    command.add_option("--save", options.save)->type_name("DIR");
    command.add_option("--title", options.title)->type_name("TEXT");
    // The upper bound is one below kFreeSlotKindID, so that value can never be requested as a
    // kind.
    command.add_option("--kind", options.kind)->type_name("N")->check(WholeNumber(0, qel::request::kFreeSlotKindID - 1));
    command.add_flag("--update", options.update);
    command.add_flag("--hold-on-failure", options.holdOnFailure);
    // The limit is 2^32 - 1, the largest value that survives the later cast to DWORD.
    command.add_option("--user-data", options.userData)->type_name("N")->check(WholeNumber(0, 4294967295LL));
    command.add_option("--timeout", options.timeout)->type_name("SECONDS")->check(Seconds(kLongestTimeout));
    command.add_option("--screenshot", options.screenshot)->type_name("FILE.png");
    command.add_option("--retries", options.retries)->type_name("N")->check(WholeNumber(0, 10));
    command.add_option("--limit-rate", options.limitRate)->type_name("RATE")->check(ByteRate());
    command.add_flag("--quiet", options.quiet);
}

tagDownLoadRequest MakeRequest(const DownloadOptions& options) {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = options.holdOnFailure ? 1 : 0;
    request.cbUpdate = options.update ? 1 : 0;
    FillField(request.szTitle, sizeof request.szTitle, options.title, "--title");
    FillField(request.szPackageFile, sizeof request.szPackageFile, options.package, "--package");
    // Checks the field as stored in the request, so it has to follow the FillField that writes it.
    CheckPackageFile(request);
    FillField(request.szSavePath, sizeof request.szSavePath, options.save, "--save");
    FillField(request.szDownLoadUrl, sizeof request.szDownLoadUrl, options.url, "URL");
    request.wKindID = static_cast<WORD>(options.kind);
    // Needs both the save directory and the package name in place, hence last.
    CheckTemporaryPathFits(request);
    return request;
}

// An empty path means no picture was asked for. A failed save only prints a message and leaves the
// exit code alone.
void SaveScreenshot(const CMissionView& view, const std::string& path) {
    if (path.empty()) return;
    if (!view.SaveFrame(path))
        std::fprintf(stderr, "lobby: no frame of the progress window saved to %s\n", qel::EscapeControlBytes(path).c_str());
}

// The signal counts only for Cancelled: SIGINT (2) gives 130. Outcomes not listed here share
// kExitFailed.
int ExitCodeOf(EOutcome outcome, int signal) {
    switch (outcome) {
    case EOutcome::Installed: return kExitOk;
    case EOutcome::TimedOut: return kExitTimeout;
    case EOutcome::Cancelled: return 128 + signal;
    default: return kExitFailed;
    }
}

int RunDownload(DownloadOptions& options) {
    options.Complete();
    tagDownLoadRequest request = MakeRequest(options);
    CheckInstallPathAbsolute();
    SetModuleSettings(options);

    // Heard from the module it loads, so set before the host starts.
    CFailureCauses causes;
    // Without the pipe the download still runs; only the printed cause is lost.
    if (!options.quiet && !causes.Listen()) std::fprintf(stderr, "lobby: no pipe to hear why a request fails\n");
    // Starting the host comes after SetModuleSettings, since settings made later would go unread.
    CLobbyHost host;
    std::string error;
    if (!host.Start(error)) {
        std::fprintf(stderr, "lobby: %s\n", error.c_str());
        return kExitFailed;
    }
    // Ends the process should the UI thread still wait (in the installation) past the timeout
    // or a signal; it outlives the forwarder, which calls it.
    CRequestDeadline deadline;
    CSignalForwarder signals;
    // The first signal leaves the UI thread kGrace to cancel in the normal way; past that, the
    // deadline ends the process with the same text and exit code.
    signals.Start(host.MainWindow().GetSafeHwnd(), [&deadline](int signal) {
        deadline.EndAt(CRequestDeadline::Clock::now() + CRequestDeadline::kGrace, OutcomeText(EOutcome::Cancelled),
                       ExitCodeOf(EOutcome::Cancelled, signal));
    });
    CMissionView view(host.MainWindow().GetSafeHwnd());
    CRequestWatch watch(request);
    watch.Submit(host.Service(), static_cast<DWORD>(options.userData), view);

    int signal = 0;
    if (watch.Running()) {
        CProgressLine progress;
        // Given the path of the temporary file, the package's name plus kTemporarySuffix, which is
        // where the data goes during the transfer.
        CTransferMeter meter(DownloadTargetPath(request, qel::request::kTemporarySuffix));
        auto progressText = [&] {
            std::string text = watch.ProgressText(view);
            // The figures are added only while the slot is busy; otherwise the watch's text stands
            // alone.
            return view.SlotBusy(watch.Slot()) ? text + meter.Figures(view.SlotPercent(watch.Slot())) : text;
        };
        progress.Show(progressText());
        progress.Follow(view.Window(), progressText);
        const std::chrono::milliseconds timeout = options.Timeout();
        // With a timeout of 10 seconds the window's limit comes at 10 s and the deadline kGrace
        // later, so the orderly way out gets the first chance.
        host.MainWindow().ArmTimeout(timeout);
        if (timeout.count() > 0)
            deadline.EndAt(CRequestDeadline::Clock::now() + timeout + CRequestDeadline::kGrace,
                           OutcomeText(EOutcome::TimedOut), kExitTimeout);
        CRequestLoop loop(host.MainWindow(), view);
        loop.Watch(watch);
        loop.m_AfterMessage = [&] {
            if (watch.Running()) progress.Show(progressText());
        };
        loop.m_BeforeClose = [&] { SaveScreenshot(view, options.screenshot); };
        signal = loop.Run();
        // Disarmed as soon as the loop is over, so that the deadline cannot cut off the final
        // output.
        deadline.Disarm();
        progress.Finish();
        // For a timeout or a cancel the picture is left to m_BeforeClose; a second save here could
        // overwrite it with a later state.
        if (watch.Outcome() != EOutcome::TimedOut && watch.Outcome() != EOutcome::Cancelled)
            SaveScreenshot(view, options.screenshot);
    } else {
        std::fprintf(stderr, "lobby: no slot of the progress window took the request\n");
        SaveScreenshot(view, options.screenshot);
    }
    // Also covers the branch without a loop, where a signal may have armed the deadline through
    // the forwarder.
    deadline.Disarm();
    causes.PrintTo(stderr);
    std::printf("%s\n", OutcomeText(watch.Outcome()));
    // A piped stdout is buffered, so the flush hands over the result line before the host and the
    // other locals are torn down.
    std::fflush(stdout);
    return ExitCodeOf(watch.Outcome(), signal);
}

}  // namespace

void AddDownloadCommand(CCommandLine& line) {
    CLI::App* command = line.Program().add_subcommand(
        "download",
        "Downloads URL into DIR/NAME through the module and installs it; a broken transfer is tried\n"
        "again up to N times (0 to 10, default 3), and RATE caps it (bytes a second, K, M or G).\n"
        "Prints one line on stdout:\n"
        "installed (exit 0), refused, failed download, failed install (exit 1), timeout (exit 3),\n"
        "cancelled (exit 130 or 143 on SIGINT or SIGTERM). A failure's cause goes to stderr just\n"
        "before it; --quiet prints none.");
    // Shared with the action, because the parse fills the options after this function has
    // returned.
    auto options = std::make_shared<DownloadOptions>();
    DeclareOptions(*command, *options);
    line.AddAction(command, [options] { return RunDownload(*options); });
}

}  // namespace lobby
