// The copier of an entry's data, on its own thread and pipelined: the bytes that reach the file,
// and which failure counts when several come together (a write that fails comes before a
// wrong CRC-32 or a stream that does not inflate, as it does on one thread).
#include <gtest/gtest.h>

#include "package/EntryData.h"
#include "package/Package.h"
#include "package/PackageStream.h"
#include "package_fixture.h"
#include "win32/files.h"

namespace qeltest {
namespace {
using qel::package::EntryCopier;

constexpr size_t kLarge = EntryCopier::kPipelineThreshold + 3 * EntryCopier::kPipelineBufferSize + 12345;

std::string Mixed(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7919u) % 251u);
    return data;
}

struct CopyCase {
    const char* what;
    bool pipelined;
    bool deflated;
    bool wrongCrc;
    size_t cutTo;        // not 0: the compressed bytes end after 1/cutTo of them
    bool fileReadOnly;   // every write fails
    EPackageResult expected;
};

class EntryCopierTest : public PackageTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(EntryCopierTest, CopiesOrFailsAsOneThreadDoes) {
    const CopyCase& row = GetParam();
    std::string data = Mixed(kLarge);
    RawEntry entry = row.deflated ? DeflatedEntry("big.bin", data) : StoredEntry("big.bin", data);
    if (row.wrongCrc) entry.crc ^= 1;
    std::string zip = BuildZip({entry});
    qel::package::EntryData where;
    where.nOffset = 30 + entry.name.size();
    where.nCompressedSize = entry.payload.size() + (row.cutTo != 0 ? 1000 : 0);
    where.nUncompressedSize = data.size();
    where.nCrc = entry.crc;
    where.bDeflated = row.deflated;
    if (row.cutTo != 0) zip.resize(where.nOffset + entry.payload.size() / row.cutTo);
    RawArchive(zip);

    std::string target = (m_root / "out.bin").string();
    Write(target, "");
    HANDLE in = CreateFileA(m_package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE out = CreateFileA(target.c_str(), row.fileReadOnly ? GENERIC_READ : GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    qel::package::PackageStream stream(in);  // closes the package's handle
    EntryCopier copier(row.pipelined);
    EXPECT_EQ(copier.Copy(stream, where, out), row.expected) << row.what;
    CloseHandle(out);
    if (row.expected == EPackageResult::Ok) {
        EXPECT_TRUE(Read(target) == data) << row.what << ": the file differs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, EntryCopierTest,
    ::testing::Values(
        CopyCase {"deflated, one thread", false, true, false, 0, false, EPackageResult::Ok},
        CopyCase {"deflated, pipelined", true, true, false, 0, false, EPackageResult::Ok},
        CopyCase {"stored, pipelined", true, false, false, 0, false, EPackageResult::Ok},
        CopyCase {"wrong CRC, pipelined", true, true, true, 0, false, EPackageResult::InflateFailed},
        CopyCase {"cut short, pipelined", true, true, false, 2, false, EPackageResult::InflateFailed},
        CopyCase {"write fails, pipelined", true, true, false, 0, true, EPackageResult::WriteFailed},
        CopyCase {"write fails and CRC wrong, pipelined", true, true, true, 0, true, EPackageResult::WriteFailed},
        CopyCase {"write fails, cut short, one thread", false, true, false, 2, true, EPackageResult::WriteFailed},
        CopyCase {"write fails, cut short, pipelined", true, true, false, 2, true, EPackageResult::WriteFailed},
        // Cut inside the pipeline's first buffer, past the first pieces one thread writes.
        CopyCase {"write fails, cut early, one thread", false, true, false, 12, true, EPackageResult::WriteFailed},
        CopyCase {"write fails, cut early, pipelined", true, true, false, 12, true, EPackageResult::WriteFailed},
        CopyCase {"cut early, pipelined", true, true, false, 12, false, EPackageResult::InflateFailed}));
}  // namespace
}  // namespace qeltest
