/*
 * Extracts archives with awkward names, broken data, disagreeing headers or false counts, and
 * checks both the codes returned and what is on the disk afterwards. The archives are built from
 * RawEntry, where single header fields can be falsified, or from ZipEntry. ExtractAll then gives
 * one outcome per entry walked: getCode for its description, extractCode for its extraction. The
 * two are checked apart because a name can be refused at extraction although the entry was
 * described without error. Tests that need a name, a base directory or an index of their own call
 * the package functions directly.
 */
#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
// One entry name as the archive stores it, with the code its extraction gives. A null written goes
// with a refusal, or with a directory that has no content to compare.
struct EscapeCase {
    const char* stored;
    EPackageResult expected;
    const char* written;  // below the base, or null when nothing is written
};

// Whatever an entry is called, nothing appears outside the base directory.
TEST_F(PackageTest, EscapeAttemptsStayBelowTheBase) {
    // Both slashes separate, drive prefixes go, and a ".." with nothing left to leave is dropped:
    // in "a/../../evil5" the first ".." leaves "a", the second has no effect, and "evil5" remains.
    // A name that comes to nothing is refused, unless a slash at its end makes it a directory. In
    // "\x95\x5C" the second byte has the value of a backslash, so splitting by bytes would wrongly
    // find a ".." component behind it.
    const EscapeCase cases[] = {
        {"/abs/evil1", EPackageResult::Ok, "abs/evil1"},
        {"C:\\evil2", EPackageResult::Ok, "evil2"},
        {"\\\\host\\share\\evil3", EPackageResult::Ok, "host/share/evil3"},
        {"..\\..\\evil4", EPackageResult::Ok, "evil4"},
        {"a/../../evil5", EPackageResult::Ok, "evil5"},
        {"a\\../..\\evil6", EPackageResult::Ok, "evil6"},
        {"C:..\\C:/evil7", EPackageResult::Ok, "evil7"},
        {"a/..", EPackageResult::FileFailed, nullptr},
        {"..", EPackageResult::FileFailed, nullptr},
        {"x\\..", EPackageResult::FileFailed, nullptr},
        {"a/../", EPackageResult::Ok, nullptr},  // a directory by its name: the base
        {".", EPackageResult::FileFailed, nullptr},
        {"\x95\x5C..\\evil8", EPackageResult::Ok, "\xE6\x98\x9E../evil8"},  // one character, two dots: a name
        {"\x81/../../evil9", EPackageResult::Ok, "evil9"},
        {"\x81/..", EPackageResult::FileFailed, nullptr},  // a lead byte before "/" is no character
    };
    // All the names share one archive, so a refused entry must not stop those after it.
    std::vector<RawEntry> entries;
    for (const EscapeCase& c : cases) entries.push_back(StoredEntry(c.stored, "payload"));
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcomes[i].getCode, EPackageResult::Ok) << cases[i].stored;
        EXPECT_EQ(outcomes[i].extractCode, cases[i].expected) << cases[i].stored;
        if (cases[i].written != nullptr) {
            EXPECT_EQ(Read(Base(cases[i].written)), "payload") << cases[i].stored;
        }
    }
    EXPECT_EQ(Outside(), std::vector<std::string> {});
    EXPECT_TRUE(Leftovers().empty());
}

// A caller that passes a name of its own is held to the same rules.
TEST_F(PackageTest, ExtractionNamesAreCheckedToo) {
    HPACKAGE package = Open(Archive({FileEntry("f.txt", "f"), DirectoryEntry("d/")}));
    ASSERT_NE(package, nullptr);
    // Stored names with such steps are folded below the base, as "a/../../evil5" becomes "evil5"
    // above. A name passed in by the caller is refused instead.
    for (const char* name : {"../out.txt", "a/../../out.txt", "", "/", "..\\x\\..\\..\\out.txt"})
        EXPECT_EQ(ExtractPackageItem(package, 0, name), EPackageResult::FileFailed) << name;
    EXPECT_EQ(ExtractPackageItem(package, 1, "../outdir/"), EPackageResult::FileFailed);
    // A null name is an error of the call, told apart from a name that is not acceptable.
    EXPECT_EQ(ExtractPackageItem(package, 0, nullptr), EPackageResult::BadArguments);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_EQ(Outside(), std::vector<std::string> {});
}

