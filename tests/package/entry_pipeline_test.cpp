// The pipeline's writer on its own: pieces handed over far faster than it writes them (small
// pieces, each a write of its own into the page cache, filled by a copy) make it take many
// at once, across every place in the ring; the file must still be every piece, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/EntryPipeline.h"
#include "package_fixture.h"
#include "win32/files.h"

namespace qeltest {
namespace {
using qel::package::EntryPipeline;

class EntryPipelineTest : public PackageTest {};

TEST_F(EntryPipelineTest, WritesEveryPieceInOrderWhenItFallsBehind) {
    constexpr size_t kCount = 8;
    constexpr size_t kCapacity = 16 * 1024;
    constexpr size_t kPieces = 600;
    constexpr size_t kLastSize = 1000;
    std::string target = (m_root / "out.bin").string();
    Write(target, "");
    HANDLE out = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    std::vector<unsigned char> ring(kCount * kCapacity);
    std::string expected;
    bool finished = false;
    {
        EntryPipeline pipeline(out, ring.data(), kCount, kCapacity, kCapacity / 4);
        for (size_t piece = 0; piece < kPieces; ++piece) {
            size_t size = piece + 1 == kPieces ? kLastSize : kCapacity;
            std::string bytes(size, static_cast<char>('A' + piece % 23));
            bytes[0] = static_cast<char>(piece);
            unsigned char* buffer = pipeline.Buffer();
            std::copy(bytes.begin(), bytes.end(), buffer);
            ASSERT_TRUE(pipeline.Hand(size)) << "piece " << piece;
            expected += bytes;
        }
        finished = pipeline.Finish();
    }
    CloseHandle(out);
    EXPECT_TRUE(finished);
    std::string written = Read(target);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the pieces are not in the file as handed over";
}
}  // namespace
}  // namespace qeltest
