// qel-inflate-bound PACKAGE [CHUNK [nocrc]]: the lower bound for extracting a package. minizip
// finds each deflated entry's data; its compressed bytes are read straight from the file and
// ISA-L, the layer's engine, inflates them into one CHUNK-byte buffer that is thrown away, with
// the CRC-32 of the output that the layer needs (none with "nocrc"): no files and no copying.
// CHUNK defaults to the layer's write buffer, 256 KiB. Prints the seconds taken and the bytes
// inflated.
#include <isa-l/igzip_lib.h>
#include <unzip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr size_t kReadSize = 128 * 1024;
constexpr size_t kLayerChunk = 256 * 1024;

struct Located {
    ZPOS64_T offset { 0 };
    ZPOS64_T size { 0 };
};

// Inflates the compressed bytes at the entry's offset with ISA-L, keeping the CRC-32 of the
// output as the layer must; returns the bytes produced, or -1.
long long InflateEntry(FILE* file, const Located& data, std::vector<unsigned char>& in,
                       std::vector<unsigned char>& out, bool withCrc) {
    if (fseeko(file, static_cast<off_t>(data.offset), SEEK_SET) != 0) return -1;
    static inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = withCrc ? ISAL_GZIP_NO_HDR : ISAL_DEFLATE;
    long long produced = 0;
    ZPOS64_T left = data.size;
    while (state.block_state != ISAL_BLOCK_FINISH) {
        if (state.avail_in == 0 && left > 0) {
            size_t want = left < in.size() ? static_cast<size_t>(left) : in.size();
            size_t got = std::fread(in.data(), 1, want, file);
            if (got == 0) return -1;
            left -= got;
            state.next_in = in.data();
            state.avail_in = static_cast<uint32_t>(got);
        }
        state.next_out = out.data();
        state.avail_out = static_cast<uint32_t>(out.size());
        if (isal_inflate(&state) != ISAL_DECOMP_OK) return -1;
        size_t filled = out.size() - state.avail_out;
        if (filled == 0 && state.avail_in == 0 && left == 0 && state.block_state != ISAL_BLOCK_FINISH) return -1;
        produced += static_cast<long long>(filled);
    }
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
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: qel-inflate-bound PACKAGE [CHUNK [nocrc]]\n");
        return 2;
    }
    size_t chunk = argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : kLayerChunk;
    bool withCrc = argc < 4 || std::string(argv[3]) != "nocrc";
    if (chunk < 1024) return 2;
    auto start = std::chrono::steady_clock::now();
    std::vector<Located> entries;
    if (!LocateEntries(argv[1], entries)) return 2;
    FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) return 2;
    std::vector<unsigned char> in(kReadSize), out(chunk);
    long long total = 0;
    for (const Located& entry : entries) {
        long long produced = InflateEntry(file, entry, in, out, withCrc);
        if (produced < 0) return 1;
        total += produced;
    }
    std::fclose(file);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %lld\n", seconds, total);
    return 0;
}
