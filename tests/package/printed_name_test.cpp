// The names qel-extract prints: UTF-8, with control characters escaped, so that a package
// cannot write to the terminal through the names of its entries.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace qeltest {
namespace {

TEST(PrintedNames, QelExtractEscapesControlCharacters) {
    TempDir dir;
    std::string package = dir / "names.zip";
    RawEntry hostile = StoredEntry("a\x1B]0;x\x07.txt", "h");
    RawEntry chinese = StoredEntry("\xD6\xD0.txt", "c");  // "中" from a DOS host
    chinese.versionMadeBy = 0x0014;
    chinese.externalAttributes = 0x20;
    WriteFileBytes(package, BuildZip({hostile, chinese}));
    ChildResult result = RunChild({QEL_EXTRACT_PROGRAM, package, dir / "out"}, {}, "", 20000);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.out.find("entry 0 0 512 a\\x1b]0;x\\x07.txt\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("entry 1 0 0 中.txt\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(result.out.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace qeltest
