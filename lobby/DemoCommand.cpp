/*
 * Runs the whole download and install path against a local HTTP server, inside a temporary
 * directory. RunDemo points the registry at the sandbox, serves generated archives, starts the
 * host and submits one request per package; a message loop then follows those that got a slot. The
 * order matters: the environment is set before the host starts, and the server's files are
 * registered before it does. The command's action owns the sandbox, so the server, host and
 * watches are gone before the directory is removed.
 */
#include "lobby/DemoCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <CLI/CLI.hpp>

#include "lobby/DemoPackages.h"
#include "lobby/DemoServer.h"
#include "lobby/InstallPath.h"
#include "lobby/LobbyHost.h"
#include "lobby/ProgramDirs.h"
#include "lobby/ProgressLine.h"
#include "lobby/RequestFields.h"
#include "lobby/RequestLoop.h"
#include "lobby/SignalForwarder.h"
#include "lobby/Usage.h"
#include "win32/cp936.h"

namespace lobby {

namespace fs = std::filesystem;

namespace {
// About 1.1 MB a package at this rate: two and a half seconds of visible progress.
constexpr size_t kBytesPerSecond = 450 * 1024;
constexpr std::chrono::milliseconds kWatchdog{60000};
constexpr const char* kScreenshotName = "lobby-demo.png";
// Kinds count up from here in package order: 101, 102, 103.
constexpr WORD kFirstKind = 101;

// A fresh directory for the demo's registry, downloads and installed games; removed at the
// end unless kept.
class CSandbox {
public:
    explicit CSandbox(bool bKeep) : m_bKeep(bKeep) {
        std::string pattern = (fs::temp_directory_path() / "lobby-demo-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the real directory
        // name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox directory in " + pattern);
        m_Root = pattern;
        fs::create_directories(Games());
        fs::create_directories(Downloads());
        fs::create_directories(Served());
    }
    ~CSandbox() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!m_bKeep) fs::remove_all(m_Root, error);
    }
    const fs::path& Root() const { return m_Root; }
    fs::path Games() const { return m_Root / "games"; }
    fs::path Downloads() const { return m_Root / "downloads"; }
    fs::path Served() const { return m_Root / "served"; }
    // Only a path: unlike the three directories, the file is not created by the constructor.
    fs::path Registry() const { return m_Root / "registry.reg"; }

private:
    bool m_bKeep;
    fs::path m_Root;
};

tagDownLoadRequest DemoRequest(const DemoPackage& package, const CSandbox& sandbox, const std::string& url, WORD kind) {
    // Starts zeroed, so the fields not filled below, such as cbUpdate and cbHoldOnFailure, stay
    // off.
    tagDownLoadRequest request{};
    FillField(request.szTitle, sizeof request.szTitle, package.title, "title");
    FillField(request.szPackageFile, sizeof request.szPackageFile, package.fileName, "package");
    FillField(request.szSavePath, sizeof request.szSavePath, sandbox.Downloads().string(), "save directory");
    FillField(request.szDownLoadUrl, sizeof request.szDownLoadUrl, url, "URL");
    request.wKindID = kind;
    return request;
}

// Saves the window once while both transfers are under way.
class CMidTransferShot {
public:
    CMidTransferShot(const CMissionView& view, std::string path) : m_View(view), m_strPath(std::move(path)) {}
    // Called after each message. It saves only when all watches are running and between 25 and 90
    // percent inclusive: 40 and 24 wait, 40 and 25 save.
    void Look(const std::vector<CRequestWatch*>& watches) {
        if (m_bSaved) return;
        for (CRequestWatch* watch : watches) {
            int percent = m_View.SlotPercent(watch->Slot());
            if (!watch->Running() || percent < 25 || percent > 90) return;
        }
        Save();
    }
    void Save() {
        // A failed save leaves the flag false, so a later call tries again; after a success
        // further calls do nothing.
        if (!m_bSaved) m_bSaved = m_View.SaveFrame(m_strPath);
    }
    bool Saved() const { return m_bSaved; }

private:
    const CMissionView& m_View;
    std::string m_strPath;
    bool m_bSaved{false};
};

void ListInstalled(const fs::path& games) {
    std::printf("installed into %s:\n", games.string().c_str());
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(games))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no defined order, so sorting keeps the listing the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        std::printf("  %-28s %9ju bytes\n", qel::EscapeControlBytes(fs::relative(file, games).string()).c_str(),
                    static_cast<uintmax_t>(fs::file_size(file)));
}

