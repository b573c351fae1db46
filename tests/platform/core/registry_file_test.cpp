/*
 * Tests the registry as a text file: importing .reg text in its several encodings, exporting it in
 * the 5.00 form, and choosing where the file lies. Most tests import text or set values, read them
 * back through small helpers, and compare an export with exact expected text. Round trips switch
 * to a fresh registry before importing the export, so that nothing left from the first import can
 * hide a loss. Faulty input must be named by source and line, and must leave the registry file
 * byte for byte as it was.
 */
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

namespace {
using qeltest::ReadFileBytes;
using qeltest::WriteFileBytes;

const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// An empty path exports the whole tree from HKEY_CURRENT_USER down. A failure is recorded with its
// message and the test goes on with whatever text there is.
std::string Export(const std::string& keyPath = {}) {
    std::string text;
    qel::RegistryStatus status = qel::ExportRegistryText(text, keyPath);
    EXPECT_TRUE(status.ok()) << status.message;
    return text;
}

// When the value cannot be read, the test is marked as failed and the value is returned as it
// stands, so the comparison in the caller may fail as well. Use HasValue where absence is the
// expected result.
qel::RegistryValue Value(const std::string& key, const std::string& name) {
    qel::RegistryValue value;
    qel::RegistryStatus status = qel::ReadRegistryValue(key, name, value);
    EXPECT_TRUE(status.ok()) << status.message;
    return value;
}

std::string Text(const std::string& key, const std::string& name) { return qel::RegistryValueText(Value(key, name)); }

// False for any failure, so a registry that cannot be read also looks like a missing value.
bool HasValue(const std::string& key, const std::string& name) {
    qel::RegistryValue value;
    return qel::ReadRegistryValue(key, name, value).ok();
}

// A 5.00 file as the registry editor writes it: a byte-order mark, then UTF-16LE units.
std::string Utf16LeFile(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : units) {
        // Low byte first, as UTF-16LE wants. Units are copied one by one without checking pairs,
        // which lets the tests below build files with lone surrogates.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

using RegistryFiles = RegistryTest;

TEST_F(RegistryFiles, EveryImportFormGivesTheSameKeysAndValuesAndRoundTrips) {
    const char* forms[] = {"v5_utf16le.reg", "v5_utf8.reg", "regedit4_cp936.reg", "regedit4_utf8.reg"};
    std::string first;
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        // Each form starts from its own empty registry; otherwise values left by the previous form
        // could satisfy the checks.
        UseFreshRegistry(std::string(form) + ".registry");
        qel::RegistryStatus status = qel::ImportRegistryFile(FixturePath(form));
        ASSERT_TRUE(status.ok()) << status.message;

        EXPECT_EQ(Text("Software\\qelGame\\GamePlaza", "Path"), "C:\\Games\\qel 游戏");
        // An empty value name reads the default value of the key.
        EXPECT_EQ(Text("Software\\qelGame\\GamePlaza", ""), "默认值");
        EXPECT_EQ(Text("Software\\qelGame\\GamePlaza", "Second"), "7");
        EXPECT_EQ(Text("Software\\qelGame\\UpdataInfo", "szFileName"), "update \"2024\".zip");
        EXPECT_EQ(Text("Software\\qelGame\\UpdataInfo", "dwUpdataDayTemp"), "123456");
        EXPECT_EQ(Value("Software\\qelGame\\UpdataInfo", "Expand").type, REG_EXPAND_SZ);
        EXPECT_EQ(Text("Software\\qelGame\\UpdataInfo", "Expand"), "%USERPROFILE%\\下载");
        // The strings of a REG_MULTI_SZ are joined by line breaks for display, so this value holds
        // three strings.
        EXPECT_EQ(Text("Software\\qelGame\\UpdataInfo", "Multi"), "一\ntwo\n三 3");
        EXPECT_EQ(Value("Software\\qelGame\\UpdataInfo", "Binary").data.size(), 64u);
        EXPECT_EQ(Text("Software\\qelGame\\UpdataInfo", "Qword"), "72623859790382856");
        EXPECT_EQ(Value("Software\\qelGame\\UpdataInfo", "None").type, REG_NONE);
        // A type number outside the named ones is kept as it is, not refused or turned into
        // REG_BINARY.
        EXPECT_EQ(Value("Software\\qelGame\\UpdataInfo", "Custom").type, 0x100u);
        EXPECT_EQ(Text("Software\\中文键", "名字"), "值 \\ 反斜杠");
        EXPECT_FALSE(HasValue("Software\\qelGame\\UpdataInfo", "Doomed"));
        qel::RegistryKeyContents software;
        ASSERT_TRUE(qel::ReadRegistryKey("Software", software).ok());
        EXPECT_EQ(software.subkeys, (std::vector<std::string>{"qelGame", "中文键"}));
        // The key keeps the case it was first given, although a later line named it otherwise.
        qel::RegistryKeyContents plaza;
        ASSERT_TRUE(qel::ReadRegistryKey("SOFTWARE\\qelgame\\GAMEPLAZA", plaza).ok());
        EXPECT_EQ(plaza.path, "HKEY_CURRENT_USER\\Software\\qelGame\\GamePlaza");

        std::string exported = Export();
        // The export of the first form becomes the reference. The other three must match it
        // exactly, so the encoding and version of the source leave no trace in the tree.
        if (first.empty()) first = exported;
        EXPECT_EQ(exported, first);
        // UTF-8 on disk, readable as it stands.
        EXPECT_NE(ReadFileBytes(m_registry).find("\"Path\"=\"C:\\\\Games\\\\qel 游戏\""), std::string::npos);

        // Second half of the round trip: the export is read into an empty registry and must
        // produce the same text again.
        UseFreshRegistry(std::string(form) + ".again");
        status = qel::ImportRegistryText(exported, "exported");
        ASSERT_TRUE(status.ok()) << status.message;
        EXPECT_EQ(Export(), exported);
    }
}

TEST_F(RegistryFiles, AFileWithAFaultChangesNothingAndNamesItsLine) {
    // Gives the registry something to lose. One of the cases deletes this key before its fault, so
    // applying a file line by line straight to the registry would be noticed.
    ASSERT_TRUE(qel::ImportRegistryText(kHeader + "[HKEY_CURRENT_USER\\Keep]\n\"a\"=\"b\"\n", "setup").ok());
    std::string before = ReadFileBytes(m_registry);
    struct Case {
        std::string text;
        std::string where;
    };
    const Case cases[] = {
        {"", "in.reg:1: "},
        {"REGEDIT5\n[HKEY_CURRENT_USER\\X]\n", "in.reg:1: "},
        {kHeader + "[HKEY_LOCAL_MACHINE\\X]\n", "in.reg:3: "},
        {kHeader + "[HKEY_CURRENT_USERS\\X]\n", "in.reg:3: "},
        {kHeader + "\"a\"=\"b\"\n", "in.reg:3: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\" \"b\"\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"x\\n\"\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"open\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\" c\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=dword:\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,zz\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01 02\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex(2:01\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,\\\n  02,x3\n", "in.reg:5: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,\\", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\"=12\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\a\\\\b]\n", "in.reg:3: "},
        {kHeader + "[HKEY_CURRENT_USER\\a\n", "in.reg:3: "},
        {kHeader + "[-HKEY_CURRENT_USER]\n", "in.reg:3: "},
        {kHeader + "[-HKEY_CURRENT_USER\\Keep]\n\"a\"=\"b\"\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\n\"a\x01\"=\"b\"\n", "in.reg:4: "},
        {kHeader + "[HKEY_CURRENT_USER\\X]\nstray words\n", "in.reg:4: "},
        {"\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n\"\xC3\x28\"=\"b\"\n", "in.reg:3: "},
        {std::string("\xFF\xFE" "W\0x", 5), "in.reg:1: "},
        // Lone surrogates: a high one before a plain character, a low one alone, a high one last.
        {Utf16LeFile(u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"\xD83Dx\"\n"),
         "in.reg:4: "},
        {Utf16LeFile(u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\\xDE00]\n"), "in.reg:3: "},
        {Utf16LeFile(u"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"\xD83D"), "in.reg:4: "},
    };
    // The path goes 513 levels below the root, too deep to be accepted. It is built in a loop
    // because it would be unreadable as a literal.
    std::string deep = kHeader + "[HKEY_CURRENT_USER";
    for (int i = 0; i < 513; ++i) deep += "\\k";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({deep + "]\n", "in.reg:3: "});
    // One character past the limits of Windows, which are 255 for a key name and 16,383 for a
    // value name on the next line.
    all.push_back({kHeader + "[HKEY_CURRENT_USER\\" + std::string(256, 'n') + "]\n", "in.reg:3: "});
    all.push_back({kHeader + "[HKEY_CURRENT_USER\\X]\n\"" + std::string(16384, 'v') + "\"=\"\"\n", "in.reg:4: "});
    for (const Case& c : all) {
        // Cut to 200 bytes so that a failure in one of the very long cases does not flood the
        // output.
        SCOPED_TRACE(c.text.substr(0, 200));
        qel::RegistryStatus status = qel::ImportRegistryText(c.text, "in.reg");
        EXPECT_EQ(status.error, ERROR_BADDB);
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix. The size check after it makes sure that a description follows the place.
        EXPECT_EQ(status.message.rfind(c.where, 0), 0u) << status.message;
        EXPECT_GT(status.message.size(), c.where.size());
    }
    // Compared once after the whole loop, so this shows that none of the cases changed the file,
    // but not which one did if it fails.
    EXPECT_EQ(ReadFileBytes(m_registry), before);
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
}

TEST_F(RegistryFiles, WhatTheEditorAndPeopleWriteIsRead) {
    // Loose but accepted input: CRLF line ends, a comment, spaces around a key line and around the
    // equals sign, a root in lower case, DWORD in capitals, and a closing bracket inside a key
    // name, where the last bracket ends the key. The list ends in a comma and a backslash followed
    // by an empty line, which gives the one byte 01. A value set to - is removed again, as "gone"
    // and the second default value are.
    std::string text =
        "REGEDIT4\r\n"
        "\r\n"
        "; a comment\r\n"
        "  [HKEY_CURRENT_USER]  \r\n"
        "@=\"root default\"\r\n"
        "[hkey_current_user\\Odd]Name]\r\n"
        "\"spaced\" = DWORD:2a\r\n"
        "\"list\"=hex:01,\\\r\n"
        "\r\n"
        "\"ansi\"=hex(2):d6,d0,00\r\n"
        "\"gone\"=\"x\"\r\n"
        "\"gone\" = -\r\n"
        "@=\"y\"\r\n"
        "@=-\r\n"
        "\"quote\\\"back\\\\\"=\"\"\r\n";
    qel::RegistryStatus status = qel::ImportRegistryText(text, "people.reg");
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Text("", ""), "root default");
    // HKCU is accepted as a short form of the root, and the calls below leave the root out
    // altogether. 2a in hex is 42.
    EXPECT_EQ(Text("HKCU\\Odd]Name", "spaced"), "42");
    EXPECT_EQ(Value("Odd]Name", "list").data, (std::vector<BYTE>{1}));
    // In a REGEDIT4 file the bytes of a hex(2) value are text in code page 936, here d6,d0 and a
    // terminator. They are converted on import, so the export below shows the same character as
    // UTF-16LE, 2d,4e, with a terminator of two bytes.
    EXPECT_EQ(Text("Odd]Name", "ansi"), "中");
    EXPECT_FALSE(HasValue("Odd]Name", "gone"));
    EXPECT_FALSE(HasValue("Odd]Name", ""));
    // An empty string is not empty data: it is stored as its UTF-16 terminator, two zero bytes.
    EXPECT_EQ(Value("Odd]Name", "quote\"back\\").data, (std::vector<BYTE>{0, 0}));
    // The export comes out in the 5.00 form whatever the form of the import, and its values are
    // ordered by name, not in the order they were read.
    EXPECT_EQ(Export("Odd]Name"), kHeader +
                                      "[HKEY_CURRENT_USER\\Odd]Name]\n"
                                      "\"ansi\"=hex(2):2d,4e,00,00\n"
                                      "\"list\"=hex:01\n"
                                      "\"quote\\\"back\\\\\"=\"\"\n"
                                      "\"spaced\"=dword:0000002a\n\n");
}

TEST_F(RegistryFiles, ValuesThatQuotesCannotHoldAreWrittenAsBytesAndReadBackTheSame) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Bytes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A quoted string has to stay on one line, so the CR and LF in this text force the hex form.
    const char twoLines[] = "line one\r\nline two";
    ASSERT_EQ(RegSetValueExA(key, "two lines", 0, REG_SZ, reinterpret_cast<const BYTE*>(twoLines), sizeof(twoLines)),
              ERROR_SUCCESS);
    // Size 3 leaves the terminator out. Quotes would imply one and change the data on the way
    // back, so the value is written as hex(1) with just the three characters.
    ASSERT_EQ(RegSetValueExA(key, "unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    // 200 bytes need 599 characters of digits and commas, far more than one line may hold, so this
    // value has to be continued over several lines.
    std::vector<BYTE> long_(200, 0xAB);
    ASSERT_EQ(RegSetValueExA(key, "long", 0, REG_BINARY, long_.data(), static_cast<DWORD>(long_.size())),
              ERROR_SUCCESS);
    // Two bytes cannot be written as dword:, which stands for exactly four, so the type goes into
    // hex(4) instead.
    ASSERT_EQ(RegSetValueExA(key, "short dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\2"), 2),
              ERROR_SUCCESS);
    RegCloseKey(key);

    std::string exported = Export();
    EXPECT_NE(exported.find("\"two lines\"=hex(1):6c,00,69,00"), std::string::npos) << exported;
    EXPECT_NE(exported.find("\"unterminated\"=hex(1):61,00,62,00,63,00\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("\"short dword\"=hex(4):01,02\n"), std::string::npos) << exported;
    size_t lineStart = 0;
    // Checks the length of each line that ends in a line break, without counting the break itself.
    for (size_t end; (end = exported.find('\n', lineStart)) != std::string::npos; lineStart = end + 1)
        EXPECT_LE(end - lineStart, 80u) << exported.substr(lineStart, end - lineStart);

    UseFreshRegistry("again.reg");
    ASSERT_TRUE(qel::ImportRegistryText(exported, "exported").ok());
    EXPECT_EQ(Export(), exported);
    EXPECT_EQ(Text("Bytes", "two lines"), "line one\r\nline two");
    EXPECT_EQ(Value("Bytes", "long").data, long_);
}

TEST_F(RegistryFiles, AMalformedRegistryIsNeverOverwrittenAndItsLineIsNamed) {
    const std::string bad = kHeader + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
    // Written straight to disk, because the import would refuse this text.
    WriteFileBytes(m_registry, bad);
    qel::RegistryStatus status = qel::CheckRegistryFile();
    EXPECT_EQ(status.error, ERROR_BADDB);
    EXPECT_EQ(status.message.rfind(m_registry + ":4: ", 0), 0u) << status.message;

    // The text to import is good; the fault lies in the registry it would be merged into. Writing
    // the merged result would destroy what a person could still repair by hand, so the import and
    // the calls that write must fail.
    EXPECT_EQ(qel::ImportRegistryText(kHeader + "[HKEY_CURRENT_USER\\B]\n", "good.reg").error, ERROR_BADDB);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_BADDB);
    DWORD n = 1;
    EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4), ERROR_BADDB);
    std::string text;
    EXPECT_EQ(qel::ExportRegistryText(text).error, ERROR_BADDB);
    EXPECT_EQ(ReadFileBytes(m_registry), bad);
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
}

