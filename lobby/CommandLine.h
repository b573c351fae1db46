// lobby's command line on CLI11. Each command file declares its command (its positionals,
// options and their checks) on Program() and hands over what to run when the parse ends in it;
// Run() parses, turns every malformed command line into a UsageError with one line naming what
// is wrong, and only then runs the command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace lobby {

using CommandAction = std::function<int()>;

class CCommandLine {
public:
    CCommandLine();
    ~CCommandLine();

    CLI::App& Program() { return *m_pProgram; }
    // `action` runs when the parse ends in `command`, a command without actions below it.
    void AddAction(CLI::App* command, CommandAction action);
    // `action` runs for the program's flag `flag` given alone (--version).
    void AddFlagAction(const std::string& flag, const std::string& description, CommandAction action);

    // The exit code of the command chosen; UsageError before anything runs for a malformed line.
    int Run(int argc, const char* const* argv);
    std::string Usage() const;

private:
    void Parse(int argc, const char* const* argv);
    void CheckExtras() const;
    const CLI::App& ReachedCommand() const;

    std::unique_ptr<CLI::App> m_pProgram;
    std::vector<std::pair<CLI::App*, CommandAction>> m_Actions;
    std::vector<std::pair<std::string, CommandAction>> m_FlagActions;
};

}  // namespace lobby