int RunDemo(const CSandbox& sandbox) {
    // Every registry call of this process, the module's too, uses the sandbox's file.
    setenv("QEL_REGISTRY", sandbox.Registry().c_str(), 1);
    // Must stay after the setenv, so that registry work from here on lands in the sandbox's file
    // and not in the user's own.
    SetInstallPath(sandbox.Games().string());

    // At least three packages are needed: the code below indexes entries 0, 1 and 2.
    std::vector<DemoPackage> packages = DemoPackages();
    // Declared before the host and so destroyed after it; the server still answers while the host
    // shuts down.
    CDemoServer server(kBytesPerSecond);
    for (const DemoPackage& package : packages) {
        std::string body = BuildDemoArchive(package, (sandbox.Served() / package.fileName).string());
        if (body.empty()) throw std::runtime_error("cannot build the sample package " + package.fileName);
        server.Serve(package.fileName, std::move(body));
    }
    // Url is usable only after this call, which binds the port that the URL contains.
    if (!server.Start()) throw std::runtime_error("cannot start the demo's HTTP server on 127.0.0.1");
    std::fprintf(stderr, "sandbox %s: registry, downloads/, games/ (the install directory)\n", sandbox.Root().c_str());
    std::fprintf(stderr, "serving %s and %s from %s, throttled to %zu KiB/s\n", packages[0].fileName.c_str(),
                 packages[1].fileName.c_str(), server.Url("").c_str(), kBytesPerSecond / 1024);

    CLobbyHost host;
    std::string error;
    if (!host.Start(error)) throw std::runtime_error(error);
    CSignalForwarder signals;
    signals.Start(host.MainWindow().GetSafeHwnd());
    CMissionView view(host.MainWindow().GetSafeHwnd());

    std::vector<CRequestWatch> watches;
    // Reserved so that no submitted watch is moved by a later emplace_back. The pointers and
    // references taken below also need the vector to stay as it is.
    watches.reserve(packages.size());
    for (size_t i = 0; i < packages.size(); ++i) {
        const DemoPackage& package = packages[i];
        WORD kind = static_cast<WORD>(kFirstKind + i);
        watches.emplace_back(DemoRequest(package, sandbox, server.Url(package.fileName), kind));
        // Running() right after Submit tells whether the request got a slot. With two slots, the
        // third request is meant to be dropped.
        watches.back().Submit(host.Service(), 0, view);
        std::fprintf(stderr, "request %s (kind %u): %s\n", package.fileName.c_str(), kind,
                     watches.back().Running() ? "in a slot" : "dropped, both slots are busy");
    }
    std::vector<CRequestWatch*> running;
    for (CRequestWatch& watch : watches)
        if (watch.Running()) running.push_back(&watch);

    CProgressLine progress;
    CMidTransferShot shot(view, (fs::path(StartDirectory()) / kScreenshotName).string());
    CRequestLoop loop(host.MainWindow(), view);
    for (CRequestWatch* watch : running) loop.Watch(*watch);
    auto line = [&] {
        std::string text;
        for (CRequestWatch* watch : running) text += (text.empty() ? "" : "   ") + watch->ProgressText(view);
        return text;
    };
    progress.Follow(view.Window(), line);
    // The callback holds references to progress, shot and running, which all outlive the loop's
    // run.
    loop.m_AfterMessage = [&] {
        progress.Show(line());
        shot.Look(running);
    };
    host.MainWindow().ArmTimeout(kWatchdog);
    int signal = loop.Run();
    progress.Finish();
    shot.Save();  // a machine too fast for a mid-transfer frame still gets the last one

    // Success needs exactly two requests in slots and the third dropped; a third one that got a
    // slot fails the demo even if everything installs.
    bool allInstalled = running.size() == 2 && !watches[2].Running();
    for (CRequestWatch* watch : running) {
        std::fprintf(stderr, "kind %u: %s\n", watch->Kind(), OutcomeText(watch->Outcome()));
        allInstalled = allInstalled && watch->Outcome() == EOutcome::Installed;
    }
    if (shot.Saved()) std::fprintf(stderr, "saved the window mid-transfer as %s\n", kScreenshotName);
    // A signal outranks the install results. This is the shell's convention: SIGINT (2) gives 130,
    // SIGTERM (15) gives 143.
    if (signal) return 128 + signal;
    if (!allInstalled) {
        std::fprintf(stderr, "lobby: the demo did not install both packages\n");
        return kExitFailed;
    }
    ListInstalled(sandbox.Games());
    // A missing screenshot alone makes the demo fail, though both packages are installed.
    return shot.Saved() ? kExitOk : kExitFailed;
}
}  // namespace

void AddDemoCommand(CCommandLine& line) {
    CLI::App* command = line.Program().add_subcommand(
        "demo",
        "Downloads and installs two generated game packages from a server on 127.0.0.1 in a\n"
        "temporary sandbox, and saves lobby-demo.png here.");
    // The parser writes through this reference long after this function has returned, so the flag
    // lives on the heap and the action's copy of the pointer keeps it alive.
    auto keep = std::make_shared<bool>(false);
    command->add_flag("--keep", *keep);
    line.AddAction(command, [keep] {
        // Made out here and not in RunDemo, so that it is destroyed after all of RunDemo's locals,
        // also when RunDemo throws.
        CSandbox sandbox(*keep);
        int code = RunDemo(sandbox);
        if (*keep) std::printf("sandbox kept: %s\n", sandbox.Root().c_str());
        return code;
    });
}

}  // namespace lobby
