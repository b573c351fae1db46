/*
 * Adds the "reg" subcommands, which read and change the registry file from the command line. The
 * parser fills one shared RegArguments, then the chosen action turns the key into a path below
 * HKEY_CURRENT_USER where it needs one, calls the registry and returns an exit code. Malformed
 * arguments leave an action as UsageError, while registry failures go through Fail, which prints
 * one line and gives kExitFailed.
 */
#include "lobby/RegCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "lobby/ProgramDirs.h"
#include "lobby/RegistryKeyName.h"
#include "lobby/SignalForwarder.h"
#include "lobby/Usage.h"
#include "win32/cp936.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

namespace lobby {

namespace {

// One line on stderr, with control bytes of the names in it escaped.
void PrintFailure(const std::string& line) { std::fprintf(stderr, "lobby: %s\n", qel::EscapeControlBytes(line).c_str()); }

// Reports a failed registry operation: one line, exit 1. A file that cannot be read is named
// with its line, a file that refuses a change (a link at the lock, say) by its name.
int Fail(const std::string& what, LSTATUS status) {
    // The status code alone does not say what is wrong with the file, so it is checked again for
    // its message; the general text covers a check that finds nothing.
    if (status == ERROR_BADDB) {
        qel::RegistryStatus check = qel::CheckRegistryFile();
        PrintFailure(check.message.empty() ? "the registry file cannot be read" : check.message);
    } else if (status == ERROR_FILE_NOT_FOUND) {
        // Tested before CheckRegistryChange, so a missing key or value is reported as such
        // whatever the state of the file.
        PrintFailure(what + ": not found");
    } else if (qel::RegistryStatus check = qel::CheckRegistryChange(); !check.message.empty()) {
        PrintFailure(check.message);
    } else {
        PrintFailure(what + ": error " + std::to_string(static_cast<int>(status)));
    }
    return kExitFailed;
}

// A status that carries a message prints it as it stands. A missing key or value, or a status
// without a message, goes to the overload above, which names what was asked for.
int Fail(const std::string& what, const qel::RegistryStatus& status) {
    if (!status.message.empty() && status.error != ERROR_FILE_NOT_FOUND) {
        PrintFailure(status.message);
        return kExitFailed;
    }
    return Fail(what, static_cast<LSTATUS>(status.error));
}

// For the registry's "A" calls, which take code page 936 here; what names the argument in the
// error.
std::string Cp936(const std::string& utf8, const std::string& what) {
    std::string text;
    if (!qel::Utf8ToCp936(utf8, text)) throw UsageError(what + ": code page 936 cannot hold \"" + utf8 + "\"");
    return text;
}

// The bytes 0x0A and 0xFF give "0a,ff"; no data gives an empty string.
std::string HexPairs(const std::vector<BYTE>& data) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i) text += ',';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

// The data alone: text in UTF-8, numbers in decimal, a multi-string one string a line,
// anything else as a .reg file's hex pairs.
std::string PrintedData(const qel::RegistryValue& value) {
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: return qel::RegistryValueText(value);
    // A number of the wrong size is shown as its raw bytes: a REG_DWORD with three bytes of data
    // prints three hex pairs.
    case REG_DWORD: return value.data.size() == 4 ? qel::RegistryValueText(value) : HexPairs(value.data);
    case REG_QWORD: return value.data.size() == 8 ? qel::RegistryValueText(value) : HexPairs(value.data);
    default: return HexPairs(value.data);
    }
}

// The words of a reg command line; each action reads the ones it declares.
struct RegArguments {
    // The words stay as typed, in UTF-8; each action does its own conversion and checking.
    std::string key;
    std::string name;
    std::string data;
    std::string file;
    bool dword{false};
    // Tells a NAME that was given from one left out, which the text of name cannot do when it is
    // empty.
    bool hasName{false};  // reg delete KEY NAME
    bool hasKey{false};   // reg export FILE.reg KEY
};

int Get(const RegArguments& args) {
    std::string path = KeyPathBelowCurrentUser(args.key);
    qel::RegistryValue value;
    qel::RegistryStatus status = qel::ReadRegistryValue(path, args.name, value);
    if (!status) return Fail(args.key + " " + args.name, status);
    std::string text = PrintedData(value);
    // The text may already end in a line break, as a list of one string a line can; another would
    // add an empty line. Empty data still prints one line.
    std::printf("%s%s", text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n");
    return kExitOk;
}

// Accepts "31" and "0x1F" alike. Signs, spaces and a bare "0x" are refused, the last because it is
// too short to count as hexadecimal and "x" is no decimal digit.
DWORD ParseDword(const std::string& text) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // The length limit keeps stoull within its range, so it cannot throw. It counts leading zeros
    // too: eleven digits are refused whatever their value.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u) || digits.find_first_not_of(allowed) != std::string::npos)
        throw UsageError("--dword needs DATA in decimal or as 0x and hexadecimal digits, not \"" + text + "\"");
    unsigned long long value = std::stoull(digits, nullptr, hex ? 16 : 10);
    // Only decimal input can get here with too large a value: 4294967295 fits, 4294967296 has ten
    // digits as well but does not.
    if (value > 0xFFFFFFFFull) throw UsageError("--dword DATA \"" + text + "\" does not fit 32 bits");
    return static_cast<DWORD>(value);
}