// The name of 300 is over the limit by itself, so it is reported as empty and the extraction then
// fails. The one of 250 is reported whole, but leaves only nine of the 259 characters for the base
// and the separator.
TEST_F(PackageTest, OverlongNamesAndPathsAreRefused) {
    std::string longName(300, 'n');
    std::string fitsAlone(250, 'm');  // fits 259, but not below the base
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry(longName, "l"), StoredEntry(fitsAlone, "m")})));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].getCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[0].name, "");
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(outcomes[1].name, fitsAlone);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::FileFailed);
    EXPECT_FALSE(fs::exists(m_base));
    EXPECT_EQ(Outside(), std::vector<std::string> {});
}

TEST_F(PackageTest, UnrepresentableUtf8NamesAreRefused) {
    // Flag 0x0800 marks a name as UTF-8. This one is valid, U+1F600, but has no character in code
    // page 936.
    RawEntry emoji = StoredEntry("\xF0\x9F\x98\x80.txt", "e");
    emoji.flags = 0x0800;
    // Not valid UTF-8: 0xC3 needs a continuation byte from 0x80 to 0xBF, and 0x28 is "(".
    RawEntry invalid = StoredEntry("\xC3\x28.txt", "i");
    invalid.flags = 0x0800;
    auto outcomes = ExtractAll(RawArchive(BuildZip({emoji, invalid})));
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.name, "");
        EXPECT_EQ(outcome.extractCode, EPackageResult::FileFailed);
    }
    EXPECT_FALSE(fs::exists(m_base));
}

// A name that no Windows file name can hold (a control character), or with a character that
// code page 936 does not define, is refused whole: never written under a replaced name.
TEST_F(PackageTest, NamesWithControlOrUndefinedCharactersAreRefused) {
    const struct {
        const char* label;
        std::string stored;
        // The high byte names the system that made the entry: 0 for FAT, 3 for Unix. The names are
        // tried under both, since it can affect how their bytes are read.
        uint16_t versionMadeBy;
    } cases[] = {
        {"escape sequence", "a\x1B[2Jb.txt", 0x0014},
        {"tab in a directory", "dir\t/f.txt", 0x0314},
        {"newline", "x\ny.txt", 0x0314},
        {"byte 1", "\x01", 0x0014},
        {"undefined pair", "\xA2\xAB.txt", 0x0014},
        {"undefined byte", "\xFF.txt", 0x0014},
        {"unix name that reads as neither", "x\xE1\x81\x81", 0x0314},  // U+1041; or a lone lead byte
    };
    std::vector<RawEntry> entries;
    for (const auto& c : cases) {
        entries.push_back(StoredEntry(c.stored, c.label));
        entries.back().versionMadeBy = c.versionMadeBy;
    }
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcomes[i].getCode, EPackageResult::Ok) << cases[i].label;
        EXPECT_EQ(outcomes[i].extractCode, EPackageResult::FileFailed) << cases[i].label;
    }
    // The refusal has to come before any directory is made, also for "dir\t/f.txt", where the bad
    // character is in the directory part.
    EXPECT_FALSE(fs::exists(m_base));
}

// The user-defined characters of code page 936 are characters of their own: entries whose
// names differ only there become files of their own.
TEST_F(PackageTest, UserDefinedCharactersKeepNamesApart) {
    RawEntry first = StoredEntry("\xAA\xA1.txt", "first");
    RawEntry second = StoredEntry("\xAA\xA2.txt", "second");
    // The backslash between the two characters separates, so this is a directory and a file in it.
    // The pairs come from different user-defined ranges whose code points adjoin: FE FE ends one
    // at U+E4C5, and A1 40 begins the next at U+E4C6.
    RawEntry third = StoredEntry("\xA1\x40\\\xFE\xFE.txt", "third");
    for (RawEntry* entry : {&first, &second, &third}) {
        entry->versionMadeBy = 0x0014;
        entry->externalAttributes = 0x20;
    }
    auto outcomes = ExtractAll(RawArchive(BuildZip({first, second, third})));
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << outcome.name;
    EXPECT_EQ(Read(Base("\uE000.txt")), "first");
    EXPECT_EQ(Read(Base("\uE001.txt")), "second");
    EXPECT_EQ(Read(Base("\uE4C6/\uE4C5.txt")), "third");
    EXPECT_TRUE(Leftovers().empty());
}

