/*
 * Exercises the registry calls of the Windows API against the registry file at m_registry. The
 * tests work through HKEY handles and often check the outcome by a second route: the bytes of the
 * file, or the qel functions that read, import and export the same tree. A handle carries the
 * rights it was opened with, and text goes through the A calls as code page 936 while the file
 * holds UTF-8. Several refused writes are checked by comparing the file with a copy of its bytes
 * taken just before.
 */
#include <cstring>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

namespace {
using qeltest::ReadFileBytes;

// 中文 and 游戏 in code page 936.
const char kZhongWen[] = "\xD6\xD0\xCE\xC4";
const char kYouXi[] = "\xD3\xCE\xCF\xB7";

using RegistryCalls = RegistryTest;

// The check is EXPECT and not ASSERT because ASSERT can only be used in a function that returns
// void. After a failure the caller therefore goes on with whatever handle came back, null if the
// call wrote none. The caller owns the handle and closes it.
HKEY Create(const char* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                              disposition),
              ERROR_SUCCESS);
    return key;
}

// The size counts the terminator, as REG_SZ data should: "two" is passed as 4 bytes. The text is
// taken as code page 936 bytes, not as UTF-8.
LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Passes the four bytes of the number as they lie in memory, so a REG_DWORD is stored in the byte
// order of the machine.
LSTATUS SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

