#include "package/LocalHeader.h"

#include "package/ExtraField.h"
#include "package/PackageStream.h"

namespace qel::package {
namespace {
constexpr uint64_t kCentralOffsetField = 42;  // of the local header's offset in a central record
constexpr uint32_t kLocalSignature = 0x04034b50u;
constexpr uint32_t kInZip64 = 0xFFFFFFFFu;

unsigned Little16(const unsigned char* p) { return p[0] | (static_cast<unsigned>(p[1]) << 8); }
uint32_t Little32(const unsigned char* p) { return Little16(p) | (static_cast<uint32_t>(Little16(p + 2)) << 16); }
}  // namespace

bool ReadEntryPlacement(unzFile archive, PackageStream& stream, const unz_file_info64& info,
                        std::string_view centralExtra, EntryPlacement& placement) {
    unsigned char field[4];
    ZPOS64_T central = unzGetOffset64(archive);
    if (central == 0 || stream.ReadAt(central + kCentralOffsetField, field, sizeof(field)) != sizeof(field))
        return false;
    Zip64Fields fields;
    fields.nUncompressedSize = info.uncompressed_size;
    fields.nCompressedSize = info.compressed_size;
    fields.nHeaderOffset = Little32(field);
    ApplyZip64Fields(centralExtra, fields);
    placement.nHeaderOffset = fields.nHeaderOffset;
    placement.nCompressedSize = fields.nCompressedSize;
    placement.nUncompressedSize = fields.nUncompressedSize;
    placement.bOffsetInZip64 = Little32(field) == kInZip64;
    return true;
}

bool ReadLocalHeader(PackageStream& stream, uint64_t offset, LocalHeader& header) {
    unsigned char bytes[kLocalHeaderSize];
    if (stream.ReadAt(offset, bytes, sizeof(bytes)) != sizeof(bytes) || Little32(bytes) != kLocalSignature) return false;
    header.nFlags = Little16(bytes + 6);
    header.nMethod = Little16(bytes + 8);
    header.nCrc = Little32(bytes + 14);
    header.nNameLength = Little16(bytes + 26);
    header.nExtraLength = Little16(bytes + 28);
    return true;
}
}  // namespace qel::package
