// The host reaches the module only through dlopen and dlsym: the program neither needs
// libqelTransfers.so nor names any symbol the module defines.
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {
// In nm's posix format a line starts with the symbol's name and a space, so the text before the
// first space is kept. A failing nm is only recorded as a test failure and whatever it printed is
// still returned, which is why the caller checks both sets.
std::set<std::string> DynamicSymbols(const std::vector<std::string>& nmArgs) {
    std::vector<std::string> argv{"/usr/bin/nm", "-D", "--format=posix"};
    argv.insert(argv.end(), nmArgs.begin(), nmArgs.end());
    qeltest::ChildResult result = qeltest::RunChild(argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> names;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find(' ')));
    return names;
}

TEST(LobbySymbols, NoSymbolOfTheModule) {
    std::set<std::string> module = DynamicSymbols({"--defined-only", QEL_MODULE_PATH});
    ASSERT_TRUE(module.count("CreateDownLoadServiceQel")) << "nm did not read the module's exports";
    // No --defined-only here: a reference that the program leaves undefined for the loader to bind
    // would also name the module's symbol.
    std::set<std::string> program = DynamicSymbols({LOBBY_PROGRAM});
    ASSERT_FALSE(program.empty());
    for (const std::string& name : module) EXPECT_FALSE(program.count(name)) << "lobby names the module's " << name;

    qeltest::ChildResult needed = qeltest::RunChild({"/usr/bin/readelf", "-d", LOBBY_PROGRAM});
    ASSERT_EQ(needed.exitCode, 0) << needed.err;
    // Finding a library that is linked shows that the output does list them, so the absence
    // checked next means something.
    EXPECT_NE(needed.out.find("libqelplatform.so"), std::string::npos);
    EXPECT_EQ(needed.out.find("libqelTransfers"), std::string::npos) << "lobby links the module";
}
}  // namespace