TEST_F(RegistryFiles, ExportWritesOneKeysSubtreeToAFileWhole) {
    ASSERT_TRUE(qel::ImportRegistryText(kHeader +
                                            "[HKEY_CURRENT_USER\\Software\\A]\n\"a\"=\"1\"\n"
                                            "[HKEY_CURRENT_USER\\Software\\A\\Deep]\n"
                                            "[HKEY_CURRENT_USER\\Software\\B]\n\"b\"=\"2\"\n",
                                        "setup")
                    .ok());
    std::string out = m_dir / "a.reg";
    // Longer than the new export, so a write that did not cut off the old content would leave its
    // tail in the file.
    WriteFileBytes(out, "an older, longer export that must be replaced whole ...........");
    qel::RegistryStatus status = qel::ExportRegistryFile(out, "software\\a");
    ASSERT_TRUE(status.ok()) << status.message;
    // The path was asked for in lower case, but the export gives the stored spelling. It holds A
    // and the key below it, not its neighbour B, and ends each key with a blank line, even one
    // without values.
    EXPECT_EQ(ReadFileBytes(out), kHeader +
                                      "[HKEY_CURRENT_USER\\Software\\A]\n\"a\"=\"1\"\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\A\\Deep]\n\n");
    // Counting the entries catches a temporary file left behind under whatever name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), {}), 3)
        << "registry.reg, its lock, a.reg and nothing else";

    status = qel::ExportRegistryFile(out, "Software\\Missing");
    EXPECT_EQ(status.error, ERROR_FILE_NOT_FOUND);
    // The message must name the key that was asked for, since the error code alone would not tell
    // a missing key from a missing file.
    EXPECT_NE(status.message.find("Software\\Missing"), std::string::npos) << status.message;
    EXPECT_EQ(qel::ImportRegistryFile(m_dir / "none.reg").error, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryFiles, AMissingOrEmptyFileIsAnEmptyRegistry) {
    EXPECT_TRUE(qel::CheckRegistryFile().ok());
    // The root key is written even when it holds nothing.
    EXPECT_EQ(Export(), kHeader + "[HKEY_CURRENT_USER]\n\n");
    WriteFileBytes(m_registry, "");
    EXPECT_TRUE(qel::CheckRegistryFile().ok());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryFiles, ValuesForPeopleToRead) {
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        std::string typeName;
        std::string text;
        std::string regForm;
    };
    // Pairs what people read with what the file holds. Data of the wrong size for its type falls
    // back to bytes: a REG_DWORD of one byte shows as 01 and is written as hex(4). Big-endian data
    // is read from the other end, so 00 00 01 00 is 256, and the REG_QWORD with its first and last
    // byte set is 2 to the 56th plus 1. A type without a name shows its number in hex, also when
    // it has no data.
    const Case cases[] = {
        {REG_SZ, {'h', 0, 'i', 0, 0, 0}, "REG_SZ", "hi", "\"hi\""},
        {REG_EXPAND_SZ, {'%', 0, 0, 0}, "REG_EXPAND_SZ", "%", "hex(2):25,00,00,00"},
        {REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}, "REG_MULTI_SZ", "a\nb", "hex(7):61,00,00,00,62,00,00,00,00,00"},
        {REG_DWORD, {0xff, 0xff, 0xff, 0xff}, "REG_DWORD", "4294967295", "dword:ffffffff"},
        {REG_DWORD, {1}, "REG_DWORD", "01", "hex(4):01"},
        {REG_DWORD_BIG_ENDIAN, {0, 0, 1, 0}, "REG_DWORD_BIG_ENDIAN", "256", "hex(5):00,00,01,00"},
        {REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 1}, "REG_QWORD", "72057594037927937", "hex(b):01,00,00,00,00,00,00,01"},
        {REG_BINARY, {0, 0xfe}, "REG_BINARY", "00 fe", "hex:00,fe"},
        {0x1234, {}, "REG_0x1234", "", "hex(1234):"},
    };
    for (const Case& c : cases) {
        qel::RegistryValue value{"v", c.type, c.data};
        EXPECT_EQ(qel::RegistryTypeName(c.type), c.typeName);
        EXPECT_EQ(qel::RegistryValueText(value), c.text);
        EXPECT_EQ(qel::RegistryValueRegForm(value), c.regForm);
    }
}

