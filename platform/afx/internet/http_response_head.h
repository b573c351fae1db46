// The head of an HTTP response, built from the header lines libcurl hands over through interim
// responses and followed redirects: each status line starts afresh, and the head is complete
// at the blank line that ends the final response's headers. What it reads:
//   - the status code: the three digits after the status line's first space, 0 without them;
//   - the length: the final response's last Content-Length line, when its value is a plain
//     decimal number that fits 64 bits; any other value (negative, signed, too large, with
//     anything after it) leaves the length unknown. A chunked body has no length, whatever
//     Content-Length came with it.
// Internal to the platform; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {
class HttpResponseHead {
public:
    explicit HttpResponseHead(bool followRedirects) : m_bFollowRedirects(followRedirects) {}

    // One header line as received, with its line end; true when it completed the final head.
    bool Parse(const char* line, size_t length);

    long StatusCode() const { return m_nStatusCode; }
    std::optional<uint64_t> ContentLength() const { return m_contentLength; }

private:
    void StartResponse(std::string_view line);
    bool EndOfBlockIsFinal();

    bool m_bFollowRedirects { true };
    long m_nStatusCode { 0 };
    std::optional<uint64_t> m_contentLength;
    bool m_bChunked { false };
    bool m_bHasLocation { false };
};
}  // namespace qel
