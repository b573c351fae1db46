// A malformed command line: one clear line and the usage on stderr, exit 2, nothing on stdout,
// nothing fetched or written.
#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"

namespace qeltest {
namespace {

// One refused command line; what names the row when a check fails.
struct UsageCase {
    const char* what;
    std::vector<std::string> args;   // "URL" stands for the server's URL, "SAVE" for the save directory
    const char* complaint;           // part of the first line
};

class LobbyUsage : public LobbyTest {
protected:
    // The server's URL and the save directory exist only once the fixture is set up, so the table
    // holds placeholders. Only a whole argument is replaced: "URL" inside a longer word stays as
    // it is.
    std::vector<std::string> Expand(const std::vector<std::string>& args) const {
        std::vector<std::string> expanded;
        for (const std::string& arg : args)
            expanded.push_back(arg == "URL" ? m_server.Url("/game.zip") : arg == "SAVE" ? m_save : arg);
        return expanded;
    }
};

// Each row has to fail while the command line is being read. Whatever the mistake, the checks on
// exit code, stdout, first line and usage are the same, and the last three look for traces that
// all rows together may have left.
TEST_F(LobbyUsage, RefusedBeforeAnythingStarts) {
    // The URL is a working one: a download that started despite its bad option would be counted as
    // a request.
    m_server.Serve("/game.zip", HttpReply::Generated(10000));
    const std::string longTitle(128, 't');
    // 250 characters leave little room once the save directory stands in front, so this row is
    // refused for the whole temporary path, not for the name alone.
    const std::string longName(250, 'n');
    // Several rows sit just past a limit. 4294967296 is 2^32, one more than 32 bits hold; 31536000
    // seconds are 365 days, and the row adds half a second; eleven retries are one over ten. In
    // the title row the four-byte sequence is a character beyond U+FFFF, which code page 936
    // cannot hold. "-1" is taken as an option's value and refused by that option's own name, while
    // "-x" counts as an unknown option.
    const UsageCase cases[] = {
        {"no command", {}, "no command"},
        {"unknown command", {"fetch"}, "unknown command fetch"},
        {"unknown option", {"download", "URL", "--package", "g.zip", "--fast"}, "unknown option --fast"},
        {"no URL", {"download", "--package", "g.zip"}, "needs a URL"},
        {"two URLs", {"download", "URL", "URL", "--package", "g.zip"}, "one URL only"},
        {"no package", {"download", "URL"}, "--package"},
        {"option without value", {"download", "URL", "--package"}, "--package needs a value"},
        {"empty package", {"download", "URL", "--package", ""}, "--package"},
        {"package climbing out", {"download", "URL", "--package", "../g.zip"}, "\"..\""},
        {"package with an inner ..", {"download", "URL", "--package", "a/../../g.zip"}, "\"..\""},
        // A file name in the save directory, as the module reads it: "\\" and "/" are separators.
        {"package in a subdirectory", {"download", "URL", "--package", "sub\\g.zip"}, "--package \"sub\\g.zip\""},
        {"package naming a directory", {"download", "URL", "--package", "sub/"}, "--package \"sub/\""},
        {"package naming the save directory", {"download", "URL", "--package", "."}, "--package \".\""},
        {"package naming its parent", {"download", "URL", "--package", ".."}, "--package \"..\""},
        // In UTF-8 "中" is three bytes: a double-byte walk over them would swallow the "/".
        {"package climbing out after a Chinese name", {"download", "URL", "--package", "中/../g.zip"}, "\"..\""},
        {"kind 65535", {"download", "URL", "--package", "g.zip", "--kind", "65535"}, "--kind"},
        {"kind not a number", {"download", "URL", "--package", "g.zip", "--kind", "7x"}, "--kind"},
        {"negative user data", {"download", "URL", "--package", "g.zip", "--user-data", "-1"}, "--user-data"},
        {"user data past 32 bits", {"download", "URL", "--package", "g.zip", "--user-data", "4294967296"}, "--user-data"},
        {"zero timeout", {"download", "URL", "--package", "g.zip", "--timeout", "0"}, "--timeout"},
        {"timeout not a number", {"download", "URL", "--package", "g.zip", "--timeout", "soon"}, "--timeout"},
        {"timeout past a year", {"download", "URL", "--package", "g.zip", "--timeout", "31536000.5"}, "--timeout"},
        {"retries past ten", {"download", "URL", "--package", "g.zip", "--retries", "11"}, "--retries"},
        {"negative retries", {"download", "URL", "--package", "g.zip", "--retries", "-1"}, "--retries"},
        {"rate with a fraction", {"download", "URL", "--package", "g.zip", "--limit-rate", "1.5M"}, "--limit-rate"},
        {"rate with a unit of its own", {"download", "URL", "--package", "g.zip", "--limit-rate", "5KB"}, "--limit-rate"},
        {"rate that is no number", {"download", "URL", "--package", "g.zip", "--limit-rate", "fast"}, "--limit-rate"},
        {"control characters in a value", {"download", "URL", "--package", "g.zip", "--kind", "7\x1B[2J"},
         "not \"7\\x1b[2J\""},
        {"title outside code page 936", {"download", "URL", "--package", "g.zip", "--title", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"}, "code page 936"},
        {"title too long", {"download", "URL", "--package", "g.zip", "--title", longTitle}, "--title"},
        {"temporary path too long", {"download", "URL", "--package", longName, "--title", "t", "--save", "SAVE"}, "temporary path"},
        {"screenshot into no directory", {"download", "URL", "--package", "g.zip", "--screenshot", "no/such/dir/f.png"}, "--screenshot"},
        {"demo option", {"demo", "--fast"}, "unknown option --fast"},
        {"reg without action", {"reg"}, "reg"},
        {"reg unknown action", {"reg", "list"}, "list"},
        {"reg get without name", {"reg", "get", "HKCU\\Software"}, "reg get"},
        {"reg key of another root", {"reg", "get", "HKLM\\Software", "x"}, "HKLM"},
        {"reg dword not a number", {"reg", "set", "HKCU\\Software\\qelGame", "n", "12ab", "--dword"}, "--dword"},
        {"version with an argument", {"--version", "now"}, "--version"},
        {"version with a command", {"--version", "demo"}, "--version"},
        {"a command's name as a second URL", {"download", "URL", "demo", "--package", "g.zip"}, "one URL only"},
        {"reg get with a third word", {"reg", "get", "HKCU\\Software", "x", "y"}, "\"y\" is one more"},
        {"a mistyped option where an argument is missing", {"reg", "set", "HKCU\\Software\\qelGame", "n", "-x"},
         "unknown option -x"},
    };
    // No row stops the loop: the checks are EXPECTs, so one run reports every row that fails.
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChildResult result = RunLobby(Expand(c.args));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // With no newline in stderr, find gives npos and substr returns the whole text, so the
        // checks below still have something to show.
        std::string first = result.err.substr(0, result.err.find('\n'));
        // rfind from position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(first.rfind("lobby: ", 0), 0u) << first;
        // The complaint must be on the first line. The usage text that follows mentions options
        // too, and would satisfy a search of all of stderr.
        EXPECT_NE(first.find(c.complaint), std::string::npos) << first;
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
        // Matters for the row whose --kind value holds an escape byte: it must come out as the
        // text \x1b.
        EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << "a control character reached the terminal";
    }
    // Checked once after the loop, since the count runs over all rows.
    EXPECT_EQ(m_server.Requests("/game.zip"), 0);
    EXPECT_TRUE(Entries(m_save).empty());
    // The fixture's two directories and nothing else: the refused reg and download rows made no
    // file beside them.
    EXPECT_EQ(Entries(m_dir.path()), (std::vector<std::string>{"games", "save"})) << "something was written";
}

// Help that was asked for is a success on stdout with exit 0, unlike the usage shown after a
// mistake, which goes to stderr with exit 2.
TEST_F(LobbyUsage, HelpAndVersion) {
    ChildResult help = RunLobby({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"lobby download URL --package NAME", "lobby reg get KEY NAME", "lobby demo"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    // The first element spells out its type so that the braced lists after it convert to the same
    // one. The last row asks for help after a command that lacks its URL, and help must win over
    // that complaint.
    for (std::vector<std::string> asked : {std::vector<std::string>{"help"}, {"-h"}, {"download", "--help"}}) {
        ChildResult same = RunLobby(asked);
        EXPECT_EQ(same.exitCode, 0) << asked.back();
        // Compared with the whole text of --help, so every way of asking gives the same page.
        EXPECT_EQ(same.out, help.out) << asked.back();
    }

    ChildResult version = RunLobby({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_NE(version.out.find("OriginalFilename \"qelTransfers.dll\""), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("FileDescription  \"游戏下载与安装模块\""), std::string::npos) << version.out;
    // The block's numbers and texts carry the project's version.
    const std::string project = QEL_PROJECT_VERSION;
    for (const char* line : {"FileVersion      ", "ProductVersion   "}) {
        // The version directly after the padding, without a quote, is the numeric field.
        EXPECT_NE(version.out.find(line + project), std::string::npos) << version.out;
        // The quoted form is the text field. No closing quote is looked for, so the text may go on
        // after the project's version. The parentheses are needed: line plus a literal would add
        // two pointers.
        EXPECT_NE(version.out.find(line + ("\"" + project)), std::string::npos) << version.out;
    }
}

}  // namespace
}  // namespace qeltest