// Needs no fixture because it only asks for the path and touches no file. It changes the
// environment of the whole process, which other tests share, so the old values are saved first and
// put back at the end.
TEST(RegistryFilePath, EnvironmentChoosesTheFile) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"QEL_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = getenv(name);
        // A variable that was unset is told apart from one set to an empty string, so that each
        // can be restored as it was.
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    setenv("HOME", "/home/someone", 1);
    unsetenv("QEL_REGISTRY");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(qel::RegistryFilePath(), "/home/someone/.config/qel/registry.reg");
    // A relative XDG_CONFIG_HOME is ignored, so the path still comes from HOME. The variables are
    // then added one at a time to show the order: QEL_REGISTRY first, as the complete file name,
    // then an absolute XDG_CONFIG_HOME, then HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(qel::RegistryFilePath(), "/home/someone/.config/qel/registry.reg");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(qel::RegistryFilePath(), "/xdg/qel/registry.reg");
    setenv("QEL_REGISTRY", "/elsewhere/r.reg", 1);
    EXPECT_EQ(qel::RegistryFilePath(), "/elsewhere/r.reg");
    // Reached even when a check above fails, because EXPECT does not leave the test. Changing
    // those checks to ASSERT would skip the restore.
    for (const Saved& s : saved)
        s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}
}  // namespace
