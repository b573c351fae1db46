// Local headers: each is read once, when the package opens, and checked against its central
// record as minizip checks one it opens (signature, method, name length, and the CRC-32 and
// sizes unless a data descriptor follows), also where only the ZIP64 block gives its offset;
// its extra field, however long, gives the entry's "UT" times.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
constexpr uint32_t kInZip64 = 0xFFFFFFFFu;

std::string Little(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A field of the local header at the start of the archive, overwritten.
struct LocalField {
    size_t at;
    int bytes;
    uint64_t value;
};

std::string WithLocalFields(std::string archive, const std::vector<LocalField>& fields) {
    for (const LocalField& field : fields) archive.replace(field.at, field.bytes, Little(field.value, field.bytes));
    return archive;
}

// An extra block that no reader here knows, of the given size, its data all of one byte.
std::string FillerBlock(size_t size) { return Little(0x000a, 2) + Little(size, 2) + std::string(size, 'f'); }

time_t WriteTimeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mtime;
}

constexpr size_t kFlags = 6, kMethod = 8, kTime = 10, kCrc = 14, kCompressed = 18, kUncompressed = 22;

struct HeaderCase {
    const char* what;
    std::vector<LocalField> fields;
    EPackageResult expected;
    uint16_t flags { 0 };        // of both headers
    std::string localName {};    // when not the central's
};

TEST_F(PackageTest, LocalHeaderCheckedAgainstTheCentralRecord) {
    const std::string data = "the entry's data";
    const RawEntry entry = StoredEntry("entry.txt", data);
    const uint32_t size = entry.compressedSize;
    const HeaderCase cases[] = {
        {"another signature", {{0, 4, 0x04034b51}}, EPackageResult::Corrupt},
        {"another method", {{kMethod, 2, 8}}, EPackageResult::Corrupt},
        {"a name of another length", {}, EPackageResult::Corrupt, 0, "entry.text"},
        {"another CRC-32", {{kCrc, 4, entry.crc ^ 1}}, EPackageResult::Corrupt},
        {"another compressed size", {{kCompressed, 4, size + 1}}, EPackageResult::Corrupt},
        {"another uncompressed size", {{kUncompressed, 4, size - 1}}, EPackageResult::Corrupt},
        {"a name of the same length that differs", {}, EPackageResult::Ok, 0, "ENTRY.TXT"},
        {"another time and version", {{kTime, 4, 0}, {4, 2, 63}}, EPackageResult::Ok},
        {"sizes left to ZIP64 fields", {{kCompressed, 4, kInZip64}, {kUncompressed, 4, kInZip64}}, EPackageResult::Ok},
        {"a data descriptor after the data: no CRC-32 nor sizes",
         {{kCrc, 4, 0}, {kCompressed, 4, 0}, {kUncompressed, 4, 0}}, EPackageResult::Ok, 0x0008},
        {"a data descriptor flagged in the local header alone", {{kFlags, 2, 0x0008}, {kCrc, 4, 0}},
         EPackageResult::Ok},
    };
    for (bool offsetInZip64 : {false, true}) {
        for (const HeaderCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (offsetInZip64 ? ", the offset in the ZIP64 block" : ""));
            RawEntry tried = entry;
            tried.flags = c.flags;
            tried.offsetInZip64 = offsetInZip64;
            if (!c.localName.empty()) tried.localName = c.localName;
            std::string archive = WithLocalFields(BuildZip({tried, StoredEntry("after.txt", "after")}), c.fields);
            fs::remove_all(m_base);
            auto outcomes = ExtractAll(RawArchive(archive));
            ASSERT_EQ(outcomes.size(), 2u);
            EXPECT_EQ(outcomes[0].getCode, c.expected);
            EXPECT_EQ(outcomes[0].extractCode, c.expected);
            if (c.expected == EPackageResult::Ok) {
                EXPECT_EQ(Read(Base("entry.txt")), data);
            } else {
                EXPECT_FALSE(fs::exists(Base("entry.txt")));
            }
            EXPECT_EQ(outcomes[1].extractCode, EPackageResult::Ok);
            EXPECT_EQ(Read(Base("after.txt")), "after");
        }
    }
}

// Where the central record gives its sizes in its ZIP64 block, the local header's sizes are
// compared with the block's.
TEST_F(PackageTest, LocalSizesComparedWithTheZip64Blocks) {
    const std::string data = "sized in the ZIP64 block";
    RawEntry entry = StoredEntry("zip64.txt", data);
    entry.compressedSize = entry.uncompressedSize = kInZip64;
    entry.centralExtra = Little(0x0001, 2) + Little(16, 2) + Little(data.size(), 8) + Little(data.size(), 8);
    for (uint64_t local : {uint64_t {kInZip64}, uint64_t {data.size()}, uint64_t {data.size() + 1}}) {
        SCOPED_TRACE(local);
        fs::remove_all(m_base);
        auto outcomes = ExtractAll(
            RawArchive(WithLocalFields(BuildZip({entry}), {{kCompressed, 4, local}, {kUncompressed, 4, local}})));
        ASSERT_EQ(outcomes.size(), 1u);
        EPackageResult expected = local == data.size() + 1 ? EPackageResult::Corrupt : EPackageResult::Ok;
        EXPECT_EQ(outcomes[0].extractCode, expected);
        if (expected == EPackageResult::Ok) {
            EXPECT_EQ(Read(Base("zip64.txt")), data);
        }
    }
}