// Each broken entry fails, leaves the existing file of its name as it was and no temporary
// file; the package stays usable for the entries after it.
TEST_F(PackageTest, BrokenEntriesKeepExistingFiles) {
    std::string data(50000, 'q');
    RawEntry badCrc = DeflatedEntry("crc.txt", data);
    // The stream still inflates to its end; only the comparison with the checksum fails.
    badCrc.crc ^= 1;
    RawEntry cutShort = DeflatedEntry("cut.txt", data);
    cutShort.payload.resize(cutShort.payload.size() / 2);
    // The size follows the shortened payload, so the headers behind it are still found and only
    // the deflate stream ends too early.
    cutShort.compressedSize = static_cast<uint32_t>(cutShort.payload.size());
    RawEntry bzip2 = StoredEntry("bzip.txt", data);
    // Both headers name the method, since a local header that disagrees would already fail the
    // description as Corrupt.
    bzip2.method = bzip2.localMethod = 12;
    RawEntry lzma = StoredEntry("lzma.txt", data);
    lzma.method = lzma.localMethod = 14;
    RawEntry encrypted = StoredEntry("enc/secret.txt", data);
    // The data is not encrypted; the flag's lowest bit alone brings the refusal.
    encrypted.flags = 0x0001;
    const std::vector<std::pair<RawEntry, EPackageResult>> cases = {
        {badCrc, EPackageResult::InflateFailed}, {cutShort, EPackageResult::InflateFailed},
        {bzip2, EPackageResult::InflateFailed},  {lzma, EPackageResult::InflateFailed},
        {encrypted, EPackageResult::Encrypted},
    };
    std::vector<RawEntry> entries;
    for (const auto& [entry, code] : cases) {
        entries.push_back(entry);
        // The encrypted entry gets no earlier file, because writing one would create "enc", and
        // the test checks below that extraction does not.
        if (entry.name != "enc/secret.txt") Write(Base(entry.name), "previous");
    }
    entries.push_back(StoredEntry("after.txt", "fine"));
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(outcomes[i].getCode, EPackageResult::Ok) << cases[i].first.name;
        EXPECT_EQ(outcomes[i].extractCode, cases[i].second) << cases[i].first.name;
        if (cases[i].first.name != "enc/secret.txt") {
            EXPECT_EQ(Read(Base(cases[i].first.name)), "previous");
        }
    }
    EXPECT_FALSE(fs::exists(Base("enc")));
    EXPECT_EQ(outcomes.back().extractCode, EPackageResult::Ok);
    EXPECT_EQ(Read(Base("after.txt")), "fine");
    EXPECT_TRUE(Leftovers().empty());
}

