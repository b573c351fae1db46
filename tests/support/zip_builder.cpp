/*
 * Produces zip archives in two ways: WriteZip hands its entries to minizip, while the other
 * writers lay out the bytes themselves through little-endian Put helpers. The byte-level path
 * appends local headers and payloads first, notes where each header begins, then appends the
 * central records with those offsets and closes with an end record. Header fields are copied from
 * the entry as they stand, so an inconsistent entry goes out inconsistent. The two writers for
 * huge archives avoid building gigabytes in memory: one repeats a single compressed MiB, the other
 * seeks over a gap in the file.
 */
#include "support/zip_builder.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace qeltest {
namespace {
// Low byte first, as zip stores its numbers: 0x0314 goes out as 14 03. Bits above the sixteenth
// are dropped, so 65536 is written as 0.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string RawDeflate(const std::string& data) {
    z_stream stream {};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, which is
    // the form a zip entry holds.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With room for the worst case, a single Z_FINISH call can complete the stream; total_out then
    // gives the real length to cut the buffer to.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Takes localName, localMethod and localExtra where the central header takes name, method and
// centralExtra, so a test can make the two headers disagree on these; flags, time, CRC and sizes
// are shared by both.
void PutLocalHeader(std::string& out, const RawEntry& entry) {
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, entry.flags);
    Put16(out, entry.localMethod);
    Put32(out, entry.dosDateTime);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, entry.uncompressedSize);
    Put16(out, static_cast<uint32_t>(entry.localName.size()));
    Put16(out, static_cast<uint32_t>(entry.localExtra.size()));
    out += entry.localName;
    out += entry.localExtra;
}

void PutCentralHeader(std::string& out, const RawEntry& entry, uint32_t localOffset) {
    Put32(out, 0x02014b50);
    Put16(out, entry.versionMadeBy);
    Put16(out, 20);
    Put16(out, entry.flags);
    Put16(out, entry.method);
    Put32(out, entry.dosDateTime);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, entry.uncompressedSize);
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, static_cast<uint32_t>(entry.centralExtra.size()));
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, entry.externalAttributes);
    Put32(out, localOffset);
    out += entry.name;
    out += entry.centralExtra;
}

// The block is id 1, a length of 8 and the offset as two halves, low half first: 0x100000010 is
// written as 0x10, then 1. It carries the offset alone, because a ZIP64 block lists just the
// values whose header fields are all ones.
void PutZip64Offset(std::string& extra, uint64_t offset) {
    Put16(extra, 0x0001);
    Put16(extra, 8);
    Put32(extra, static_cast<uint32_t>(offset & 0xFFFFFFFFu));
    Put32(extra, static_cast<uint32_t>(offset >> 32));
}

// The central record, with the offset in a ZIP64 block where it does not fit 32 bits or the
// entry asks for it.
void PutCentralRecord(std::string& out, const RawEntry& entry, uint64_t offset) {
    // 0xFFFFFFFF is itself the marker that sends a reader to the ZIP64 block, so the largest
    // offset the plain field can carry is 0xFFFFFFFE.
    if (!entry.offsetInZip64 && offset < 0xFFFFFFFFu) {
        PutCentralHeader(out, entry, static_cast<uint32_t>(offset));
        return;
    }
    // Works on a copy, so the caller's entry keeps its own centralExtra; the header's length field
    // then counts the added block too.
    RawEntry withBlock = entry;
    PutZip64Offset(withBlock.centralExtra, offset);
    PutCentralHeader(out, withBlock, 0xFFFFFFFFu);
}

// The CRC and the uncompressed size come from data, the compressed size from payload; that size
// must be read before payload is moved into the entry.
RawEntry ConsistentEntry(const std::string& name, const std::string& data, uint16_t method, std::string payload) {
    RawEntry entry;
    entry.name = entry.localName = name;
    entry.method = entry.localMethod = method;
    entry.crc = Crc(data);
    entry.compressedSize = static_cast<uint32_t>(payload.size());
    entry.uncompressedSize = static_cast<uint32_t>(data.size());
    entry.payload = std::move(payload);
    return entry;
}
}  // namespace

uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The year counts from 1980 above four bits of month and five of day, and seconds are kept in
    // steps of two. 2020-05-17 13:45:30 gives the date (40 << 9) | (5 << 5) | 17 = 0x50B1 and the
    // time (13 << 11) | (45 << 5) | 15 = 0x6DAF, together 0x50B16DAF; second 31 would give the
    // same.
    uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

ZipEntry FileEntry(const std::string& name, const std::string& data, int method) {
    ZipEntry entry;
    entry.name = name;
    entry.data = data;
    entry.method = method;
    return entry;
}

// Stored, since there is no data to compress. The name is used unchanged, so the caller supplies
// the trailing slash.
ZipEntry DirectoryEntry(const std::string& name) {
    ZipEntry entry;
    entry.name = name;
    entry.method = 0;
    entry.externalAttributes = UnixAttributes(040755);
    return entry;
}

std::string UnixTimeBlock(uint8_t flags, const std::vector<int32_t>& times) {
    std::string block = "UT";
    // The length covers the flag byte and four bytes for each time: two times give 9. The flags
    // are not compared with the number of times, so a test can make them disagree.
    Put16(block, static_cast<uint32_t>(1 + 4 * times.size()));
    block += static_cast<char>(flags);
    for (int32_t time : times) Put32(block, static_cast<uint32_t>(time));
    return block;
}

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info {};
        info.dosDate = entry.dosDateTime;
        info.external_fa = entry.externalAttributes;
        // minizip encrypts whenever the pointer is not null, so an empty password has to become a
        // null pointer.
        const char* password = entry.password.empty() ? nullptr : entry.password.c_str();
        // The CRC is passed in advance because minizip needs it for the encryption header, which
        // precedes the data. Version made by joins the host and 20: host 3 gives 0x0314.
        int rc = zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info,
                                         entry.localExtra.data(), static_cast<uInt>(entry.localExtra.size()),
                                         entry.centralExtra.data(), static_cast<uInt>(entry.centralExtra.size()),
                                         nullptr, entry.method, entry.method == 0 ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, Crc(entry.data),
                                         static_cast<uLong>((entry.hostSystem << 8) | 20), entry.flags, 0);
        ok = ok && rc == ZIP_OK;
        // After a failed open there is no entry to write to or close, so the loop ends, but the
        // archive is still closed below.
        if (rc != ZIP_OK) break;
        if (!entry.data.empty())
            ok = ok && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok so that the short circuit cannot skip it: it writes the central
    // directory and frees the handle even after an entry has failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

RawEntry StoredEntry(const std::string& name, const std::string& data) { return ConsistentEntry(name, data, 0, data); }

RawEntry DeflatedEntry(const std::string& name, const std::string& data) {
    return ConsistentEntry(name, data, 8, RawDeflate(data));
}

std::string BuildZip(const std::vector<RawEntry>& entries, int entryCount) {
    std::string out;
    std::vector<uint32_t> offsets;
    for (const RawEntry& entry : entries) {
        // A repeated entry still gets its slot, which keeps offsets[i] paired with entries[i] in
        // the loop over central records. With headerOffset 0 its central record shares the local
        // header at the start of the archive.
        offsets.push_back(entry.repeatHeader ? entry.headerOffset : static_cast<uint32_t>(out.size()));
        if (entry.repeatHeader) continue;
        PutLocalHeader(out, entry);
        out += entry.payload;
    }
    uint32_t centralStart = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) PutCentralRecord(out, entries[i], offsets[i]);
    // Must be taken before the end record is appended, as the size covers the central records
    // alone.
    uint32_t centralSize = static_cast<uint32_t>(out.size()) - centralStart;
    // Repeated entries count too, since each has a central record. An entryCount of 5 with two
    // entries makes the end record claim 5 while the directory holds 2.
    uint32_t count = entryCount < 0 ? static_cast<uint32_t>(entries.size()) : static_cast<uint32_t>(entryCount);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, count);
    Put16(out, count);
    Put32(out, centralSize);
    Put32(out, centralStart);
    Put16(out, 0);
    return out;
}
namespace {
void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value & 0xFFFFFFFFu));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

