// lobby: the host program. It loads the download module as a lobby does and offers its
// commands (see Usage.cpp). Usage errors exit 2 with one line and the usage on stderr.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "lobby/DemoCommand.h"
#include "lobby/DownloadCommand.h"
#include "lobby/ModuleLoader.h"
#include "lobby/ProgramDirs.h"
#include "lobby/RegCommand.h"
#include "lobby/SignalForwarder.h"
#include "lobby/Usage.h"
#include "win32/cp936.h"

namespace {

int PrintVersion() {
    std::printf("lobby %s\n", LOBBY_VERSION);
    lobby::CModuleLoader module;
    std::string error;
    if (!module.Load(error)) {
        std::fprintf(stderr, "lobby: %s\n", error.c_str());
        return lobby::kExitFailed;
    }
    if (!module.PrintVersionBlock(stdout)) {
        std::fprintf(stderr, "lobby: the module has no version block\n");
        return lobby::kExitFailed;
    }
    return lobby::kExitOk;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) throw lobby::UsageError("no command given");
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(lobby::UsageText(), stdout);
        return lobby::kExitOk;
    }
    if (command == "--version") {
        if (!rest.empty()) throw lobby::UsageError("--version takes no arguments");
        return PrintVersion();
    }
    if (command == "download") return lobby::RunDownloadCommand(rest);
    if (command == "reg") return lobby::RunRegCommand(rest);
    if (command == "demo") return lobby::RunDemoCommand(rest);
    throw lobby::UsageError("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that every later thread inherits the mask.
    lobby::CSignalForwarder::BlockSignals();
    lobby::StartDirectory();
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const lobby::UsageError& error) {
        std::fprintf(stderr, "lobby: %s\n%s", qel::EscapeControlBytes(error.what()).c_str(), lobby::UsageText());
        return lobby::kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lobby: %s\n", qel::EscapeControlBytes(error.what()).c_str());
        return lobby::kExitFailed;
    }
}
