#include "lobby/Usage.h"

#include <CLI/CLI.hpp>

namespace lobby {

namespace {
constexpr size_t kWidth = 100;
constexpr const char* kDescriptionIndent = "      ";

std::string OptionWord(const CLI::Option& option) {
    std::string word = option.get_positional() ? option.get_name(true) : option.get_name();
    if (!option.get_positional() && !option.get_type_name().empty()) word += " " + option.get_type_name();
    return option.get_required() ? word : "[" + word + "]";
}

// The words wrapped to the width, continuation lines aligned after the command's name.
std::string WrappedSynopsis(const std::string& head, const std::vector<std::string>& words) {
    std::string text = "  " + head;
    std::string indent(text.size() + 1, ' ');
    size_t lineStart = 0;
    for (const std::string& word : words) {
        if (text.size() - lineStart + 1 + word.size() > kWidth) {
            text += "\n" + indent.substr(1);
            lineStart = text.size() - indent.size() + 1;
        }
        text += " " + word;
    }
    return text + "\n";
}

std::string Indented(const std::string& description) {
    std::string text;
    size_t start = 0;
    while (start < description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        text += kDescriptionIndent + description.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return text;
}

void AppendCommand(const CLI::App& command, const std::string& path, std::string& text) {
    std::vector<const CLI::App*> actions = command.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
    if (actions.empty()) {
        std::vector<std::string> words;
        for (const CLI::Option* option : command.get_options())
            if (option->get_positional()) words.push_back(OptionWord(*option));
        for (const CLI::Option* option : command.get_options())
            if (!option->get_positional() && option != command.get_help_ptr()) words.push_back(OptionWord(*option));
        text += WrappedSynopsis(path, words);
    }
    for (const CLI::App* action : actions) AppendCommand(*action, path + " " + action->get_name(), text);
    text += Indented(command.get_description());
}
}  // namespace

std::string UsageText(const CLI::App& program) {
    std::string text = "usage:\n";
    for (const CLI::App* command : program.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); }))
        AppendCommand(*command, program.get_name() + " " + command->get_name(), text);
    for (const CLI::Option* flag : program.get_options()) {
        std::string synopsis = "  " + program.get_name() + " " + flag->get_name();
        synopsis.resize(std::max<size_t>(synopsis.size() + 1, 22), ' ');
        text += synopsis + flag->get_description() + "\n";
    }
    return text + program.get_footer() + "\n";
}

}  // namespace lobby
