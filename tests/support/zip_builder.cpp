#include "support/zip_builder.h"

#include <zip.h>
#include <zlib.h>

#include <cstring>

namespace qeltest {
namespace {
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
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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

ZipEntry DirectoryEntry(const std::string& name) {
    ZipEntry entry;
    entry.name = name;
    entry.method = 0;
    entry.externalAttributes = UnixAttributes(040755);
    return entry;
}

std::string UnixTimeBlock(uint8_t flags, const std::vector<int32_t>& times) {
    std::string block = "UT";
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
        const char* password = entry.password.empty() ? nullptr : entry.password.c_str();
        int rc = zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info,
                                         entry.localExtra.data(), static_cast<uInt>(entry.localExtra.size()),
                                         entry.centralExtra.data(), static_cast<uInt>(entry.centralExtra.size()),
                                         nullptr, entry.method, entry.method == 0 ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, Crc(entry.data),
                                         static_cast<uLong>((entry.hostSystem << 8) | 20), entry.flags, 0);
        ok = ok && rc == ZIP_OK;
        if (rc != ZIP_OK) break;
        if (!entry.data.empty())
            ok = ok && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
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
        offsets.push_back(static_cast<uint32_t>(out.size()));
        PutLocalHeader(out, entry);
        out += entry.payload;
    }
    uint32_t centralStart = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) PutCentralHeader(out, entries[i], offsets[i]);
    uint32_t centralSize = static_cast<uint32_t>(out.size()) - centralStart;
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
}  // namespace qeltest
