/*
 * Turns argv into exactly one action to run, or into a UsageError whose single line names the
 * fault. The constructor sets the parsing rules first, because commands added later copy them. Run
 * parses, rejects words nobody took, and then matches the deepest command reached against the
 * registered actions by pointer. The helpers at the top only word the error messages, from what
 * the parser knows about each command.
 */
#include "lobby/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "lobby/Usage.h"

namespace lobby {

namespace {

// A command in the empty group, as "help" is, still parses but is left out of the lists of
// actions.
bool Visible(const CLI::App* command) { return !command->get_group().empty(); }

std::vector<const CLI::App*> ActionsOf(const CLI::App& command) { return command.get_subcommands(Visible); }

// "reg get": the command's words after the program's name.
std::string PathOf(const CLI::App& command) {
    // Stops one level below the program, so "get" under "reg" gives "reg get" without "lobby" in
    // front. The program itself yields its own name.
    if (!command.get_parent() || !command.get_parent()->get_parent()) return command.get_name();
    return PathOf(*command.get_parent()) + " " + command.get_name();
}

std::vector<const CLI::Option*> PositionalsOf(const CLI::App& command) {
    std::vector<const CLI::Option*> positionals;
    for (const CLI::Option* option : command.get_options())
        if (option->get_positional()) positionals.push_back(option);
    return positionals;
}

// With " and " as last, three words give "a, b and c" and two give "a and b"; a single word gets
// no separator.
std::string Joined(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

// The first required positional or option that the command line left out.
std::string MissingLine(const CLI::App& command) {
    // Options come in the order declared, so "download" with no words at all reports URL before
    // --package.
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_required() || option->count() > 0) continue;
        if (option->get_positional()) return PathOf(command) + " needs a " + option->get_name(true) + " argument";
        return PathOf(command) + " needs " + option->get_name() + " " + option->get_type_name();
    }
    // Reached when each required option was given and the parser's complaint was about something
    // else.
    return PathOf(command) + " is incomplete";
}

// A word that no positional or option of `command` took.
std::string ExtraLine(const CLI::App& command, const std::string& extra) {
    bool root = command.get_parent() == nullptr;
    // A lone "-" is treated as an ordinary word, hence the length test.
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + extra + (root ? "" : " for " + PathOf(command));
    if (root) return "unknown command " + extra;
    if (!ActionsOf(command).empty()) return PathOf(command) + " has no action " + extra;
    std::vector<const CLI::Option*> positionals = PositionalsOf(command);
    if (positionals.empty()) return PathOf(command) + " takes no arguments (\"" + extra + "\" is one)";
    // For "download U x" this gives: download takes one URL only ("x" is a second).
    if (positionals.size() == 1)
        return PathOf(command) + " takes one " + positionals[0]->get_name(true) + " only (\"" + extra + "\" is a second)";
    std::vector<std::string> names;
    for (const CLI::Option* positional : positionals) names.push_back(positional->get_name(true));
    return PathOf(command) + " takes " + Joined(names, " and ") + " only (\"" + extra + "\" is one more)";
}

}  // namespace

CCommandLine::CCommandLine() : m_pProgram(std::make_unique<CLI::App>("", "lobby")) {
    CLI::App& program = *m_pProgram;
    // Every command inherits these: a word nobody takes is reported by CheckExtras, one command
    // a line, and an option given twice takes its last value.
    program.allow_extras();
    // No subcommand is allowed here so that Run can report the missing command in its own words.
    program.require_subcommand(0, 1);
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    program.set_help_flag("-h,--help", "this text");
    program.footer("exit 2: usage error");
    CLI::App* help = program.add_subcommand("help")->group("");
    AddAction(help, [this] {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    });
}

// Defined here, where CLI::App is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CCommandLine::~CCommandLine() = default;

void CCommandLine::AddAction(CLI::App* command, CommandAction action) {
    m_Actions.emplace_back(command, std::move(action));
}

// The same string later looks the flag up through count(), so pass one name such as "--version",
// not a list like "-h,--help".
void CCommandLine::AddFlagAction(const std::string& flag, const std::string& description, CommandAction action) {
    m_pProgram->add_flag(flag, description);
    m_FlagActions.emplace_back(flag, std::move(action));
}

std::string CCommandLine::Usage() const { return UsageText(*m_pProgram); }

// The handlers run from specific to general: the first three types derive from ParseError, which
// would swallow them if it came first.
void CCommandLine::Parse(int argc, const char* const* argv) {
    try {
        m_pProgram->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        throw;
    } catch (const CLI::RequiredError&) {
        // A word nobody took (a mistyped option, say) is the likelier fault: named first.
        CheckExtras();
        throw UsageError(MissingLine(ReachedCommand()));
    } catch (const CLI::ArgumentMismatch& error) {
        // A value left out can only be the last word's: every option takes the word after it.
        std::string last = argc > 1 ? argv[argc - 1] : "";
        throw UsageError(last.size() > 1 && last[0] == '-' ? last + " needs a value" : error.what());
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
}

// Follows the parsed subcommands down to the last one. At most one is parsed per level, so front()
// is enough, and it also works after a parse that threw.
const CLI::App& CCommandLine::ReachedCommand() const {
    const CLI::App* command = m_pProgram.get();
    for (;;) {
        std::vector<const CLI::App*> parsed = command->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
        if (parsed.empty()) return *command;
        command = parsed.front();
    }
}

void CCommandLine::CheckExtras() const {
    // Goes from the deepest command up to the program, so the most specific command with leftover
    // words is the one named.
    for (const CLI::App* command = &ReachedCommand(); command; command = command->get_parent()) {
        std::vector<std::string> extras = command->remaining();
        // CLI11 keeps the "--" that ends the options among the words nobody took.
        extras.erase(std::remove(extras.begin(), extras.end(), "--"), extras.end());
        if (extras.empty()) continue;
        // With "--version x" the flag is blamed, where ExtraLine would call x an unknown command.
        if (!command->get_parent())
            for (const auto& flag : m_FlagActions)
                if (m_pProgram->count(flag.first) > 0) throw UsageError(flag.first + " takes no arguments");
        throw UsageError(ExtraLine(*command, extras.front()));
    }
}

int CCommandLine::Run(int argc, const char* const* argv) {
    try {
        Parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    CheckExtras();
    const CLI::App& reached = ReachedCommand();
    for (const auto& [flag, action] : m_FlagActions) {
        if (m_pProgram->count(flag) == 0) continue;
        // A flag action stands alone: combined with a command, neither of them runs.
        if (&reached != m_pProgram.get()) throw UsageError(flag + " takes no arguments");
        return action();
    }
    if (&reached == m_pProgram.get()) throw UsageError("no command given");
    for (const auto& [command, action] : m_Actions)
        if (command == &reached) return action();
    // Only a command that has actions below it, with none chosen, should get here; the line lists
    // the choices.
    std::vector<std::string> names;
    for (const CLI::App* sub : ActionsOf(reached)) names.push_back(sub->get_name());
    throw UsageError(PathOf(reached) + " needs an action: " + Joined(names, " or "));
}

}  // namespace lobby