// The local extra field's "UT" times win over the central directory's own block.
TEST_F(PackageTest, LocalUnixTimesWinOverTheCentralOnes) {
    RawEntry both = StoredEntry("both.txt", "b");
    both.localExtra = UnixTimeBlock(0x01, {1600000000});
    both.centralExtra = UnixTimeBlock(0x01, {1500000000});
    RawEntry centralOnly = StoredEntry("central.txt", "c");
    centralOnly.centralExtra = UnixTimeBlock(0x01, {1500000000});
    for (bool offsetInZip64 : {false, true}) {
        SCOPED_TRACE(offsetInZip64);
        both.offsetInZip64 = centralOnly.offsetInZip64 = offsetInZip64;
        fs::remove_all(m_base);
        auto outcomes = ExtractAll(RawArchive(BuildZip({both, centralOnly})));
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
        EXPECT_EQ(outcomes[1].extractCode, EPackageResult::Ok);
        EXPECT_EQ(WriteTimeOf(Base("both.txt")), 1600000000);
        EXPECT_NE(WriteTimeOf(Base("central.txt")), 1500000000);  // the DOS time stands
    }
}

// Names and extra fields that end around and far past the first read of a header, up to the
// longest extra field, its "UT" block last; the data right behind them.
TEST_F(PackageTest, LongLocalExtraFields) {
    const std::string name(200, 'n');
    const std::string ut = UnixTimeBlock(0x01, {1600000000});
    const size_t fixed = 30 + name.size() + ut.size() + 4;  // a filler block's own header too
    for (size_t end : {size_t {400}, size_t {511}, size_t {512}, size_t {513}, size_t {600}, size_t {5000},
                       size_t {30 + 200 + 0xFFFF}}) {
        SCOPED_TRACE(end);
        RawEntry entry = StoredEntry(name, std::string(3000, 'd'));
        entry.localExtra = FillerBlock(end - fixed) + ut;
        ASSERT_EQ(30 + name.size() + entry.localExtra.size(), end);
        fs::remove_all(m_base);
        auto outcomes = ExtractAll(RawArchive(BuildZip({entry, StoredEntry("after.txt", "after")})));
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
        EXPECT_EQ(Read(Base(name)), std::string(3000, 'd'));
        EXPECT_EQ(WriteTimeOf(Base(name)), 1600000000);
        EXPECT_EQ(Read(Base("after.txt")), "after");
    }
}

// A long extra field that the file ends inside: the entry fails as unreadable, the one before
// it is written.
TEST_F(PackageTest, LongLocalExtraFieldCutByTheFilesEnd) {
    RawEntry cut = StoredEntry("cut.txt", "c");
    cut.localExtra = FillerBlock(2000);
    std::string archive = BuildZip({StoredEntry("first.txt", "first"), cut});
    size_t header = archive.find("cut.txt");
    archive.replace(header - 2, 2, Little(0xFFFF, 2));  // more than the file holds behind it
    auto outcomes = ExtractAll(RawArchive(archive));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].getCode, EPackageResult::ReadFailed);
    EXPECT_FALSE(fs::exists(Base("cut.txt")));
}

// A local header hidden in another entry's long extra field, past its first read, still makes
// the two overlap.
TEST_F(PackageTest, HeaderInsideALongExtraFieldOverlaps) {
    RawEntry inner = StoredEntry("inner.txt", "inner");
    std::string innerHeader = BuildZip({inner}).substr(0, 30 + 9 + 5);
    RawEntry outer = StoredEntry("outer.txt", "outer");
    outer.localExtra = Little(0x000a, 2) + Little(3000 + innerHeader.size(), 2) + std::string(3000, 'f') + innerHeader;
    RawEntry hidden = inner;
    hidden.repeatHeader = true;
    hidden.headerOffset = static_cast<uint32_t>(30 + 9 + 4 + 3000);
    HPACKAGE package = OpenPackage(RawArchive(BuildZip({outer, hidden})).c_str());
    EXPECT_EQ(package, nullptr);
    if (package != nullptr) ClosePackage(package);
    auto outcomes = ExtractAll(RawArchive(BuildZip({outer})));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
}

// What the open read of a local header is what the description and the extraction take: a
// header damaged on the disk after the open is not read again. The headers behind it lie far
// apart, so no read-ahead would still hold it.
TEST_F(PackageTest, LocalHeadersAreReadAtTheOpenAlone) {
    RawEntry timed = StoredEntry("timed.txt", "timed data");
    timed.localExtra = UnixTimeBlock(0x01, {1600000000});
    const std::string large(1 << 20, 'l');
    RawArchive(BuildZip({timed, StoredEntry("large.bin", large), StoredEntry("middle.txt", "m"),
                         StoredEntry("larger.bin", large + large), StoredEntry("last.txt", "l")}));
    HPACKAGE package = Open(m_package.string());
    ASSERT_NE(package, nullptr);
    {
        std::fstream file(m_package, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file.write("XXXX", 4);  // the signature
        file.seekp(static_cast<std::streamoff>(30 + 9 + 5));
        file.write("\x7f", 1);  // the "UT" block's write time
        ASSERT_TRUE(file.good());
    }
    tagPackageItem item {};
    EXPECT_EQ(GetPackageItem(package, 0, &item), EPackageResult::Ok);
    EXPECT_EQ(ExtractPackageItem(package, 0, item.szName), EPackageResult::Ok);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_EQ(Read(Base("timed.txt")), "timed data");
    EXPECT_EQ(WriteTimeOf(Base("timed.txt")), 1600000000);
}
}  // namespace
}  // namespace qeltest
