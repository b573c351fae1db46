// QEL_DISPLAY chooses the backend: desktop, headless, or (unset) desktop when there is a
// display. Each case runs display_probe in an environment of its own.
#include <gtest/gtest.h>

#include "desktop_session.h"

namespace qeltest {
namespace {

struct Choice {
    const char* name;
    // These go before the program on env's command line, so -u options must precede NAME=value
    // settings: env stops reading options at the first setting.
    std::vector<std::string> environment;  // env(1) arguments
    // True for HeadlessAlways too: with no display to pass over, a headless result would not show
    // that the setting decided it.
    bool needsDisplay;
    int exitCode;
    std::string output;  // expected within the output
};

const Choice kChoices[] = {
    {"HeadlessAlways", {"QEL_DISPLAY=headless"}, true, 0, "1280x1024"},
    {"DesktopWhenForced", {"QEL_DISPLAY=desktop"}, true, 0, "1024x768"},
    {"DesktopWhenADisplayIsThere", {"-u", "QEL_DISPLAY"}, true, 0, "1024x768"},
    {"HeadlessWithoutADisplay", {"-u", "QEL_DISPLAY", "-u", "DISPLAY"}, false, 0, "1280x1024"},
    {"ForcedDesktopWithoutADisplayFails", {"-u", "DISPLAY", "QEL_DISPLAY=desktop"}, false, 1,
     "QEL_DISPLAY: the desktop display is not available: no X display (DISPLAY is not set)"},
    {"UnknownNameFails", {"QEL_DISPLAY=screen"}, false, 1, "QEL_DISPLAY: unknown display \"screen\""},
};

// gtest finds this by argument-dependent lookup, so it must stay in Choice's namespace.
void PrintTo(const Choice& choice, std::ostream* out) { *out << choice.name; }

class DisplayChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(DisplayChoice, PicksTheBackend) {
    const Choice& choice = GetParam();
    if (choice.needsDisplay) {
        std::string why = WhyNoDesktop();
        if (!why.empty()) GTEST_SKIP() << why;
    }
    std::vector<std::string> command{"env"};
    command.insert(command.end(), choice.environment.begin(), choice.environment.end());
    command.push_back(QEL_DISPLAY_PROBE);
    // With standard error captured too, the expected text may come on either stream. A run killed
    // after 10 seconds gives -1, which matches no row.
    ToolResult result = RunTool(command, 10000, true);
    EXPECT_EQ(result.exitCode, choice.exitCode) << result.output;
    EXPECT_NE(result.output.find(choice.output), std::string::npos) << result.output;
}

// The row names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores, as in Desktop/DisplayChoice.PicksTheBackend/HeadlessAlways.
INSTANTIATE_TEST_SUITE_P(Desktop, DisplayChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qeltest
