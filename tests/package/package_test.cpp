/*
 * Checks the package functions one entry at a time on a single thread: opening and refusing
 * archives, describing entries by index, and extracting them below a base directory. Each test
 * builds a small archive, either describes its entries through a handle or extracts them all, and
 * then compares result codes with what is on disk. Within a test the base directory persists, so a
 * second extraction meets the files of the first. Expected times are computed in FILETIME units,
 * so that values from an entry and from stat can be compared directly.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "package_fixture.h"
#include "win32/files.h"
#include "win32/time.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
// FILETIME counts 100-nanosecond ticks from 1601, and 11644473600 is the number of seconds from
// then to 1970. For example 1600000000 gives 13244473600 seconds, or 132444736000000000 ticks.
ULONGLONG FromUnix(int64_t seconds) { return (seconds + 11644473600ll) * 10000000ull; }

// The division drops what is below one tick, so a file time matches exactly only down to 100
// nanoseconds.
ULONGLONG FromTimespec(const timespec& t) { return FromUnix(t.tv_sec) + static_cast<ULONGLONG>(t.tv_nsec / 100); }

TEST_F(PackageTest, FilesThatAreNoArchiveGiveNoHandle) {
    EXPECT_EQ(OpenPackage((m_root / "missing.zip").c_str()), nullptr);
    EXPECT_EQ(OpenPackage(RawArchive("this is not a zip archive, only text").c_str()), nullptr);
    std::string whole = BuildZip({StoredEntry("a.txt", "hello")});
    // A ZIP's end record stands at its end, so the first half of a valid archive has lost the
    // record from which the entries are found.
    EXPECT_EQ(OpenPackage(RawArchive(whole.substr(0, whole.size() / 2)).c_str()), nullptr);
}

TEST_F(PackageTest, NullHandleFailsEverywhere) {
    tagPackageItem item {};
    // A value no call here would produce, so the zero expected below shows that a failed call
    // still resets the item.
    item.nIndex = 7;
    EXPECT_EQ(SetPackageBaseDir(nullptr, "x"), EPackageResult::BadArguments);
    EXPECT_EQ(GetPackageItem(nullptr, -1, &item), EPackageResult::BadArguments);
    EXPECT_EQ(item.nIndex, 0);
    EXPECT_EQ(ExtractPackageItem(nullptr, 0, "x"), EPackageResult::BadArguments);
    EXPECT_EQ(ClosePackage(nullptr), EPackageResult::BadArguments);
}

TEST_F(PackageTest, EmptyArchiveHasNoEntries) {
    HPACKAGE package = Open(Archive({}));
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    // Index -1 asks for the archive as a whole, with the entry count returned in nIndex; an empty
    // archive answers Ok with 0, while index 0 is already out of range.
    EXPECT_EQ(GetPackageItem(package, -1, &item), EPackageResult::Ok);
    EXPECT_EQ(item.nIndex, 0);
    EXPECT_EQ(GetPackageItem(package, 0, &item), EPackageResult::BadArguments);
    EXPECT_EQ(ExtractPackageItem(package, 0, "x"), EPackageResult::BadArguments);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    // Neither opening the archive nor the refused extraction may create the base directory.
    EXPECT_FALSE(fs::exists(m_base));
}

TEST_F(PackageTest, DescribesEntriesInAnyOrder) {
    ZipEntry big = FileEntry("big.bin", std::string(100000, 'z'));
    HPACKAGE package = Open(Archive({FileEntry("one.txt", "1"), big, DirectoryEntry("dir/")}));
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    ASSERT_EQ(GetPackageItem(package, -1, &item), EPackageResult::Ok);
    // With three entries the valid indexes are -1 to 2, so both 3 and -2 are refused below.
    EXPECT_EQ(item.nIndex, 3);
    EXPECT_STREQ(item.szName, "");
    EXPECT_EQ(item.dwAttributes, 0u);
    EXPECT_EQ(item.lCompressedSize, 0);
    EXPECT_EQ(item.lUncompressedSize, 0);
    EXPECT_EQ(GetPackageItem(package, 3, &item), EPackageResult::BadArguments);
    EXPECT_EQ(GetPackageItem(package, -2, &item), EPackageResult::BadArguments);
    EXPECT_EQ(GetPackageItem(package, 0, nullptr), EPackageResult::BadArguments);
    // Goes backwards, forwards and to the same index twice in a row, so a description that
    // depended on the previous call would fail.
    const int order[] = {2, 0, 1, 1, 0, 2};
    const char* names[] = {"one.txt", "big.bin", "dir/"};
    for (int index : order) {
        ASSERT_EQ(GetPackageItem(package, index, &item), EPackageResult::Ok);
        EXPECT_EQ(item.nIndex, index);
        EXPECT_STREQ(item.szName, names[index]);
    }
    ASSERT_EQ(GetPackageItem(package, 1, &item), EPackageResult::Ok);
    EXPECT_EQ(item.lUncompressedSize, 100000);
    // The 100000 equal bytes pack to very little, which tells the compressed size apart from the
    // uncompressed one.
    EXPECT_LT(item.lCompressedSize, 1000);
    EXPECT_EQ(item.dwAttributes, FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_EQ(GetPackageItem(package, 2, &item), EPackageResult::Ok);
    EXPECT_EQ(item.dwAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
}

TEST_F(PackageTest, ExtractsFilesAndDirectoriesBelowTheBase) {
    std::string data(70000, '\0');
    // The values run from 0 to 250 and repeat every 251 bytes (index 1 gives 7919 % 251 = 138), so
    // lost or shifted blocks show up in the comparison, and zero and high bytes are covered.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) % 251);
    // The names cover what has to be mapped below the base: backslashes become separators, leading
    // ".." parts are dropped, and so is a drive prefix. The last argument of the two binary
    // entries is the ZIP method, 0 for stored and 8 for deflated, over the same data.
    auto outcomes = ExtractAll(Archive({
        DirectoryEntry("sub/dir/"),
        FileEntry("a\\b\\c.txt", "deep"),
        FileEntry("../../x.dll", "x"),
        FileEntry("D:/y.dll", "y"),
        FileEntry("empty.txt", ""),
        FileEntry("stored.bin", data, 0),
        FileEntry("deflated.bin", data, 8),
    }));
    ASSERT_EQ(outcomes.size(), 7u);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.getCode, EPackageResult::Ok) << outcome.name;
        EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << outcome.name;
    }
    EXPECT_TRUE(fs::is_directory(Base("sub/dir")));
    EXPECT_EQ(Read(Base("a/b/c.txt")), "deep");
    EXPECT_EQ(Read(Base("x.dll")), "x");
    EXPECT_EQ(Read(Base("y.dll")), "y");
    EXPECT_TRUE(fs::is_regular_file(Base("empty.txt")));
    EXPECT_EQ(fs::file_size(Base("empty.txt")), 0u);
    EXPECT_EQ(Read(Base("stored.bin")), data);
    EXPECT_EQ(Read(Base("deflated.bin")), data);
    EXPECT_TRUE(Outside().empty());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PackageTest, BaseDirectoryWithOrWithoutSeparator) {
    std::string archive = Archive({FileEntry("f.txt", "f")});
    // The base must join with the entry name whether it ends in nothing, a slash or a backslash; a
    // plain concatenation of the first form would miss the directory.
    for (std::string base : {m_base.string(), m_base.string() + "/", m_base.string() + "\\"}) {
        HPACKAGE package = OpenPackage(archive.c_str());
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(SetPackageBaseDir(package, base.c_str()), EPackageResult::Ok);
        EXPECT_EQ(ExtractPackageItem(package, 0, "f.txt"), EPackageResult::Ok) << base;
        EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
        EXPECT_EQ(Read(Base("f.txt")), "f");
        // Removed so that the next spelling of the base can't pass on this round's file.
        fs::remove(Base("f.txt"));
    }
}

TEST_F(PackageTest, ReplacesAnExistingFile) {
    // The old text is longer than the new, so writing over it without truncating would leave a
    // tail behind "new".
    Write(Base("keep/f.txt"), "old contents that are longer");
    auto outcomes = ExtractAll(Archive({FileEntry("keep/f.txt", "new")}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(Read(Base("keep/f.txt")), "new");
}

TEST_F(PackageTest, ReadOnlyEntryIsNotReplacedLater) {
    ZipEntry readOnly = FileEntry("ro.txt", "first");
    // Mode 0444 on a regular file, which must come back as the read-only attribute.
    readOnly.externalAttributes = UnixAttributes(0100444);
    std::string archive = Archive({readOnly});
    auto outcomes = ExtractAll(archive);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    DWORD attributes = GetFileAttributesA(Base("ro.txt").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE),
              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

    // Same name with other bytes, into the same base, so a replacement would be visible in the
    // contents.
    readOnly.data = "second";
    outcomes = ExtractAll(Archive({readOnly}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(Read(Base("ro.txt")), "first");
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PackageTest, HiddenAndSystemAttributesOfDosHosts) {
    ZipEntry hidden = FileEntry("hidden.txt", "h");
    hidden.hostSystem = 0;
    // Host 0 means the low byte holds DOS attributes: 0x26 is hidden 0x02, system 0x04 and archive
    // 0x20. The mask 0x27 below adds read-only 0x01, which must stay clear.
    hidden.externalAttributes = 0x26;
    auto outcomes = ExtractAll(Archive({hidden}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    DWORD attributes = GetFileAttributesA(Base("hidden.txt").c_str());
    if ((attributes & FILE_ATTRIBUTE_ARCHIVE) == 0) GTEST_SKIP() << "no extended attributes on this file system";
    EXPECT_EQ(attributes & 0x27u, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(PackageTest, TimesFromDosDateOrUnixBlock) {
    ZipEntry dosOnly = FileEntry("dos.txt", "d");
    ZipEntry writeOnly = FileEntry("ut.txt", "u");
    // Flag 0x01 announces a modification time only, so access and creation time must fall back to
    // the DOS date. Flags 0x07 announce all three, in the order modification, access, creation.
    writeOnly.localExtra = UnixTimeBlock(0x01, {1600000000});
    ZipEntry allThree = FileEntry("all.txt", "a");
    allThree.localExtra = UnixTimeBlock(0x07, {1500000000, 1400000000, 1300000000});
    auto outcomes = ExtractAll(Archive({dosOnly, writeOnly, allThree}));
    ASSERT_EQ(outcomes.size(), 3u);

    HPACKAGE package = Open(m_package.string());
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    ASSERT_EQ(GetPackageItem(package, 0, &item), EPackageResult::Ok);
    // Taken from the first entry and used as the fallback for the second as well, which relies on
    // both entries carrying the same DOS date.
    ULONGLONG dosTime = qel::FileTimeToU64(item.ftWriteTime);
    EXPECT_EQ(qel::FileTimeToU64(item.ftAccessTime), dosTime);
    ASSERT_EQ(GetPackageItem(package, 1, &item), EPackageResult::Ok);
    EXPECT_EQ(qel::FileTimeToU64(item.ftWriteTime), FromUnix(1600000000));
    EXPECT_EQ(qel::FileTimeToU64(item.ftAccessTime), dosTime);
    EXPECT_EQ(qel::FileTimeToU64(item.ftCreationTime), dosTime);
    ASSERT_EQ(GetPackageItem(package, 2, &item), EPackageResult::Ok);
    EXPECT_EQ(qel::FileTimeToU64(item.ftAccessTime), FromUnix(1400000000));
    EXPECT_EQ(qel::FileTimeToU64(item.ftCreationTime), FromUnix(1300000000));
    ClosePackage(package);

    // The access times are checked through stat before anything reads the files, since a read may
    // move them. Creation time is checked only in the item, as stat's st_ctim is the time of the
    // last status change.
    struct stat info {};
    ASSERT_EQ(stat(Base("dos.txt").c_str(), &info), 0);
    EXPECT_EQ(FromTimespec(info.st_mtim), dosTime);
    ASSERT_EQ(stat(Base("ut.txt").c_str(), &info), 0);
    EXPECT_EQ(FromTimespec(info.st_mtim), FromUnix(1600000000));
    EXPECT_EQ(FromTimespec(info.st_atim), dosTime);
    ASSERT_EQ(stat(Base("all.txt").c_str(), &info), 0);
    EXPECT_EQ(FromTimespec(info.st_mtim), FromUnix(1500000000));
    EXPECT_EQ(FromTimespec(info.st_atim), FromUnix(1400000000));
}

TEST_F(PackageTest, DirectoryEntriesByNameOrAttributes) {
    // With host 0 and no attributes, only the trailing separator marks this entry as a directory;
    // the next one does the same with backslashes.
    ZipEntry slashOnly = DirectoryEntry("zero/");
    slashOnly.hostSystem = 0;
    slashOnly.externalAttributes = 0;
    ZipEntry backslash = DirectoryEntry("back\\slash\\");
    backslash.hostSystem = 0;
    backslash.externalAttributes = 0;
    // The reverse case: no trailing separator, only the DOS directory bit 0x10.
    ZipEntry byAttributes = DirectoryEntry("marked");
    byAttributes.hostSystem = 0;
    byAttributes.externalAttributes = 0x10;
    // The separator wins over attributes that say a regular file, as with unzip and bsdtar.
    ZipEntry saidFile = DirectoryEntry("said-file/");
    saidFile.externalAttributes = UnixAttributes(0100644);
    // A directory that cannot be made, a file standing in its place, fails like any target.
    fs::create_directories(Base());
    std::ofstream(Base("taken")) << "kept";
    auto outcomes = ExtractAll(Archive({slashOnly, backslash, byAttributes, saidFile, DirectoryEntry("taken/")}));
    ASSERT_EQ(outcomes.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(outcomes[i].extractCode, EPackageResult::Ok) << outcomes[i].name;
    EXPECT_EQ(outcomes[4].extractCode, EPackageResult::FileFailed);
    EXPECT_TRUE(fs::is_directory(Base("zero")));
    EXPECT_TRUE(fs::is_directory(Base("back/slash")));
    EXPECT_TRUE(fs::is_directory(Base("marked")));
    EXPECT_TRUE(fs::is_directory(Base("said-file")));
    // The refused directory entry must leave the file in its way untouched.
    EXPECT_EQ(Read(Base("taken")), "kept");
}

TEST_F(PackageTest, CodePageNames) {
    ZipEntry utf8 = FileEntry("游戏/数据.txt", "u");
    // Bit 11 of the flags marks the name as UTF-8; without it the bytes are read as code page 936.
    utf8.flags = 0x0800;
    ZipEntry cp936 = FileEntry("\xD3\xCE\xCF\xB7.txt", "c");  // 游戏.txt, no flag
    auto outcomes = ExtractAll(Archive({utf8, cp936}));
    ASSERT_EQ(outcomes.size(), 2u);
    // The name is reported in code page 936 even where the archive holds UTF-8, while the files on
    // disk get UTF-8 names from either form.
    EXPECT_EQ(outcomes[0].name, "\xD3\xCE\xCF\xB7/\xCA\xFD\xBE\xDD.txt");
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::Ok);
    EXPECT_EQ(Read(Base("游戏/数据.txt")), "u");
    EXPECT_EQ(Read(Base("游戏.txt")), "c");
}
}  // namespace
}  // namespace qeltest