// One MiB of zeros deflated and fully flushed: the compressor starts afresh behind it, so the
// same bytes encode every further MiB.
std::string DeflatedMebibyteOfZeros() {
    std::string zeros(1 << 20, '\0');
    z_stream stream {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The spare bytes leave room for the flush marker behind the data; a flush is known to be
    // complete only when deflate returns with output space left.
    std::string out(deflateBound(&stream, zeros.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A full flush also ends on a byte boundary and marks no block as the last, so copies of the
    // piece can be joined and a reader carries on from one to the next.
    deflate(&stream, Z_FULL_FLUSH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

uint32_t CrcOfZeros(uint64_t mebibytes) {
    std::string zeros(1 << 20, '\0');
    uLong one = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    // Joins the checksums of two adjacent runs knowing just the length of the second, so one MiB
    // is hashed once and 4096 MiB cost 4096 combinations. The start value 0 is the CRC of no data,
    // which is also the result for zero mebibytes.
    for (uint64_t i = 0; i < mebibytes; ++i) crc = crc32_combine64(crc, one, 1 << 20);
    return static_cast<uint32_t>(crc);
}
}  // namespace

bool WriteZip64OfZeros(const std::string& path, const std::string& name, uint64_t mebibytes, uint32_t crcChange) {
    const std::string piece = DeflatedMebibyteOfZeros();
    // An empty last block that ends the deflate stream, which the flushed pieces leave open. The
    // explicit length keeps the zero byte, where a plain C string would stop.
    const std::string finalBlock("\x03\x00", 2);
    const uint64_t size = mebibytes << 20;
    const uint64_t compressed = piece.size() * mebibytes + finalBlock.size();
    const uint32_t crc = CrcOfZeros(mebibytes) ^ crcChange;
    std::string zip64Sizes;
    Put16(zip64Sizes, 0x0001);
    Put16(zip64Sizes, 16);
    // The order is fixed: uncompressed size, then compressed, eight bytes each, hence the length
    // of 16 above.
    Put64(zip64Sizes, size);
    Put64(zip64Sizes, compressed);
    std::string local;
    Put32(local, 0x04034b50);
    Put16(local, 45);
    Put16(local, 0);
    Put16(local, 8);
    Put32(local, DosDateTime(2020, 5, 17, 13, 45, 30));
    Put32(local, crc);
    // All ones in both size fields send the reader to the ZIP64 block. This is done for any number
    // of mebibytes, even where the sizes would fit 32 bits.
    Put32(local, 0xFFFFFFFFu);
    Put32(local, 0xFFFFFFFFu);
    Put16(local, static_cast<uint32_t>(name.size()));
    Put16(local, static_cast<uint32_t>(zip64Sizes.size()));
    local += name + zip64Sizes;
    std::string central;
    Put32(central, 0x02014b50);
    // Host 3 in the high byte and 45 in the low one, 45 being the version that ZIP64 calls for.
    Put16(central, 0x032D);
    Put16(central, 45);
    Put16(central, 0);
    Put16(central, 8);
    Put32(central, DosDateTime(2020, 5, 17, 13, 45, 30));
    Put32(central, crc);
    Put32(central, 0xFFFFFFFFu);
    Put32(central, 0xFFFFFFFFu);
    Put16(central, static_cast<uint32_t>(name.size()));
    Put16(central, static_cast<uint32_t>(zip64Sizes.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, UnixAttributes(0100644));
    Put32(central, 0);
    central += name + zip64Sizes;
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, 1);
    Put16(end, 1);
    Put32(end, static_cast<uint32_t>(central.size()));
    // The directory begins behind the compressed bytes, not the unpacked ones, so this 32-bit
    // field suffices as long as the compressed total stays below 4 GiB.
    Put32(end, static_cast<uint32_t>(local.size() + compressed));
    Put16(end, 0);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(local.data(), 1, local.size(), file) == local.size();
    for (uint64_t i = 0; ok && i < mebibytes; ++i) ok = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    for (const std::string* part : {&finalBlock, static_cast<const std::string*>(&central), static_cast<const std::string*>(&end)})
        ok = ok && std::fwrite(part->data(), 1, part->size(), file) == part->size();
    // fclose comes before ok so that the file is closed after a failed write as well; its result
    // matters because buffered bytes may fail to reach the file only then.
    return std::fclose(file) == 0 && ok;
}

namespace {
// The stored entry of zeros that the hole holds: sizes in ZIP64 blocks.
RawEntry HoleEntry(uint64_t size, uint32_t crc) {
    RawEntry hole;
    hole.name = hole.localName = "hole.bin";
    hole.crc = crc;
    // The method stays at its default 0, stored, so both sizes are equal and one ZIP64 block
    // serves both headers.
    hole.compressedSize = hole.uncompressedSize = 0xFFFFFFFFu;
    std::string sizes;
    Put16(sizes, 0x0001);
    Put16(sizes, 16);
    Put64(sizes, size);
    Put64(sizes, size);
    hole.localExtra = hole.centralExtra = sizes;
    return hole;
}

// The ZIP64 end record and its locator, then the end record that points at them.
void PutZip64End(std::string& out, uint64_t count, uint64_t centralSize, uint64_t centralStart) {
    uint64_t recordStart = centralStart + centralSize;
    Put32(out, 0x06064b50);
    // The size leaves out the signature and this field itself: the record takes 56 bytes, less 4
    // and 8 makes 44.
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, count);
    Put64(out, count);
    Put64(out, centralSize);
    Put64(out, centralStart);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    // The locator gives the start of the ZIP64 end record, which lies directly behind the central
    // directory.
    Put64(out, recordStart);
    Put32(out, 1);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // All ones in the counts, the size and the offset refer the reader to the ZIP64 record for
    // each of them.
    Put16(out, 0xFFFF);
    Put16(out, 0xFFFF);
    Put32(out, 0xFFFFFFFFu);
    Put32(out, 0xFFFFFFFFu);
    Put16(out, 0);
}
}  // namespace

bool WriteZipAfterAHole(const std::string& path, uint64_t mebibytes, const std::vector<RawEntry>& entries) {
    const uint64_t size = mebibytes << 20;
    RawEntry hole = HoleEntry(size, CrcOfZeros(mebibytes));
    std::string head;
    PutLocalHeader(head, hole);
    // Where the zeros end and the first of the given entries begins; the tail is built in memory
    // as if it started here.
    uint64_t position = head.size() + size;
    std::string tail;
    std::string central;
    PutCentralRecord(central, hole, 0);
    for (const RawEntry& entry : entries) {
        // position + tail.size() is this entry's start only until its local header is appended, so
        // the central record has to be made first.
        PutCentralRecord(central, entry, position + tail.size());
        PutLocalHeader(tail, entry);
        tail += entry.payload;
    }
    uint64_t centralStart = position + tail.size();
    tail += central;
    PutZip64End(tail, entries.size() + 1, central.size(), centralStart);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Writing after a seek past the end leaves a gap that reads as zeros, which is exactly the
    // stored data the first header announces. The tail holds at least the directory and the end
    // records, so the file always gets its full length.
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
              fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
              std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
    return std::fclose(file) == 0 && ok;
}
}  // namespace qeltest
