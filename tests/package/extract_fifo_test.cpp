// qel-extract on a name that is no regular file: it refuses it at once, and never waits for a
// writer to open a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qeltest {
namespace {

TEST(ExtractTool, AFifoNamedLikeAPackageIsRefusedAtOnce) {
    TempDir dir;
    std::string fifo = dir / "fifo.zip";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ChildResult result = RunChild({QEL_EXTRACT_PROGRAM, fifo, dir / "out"}, {}, "", 10000);
    ASSERT_FALSE(result.timedOut) << "qel-extract waited on the FIFO";
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
}

}  // namespace
}  // namespace qeltest
