// An entry past 4 GiB: sizes and counts on the data path are 64-bit. The archive is a ZIP64
// entry of 4 GiB + 5 MiB of zeros that the test builds in a few MiB.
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
    EXPECT_EQ(outcomes[0].getCode, PKG_OK);
    EXPECT_EQ(outcomes[0].extractCode, PKG_OK);
    struct stat info {};
    ASSERT_EQ(stat(Base("big/zeros.bin").c_str(), &info), 0);
    EXPECT_EQ(static_cast<uint64_t>(info.st_size), kMebibytes << 20);
    fs::remove(Base("big/zeros.bin"));

    // The same entry with another CRC-32 is refused after all its data, and leaves no file.
    ASSERT_TRUE(WriteZip64OfZeros(m_package.string(), "big/zeros.bin", kMebibytes, 1));
    outcomes = ExtractAll(m_package.string());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].extractCode, PKG_ERR_INFLATE);
    EXPECT_FALSE(fs::exists(Base("big/zeros.bin")));
    EXPECT_TRUE(Leftovers().empty());
}
}  // namespace
}  // namespace qeltest
