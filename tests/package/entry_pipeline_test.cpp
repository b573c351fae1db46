// The pipeline's writer on its own: pieces handed over far faster than it writes them (small
// pieces, each a write of its own into the page cache, filled by a copy) make it take many
// at once, across every place in the ring; the file must still be every piece, in order. A
// file that goes around the page cache gets its whole pieces that way even when the writer
// takes them together with the last, unaligned one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "package/EntryPipeline.h"
#include "package_fixture.h"
#include "win32/base_directory.h"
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
// The pages of the file that lie in the page cache.
size_t CachedPages(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    off_t size = ::lseek(fd, 0, SEEK_END);
    size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_t pages = (static_cast<size_t>(size) + page - 1) / page;
    void* map = size > 0 ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return 0;
    std::vector<unsigned char> resident(pages);
    size_t cached = 0;
    if (::mincore(map, static_cast<size_t>(size), resident.data()) == 0)
        for (unsigned char r : resident) cached += r & 1;
    ::munmap(map, static_cast<size_t>(size));
    return cached;
}

// Whether a page written with O_DIRECT in the directory stays out of the page cache: not so
// where the file system has no such writes, nor on a tmpfs, whose pages are the file.
bool WritesGoAroundTheCache(const std::string& directory) {
    std::string probe = directory + "/probe.bin";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_DIRECT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* bytes = std::aligned_alloc(page, page);
    std::fill_n(static_cast<unsigned char*>(bytes), page, 'p');
    bool written = ::write(fd, bytes, page) == static_cast<ssize_t>(page);
    std::free(bytes);
    ::close(fd);
    bool around = written && CachedPages(probe) == 0;
    ::unlink(probe.c_str());
    return around;
}

// Every piece handed over before the writer has taken the first: it then finds the rest
// waiting side by side, the unaligned last piece among them. Only that piece may go through
// the page cache; the whole ones before it go around it.
TEST_F(EntryPipelineTest, OnlyTheLastUnalignedPieceGoesThroughThePageCache) {
    constexpr size_t kCount = 8;
    constexpr size_t kCapacity = 1024 * 1024;
    constexpr size_t kLastSize = 1000;
    std::filesystem::create_directories(m_base);
    if (!WritesGoAroundTheCache(m_base.string()))
        GTEST_SKIP() << "writes on the file system of " << m_root << " do not go around the page cache";
    qel::BaseDirectory base;
    ASSERT_TRUE(base.Open(m_base.c_str()));
    HANDLE out = base.CreateNewFile("out.bin", FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    std::unique_ptr<unsigned char, decltype(&std::free)> ring(
        static_cast<unsigned char*>(std::aligned_alloc(4096, kCount * kCapacity)), &std::free);
    ASSERT_NE(ring, nullptr);
    // The ring is filled first, so that the pieces are handed over back to back.
    std::string expected;
    for (size_t piece = 0; piece < kCount; ++piece) {
        size_t size = piece + 1 == kCount ? kLastSize : kCapacity;
        std::fill_n(ring.get() + piece * kCapacity, size, static_cast<unsigned char>('a' + piece));
        expected += std::string(size, static_cast<char>('a' + piece));
    }
    bool finished = false;
    {
        EntryPipeline pipeline(out, ring.get(), kCount, kCapacity, kCapacity / 4);
        for (size_t piece = 0; piece < kCount; ++piece) {
            ASSERT_EQ(pipeline.Buffer(), ring.get() + piece * kCapacity) << "piece " << piece;
            ASSERT_TRUE(pipeline.Hand(piece + 1 == kCount ? kLastSize : kCapacity)) << "piece " << piece;
        }
        finished = pipeline.Finish();
    }
    CloseHandle(out);
    EXPECT_TRUE(finished);
    // Looked at before the file is read back, which brings every page into the cache.
    size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_LE(CachedPages(Base("out.bin")), (kLastSize + page - 1) / page)
        << "whole pieces went through the page cache with the last one";
    EXPECT_TRUE(Read(Base("out.bin")) == expected) << "the pieces are not in the file as handed over";
}
}  // namespace
}  // namespace qeltest
