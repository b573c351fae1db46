#include "lobby/DownloadCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "lobby/DownloadTarget.h"
#include "lobby/FailureCauses.h"
#include "lobby/InstallPath.h"
#include "lobby/LobbyHost.h"
#include "lobby/ProgramDirs.h"
#include "lobby/ProgressLine.h"
#include "lobby/RequestDeadline.h"
#include "lobby/RequestFields.h"
#include "lobby/RequestLoop.h"
#include "lobby/SignalForwarder.h"
#include "lobby/Usage.h"
#include "shared/RequestRules.h"
#include "win32/cp936.h"

namespace lobby {

namespace {

struct DownloadOptions {
    std::string url;
    std::string package;
    std::string save;
    std::string title;
    long long kind{1};
    bool update{false};
    bool holdOnFailure{false};
    long long userData{0};
    std::chrono::milliseconds timeout{0};  // 0: none
    std::string screenshot;
    bool quiet{false};  // no cause printed for a failure
};

// At most a year, counted in whole milliseconds (rounded up, so a timeout is never shorter).
std::chrono::milliseconds ParseTimeout(const std::string& text) {
    constexpr double kLongestSeconds = 31536000;
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(seconds) || seconds <= 0)
        throw UsageError("--timeout needs a number of seconds above 0, not \"" + text + "\"");
    if (seconds > kLongestSeconds) throw UsageError("--timeout may be at most 31536000 seconds (a year)");
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

DownloadOptions ParseOptions(const std::vector<std::string>& args) {
    DownloadOptions options;
    bool havePackage = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--package") {
            options.package = value();
            havePackage = true;
        } else if (arg == "--save") {
            options.save = value();
        } else if (arg == "--title") {
            options.title = value();
        } else if (arg == "--kind") {
            options.kind = ParseInteger(arg, value(), 0, qel::request::kFreeSlotKindID - 1);
        } else if (arg == "--update") {
            options.update = true;
        } else if (arg == "--hold-on-failure") {
            options.holdOnFailure = true;
        } else if (arg == "--user-data") {
            options.userData = ParseInteger(arg, value(), 0, 4294967295LL);
        } else if (arg == "--timeout") {
            options.timeout = ParseTimeout(value());
        } else if (arg == "--screenshot") {
            options.screenshot = value();
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else if (options.url.empty()) {
            options.url = arg;
        } else {
            throw UsageError("one URL only (\"" + arg + "\" is a second)");
        }
    }
    if (options.url.empty()) throw UsageError("download needs a URL");
    if (!havePackage) throw UsageError("download needs --package NAME");
    CheckPackageName(options.package);
    if (options.title.empty()) options.title = options.package;
    options.save = options.save.empty() ? StartDirectory() : AbsolutePath(options.save);
    if (!options.screenshot.empty()) {
        options.screenshot = AbsolutePath(options.screenshot);
        std::error_code error;
        if (!std::filesystem::is_directory(std::filesystem::path(options.screenshot).parent_path(), error))
            throw UsageError("--screenshot: no directory " + std::filesystem::path(options.screenshot).parent_path().string());
    }
    return options;
}

tagDownLoadRequest MakeRequest(const DownloadOptions& options) {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = options.holdOnFailure ? 1 : 0;
    request.cbUpdate = options.update ? 1 : 0;
    FillField(request.szTitle, sizeof request.szTitle, options.title, "--title");
    FillField(request.szPackageFile, sizeof request.szPackageFile, options.package, "--package");
    CheckPackageFile(request);
    FillField(request.szSavePath, sizeof request.szSavePath, options.save, "--save");
    FillField(request.szDownLoadUrl, sizeof request.szDownLoadUrl, options.url, "URL");
    request.wKindID = static_cast<WORD>(options.kind);
    CheckTemporaryPathFits(request);
    return request;
}

void SaveScreenshot(const CMissionView& view, const std::string& path) {
    if (path.empty()) return;
    if (!view.SaveFrame(path))
        std::fprintf(stderr, "lobby: no frame of the progress window saved to %s\n", qel::EscapeControlBytes(path).c_str());
}

int ExitCodeOf(EOutcome outcome, int signal) {
    switch (outcome) {
    case EOutcome::Installed: return kExitOk;
    case EOutcome::TimedOut: return kExitTimeout;
    case EOutcome::Cancelled: return 128 + signal;
    default: return kExitFailed;
    }
}

}  // namespace

int RunDownloadCommand(const std::vector<std::string>& args) {
    DownloadOptions options = ParseOptions(args);
    tagDownLoadRequest request = MakeRequest(options);
    CheckInstallPathAbsolute();

    // Heard from the module it loads, so set before the host starts.
    CFailureCauses causes;
    if (!options.quiet && !causes.Listen()) std::fprintf(stderr, "lobby: no pipe to hear why a request fails\n");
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
        progress.Show(watch.ProgressText(view));
        progress.Follow(view.Window(), [&] { return watch.ProgressText(view); });
        host.MainWindow().ArmTimeout(options.timeout);
        if (options.timeout.count() > 0)
            deadline.EndAt(CRequestDeadline::Clock::now() + options.timeout + CRequestDeadline::kGrace,
                           OutcomeText(EOutcome::TimedOut), kExitTimeout);
        CRequestLoop loop(host.MainWindow(), view);
        loop.Watch(watch);
        loop.m_AfterMessage = [&] {
            if (watch.Running()) progress.Show(watch.ProgressText(view));
        };
        loop.m_BeforeClose = [&] { SaveScreenshot(view, options.screenshot); };
        signal = loop.Run();
        deadline.Disarm();
        progress.Finish();
        if (watch.Outcome() != EOutcome::TimedOut && watch.Outcome() != EOutcome::Cancelled)
            SaveScreenshot(view, options.screenshot);
    } else {
        std::fprintf(stderr, "lobby: no slot of the progress window took the request\n");
        SaveScreenshot(view, options.screenshot);
    }
    deadline.Disarm();
    causes.PrintTo(stderr);
    std::printf("%s\n", OutcomeText(watch.Outcome()));
    std::fflush(stdout);
    return ExitCodeOf(watch.Outcome(), signal);
}

}  // namespace lobby
