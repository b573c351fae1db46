// The copier of an entry's data, on its own thread and pipelined: the bytes that reach the file,
// the CRC-32 it takes of them (ISA-L's in the inflate, Crc32's for stored data, both against
// zlib's), and which failure counts when several come together (a write that fails comes
// before a wrong CRC-32 or a stream that does not inflate, as it does on one thread).
#include <sys/resource.h>

#include <csignal>
#include <optional>

#include <gtest/gtest.h>

#include "package/EntryData.h"
#include "package/Package.h"
#include "package/PackageStream.h"
#include "package_fixture.h"
#include "win32/errors.h"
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

// Bytes that deflate into many blocks of both kinds: runs of a few letters among noise.
std::string Varied(size_t size) {
    std::string data(size, '\0');
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = (i / 4096) % 3 == 0 ? static_cast<char>(state) : static_cast<char>('a' + state % 4);
    }
    return data;
}

// A file-size limit on this process while it lasts: a write past it fails with EFBIG, as on a
// full disk, after the bytes that fit (SIGXFSZ ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool Set() const { return m_bSet; }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) { nullptr };
    bool m_bSet { false };
};

struct CopyOptions {
    bool pipelined { false };
    size_t cutTo { 0 };          // not 0: the compressed bytes end after 1/cutTo of them
    bool fileReadOnly { false }; // every write fails
    rlim_t sizeLimit { 0 };      // not 0: writes fail past that many bytes of the file
};

// What a copy came to: its answer, its fault and the bytes the file holds afterwards.
struct Copied {
    EPackageResult rc { EPackageResult::Ok };
    EntryCopier::CopyFault fault;
    DWORD dwError { 0 };
    std::string file;
};

