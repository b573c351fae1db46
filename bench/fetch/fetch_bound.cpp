// qel-fetch-bound URL FILE: the one-thread bound for the download worker's way of storing a
// body. libcurl receives into a buffer of the internet classes' size on the calling thread,
// and its write callback cuts the body into blocks of 4096 bytes, each written with write(2)
// as soon as it is full: the worker's write pattern with one copy and no hand-off between
// threads, so receiving does not overlap the writes. What qel-fetch spends above this is the
// price of its receiving thread; what this spends above curl is the price of the small writes.
// Exit status: 0 stored, 1 failed, 2 usage error.
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kBlockSize = 4096;
constexpr long kReceiveBufferSize = 1024 * 1024;  // the internet classes' receive buffer

struct BlockWriter {
    int fd { -1 };
    char block[kBlockSize] {};
    size_t filled { 0 };

    bool Flush() {
        size_t done = 0;
        while (done < filled) {
            ssize_t n = write(fd, block + done, filled - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        filled = 0;
        return true;
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* writer = static_cast<BlockWriter*>(self);
    size_t length = size * count;
    for (size_t done = 0; done < length;) {
        size_t piece = std::min(length - done, kBlockSize - writer->filled);
        std::memcpy(writer->block + writer->filled, data + done, piece);
        writer->filled += piece;
        done += piece;
        if (writer->filled == kBlockSize && !writer->Flush()) return 0;
    }
    return length;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qel-fetch-bound URL FILE\n");
        return 2;
    }
    static BlockWriter writer;
    writer.fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (writer.fd < 0) {
        std::perror(argv[2]);
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, argv[1]);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &writer);
    CURLcode code = curl_easy_perform(easy);
    bool stored = code == CURLE_OK && writer.Flush();
    if (code != CURLE_OK) std::fprintf(stderr, "qel-fetch-bound: %s\n", curl_easy_strerror(code));
    curl_easy_cleanup(easy);
    curl_global_cleanup();
    return (close(writer.fd) == 0 && stored) ? 0 : 1;
}
