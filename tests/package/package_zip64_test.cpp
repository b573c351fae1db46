// ZIP64 on the data path: an entry past 4 GiB (sizes and counts are 64-bit), and entries whose
// local header's offset the central directory gives only in its ZIP64 block, past 4 GiB or
// low, as some writers do. The large archives are built in a few MiB (a repeated compressed
// MiB, or a hole of the file).
#include <sys/stat.h>

#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
constexpr uint64_t kMebibytes = 4096 + 5;

TEST_F(PackageTest, EntryLargerThanFourGibibytes) {
    ASSERT_TRUE(WriteZip64OfZeros(m_package.string(), "big/zeros.bin", kMebibytes));
    EXPECT_LT(fs::file_size(m_package), 8u << 20);
    auto outcomes = ExtractAll(m_package.string());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].getCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    struct stat info {};
    ASSERT_EQ(stat(Base("big/zeros.bin").c_str(), &info), 0);
    EXPECT_EQ(static_cast<uint64_t>(info.st_size), kMebibytes << 20);
    fs::remove(Base("big/zeros.bin"));

    // The same entry with another CRC-32 is refused after all its data, and leaves no file.
    ASSERT_TRUE(WriteZip64OfZeros(m_package.string(), "big/zeros.bin", kMebibytes, 1));
    outcomes = ExtractAll(m_package.string());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::InflateFailed);
    EXPECT_FALSE(fs::exists(Base("big/zeros.bin")));
    EXPECT_TRUE(Leftovers().empty());
}

// Also with bytes in front of the archive, which shift the ZIP64 block's offsets as any other.
TEST_F(PackageTest, LocalHeaderOffsetGivenOnlyInTheZip64Block) {
    RawEntry stored = StoredEntry("stored.txt", "stored data");
    RawEntry deflated = DeflatedEntry("dir/deflated.txt", std::string(20000, 'd'));
    RawEntry timed = StoredEntry("timed.txt", "t");
    timed.localExtra = UnixTimeBlock(1, {1600000000});
    RawEntry astray = StoredEntry("astray.txt", "a");  // its ZIP64 offset points into data
    astray.repeatHeader = true;
    astray.headerOffset = 40;
    for (RawEntry* entry : {&stored, &deflated, &timed, &astray}) entry->offsetInZip64 = true;
    std::string archive = BuildZip({StoredEntry("plain.txt", "plain"), stored, deflated, timed, astray});
    for (const std::string& prefix : {std::string(), std::string(64, 'S')}) {
        SCOPED_TRACE(prefix.size());
        fs::remove_all(m_base);
        auto outcomes = ExtractAll(RawArchive(prefix + archive));
        ASSERT_EQ(outcomes.size(), 5u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(outcomes[i].getCode, EPackageResult::Ok) << outcomes[i].name;
            EXPECT_EQ(outcomes[i].extractCode, EPackageResult::Ok) << outcomes[i].name;
        }
        EXPECT_EQ(Read(Base("stored.txt")), "stored data");
        EXPECT_EQ(Read(Base("dir/deflated.txt")), std::string(20000, 'd'));
        struct stat info {};
        ASSERT_EQ(stat(Base("timed.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mtime, 1600000000);  // the local extra field was read from the right place
        EXPECT_EQ(outcomes[4].getCode, EPackageResult::Corrupt);
        EXPECT_FALSE(fs::exists(Base("astray.txt")));
    }
}

// The entries after a first entry of 4 GiB start past 4 GiB; only they are extracted.
TEST_F(PackageTest, EntriesWhoseLocalHeadersLiePastFourGibibytes) {
    const std::string text(100000, 't');
    ASSERT_TRUE(
        WriteZipAfterAHole(m_package.string(), 4096,
                           {StoredEntry("late/stored.txt", "past 4 GiB"), DeflatedEntry("late/deflated.txt", text)}));
    HPACKAGE package = Open(m_package.string());
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    for (int index : {1, 2}) {
        EXPECT_EQ(GetPackageItem(package, index, &item), EPackageResult::Ok) << index;
        EXPECT_EQ(ExtractPackageItem(package, index, item.szName), EPackageResult::Ok) << item.szName;
    }
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_EQ(Read(Base("late/stored.txt")), "past 4 GiB");
    EXPECT_EQ(Read(Base("late/deflated.txt")), text);
}
}  // namespace
}  // namespace qeltest