int Set(const RegArguments& args) {
    bool dword = args.dword;
    // Every argument is converted and checked before the key is created, so a usage error leaves
    // the registry unchanged.
    std::string path = Cp936(KeyPathBelowCurrentUser(args.key), "KEY");
    std::string name = Cp936(args.name, "NAME");
    DWORD number = dword ? ParseDword(args.data) : 0;
    std::string text = dword ? std::string() : Cp936(args.data, "DATA");
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise.
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return Fail(args.key, status);
    if (dword)
        status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    else
        status = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1));
    // Closed before the result is looked at, so the handle is released on failure too.
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? kExitOk : Fail(args.key + " " + args.name, status);
}

// Removes one value when NAME was given, otherwise the key and its whole subtree.
int Delete(const RegArguments& args) {
    std::string path = KeyPathBelowCurrentUser(args.key);
    // An empty path is HKEY_CURRENT_USER itself; without this test the removal below would be
    // aimed at the user's entire registry.
    if (path.empty()) throw UsageError("reg delete will not delete HKEY_CURRENT_USER itself");
    qel::RegistryKeyContents contents;
    // Reading the key first reports a missing one before either kind of deletion, and supplies
    // contents.path for the removal text.
    qel::RegistryStatus found = qel::ReadRegistryKey(path, contents);
    if (!found) return Fail(args.key, found);
    if (args.hasName) {
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, Cp936(path, "KEY").c_str(), 0, KEY_WRITE, &key);
        if (status != ERROR_SUCCESS) return Fail(args.key, status);
        status = RegDeleteValueA(key, Cp936(args.name, "NAME").c_str());
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? kExitOk : Fail(args.key + " " + args.name, status);
    }
    // The key with everything below it, in one change.
    qel::RegistryStatus removed =
        qel::ImportRegistryText("Windows Registry Editor Version 5.00\r\n\r\n[-" + contents.path + "]\r\n", "reg delete");
    return removed ? kExitOk : Fail(args.key, removed);
}

int Import(const RegArguments& args) {
    // The file is resolved against the directory the command was started in, but an error names it
    // as the user typed it.
    qel::RegistryStatus status = qel::ImportRegistryFile(AbsolutePath(args.file));
    return status ? kExitOk : Fail(args.file, status);
}

int Export(const RegArguments& args) {
    // Without KEY the path stays empty, which exports everything below HKEY_CURRENT_USER.
    std::string path = args.hasKey ? KeyPathBelowCurrentUser(args.key) : std::string();
    qel::RegistryStatus status = qel::ExportRegistryFile(AbsolutePath(args.file), path);
    return status ? kExitOk : Fail(args.hasKey ? args.key : std::string("HKEY_CURRENT_USER"), status);
}

}  // namespace

void AddRegCommand(CCommandLine& line) {
    CLI::App* reg = line.Program().add_subcommand(
        "reg",
        "The registry file (QEL_REGISTRY, or the default). KEY as on Windows, e.g.\n"
        "HKCU\\Software\\qelGame\\GamePlaza. Exit 1 for a missing key or value or a malformed file.");
    // Shared ownership keeps the arguments alive: the option bindings and callbacks use them after
    // this function has returned, and each callback holds a copy of the pointer.
    auto args = std::make_shared<RegArguments>();
    // Creates one subcommand and ties it to its function; the caller then declares the words it
    // takes. The function reads args only when the action runs, by which time the parser has
    // filled them.
    auto action = [&line, reg, args](const char* name, int (*run)(const RegArguments&)) {
        CLI::App* command = reg->add_subcommand(name);
        line.AddAction(command, [args, run] {
            // No thread, window or transfer to clean up: SIGINT and SIGTERM end the process as
            // they would any tool, also while it waits for the registry's lock.
            CSignalForwarder::UnblockSignals();
            return run(*args);
        });
        return command;
    };
    CLI::App* get = action("get", Get);
    get->add_option("KEY", args->key)->required();
    get->add_option("NAME", args->name)->required();
    CLI::App* set = action("set", Set);
    set->add_option("KEY", args->key)->required();
    set->add_option("NAME", args->name)->required();
    set->add_option("DATA", args->data)->required();
    set->add_flag("--dword", args->dword);
    CLI::App* remove = action("delete", Delete);
    remove->add_option("KEY", args->key)->required();
    // The callback runs only when NAME is on the command line. Delete relies on this flag to
    // choose between one value and the whole key, so losing it would turn the removal of a value
    // into the removal of its key.
    remove->add_option("NAME", args->name)->each([args](const std::string&) { args->hasName = true; });
    CLI::App* import = action("import", Import);
    import->add_option("FILE.reg", args->file)->required();
    CLI::App* exported = action("export", Export);
    exported->add_option("FILE.reg", args->file)->required();
    // KEY is optional here, and hasKey also decides whether an export error names the key or
    // HKEY_CURRENT_USER.
    exported->add_option("KEY", args->key)->each([args](const std::string&) { args->hasKey = true; });
}

}  // namespace lobby
