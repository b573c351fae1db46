// lobby: the host program. It loads the download module as a lobby does and offers its
// commands, declared on CLI11 in each command's file. Usage errors exit 2 with one line and the
// usage on stderr.
#include <cstdio>
#include <exception>
#include <string>

#include "lobby/CommandLine.h"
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

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that every later thread inherits the mask.
    lobby::CSignalForwarder::BlockSignals();
    lobby::StartDirectory();
    lobby::CCommandLine line;
    lobby::AddDownloadCommand(line);
    lobby::AddRegCommand(line);
    lobby::AddDemoCommand(line);
    line.AddFlagAction("--version", "the module's version block", PrintVersion);
    try {
        return line.Run(argc, argv);
    } catch (const lobby::UsageError& error) {
        std::fprintf(stderr, "lobby: %s\n%s", qel::EscapeControlBytes(error.what()).c_str(), line.Usage().c_str());
        return lobby::kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lobby: %s\n", qel::EscapeControlBytes(error.what()).c_str());
        return lobby::kExitFailed;
    }
}
