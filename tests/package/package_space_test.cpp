// The free-space check before the first entry is written, on the test directory's own file
// system: a package that claims more than any disk holds cannot fit; an ordinary one fits.
// (A small disk that an honest package overfills is in the extraction fault tests.)
#include "package_fixture.h"

namespace qeltest {
namespace {
std::string Little64(uint64_t value) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A stored entry whose central record claims, through its ZIP64 block, a pebibyte.
RawEntry PebibyteClaim(const std::string& name) {
    RawEntry entry = StoredEntry(name, "tiny");
    entry.uncompressedSize = 0xFFFFFFFFu;
    entry.centralExtra = std::string("\x01\x00\x08\x00", 4) + Little64(1ull << 50);
    return entry;
}

TEST_F(PackageTest, APackageThatCannotFitIsToldBeforeAnythingIsWritten) {
    HPACKAGE package = Open(RawArchive(BuildZip({StoredEntry("small.txt", "s"), PebibyteClaim("huge.bin")})));
    ASSERT_NE(package, nullptr);
    tagPackageItem item {};
    EXPECT_EQ(GetPackageItem(package, 1, &item), EPackageResult::Ok);
    EXPECT_EQ(CheckPackageSpace(package, 1), EPackageResult::WriteFailed);
    EXPECT_EQ(CheckPackageSpace(package, 0), EPackageResult::WriteFailed);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);

    package = Open(Archive({FileEntry("a/b.txt", std::string(100000, 'b')), DirectoryEntry("d/")}));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(CheckPackageSpace(package, 1), EPackageResult::Ok);
    EXPECT_EQ(CheckPackageSpace(package, -1), EPackageResult::BadArguments);
    EXPECT_EQ(ClosePackage(package), EPackageResult::Ok);
    EXPECT_EQ(CheckPackageSpace(nullptr, 1), EPackageResult::BadArguments);
    EXPECT_EQ(Leftovers(), std::vector<std::string> {});
}
}  // namespace
}  // namespace qeltest