// A target that may not be replaced is the answer even when the entry's data is broken too:
// the data is read before the target is looked at, and the refusal still wins.
TEST_F(PackageTest, BrokenEntryOverATargetThatStaysGivesTheTargetsAnswer) {
    RawEntry badCrc = DeflatedEntry("ro.txt", std::string(40000, 'r'));
    badCrc.crc ^= 1;
    RawEntry cutShort = DeflatedEntry("dir", std::string(40000, 'd'));
    cutShort.payload.resize(cutShort.payload.size() / 2);
    cutShort.compressedSize = static_cast<uint32_t>(cutShort.payload.size());
    Write(Base("ro.txt"), "previous");
    // Over a target that may be replaced, a wrong CRC-32 gives InflateFailed, so FileFailed below
    // can only be the target's answer.
    fs::permissions(Base("ro.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(Base("dir"));
    auto outcomes = ExtractAll(RawArchive(BuildZip({badCrc, cutShort})));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(Read(Base("ro.txt")), "previous");
    EXPECT_TRUE(fs::is_directory(Base("dir")));
    EXPECT_TRUE(Leftovers().empty());
}

// Here a password is given to the archive's writer, where the encrypted entry in
// BrokenEntriesKeepExistingFiles merely carries the flag.
TEST_F(PackageTest, EncryptedByTheWriterCreatesNothing) {
    ZipEntry secret = FileEntry("secret.txt", std::string(1000, 's'));
    secret.password = "pw";
    auto outcomes = ExtractAll(Archive({secret}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Encrypted);
    EXPECT_FALSE(fs::exists(Base("secret.txt")));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PackageTest, LocalHeaderThatDisagreesOrCannotBeRead) {
    RawEntry otherName = StoredEntry("name.txt", "n");
    // The length is what disagrees, nine characters against eight; a different name of the same
    // length would pass.
    otherName.localName = "other.txt";
    RawEntry otherMethod = StoredEntry("method.txt", "m");
    // The central record says stored, method 0, and the local header says deflated.
    otherMethod.localMethod = 8;
    RawEntry extraPastEnd = StoredEntry("extra.txt", "e");
    extraPastEnd.localExtra = std::string(4, 'x');
    std::string bytes = BuildZip({otherName, otherMethod, extraPastEnd});
    // The last local header claims an extra field that runs past the end of the file.
    size_t header = bytes.find("extra.txt") - 30;
    // A local header has 30 fixed bytes before its name, so stepping back 30 from the name's first
    // occurrence finds its start. Bytes 28 and 29 hold the extra field's length, which becomes
    // 65535 where four bytes follow the name.
    bytes[header + 28] = '\xFF';
    bytes[header + 29] = '\xFF';
    auto outcomes = ExtractAll(RawArchive(bytes));
    ASSERT_EQ(outcomes.size(), 3u);
    const EPackageResult expected[] = {EPackageResult::Corrupt, EPackageResult::Corrupt, EPackageResult::ReadFailed};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].getCode, expected[i]) << i;
        EXPECT_EQ(outcomes[i].extractCode, expected[i]) << i;
        EXPECT_EQ(outcomes[i].name, "");
    }
    EXPECT_FALSE(fs::exists(m_base));
}

// The archive claims three entries but holds two. The third step of the walk fails as Corrupt, and
// the first two are still extracted.
TEST_F(PackageTest, WalkThatCannotAdvance) {
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry("a.txt", "a"), StoredEntry("b.txt", "b")}, 3)));
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[2].getCode, EPackageResult::Corrupt);
    EXPECT_EQ(outcomes[2].extractCode, EPackageResult::Corrupt);
}

