/*
 * Finds an entry's local header through its central record, reads it and compares the two.
 * ReadEntryPlacement works on minizip's current entry, so the archive must stand there first; its
 * offset is where the local header is read, and its sizes are what LocalHeaderAgrees compares. The
 * extra field's view lasts only until the caller's buffer is used again.
 */
#include "package/LocalHeader.h"

#include <algorithm>

#include "package/ExtraField.h"
#include "package/LittleEndian.h"
#include "package/PackageStream.h"
#include "package/SizeArithmetic.h"

namespace qel::package {
namespace {
constexpr uint64_t kCentralOffsetField = 42;  // of the local header's offset in a central record
constexpr uint32_t kLocalSignature = 0x04034b50u;
constexpr unsigned kFlagDataDescriptor = 0x0008;

// Reads as far as byte 29, so the caller checks for kLocalHeaderSize bytes first.
LocalHeader ParseFixedPart(std::string_view bytes) {
    LocalHeader header;
    header.nFlags = Little16(bytes, 6);
    header.nMethod = Little16(bytes, 8);
    header.nCrc = Little32(bytes, 14);
    header.nCompressedSize = Little32(bytes, 18);
    header.nUncompressedSize = Little32(bytes, 22);
    header.nNameLength = Little16(bytes, 26);
    header.nExtraLength = Little16(bytes, 28);
    return header;
}

bool SizeAgrees(uint32_t local, uint64_t central) { return local == kInZip64 || local == central; }
}  // namespace

// minizip hands out the record's offset within the archive; the record itself lies shift
// bytes further into the file, and so does the local header it names.
bool ReadEntryPlacement(unzFile archive, PackageStream& stream, uint64_t shift, const unz_file_info64& info,
                        std::string_view centralExtra, EntryPlacement& placement) {
    char field[4];
    ZPOS64_T central = unzGetOffset64(archive);
    // minizip gives 0 when it has no current entry. With a record at 1000 and a shift of 200, the
    // field is read at 1242.
    if (central == 0 || stream.ReadAt(SaturatingAdd(SaturatingAdd(central, shift), kCentralOffsetField), field,
                                      sizeof(field)) != sizeof(field))
        return false;
    uint32_t offset = Little32(std::string_view(field, sizeof(field)), 0);
    Zip64Fields fields;
    fields.nUncompressedSize = info.uncompressed_size;
    fields.nCompressedSize = info.compressed_size;
    fields.nHeaderOffset = offset;
    ApplyZip64Fields(centralExtra, fields);
    // The shift comes after the ZIP64 step, which must still see an untouched 0xFFFFFFFF to
    // replace it.
    placement.nHeaderOffset = SaturatingAdd(fields.nHeaderOffset, shift);
    placement.nCompressedSize = fields.nCompressedSize;
    placement.nUncompressedSize = fields.nUncompressedSize;
    return true;
}

bool ReadLocalHeader(PackageStream& stream, uint64_t offset, std::vector<char>& buffer, LocalHeaderRead& read) {
    buffer.resize(std::max(buffer.size(), kLocalHeaderRead));
    size_t got = stream.ReadDirectAt(offset, buffer.data(), kLocalHeaderRead);
    std::string_view bytes(buffer.data(), got);
    if (got < kLocalHeaderSize || Little32(bytes, 0) != kLocalSignature) return false;
    read.header = ParseFixedPart(bytes);
    size_t extraStart = kLocalHeaderSize + read.header.nNameLength;
    size_t end = extraStart + read.header.nExtraLength;
    // A short first read already met the end, so only a full one is continued. Name 20 and extra
    // 600 give end 650: 138 more bytes are read at offset + 512. Growing the buffer may move it,
    // after which the view in bytes must not be used.
    if (read.header.nExtraLength > 0 && end > got && got == kLocalHeaderRead) {
        buffer.resize(std::max(buffer.size(), end));
        got += stream.ReadDirectAt(SaturatingAdd(offset, got), buffer.data() + got, end - got);
    }
    // An empty extra field is whole even where the file ends inside the name: only the data
    // that should follow is missing, and that fails the extraction.
    read.bExtraWhole = read.header.nExtraLength == 0 || end <= got;
    read.extra = end <= got ? std::string_view(buffer.data() + extraStart, read.header.nExtraLength)
                            : std::string_view();
    return true;
}

bool LocalHeaderAgrees(const LocalHeader& header, const unz_file_info64& info, const EntryPlacement& placement) {
    if (header.nMethod != info.compression_method || header.nNameLength != info.size_filename) return false;
    // The name's length is compared before this exit because DataOffset counts it; the CRC and
    // sizes may be zero here, their real values following the data.
    if ((header.nFlags & kFlagDataDescriptor) != 0) return true;
    return header.nCrc == info.crc && SizeAgrees(header.nCompressedSize, placement.nCompressedSize) &&
           SizeAgrees(header.nUncompressedSize, placement.nUncompressedSize);
}
}  // namespace qel::package
