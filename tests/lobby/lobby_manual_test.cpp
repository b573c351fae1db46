// The manual page lobby(1) against the program's own usage, which CLI11's declarations
// generate: the same commands and the same options, both ways, and every result line.
#include <cctype>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/temp_dir.h"

namespace qeltest {
namespace {

bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

// The page's text with roff's escapes undone as far as words go: "\-" is "-", fonts dropped.
std::string ManualText() {
    std::string roff = ReadFileBytes(QEL_TEST_SOURCE_DIR "/lobby/lobby.1");
    std::string text;
    for (size_t i = 0; i < roff.size(); ++i) {
        if (roff.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else if (roff.compare(i, 2, "\\f") == 0 && i + 2 < roff.size()) {
            i += 2;
        } else {
            text += roff[i];
        }
    }
    return text;
}

// Every "--name" in the text.
std::set<std::string> Options(const std::string& text) {
    std::set<std::string> options;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && (IsLower(text[end]) || text[end] == '-')) ++end;
        while (end > at + 2 && text[end - 1] == '-') --end;
        if (end > at + 2) options.insert(text.substr(at, end - at));
    }
    return options;
}

// The lowercase words after "lobby" at the start of lines beginning with `lead`: "reg get".
// With `whole`, only lines that hold nothing more.
std::set<std::string> Commands(const std::string& text, const std::string& lead, bool whole) {
    std::set<std::string> commands;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(lead + "lobby ", 0) != 0) continue;
        size_t end = lead.size() + 5;
        while (end < line.size() && line[end] == ' ' && end + 1 < line.size() && IsLower(line[end + 1])) {
            ++end;
            while (end < line.size() && IsLower(line[end])) ++end;
        }
        if (end > lead.size() + 5 && (!whole || end == line.size()))
            commands.insert(line.substr(lead.size() + 6, end - lead.size() - 6));
    }
    return commands;
}

TEST_F(LobbyTest, TheManualPageNamesTheProgramsCommandsAndOptions) {
    ChildResult help = RunLobby({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::string manual = ManualText();

    EXPECT_EQ(Options(manual), Options(help.out));
    std::set<std::string> commands = Commands(help.out, "  ", false);
    EXPECT_EQ(commands.size(), 7u);
    EXPECT_EQ(Commands(manual, ".B ", true), commands);

    for (const char* result : {"installed", "refused", "failed download", "failed install", "timeout", "cancelled"}) {
        EXPECT_NE(help.out.find(result), std::string::npos) << result;
        EXPECT_NE(manual.find("\n.B " + std::string(result) + "\n"), std::string::npos) << result;
    }
}

}  // namespace
}  // namespace qeltest
