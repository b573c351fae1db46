#include "package/LocalHeader.h"

#include "package/ExtraField.h"
#include "package/LittleEndian.h"
#include "package/PackageStream.h"
#include "package/SizeArithmetic.h"

namespace qel::package {
namespace {
constexpr uint64_t kCentralOffsetField = 42;  // of the local header's offset in a central record
constexpr uint32_t kLocalSignature = 0x04034b50u;
}  // namespace

// minizip hands out the record's offset within the archive; the record itself lies shift
// bytes further into the file, and so does the local header it names.
bool ReadEntryPlacement(unzFile archive, PackageStream& stream, uint64_t shift, const unz_file_info64& info,
                        std::string_view centralExtra, EntryPlacement& placement) {
    char field[4];
    ZPOS64_T central = unzGetOffset64(archive);
    if (central == 0 || stream.ReadAt(SaturatingAdd(SaturatingAdd(central, shift), kCentralOffsetField), field,
                                      sizeof(field)) != sizeof(field))
        return false;
    uint32_t offset = Little32(std::string_view(field, sizeof(field)), 0);
    Zip64Fields fields;
    fields.nUncompressedSize = info.uncompressed_size;
    fields.nCompressedSize = info.compressed_size;
    fields.nHeaderOffset = offset;
    ApplyZip64Fields(centralExtra, fields);
    placement.nHeaderOffset = SaturatingAdd(fields.nHeaderOffset, shift);
    placement.nCompressedSize = fields.nCompressedSize;
    placement.nUncompressedSize = fields.nUncompressedSize;
    placement.bOffsetInZip64 = offset == kInZip64;
    return true;
}

bool ReadLocalHeader(PackageStream& stream, uint64_t offset, LocalHeader& header) {
    char buffer[kLocalHeaderSize];
    std::string_view bytes(buffer, sizeof(buffer));
    if (stream.ReadAt(offset, buffer, sizeof(buffer)) != sizeof(buffer) || Little32(bytes, 0) != kLocalSignature)
        return false;
    header.nFlags = Little16(bytes, 6);
    header.nMethod = Little16(bytes, 8);
    header.nCrc = Little32(bytes, 14);
    header.nNameLength = Little16(bytes, 26);
    header.nExtraLength = Little16(bytes, 28);
    return true;
}
}  // namespace qel::package