namespace {
// Lowest byte first, as ZIP stores its numbers: Little(0x0102, 2) gives 02 01. At most eight bytes
// may be asked for, since a shift by 64 is undefined.
std::string Little(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The archive with its end record replaced by a ZIP64 end record and locator that claim the
// count, and an end record that points to them.
std::string ClaimingInZip64(const std::string& archive, uint64_t claimed) {
    // The end record is cut off by its fixed size of 22 bytes, so the archive passed in must end
    // with one that has no comment.
    std::string out = archive.substr(0, archive.size() - 22);
    std::string_view end(archive.data() + archive.size() - 22, 22);
    // Bytes 12 to 15 hold the size of the central directory. The casts keep bytes from 0x80 up
    // from turning negative, and the highest one is widened before its shift so that it cannot
    // reach the sign bit of an int.
    uint64_t size = static_cast<unsigned char>(end[12]) | static_cast<unsigned char>(end[13]) << 8 |
                    static_cast<unsigned char>(end[14]) << 16 | static_cast<uint64_t>(static_cast<unsigned char>(end[15])) << 24;
    // The directory ends where the end record began, so its start is its size before that point.
    uint64_t offset = out.size() - size;
    uint64_t zip64End = out.size();
    // 44 counts the bytes of the record after the size field itself: 2 + 2 + 4 + 4, and four
    // fields of 8.
    out += Little(0x06064b50, 4) + Little(44, 8) + Little(45, 2) + Little(45, 2) + Little(0, 4) + Little(0, 4);
    out += Little(claimed, 8) + Little(claimed, 8) + Little(size, 8) + Little(offset, 8);
    // The locator gives the offset of the ZIP64 end record written just before it.
    out += Little(0x07064b50, 4) + Little(0, 4) + Little(zip64End, 8) + Little(1, 4);
    // Fields with all bits set send the reader to the ZIP64 record for the real values.
    out += Little(0x06054b50, 4) + Little(0, 4) + Little(0xFFFF, 2) + Little(0xFFFF, 2);
    out += Little(0xFFFFFFFF, 4) + Little(0xFFFFFFFF, 4) + Little(0, 2);
    return out;
}
}  // namespace

// A count far above what the central directory's bytes can hold is bounded by them, and the
// walk ends at the directory's real end: one entry, and one more that fails as damaged.
TEST_F(PackageTest, AHugeClaimedCountEndsAtTheDirectorysRealEnd) {
    std::string archive = ClaimingInZip64(BuildZip({StoredEntry("a.txt", "a")}), 1ull << 40);
    // A central record takes at least 46 bytes, so fewer than 256 bytes could hold five at the
    // very most, against the 2^40 claimed.
    ASSERT_LT(archive.size(), 256u);
    HPACKAGE package = Open(RawArchive(archive));
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    // Index -1 asks about the package as a whole, and nIndex then holds the number of entries.
    EXPECT_EQ(GetPackageItem(package, -1, &item), EPackageResult::Ok);
    EXPECT_EQ(item.nIndex, 2);
    // The space check still answers Ok, although the walk ends at a damaged entry.
    EXPECT_EQ(CheckPackageSpace(package, 1), EPackageResult::Ok);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    auto outcomes = ExtractAll(m_package.string());
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].getCode, EPackageResult::Corrupt);
    EXPECT_EQ(Read(Base("a.txt")), "a");
}

// A directory in the file's place stays and the entry fails, even though the directory is empty.
TEST_F(PackageTest, TargetThatIsADirectory) {
    fs::create_directories(Base("taken"));
    auto outcomes = ExtractAll(Archive({FileEntry("taken", "t")}));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::FileFailed);
    EXPECT_TRUE(fs::is_directory(Base("taken")));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PackageTest, SymbolicLinksBecomePlainFiles) {
    ZipEntry link = FileEntry("link", "../../outside");
    // In 0120777 the type bits 0120000 mark a symbolic link, whose content is the path it points
    // to. That path is written as the text of an ordinary file.
    link.externalAttributes = UnixAttributes(0120777);
    auto outcomes = ExtractAll(Archive({link, FileEntry("link/inside.txt", "i")}));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_FALSE(fs::is_symlink(Base("link")));
    EXPECT_EQ(Read(Base("link")), "../../outside");
    // "link" is a file by now, so nothing can be created below it. Had it become a link, this
    // entry would have been written through it.
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(Outside(), std::vector<std::string> {});
}

TEST_F(PackageTest, OverlongBaseDirectoryWritesNothing) {
    HPACKAGE package = OpenPackage(Archive({FileEntry("f.txt", "f")}).c_str());
    ASSERT_NE(package, nullptr);
    std::string base = m_base.string() + "/" + std::string(300, 'b');
    EXPECT_EQ(SetPackageBaseDir(package, base.c_str()), EPackageResult::FileFailed);
    // Once the base has been refused, extraction has to fail as well and not fall back on the
    // working directory, where the last check looks for "f.txt".
    EXPECT_EQ(ExtractPackageItem(package, 0, "f.txt"), EPackageResult::FileFailed);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_FALSE(fs::exists(m_base));
    EXPECT_FALSE(fs::exists("f.txt"));
}
}  // namespace
}  // namespace qeltest
