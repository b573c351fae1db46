// Zip archives for tests, made on the fly: good ones through minizip's own writer, broken
// ones byte by byte, so that a test can set every field of every header.
// Plain functions; any thread. Names and data are bytes as stored in the archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {
// DOS date (high 16 bits) and time (low 16 bits) of a local calendar time.
uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

// Unix mode bits as a Unix host stores them in the external attributes.
inline uint32_t UnixAttributes(uint32_t mode) { return mode << 16; }

struct ZipEntry {
    std::string name;
    std::string data;
    int method { 8 };                      // 0 stored, 8 deflated
    int hostSystem { 3 };                  // high byte of version made by: 0 DOS, 3 Unix
    uint32_t externalAttributes { UnixAttributes(0100644) };
    uint32_t dosDateTime { DosDateTime(2020, 5, 17, 13, 45, 30) };
    std::string localExtra;
    std::string centralExtra;
    uint16_t flags { 0 };                  // general purpose bits beyond what the writer sets
    std::string password;                  // non-empty: encrypted by the writer
};

// A file entry of a Unix host, mode 0100644.
ZipEntry FileEntry(const std::string& name, const std::string& data, int method = 8);

// A directory entry of a Unix host: name ending in "/", mode 040755.
ZipEntry DirectoryEntry(const std::string& name);

// A "UT" extra block with the given flags and, in order, the times whose flags are set.
std::string UnixTimeBlock(uint8_t flags, const std::vector<int32_t>& times);

// Writes the archive with minizip's writer; false when minizip refuses.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// One entry of a byte-level archive: the headers are written exactly as the fields say.
struct RawEntry {
    std::string name;
    std::string localName;                 // name in the local header
    std::string payload;                   // the stored (possibly compressed) bytes
    uint16_t method { 0 };
    uint16_t localMethod { 0 };
    uint16_t flags { 0 };
    uint16_t versionMadeBy { 0x0314 };
    uint32_t externalAttributes { UnixAttributes(0100644) };
    uint32_t dosDateTime { DosDateTime(2020, 5, 17, 13, 45, 30) };
    uint32_t crc { 0 };
    uint32_t compressedSize { 0 };
    uint32_t uncompressedSize { 0 };
    std::string localExtra;
    std::string centralExtra;
    bool offsetInZip64 { false };          // the central record's offset 0xFFFFFFFF, the offset
                                           // in a ZIP64 block after centralExtra
    uint32_t headerOffset { 0 };           // with repeatHeader: where the local header lies
    bool repeatHeader { false };           // no local header or data of its own: the central
                                           // record points at headerOffset
};

// A consistent entry holding data stored (method 0) or deflated (method 8).
RawEntry StoredEntry(const std::string& name, const std::string& data);
RawEntry DeflatedEntry(const std::string& name, const std::string& data);

// The archive's bytes. entryCount, when not negative, replaces the count in the end record.
std::string BuildZip(const std::vector<RawEntry>& entries, int entryCount = -1);

// Writes an archive whose first entry, stored, holds mebibytes MiB of zeros that are a hole of
// the file (written in a moment, taking no space), followed by the entries, whose local headers
// then lie past 4 GiB when mebibytes is 4096 or more; offsets and sizes past 32 bits are given
// in ZIP64 blocks and records. False when the file cannot be written.
bool WriteZipAfterAHole(const std::string& path, uint64_t mebibytes, const std::vector<RawEntry>& entries);

// Writes an archive of one deflated ZIP64 entry (sizes in ZIP64 extra fields) of mebibytes MiB
// of zeros, made of one compressed MiB repeated, so that entries past 4 GiB take a few MiB and
// a moment to build. crcChange, when not 0, is XORed into the stored CRC-32. False when the
// file cannot be written.
bool WriteZip64OfZeros(const std::string& path, const std::string& name, uint64_t mebibytes,
                       uint32_t crcChange = 0);
}  // namespace qeltest
