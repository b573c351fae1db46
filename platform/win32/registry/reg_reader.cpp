// Reads .reg files: decoding the bytes to UTF-8, then one line at a time.
#include <cstring>

#include "reg_format.h"
#include "utf16.h"
#include "win32/cp936.h"
#include "win32/registry.h"

namespace qel {
namespace {
// The header must match one of these two in exact case. The one found sets m_form, which decides
// how hex-encoded text values are decoded later.
constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4Header = "REGEDIT4";

enum class RegForm { Version5, Regedit4 };

size_t LineOfOffset(std::string_view text, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The file's text as UTF-8, whatever form its bytes are in.
bool DecodeRegBytes(std::string_view bytes, std::string& text, RegFormatFault& fault) {
    // The bytes FF FE mark UTF-16LE. The mark is dropped first, as it would otherwise become part
    // of the first line and the header would not match.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        const BYTE* units = reinterpret_cast<const BYTE*>(bytes.data());
        // A lone surrogate names no character: refused rather than stored as U+FFFD.
        size_t unpaired = FirstUnpairedUtf16Le(units, bytes.size());
        // Only the part before the fault is converted, so the end of text is where the fault lies
        // and counting its newlines gives the line to report.
        text = Utf16LeToUtf8(units, unpaired);
        if (unpaired != bytes.size()) {
            fault = {LineOfOffset(text, text.size()), "a UTF-16 surrogate without its partner"};
            return false;
        }
        // Checked after the surrogates: an odd byte count means the last two-byte unit is
        // incomplete.
        if (bytes.size() % 2 == 0) return true;
        fault = {LineOfOffset(text, text.size()), "the file ends in the middle of a UTF-16 character"};
        return false;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        // With the mark present there is no fallback to code page 936: a bad byte is an error,
        // reported with its line.
        size_t bad = FirstInvalidUtf8(bytes);
        if (bad != bytes.size()) {
            fault = {LineOfOffset(bytes, bad), "the file is marked as UTF-8 but this line is not UTF-8"};
            return false;
        }
        text = std::string(bytes);
        return true;
    }
    // Without a mark the bytes decide: text that is valid UTF-8 as a whole is kept, and anything
    // else is taken as code page 936. Plain ASCII reads the same either way, and this path reports
    // no fault.
    text = IsValidUtf8(bytes) ? std::string(bytes) : Cp936ToUtf8(bytes);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The size test comes first, so a shorter s is simply no match. Both sides are folded, so "DWORD:"
// and "dword:" are equal.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && FoldRegistryName(s.substr(0, prefix.size())) == FoldRegistryName(prefix);
}

// The -1 for other characters is what ends the digit loop in TakeHexNumber.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to maxDigits hex digits from the front of s.
bool TakeHexNumber(std::string_view& s, size_t maxDigits, uint32_t& number) {
    size_t digits = 0;
    number = 0;
    while (digits < s.size() && HexDigit(s[digits]) >= 0) {
        // A digit too many is an error, not the start of a new number, so "123" is refused as a
        // byte instead of being split.
        if (digits == maxDigits) return false;
        number = (number << 4) | static_cast<uint32_t>(HexDigit(s[digits]));
        ++digits;
    }
    s.remove_prefix(digits);
    return digits > 0;
}

std::vector<BYTE> TextToUtf16(std::string_view utf8) {
    std::vector<BYTE> data;
    AppendUtf16Le(utf8, data);
    // Two zero bytes are the UTF-16 terminator, which quoted text in the file does not spell out:
    // "A" becomes 41 00 00 00.
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Walks the text once and applies each line to the tree as soon as it is read. A key line sets
// m_key, and the value lines after it work on that key. The reader holds a view and references
// only, so the text, the root and the fault must outlive it.
class RegReader {
public:
    RegReader(std::string_view text, RegistryKey& root, RegFormatFault& fault)
        : m_text(text), m_root(root), m_fault(fault) {}

    bool Run() {
        std::string_view line;
        // NextLine fails here only for an empty text and sets no fault. ApplyRegFile turns an
        // empty text away beforehand, so each false from Run comes with a fault filled in.
        if (!NextLine(line) || !ReadHeader(line)) return false;
        // The first faulty line ends the run. Changes made by the lines before it stay in the
        // tree.
        while (NextLine(line))
            if (!ReadLine(TrimLeft(line))) return false;
        return true;
    }

private:
    // The view handed out points into m_text and lacks its line ending, whether "\n" or "\r\n".
    bool NextLine(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        // A last line without '\n' runs to the end of the text. m_pos then lands one past the
        // size, which the test at the top takes as the end.
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_pos = end + 1;
        // Continuation lines of a byte list also come through here, so a fault in one names the
        // line it is on, not the line where the value began.
        ++m_line;
        return true;
    }

    // Returns false so that a caller can report and leave in one statement. The line recorded is
    // the one NextLine gave last.
    bool Fail(std::string what) {
        m_fault = {m_line, std::move(what)};
        return false;
    }

    bool ReadHeader(std::string_view line) {
        line = TrimRight(line);
        if (line == kVersion5Header) {
            m_form = RegForm::Version5;
            return true;
        }
        if (line == kRegedit4Header) {
            m_form = RegForm::Regedit4;
            return true;
        }
        return Fail("not a registry file: the first line must be \"Windows Registry Editor Version 5.00\" or "
                    "\"REGEDIT4\"");
    }

    bool ReadLine(std::string_view line) {
        // Blank lines and comments do not end a key's section: m_key stays as it is.
        if (line.empty() || line.front() == ';') return true;
        // Only the key line is trimmed on the right here. A value line keeps its trailing blanks
        // until ReadData, where those after the data are ignored.
        if (line.front() == '[') return ReadKeyLine(TrimRight(line));
        if (line.front() == '"' || line.front() == '@') return ReadValueLine(line);
        return Fail("expected a [key] line or a \"name\"=value line");
    }

    bool ReadKeyLine(std::string_view line) {
        // The last ']' closes the path: a key name may hold ']' itself.
        if (line.size() < 2 || line.back() != ']') return Fail("a key line must end with ']'");
        // Drops the brackets: "[HKEY_CURRENT_USER\a]b]" gives the path "HKEY_CURRENT_USER\a]b".
        std::string_view path = line.substr(1, line.size() - 2);
        // A '-' right after the bracket asks for the key's removal, as in
        // "[-HKEY_CURRENT_USER\A\B]".
        bool remove = !path.empty() && path.front() == '-';
        if (remove) path.remove_prefix(1);
        std::vector<std::string> names;
        if (!ReadKeyPath(path, names)) return false;
        if (!remove) {
            m_key = &m_root.CreatePath(names);
            return true;
        }
        // An empty list means the path was the root alone, which has no parent to remove it from.
        if (names.empty()) return Fail("the root key cannot be removed");
        std::string last = names.back();
        names.pop_back();
        // For names A, B the parent A is looked up and B removed from it. A parent that does not
        // exist is no error, since the key is then absent already.
        if (RegistryKey* parent = m_root.FindPath(names)) parent->RemoveSubkey(last);
        // The old pointer may refer to a key inside the removed branch. Null also makes
        // ReadValueLine refuse values that follow a removal line.
        m_key = nullptr;
        return true;
    }

    bool ReadKeyPath(std::string_view path, std::vector<std::string>& names) {
        // The root name must be followed by '\' or by nothing, otherwise "HKEY_CURRENT_USERS"
        // would pass as the root. Its case does not matter.
        if (!StartsWithNoCase(path, kRegistryRootName) ||
            (path.size() > kRegistryRootName.size() && path[kRegistryRootName.size()] != '\\'))
            return Fail("only keys of HKEY_CURRENT_USER can be held: \"" + std::string(path) + "\"");
        path.remove_prefix(kRegistryRootName.size());
        // The guard covers a path that is the root name alone, as remove_prefix on an empty view
        // is undefined.
        if (!path.empty()) path.remove_prefix(1);
        if (!SplitRegistryPath(path, names)) return Fail("a key path with an empty key name");
        if (const char* fault = RegistryPathFault(names)) return Fail(fault);
        return true;
    }

    bool ReadValueLine(std::string_view line) {
        if (!m_key) return Fail("a value line outside a key");
        std::string name;
        // '@' stands for the default value, whose name is empty, so name is left as it is.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (!ReadQuoted(line, name)) {
            return false;
        }
        if (const char* fault = RegistryValueNameFault(name)) return Fail(fault);
        line = TrimLeft(line);
        if (line.empty() || line.front() != '=') return Fail("a value line needs '=' after the name");
        line = TrimLeft(line.substr(1));
        return ReadData(line, name);
    }

    // line starts with the opening quote; on return it holds what follows the closing one.
    bool ReadQuoted(std::string_view& line, std::string& text) {
        for (size_t i = 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                line.remove_prefix(i + 1);
                return true;
            }
            // A backslash takes the next character literally, so an escaped quote does not end the
            // text: "a\"b" reads as a"b. The bounds test comes first, for a line that ends in the
            // backslash.
            if (c == '\\') {
                if (i + 1 == line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                    return Fail("in quotes a '\\' must be followed by '\\' or '\"'");
                c = line[++i];
            }
            text += c;
        }
        return Fail("a quoted text without its closing '\"'");
    }

    bool ReadData(std::string_view data, const std::string& name) {
        // Tested before the other forms: a bare '-' removes the value, while "-" in quotes is
        // text. Removing a value that does not exist is no fault.
        if (TrimRight(data) == "-") {
            m_key->RemoveValue(name);
            return true;
        }
        if (!data.empty() && data.front() == '"') {
            std::string text;
            if (!ReadQuoted(data, text)) return false;
            if (!TrimRight(data).empty()) return Fail("text after the closing '\"'");
            m_key->SetValue(name, REG_SZ, TextToUtf16(text));
            return true;
        }
        if (StartsWithNoCase(data, "dword:")) return ReadDword(data.substr(6), name);
        // Plain hex: has no type of its own and keeps this one. With hex(N): it is overwritten, so
        // "hex(2):" stores type 2, REG_EXPAND_SZ.
        DWORD type = REG_BINARY;
        if (StartsWithNoCase(data, "hex:")) {
            data.remove_prefix(4);
        } else if (StartsWithNoCase(data, "hex(")) {
            data.remove_prefix(4);
            if (!TakeHexNumber(data, 8, type) || data.substr(0, 2) != "):")
                return Fail("hex( must be followed by a type in hex and \"):\"");
            data.remove_prefix(2);
        } else {
            return Fail("value data must be \"text\", dword:, hex:, hex(N): or -");
        }
        std::vector<BYTE> bytes;
        if (!ReadHexList(data, bytes)) return false;
        m_key->SetValue(name, type, FromFileForm(type, std::move(bytes)));
        return true;
    }

    bool ReadDword(std::string_view data, const std::string& name) {
        uint32_t number = 0;
        if (!TakeHexNumber(data, 8, number) || !TrimRight(data).empty())
            return Fail("dword: must be followed by 1 to 8 hex digits");
        std::vector<BYTE> bytes(4);
        // Lowest byte first, whatever the host's byte order: dword:00000102 is stored as 02 01 00
        // 00.
        for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(number >> (8 * i));
        m_key->SetValue(name, REG_DWORD, std::move(bytes));
        return true;
    }

    // Bytes "01,02,..."; a line ending in ",\" continues on the next.
    bool ReadHexList(std::string_view data, std::vector<BYTE>& bytes) {
        data = TrimLeft(data);
        // Each turn takes one byte and the comma after it. An empty list gives a value without
        // data, and a comma at the end of the last line is accepted.
        while (!data.empty()) {
            uint32_t byte = 0;
            if (!TakeHexNumber(data, 2, byte)) return Fail("expected a byte of two hex digits");
            bytes.push_back(static_cast<BYTE>(byte));
            data = TrimLeft(data);
            if (data.empty()) break;
            if (data.front() != ',') return Fail("bytes must be separated by ','");
            data = TrimLeft(data.substr(1));
            // A continuation is recognised only after a comma, with the backslash as the last
            // thing on the line. The next line then replaces data and the loop goes on with the
            // same bytes.
            if (TrimRight(data) == "\\") {
                if (!NextLine(data)) return Fail("the file ends after a line continued with '\\'");
                data = TrimLeft(data);
            }
        }
        return true;
    }

    // A REGEDIT4 file holds the bytes of text types in the ANSI code page.
    std::vector<BYTE> FromFileForm(DWORD type, std::vector<BYTE> bytes) const {
        // Version 5.00 files already list text types as UTF-16LE, and other types are plain bytes
        // in both forms, so these are kept unchanged.
        if (m_form != RegForm::Regedit4 || (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ))
            return bytes;
        // The length is passed explicitly because the bytes may hold zeros, such as the separators
        // in REG_MULTI_SZ, which would cut a C string short.
        std::string utf8 = Cp936ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        std::vector<BYTE> utf16;
        AppendUtf16Le(utf8, utf16);
        return utf16;
    }

    std::string_view m_text;
    RegistryKey& m_root;
    RegFormatFault& m_fault;
    size_t m_pos { 0 };
    // Zero until the first NextLine, which makes the first line number 1.
    size_t m_line { 0 };
    RegForm m_form { RegForm::Version5 };
    // Points into the tree under m_root, which owns the key. Null before the first key line and
    // after a removal.
    RegistryKey* m_key { nullptr };
};
}  // namespace

// Decodes the whole input before touching root, so an encoding fault leaves the tree unchanged. A
// fault in a later line does not: root then holds what the earlier lines did, and a caller that
// needs all or nothing must apply the file to a tree it can discard.
bool ApplyRegFile(std::string_view bytes, RegistryKey& root, RegFormatFault& fault) {
    std::string text;
    if (!DecodeRegBytes(bytes, text, fault)) return false;
    if (text.empty()) {
        fault = {1, "the file is empty: a registry file starts with \"Windows Registry Editor Version 5.00\""};
        return false;
    }
    return RegReader(text, root, fault).Run();
}
}  // namespace qel
