// qel-inflate-bound PACKAGE [CHUNK]: the lower bound for extracting a package. minizip finds
// each deflated entry's data; its compressed bytes are read straight from the file and zlib
// inflates them into one CHUNK-byte buffer that is thrown away: no files, no CRC, and none of
// minizip's copying (its raw reads copy byte by byte and compute a CRC-32 of the compressed
// bytes, work that extraction never does). CHUNK defaults to 16384, the extraction layer's own
// chunk: zlib's cost depends on it (each call copies its output into the window, and matches
// reach into the window more often). Prints the seconds taken and the bytes inflated.
#include <unzip.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr size_t kReadSize = 256 * 1024;
constexpr size_t kLayerChunk = 16384;

struct Located {
    ZPOS64_T offset { 0 };
    ZPOS64_T size { 0 };
};

// Inflates the compressed bytes at the entry's offset; returns the bytes produced, or -1.
long long InflateEntry(FILE* file, const Located& data, std::vector<unsigned char>& in,
                       std::vector<unsigned char>& out) {
    if (fseeko(file, static_cast<off_t>(data.offset), SEEK_SET) != 0) return -1;
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return -1;
    long long produced = 0;
    ZPOS64_T left = data.size;
    int rc = Z_OK;
    while (rc != Z_STREAM_END && left > 0) {
        size_t want = left < in.size() ? static_cast<size_t>(left) : in.size();
        size_t got = std::fread(in.data(), 1, want, file);
        if (got == 0) break;
        left -= got;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(got);
        while (stream.avail_in > 0 && rc != Z_STREAM_END) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&stream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                inflateEnd(&stream);
                return -1;
            }
            produced += static_cast<long long>(out.size() - stream.avail_out);
        }
    }
    inflateEnd(&stream);
    return produced;
}

// The deflated entries' data as minizip finds them, in the archive's order.
bool LocateEntries(const char* path, std::vector<Located>& entries) {
    unzFile archive = unzOpen64(path);
    if (archive == nullptr) return false;
    for (int rc = unzGoToFirstFile(archive); rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return false;
        if (method == Z_DEFLATED) entries.push_back({unzGetCurrentFileZStreamPos64(archive), info.compressed_size});
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: qel-inflate-bound PACKAGE [CHUNK]\n");
        return 2;
    }
    size_t chunk = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : kLayerChunk;
    if (chunk < 1024) return 2;
    auto start = std::chrono::steady_clock::now();
    std::vector<Located> entries;
    if (!LocateEntries(argv[1], entries)) return 2;
    FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) return 2;
    std::vector<unsigned char> in(kReadSize), out(chunk);
    long long total = 0;
    for (const Located& entry : entries) {
        long long produced = InflateEntry(file, entry, in, out);
        if (produced < 0) return 1;
        total += produced;
    }
    std::fclose(file);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %lld\n", seconds, total);
    return 0;
}
