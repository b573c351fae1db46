// The manual page lobby(1) against the program's own usage, which CLI11's declarations
// generate: the same commands and the same options, both ways, and every result line.
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/temp_dir.h"

namespace qeltest {
namespace {

// The page's text with roff's escapes undone as far as words go: "\-" is "-", fonts dropped.
std::string ManualText() {
    std::string roff = ReadFileBytes(QEL_TEST_SOURCE_DIR "/lobby/lobby.1");
    roff = std::regex_replace(roff, std::regex(R"(\\-)"), "-");
    return std::regex_replace(roff, std::regex(R"(\\f[BIRP])"), "");
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern, size_t group = 0) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.insert((*it)[group].str());
    return found;
}

// "lobby reg get", "lobby demo": the command words of each synopsis.
const std::regex kCommand(R"(lobby((?: [a-z]+)+))");

TEST_F(LobbyTest, TheManualPageNamesTheProgramsCommandsAndOptions) {
    ChildResult help = RunLobby({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::string manual = ManualText();

    const std::regex option(R"(--[a-z][a-z-]*[a-z])");
    EXPECT_EQ(Matches(manual, option), Matches(help.out, option));

    std::set<std::string> helpCommands;
    for (const std::string& line : Matches(help.out, std::regex(R"(\n  (lobby [^\n]*))"), 1))
        for (const std::string& command : Matches(line, kCommand, 1)) helpCommands.insert(command);
    std::set<std::string> manualCommands = Matches(manual, std::regex(R"(\n\.B lobby((?: [a-z]+)+)\n)"), 1);
    EXPECT_FALSE(helpCommands.empty());
    EXPECT_EQ(manualCommands, helpCommands);

    for (const char* result : {"installed", "refused", "failed download", "failed install", "timeout", "cancelled"}) {
        EXPECT_NE(help.out.find(result), std::string::npos) << result;
        EXPECT_NE(manual.find("\n.B " + std::string(result) + "\n"), std::string::npos) << result;
    }
}

}  // namespace
}  // namespace qeltest