TEST_F(RegistryCalls, OpenNeverCreatesAndCreateSaysWhatItDid) {
    // Starts as a value that is not null, so the check below proves that a failed open itself sets
    // the handle to null.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\qelGame\\GamePlaza", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A failed open must not bring the registry file into being either.
    EXPECT_FALSE(Exists(m_registry));

    DWORD disposition = 0;
    HKEY created = Create("Software\\qelGame\\GamePlaza", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Differs from the first path in case and by a trailing backslash, yet must reach the same key
    // and report it as opened, not created.
    HKEY again = Create("SOFTWARE\\qelgame\\gameplaza\\", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\QELGAME", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY below = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "GamePlaza", 0, KEY_READ, &below), ERROR_SUCCESS);
    // An empty path opens the key of the handle itself once more, giving a further handle.
    EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &below), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(key, "Missing", 0, KEY_READ, &below), ERROR_FILE_NOT_FOUND);
    // The path is a\\b once the escapes are read. The empty name between the two backslashes makes
    // it malformed, which is a different error from a key that is not there.
    EXPECT_EQ(RegOpenKeyExA(key, "a\\\\b", 0, KEY_READ, &below), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    // Windows allows 255 characters in a key name, so 256 is the first length to be refused.
    std::string tooLong(256, 'n');
    EXPECT_EQ(RegCreateKeyExA(key, tooLong.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_BAD_PATHNAME);

    // A key opened for reading only may not have keys made below it.
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_ACCESS_DENIED);
    // The same read-only parent is enough here, because GamePlaza exists and nothing has to be
    // made.
    EXPECT_EQ(RegCreateKeyExA(key, "GamePlaza", 0, nullptr, 0, KEY_READ, nullptr, &below, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    qel::RegistryKeyContents contents;
    ASSERT_TRUE(qel::ReadRegistryKey("Software\\qelGame", contents).ok());
    EXPECT_EQ(contents.path, "HKEY_CURRENT_USER\\Software\\qelGame");
    // A single subkey shows that the second spelling of GamePlaza made no twin and that the
    // refused "New" left nothing behind.
    EXPECT_EQ(contents.subkeys, std::vector<std::string>{"GamePlaza"});
    for (HKEY open : {created, again, key, below}) EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    // This handle was closed in the loop above, so a second close must be recognised as invalid.
    // The predefined root on the next line is different: closing it succeeds, and the later tests
    // still use it.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// Covers the size contract of RegQueryValueExA: the size goes in as the room in the buffer and
// comes out as the bytes the value needs, also when the call fails with ERROR_MORE_DATA. That is
// how a caller learns how much to allocate.
TEST_F(RegistryCalls, AValueThatDoesNotFitLeavesTheBufferUntouched) {
    HKEY key = Create("Software\\qelGame\\GamePlaza");
    std::string longPath(300, 'p');
    ASSERT_EQ(SetText(key, "Path", longPath), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Short", "C:\\Games"), ERROR_SUCCESS);

    // A pattern, not zeros, so that a call that zeroes the buffer is caught.
    const std::string pattern(260, 'Z');
    char buffer[260];
    std::memcpy(buffer, pattern.data(), sizeof(buffer));
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
    // 300 characters and the terminator. The type is reported as well, although no data was
    // copied.
    EXPECT_EQ(size, 301u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), pattern);

    // Exactly the text and its terminator fits; one byte less does not.
    size = 8;
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    // "C:\Games" is 8 characters, so 9 bytes with its terminator. The size variable was
    // overwritten with 9, which is why it is set afresh before each call that depends on it.
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), pattern);
    size = 9;
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "C:\\Games");
    // The successful read may write its 9 bytes and nothing after them; the remaining 251 still
    // hold the pattern.
    EXPECT_EQ(std::string(buffer + 9, sizeof(buffer) - 9), pattern.substr(9));

    // No buffer asks for the size; a text value read into a 4-byte buffer does not fit.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 9u);
    // A caller that expects a number but meets text must find its variable unchanged: 9 bytes do
    // not go into 4, and no partial copy is made.
    DWORD number = 0xCAFEF00D;
    size = sizeof(number);
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(number, 0xCAFEF00Du);
    // With neither buffer nor size the call only asks whether the value exists. A buffer without a
    // size is refused, since the call could not know how much room there is.
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryCalls, AKeyOpenedForReadingRefusesWrites) {
    // Only makes the key. Its handle has full access, so it is closed and the key is opened again
    // below with narrower rights.
    RegCloseKey(Create("Software\\qelGame\\UpdataInfo"));
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\qelGame\\UpdataInfo", 0, KEY_READ | KEY_WRITE, &writer),
              ERROR_SUCCESS);
    ASSERT_EQ(SetDword(writer, "dwUpdataDayTemp", 20240601), ERROR_SUCCESS);
    // Taken after the one permitted write, so that the comparison below covers just the two
    // refused calls.
    std::string before = ReadFileBytes(m_registry);

    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\qelGame\\UpdataInfo", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(reader, "dwUpdataDay", 1), ERROR_ACCESS_DENIED);
    // The value exists, so the refusal comes from the rights of the handle and not from a missing
    // name.
    EXPECT_EQ(RegDeleteValueA(reader, "dwUpdataDayTemp"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(m_registry), before);

    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(reader, "dwUpdataDayTemp", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 20240601u);
    EXPECT_EQ(type, REG_DWORD);
    // Writing alone does not allow reading.
    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\qelGame\\UpdataInfo", 0, KEY_WRITE, &writeOnly),
              ERROR_SUCCESS);
    // Asks only for the size, without a buffer; even that counts as reading.
    EXPECT_EQ(RegQueryValueExA(writeOnly, "dwUpdataDayTemp", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    for (HKEY key : {writer, reader, writeOnly}) RegCloseKey(key);
}

TEST_F(RegistryCalls, NamesCompareWithoutCaseAndKeepTheirs) {
    HKEY key = Create("Software\\Mixed");
    ASSERT_EQ(SetText(key, "Path", "one"), ERROR_SUCCESS);
    // Replaces the data of "Path" and does not add a second value. The name keeps its first
    // spelling, so one value called "Path" with the text "two" remains.
    ASSERT_EQ(SetText(key, "PATH", "two"), ERROR_SUCCESS);
    char buffer[16] = {};
    DWORD size = sizeof(buffer);
    ASSERT_EQ(RegQueryValueExA(key, "pAtH", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "two");
    qel::RegistryKeyContents contents;
    ASSERT_TRUE(qel::ReadRegistryKey("software\\mixed", contents).ok());
    ASSERT_EQ(contents.values.size(), 1u);
    EXPECT_EQ(contents.values[0].name, "Path");
    EXPECT_EQ(RegDeleteValueA(key, "PATH"), ERROR_SUCCESS);
    // The delete through the other spelling removed the only value, so nothing is left under this
    // one.
    EXPECT_EQ(RegDeleteValueA(key, "Path"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryCalls, TheACallsSpeakCodePage936AndTheFileUtf8) {
    HKEY key = nullptr;
    // The path is built from code page 936 bytes, as a caller of the A functions would pass it.
    // The file is then searched for the same names in UTF-8.
    std::string path = std::string("Software\\") + kZhongWen;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, kZhongWen, kYouXi), ERROR_SUCCESS);
    EXPECT_NE(ReadFileBytes(m_registry).find("[HKEY_CURRENT_USER\\Software\\中文]\n\"中文\"=\"游戏\"\n"),
              std::string::npos)
        << ReadFileBytes(m_registry);

    char buffer[16] = {};
    DWORD size = sizeof(buffer);
    ASSERT_EQ(RegQueryValueExA(key, kZhongWen, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    // Two characters of two bytes each and the terminator, counted in code page 936 and not in the
    // encoding of the file.
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(buffer, kYouXi);

    // A character that code page 936 cannot hold reads as '?'; the stored text keeps it.
    ASSERT_TRUE(qel::ImportRegistryText("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\中文]\n"
                                        "\"emoji\"=\"a😀b\"\n",
                                        "in")
                    .ok());
    size = sizeof(buffer);
    // The handle was opened before the import, yet it sees the new value. The emoji becomes one
    // '?', not one for each of its UTF-16 units.
    ASSERT_EQ(RegQueryValueExA(key, "emoji", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "a?b");
    qel::RegistryValue stored;
    // The qel functions take and give UTF-8, so they show the stored text without the loss of the
    // A call.
    ASSERT_TRUE(qel::ReadRegistryValue("Software\\中文", "emoji", stored).ok());
    EXPECT_EQ(qel::RegistryValueText(stored), "a😀b");
    RegCloseKey(key);
}

TEST_F(RegistryCalls, EveryTypeKeepsItsBytes) {
    HKEY key = Create("Types");
    const BYTE binary[] = {0, 1, 2, 0xFF};
    const BYTE qword[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The literal adds a terminator of its own, so sizeof gives 9 bytes: "one" and "two" with a
    // zero each, then the final zero that ends a REG_MULTI_SZ list.
    const char multi[] = "one\0two\0";
    ASSERT_EQ(RegSetValueExA(key, "binary", 0, REG_BINARY, binary, sizeof(binary)), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "qword", 0, REG_QWORD, qword, sizeof(qword)), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof(multi)),
              ERROR_SUCCESS);
    // An empty name stands for the default value of the key, and no data with size 0 is allowed.
    // The next call differs in that it claims 4 bytes behind a null pointer.
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "bad", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    // A line break in a name is refused when the value is set.
    EXPECT_EQ(RegSetValueExA(key, "line\nbreak", 0, REG_BINARY, binary, 1), ERROR_INVALID_PARAMETER);

    struct Expect {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    const Expect expected[] = {
        {"binary", REG_BINARY, std::string(reinterpret_cast<const char*>(binary), sizeof(binary))},
        {"qword", REG_QWORD, std::string(reinterpret_cast<const char*>(qword), sizeof(qword))},
        {"multi", REG_MULTI_SZ, std::string(multi, sizeof(multi))},
        {nullptr, REG_NONE, ""},
    };
    // The default value was set under "" and is read here with a null name; both must mean the
    // same value.
    for (const Expect& e : expected) {
        BYTE buffer[32];
        DWORD size = sizeof(buffer);
        // A number that none of the expected types has, so a call that forgets to write the type
        // is caught.
        DWORD type = 99;
        ASSERT_EQ(RegQueryValueExA(key, e.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), e.bytes);
    }
    std::string exported;
    ASSERT_TRUE(qel::ExportRegistryText(exported, "Types").ok());
    // The default value is written as @, and types without a notation of their own carry their
    // number in hex: REG_NONE is 0, REG_QWORD is 11 and so b.
    EXPECT_NE(exported.find("@=hex(0):\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("\"qword\"=hex(b):01,02,03,04,05,06,07,08\n"), std::string::npos) << exported;
    RegCloseKey(key);
}

// 24 MiB of bytes take three times that as hex in the file, past what the registry reads:
// the change is refused and the file stays readable and as it was.
TEST_F(RegistryCalls, AChangeThatWouldMakeTheFileTooLargeToReadIsRefused) {
    HKEY key = Create("Large");
    ASSERT_EQ(RegSetValueExA(key, "small", 0, REG_SZ, reinterpret_cast<const BYTE*>("kept"), 5), ERROR_SUCCESS);
    std::string before = ReadFileBytes(m_registry);
    // 25,165,824 bytes. Each takes two digits and a comma, so the value alone would need about 72
    // MiB of text.
    std::vector<BYTE> large(24u << 20, 0xAB);
    EXPECT_EQ(RegSetValueExA(key, "large", 0, REG_BINARY, large.data(), static_cast<DWORD>(large.size())),
              ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(ReadFileBytes(m_registry), before);
    // The refused change must not leave its temporary file beside the registry.
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
    RegCloseKey(key);
}

TEST_F(RegistryCalls, DeletingKeys) {
    HKEY parent = Create("Software\\Parent");
    HKEY child = Create("Software\\Parent\\Child");
    ASSERT_EQ(SetDword(child, "n", 1), ERROR_SUCCESS);
    // A key that still has a subkey cannot be deleted, and its values and subkeys stay. The root
    // cannot be deleted either, as the empty path two lines on shows.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(parent, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(parent, nullptr), ERROR_INVALID_PARAMETER);
    // Only the key is removed, not the handle: child stays open and must be closed as usual.
    EXPECT_EQ(RegDeleteKeyA(parent, "CHILD"), ERROR_SUCCESS);

    // A handle on a removed key finds nothing, whatever it is asked.
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(child, "n", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(child, "n", 2), ERROR_KEY_DELETED);
    HKEY below = nullptr;
    EXPECT_EQ(RegOpenKeyExA(child, "", 0, KEY_READ, &below), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExA(child, "x", 0, nullptr, 0, KEY_READ, nullptr, &below, nullptr), ERROR_KEY_DELETED);

    // An empty path deletes the key of the handle itself. It works now because Child is gone; the
    // order of the two deletes matters.
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Parent", 0, KEY_READ, &below), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &below), ERROR_SUCCESS);
    // Handles of deleted keys still close without error. Afterwards the answer for child changes
    // from ERROR_KEY_DELETED to ERROR_INVALID_HANDLE.
    for (HKEY key : {parent, child, below}) EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(child, "n", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(Exists(m_registry + ".tmp"));
}
}  // namespace