class EntryCopyFixture : public PackageTest {
protected:
    // Copies the entry's data, the only entry of a package, into a new file.
    Copied Copy(const RawEntry& entry, size_t uncompressedSize, const CopyOptions& options) {
        std::string zip = BuildZip({entry});
        qel::package::EntryData where;
        where.nOffset = 30 + entry.name.size();
        where.nCompressedSize = entry.payload.size() + (options.cutTo != 0 ? 1000 : 0);
        where.nUncompressedSize = uncompressedSize;
        where.nCrc = entry.crc;
        where.bDeflated = entry.method == 8;
        if (options.cutTo != 0) zip.resize(where.nOffset + entry.payload.size() / options.cutTo);
        RawArchive(zip);

        std::string target = (m_root / "out.bin").string();
        Write(target, "");
        HANDLE in = CreateFileA(m_package.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE out = CreateFileA(target.c_str(), options.fileReadOnly ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(in, INVALID_HANDLE_VALUE);
        EXPECT_NE(out, INVALID_HANDLE_VALUE);
        Copied copied;
        {
            qel::package::PackageStream stream(in);  // closes the package's handle
            EntryCopier copier(options.pipelined);
            std::optional<FileSizeLimit> limit;
            if (options.sizeLimit != 0) {
                limit.emplace(options.sizeLimit);
                EXPECT_TRUE(limit->Set()) << "cannot set RLIMIT_FSIZE";
            }
            copied.rc = copier.Copy(stream, where, out);
            copied.dwError = GetLastError();
            copied.fault = copier.LastFault();
        }
        CloseHandle(out);
        copied.file = Read(target);
        return copied;
    }
};

struct CopyCase {
    const char* what;
    bool pipelined;
    bool deflated;
    bool wrongCrc;
    size_t cutTo;        // not 0: the compressed bytes end after 1/cutTo of them
    bool fileReadOnly;   // every write fails
    EPackageResult expected;
};
void PrintTo(const CopyCase& row, std::ostream* out) { *out << row.what; }

class EntryCopierTest : public EntryCopyFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(EntryCopierTest, CopiesOrFailsAsOneThreadDoes) {
    const CopyCase& row = GetParam();
    std::string data = Mixed(kLarge);
    RawEntry entry = row.deflated ? DeflatedEntry("big.bin", data) : StoredEntry("big.bin", data);
    if (row.wrongCrc) entry.crc ^= 1;
    Copied copied = Copy(entry, data.size(), CopyOptions { row.pipelined, row.cutTo, row.fileReadOnly });
    EXPECT_EQ(copied.rc, row.expected) << row.what;
    if (row.expected == EPackageResult::Ok) {
        EXPECT_TRUE(copied.file == data) << row.what << ": the file differs";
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

struct CrcCase {
    const char* what;
    bool pipelined;
    bool deflated;
    size_t size;
};
void PrintTo(const CrcCase& row, std::ostream* out) { *out << row.what; }

class EntryCopierCrcTest : public EntryCopyFixture, public ::testing::WithParamInterface<CrcCase> {};

// The CRC-32 the copier takes is zlib's of the same bytes: a right one passes, and a wrong one
// fails naming what the data came to.
TEST_P(EntryCopierCrcTest, TakesTheDataCrcAsZlibDoes) {
    const CrcCase& row = GetParam();
    std::string data = Varied(row.size);
    RawEntry entry = row.deflated ? DeflatedEntry("crc.bin", data) : StoredEntry("crc.bin", data);
    Copied right = Copy(entry, data.size(), CopyOptions { row.pipelined });
    EXPECT_EQ(right.rc, EPackageResult::Ok) << row.what << ": its data came to 0x" << std::hex << right.fault.nCrc;
    EXPECT_TRUE(right.file == data) << row.what << ": the file differs";

    uint32_t zlibCrc = entry.crc;
    entry.crc ^= 0x80000001u;
    Copied wrong = Copy(entry, data.size(), CopyOptions { row.pipelined });
    EXPECT_EQ(wrong.rc, EPackageResult::InflateFailed) << row.what;
    EXPECT_TRUE(wrong.fault.bCrcDiffers) << row.what << ": " << wrong.fault.pszWhat;
    EXPECT_EQ(wrong.fault.nCrc, zlibCrc) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Crcs, EntryCopierCrcTest,
    ::testing::Values(
        CrcCase {"empty, deflated", false, true, 0},
        CrcCase {"empty, stored", false, false, 0},
        CrcCase {"one byte, deflated", false, true, 1},
        CrcCase {"stored, one thread", false, false, 3 * EntryCopier::kWriteBufferSize + 17},
        CrcCase {"deflated, ends at a write buffer's end, one thread", false, true, 4 * EntryCopier::kWriteBufferSize},
        CrcCase {"stored, pipelined", true, false, kLarge},
        CrcCase {"deflated, ends at a ring buffer's end, pipelined", true, true,
                 EntryCopier::kPipelineThreshold + 2 * EntryCopier::kPipelineBufferSize},
        CrcCase {"deflated, round the ring and more, pipelined", true, true,
                 EntryCopier::kPipelineThreshold + (EntryCopier::kPipelineBuffers + 1) * EntryCopier::kPipelineBufferSize +
                     4097}));

// A write that fails part-way through the entry (the disk full) stops the copy with the write's
// error, on one thread and pipelined alike, and the file holds the data's first bytes in order.
TEST_F(EntryCopyFixture, AWriteFailingMidEntryStopsTheCopyWithItsError) {
    std::string data = Varied(kLarge);
    RawEntry entry = DeflatedEntry("full.bin", data);
    entry.crc ^= 1;  // the write's failure still comes first
    const rlim_t limit = 5 * EntryCopier::kPipelineBufferSize + 777;
    for (bool pipelined : {false, true}) {
        SCOPED_TRACE(pipelined ? "pipelined" : "one thread");
        Copied copied = Copy(entry, data.size(), CopyOptions { pipelined, 0, false, limit });
        EXPECT_EQ(copied.rc, EPackageResult::WriteFailed);
        EXPECT_EQ(copied.dwError, static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(copied.file.size(), limit);
        EXPECT_TRUE(copied.file == data.substr(0, limit)) << "the file is not the data's first bytes";
    }
}
}  // namespace
}  // namespace qeltest
