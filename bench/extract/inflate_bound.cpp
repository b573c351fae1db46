// qel-inflate-bound PACKAGE: the lower bound for extracting a package. Reads every entry's
// compressed bytes through minizip (raw) and inflates them with zlib into one buffer that is
// thrown away: no files, no CRC. Prints the seconds taken and the bytes inflated.
#include <unzip.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr size_t kChunk = 256 * 1024;

// Inflates one raw-opened entry; returns the bytes produced, or -1 on an error.
long long InflateEntry(unzFile archive, std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return -1;
    long long produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        int got = unzReadCurrentFile(archive, in.data(), static_cast<unsigned>(in.size()));
        if (got <= 0) break;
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
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qel-inflate-bound PACKAGE\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    unzFile archive = unzOpen64(argv[1]);
    if (archive == nullptr) return 2;
    std::vector<unsigned char> in(kChunk), out(kChunk);
    long long total = 0;
    for (int rc = unzGoToFirstFile(archive); rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) return 1;
        if (method == Z_DEFLATED) {
            long long produced = InflateEntry(archive, in, out);
            if (produced < 0) return 1;
            total += produced;
        }
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %lld\n", seconds, total);
    return 0;
}
