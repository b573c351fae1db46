// Entries that share their bytes make a damaged archive: refused at open, before anything is
// written. Each case has its control, the same archive without the sharing, which opens.
#include <filesystem>

#include "package_fixture.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
RawEntry Repeat(const RawEntry& entry, const std::string& name, uint32_t headerOffset) {
    RawEntry again = entry;
    again.name = name;
    again.repeatHeader = true;
    again.headerOffset = headerOffset;
    return again;
}

struct OverlapCase {
    const char* what;
    std::vector<RawEntry> sharing;
    std::vector<RawEntry> control;
};

TEST_F(PackageTest, EntriesThatShareTheirBytesAreRefusedAtOpen) {
    // A MiB of one byte deflates to about a KiB: sixteen records of it would write 16 MiB.
    RawEntry stream = DeflatedEntry("b00.bin", std::string(1 << 20, 'z'));
    std::vector<RawEntry> bomb = {stream};
    for (int i = 1; i < 16; ++i) bomb.push_back(Repeat(stream, "b" + std::to_string(10 + i) + ".bin", 0));

    RawEntry second = StoredEntry("second.txt", "second");
    RawEntry intoNext = StoredEntry("first.txt", "first");  // its data runs 10 bytes into the next header
    intoNext.compressedSize = intoNext.uncompressedSize += 10;

    // An entry whose local header lies inside the data of another.
    RawEntry inner = StoredEntry("inner.txt", "inner");
    std::string innerBytes = BuildZip({inner});
    RawEntry outer = StoredEntry("outer.bin", "head" + innerBytes.substr(0, 30 + 9 + 5) + "tail");
    RawEntry innerInData = Repeat(inner, "inner.txt", 30 + 9 + 4);

    const OverlapCase cases[] = {
        {"central records sharing one stream", bomb, {stream}},
        {"data running into the next local header", {intoNext, second}, {StoredEntry("first.txt", "first"), second}},
        {"a local header inside another entry's data", {outer, innerInData}, {outer}},
    };
    // Bytes in front of the archive (a self-extractor's stub) shift every offset its records
    // hold; the check finds the headers where the reader does.
    for (const std::string& prefix : {std::string(), std::string(64, 'S')}) {
        for (const OverlapCase& c : cases) {
            std::string what = std::string(c.what) + (prefix.empty() ? "" : ", 64 bytes in front");
            HPACKAGE package = OpenPackage(RawArchive(prefix + BuildZip(c.sharing)).c_str());
            EXPECT_EQ(package, nullptr) << what;
            if (package != nullptr) ClosePackage(package);
            auto outcomes = ExtractAll(RawArchive(prefix + BuildZip(c.control)));
            ASSERT_EQ(outcomes.size(), c.control.size()) << what;
            for (const auto& outcome : outcomes)
                EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << what << ": " << outcome.name;
            fs::remove_all(m_base);
        }
    }
}

// The last entry's data running into the central directory is no overlap of entries: that
// entry fails on its own, the others are written.
TEST_F(PackageTest, DataRunningIntoTheCentralDirectoryFailsTheEntry) {
    RawEntry longer = StoredEntry("long.txt", std::string(5000, 'l'));
    longer.compressedSize = longer.uncompressedSize += 10;
    Write(Base("long.txt"), "previous");
    auto outcomes = ExtractAll(RawArchive(BuildZip({StoredEntry("fine.txt", "fine"), longer})));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok);
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::InflateFailed);
    EXPECT_EQ(Read(Base("long.txt")), "previous");
    EXPECT_TRUE(Leftovers().empty());
}
}  // namespace
}  // namespace qeltest
