#include "lobby/RegCommand.h"

#include <cstdio>
#include <string>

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
    if (status == ERROR_BADDB) {
        qel::RegistryStatus check = qel::CheckRegistryFile();
        PrintFailure(check.message.empty() ? "the registry file cannot be read" : check.message);
    } else if (status == ERROR_FILE_NOT_FOUND) {
        PrintFailure(what + ": not found");
    } else if (qel::RegistryStatus check = qel::CheckRegistryChange(); !check.message.empty()) {
        PrintFailure(check.message);
    } else {
        PrintFailure(what + ": error " + std::to_string(static_cast<int>(status)));
    }
    return kExitFailed;
}

int Fail(const std::string& what, const qel::RegistryStatus& status) {
    if (!status.message.empty() && status.error != ERROR_FILE_NOT_FOUND) {
        PrintFailure(status.message);
        return kExitFailed;
    }
    return Fail(what, static_cast<LSTATUS>(status.error));
}

std::string Cp936(const std::string& utf8, const std::string& what) {
    std::string text;
    if (!qel::Utf8ToCp936(utf8, text)) throw UsageError(what + ": code page 936 cannot hold \"" + utf8 + "\"");
    return text;
}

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
    case REG_DWORD: return value.data.size() == 4 ? qel::RegistryValueText(value) : HexPairs(value.data);
    case REG_QWORD: return value.data.size() == 8 ? qel::RegistryValueText(value) : HexPairs(value.data);
    default: return HexPairs(value.data);
    }
}

void Expect(const std::vector<std::string>& args, size_t min, size_t max, const char* form) {
    if (args.size() < min || args.size() > max) throw UsageError(std::string("usage: lobby reg ") + form);
}

int Get(const std::vector<std::string>& args) {
    Expect(args, 3, 3, "get KEY NAME");
    std::string path = KeyPathBelowCurrentUser(args[1]);
    qel::RegistryValue value;
    qel::RegistryStatus status = qel::ReadRegistryValue(path, args[2], value);
    if (!status) return Fail(args[1] + " " + args[2], status);
    std::string text = PrintedData(value);
    std::printf("%s%s", text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n");
    return kExitOk;
}

DWORD ParseDword(const std::string& text) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > (hex ? 8u : 10u) || digits.find_first_not_of(allowed) != std::string::npos)
        throw UsageError("--dword needs DATA in decimal or as 0x and hexadecimal digits, not \"" + text + "\"");
    unsigned long long value = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (value > 0xFFFFFFFFull) throw UsageError("--dword DATA \"" + text + "\" does not fit 32 bits");
    return static_cast<DWORD>(value);
}

int Set(std::vector<std::string> args) {
    bool dword = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--dword") {
            dword = true;
            it = args.erase(it);
        } else if (it->size() > 2 && it->compare(0, 2, "--") == 0) {
            throw UsageError("unknown option " + *it + " for reg set");
        } else {
            ++it;
        }
    }
    Expect(args, 4, 4, "set KEY NAME DATA [--dword]");
    std::string path = Cp936(KeyPathBelowCurrentUser(args[1]), "KEY");
    std::string name = Cp936(args[2], "NAME");
    DWORD number = dword ? ParseDword(args[3]) : 0;
    std::string text = dword ? std::string() : Cp936(args[3], "DATA");
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return Fail(args[1], status);
    if (dword)
        status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    else
        status = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? kExitOk : Fail(args[1] + " " + args[2], status);
}

int Delete(const std::vector<std::string>& args) {
    Expect(args, 2, 3, "delete KEY [NAME]");
    std::string path = KeyPathBelowCurrentUser(args[1]);
    if (path.empty()) throw UsageError("reg delete will not delete HKEY_CURRENT_USER itself");
    qel::RegistryKeyContents contents;
    qel::RegistryStatus found = qel::ReadRegistryKey(path, contents);
    if (!found) return Fail(args[1], found);
    if (args.size() == 3) {
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, Cp936(path, "KEY").c_str(), 0, KEY_WRITE, &key);
        if (status != ERROR_SUCCESS) return Fail(args[1], status);
        status = RegDeleteValueA(key, Cp936(args[2], "NAME").c_str());
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? kExitOk : Fail(args[1] + " " + args[2], status);
    }
    // The key with everything below it, in one change.
    qel::RegistryStatus removed =
        qel::ImportRegistryText("Windows Registry Editor Version 5.00\r\n\r\n[-" + contents.path + "]\r\n", "reg delete");
    return removed ? kExitOk : Fail(args[1], removed);
}

int Import(const std::vector<std::string>& args) {
    Expect(args, 2, 2, "import FILE.reg");
    qel::RegistryStatus status = qel::ImportRegistryFile(AbsolutePath(args[1]));
    return status ? kExitOk : Fail(args[1], status);
}

int Export(const std::vector<std::string>& args) {
    Expect(args, 2, 3, "export FILE.reg [KEY]");
    std::string path = args.size() == 3 ? KeyPathBelowCurrentUser(args[2]) : std::string();
    qel::RegistryStatus status = qel::ExportRegistryFile(AbsolutePath(args[1]), path);
    return status ? kExitOk : Fail(args.size() == 3 ? args[2] : std::string("HKEY_CURRENT_USER"), status);
}

}  // namespace

int RunRegCommand(const std::vector<std::string>& args) {
    // No thread, window or transfer to clean up: SIGINT and SIGTERM end the process as they
    // would any tool, also while it waits for the registry's lock.
    CSignalForwarder::UnblockSignals();
    if (args.empty()) throw UsageError("reg needs an action: get, set, delete, import or export");
    const std::string& action = args[0];
    if (action == "get") return Get(args);
    if (action == "set") return Set(args);
    if (action == "delete") return Delete(args);
    if (action == "import") return Import(args);
    if (action == "export") return Export(args);
    throw UsageError("reg has no action " + action);
}

}  // namespace lobby
