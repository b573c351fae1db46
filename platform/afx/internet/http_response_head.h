// The head of an HTTP response, built from the header lines libcurl hands over through interim
// responses and followed redirects: each status line starts afresh, and the head is complete
// at the blank line that ends the final response's headers. What it reads:
//   - the status code: the three digits after the status line's first space, 0 without them;
//   - the reason phrase: what follows the code on the status line, without its line end, cut
//     to kMaxReasonPhrase bytes (text a person reads; the status code is what counts);
//   - the length: the final response's last Content-Length line, when its value is a plain
//     decimal number that fits 64 bits; any other value (negative, signed, too large, with
//     anything after it) leaves the length unknown. A chunked body has no length, whatever
//     Content-Length came with it;
//   - every header of the final response by its name (any case), the last line of a name
//     winning, its value without the blanks around it: what a resumed download compares
//     (ETag, Last-Modified, Content-Range).
//
// libcurl says the status, the length and the transfer coding itself (CURLINFO_RESPONSE_CODE,
// CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, curl_easy_header), but not as strictly: libcurl 7.88
// reads "Content-Length: 12abc", "+5" and "5, 5" as lengths, reports 200 for a lower-case
// "http/1.1 404" status line, and counts a length above 2^63 - 1 as unknown. A download needs
// a stated length, and one that is not a plain number must read as none, so the head is read
// here. Where libcurl refuses a head outright (a negative or empty length, a NUL byte, an
// unreadable status code) the transfer fails before this reading is used.
// Internal to the internet layer; the receiving thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {
class HttpResponseHead {
public:
    explicit HttpResponseHead(bool followRedirects) : m_bFollowRedirects(followRedirects) {}

    // One header line as received, with its line end; true when it completed the final head.
    bool Parse(const char* line, size_t length);

    static constexpr size_t kMaxReasonPhrase = 64;

    long StatusCode() const { return m_nStatusCode; }
    const std::string& ReasonPhrase() const { return m_reasonPhrase; }
    std::optional<uint64_t> ContentLength() const { return m_contentLength; }
    // The final response's headers: lower-case name and value, in order of arrival.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    const Fields& HeaderFields() const { return m_fields; }

private:
    void StartResponse(std::string_view line);
    void KeepField(std::string_view line);
    bool EndOfBlockIsFinal();

    bool m_bFollowRedirects { true };
    long m_nStatusCode { 0 };
    std::string m_reasonPhrase;
    std::optional<uint64_t> m_contentLength;
    bool m_bChunked { false };
    bool m_bHasLocation { false };
    Fields m_fields;
};

// The value of name (lower case) among fields, the last line of that name winning.
std::optional<std::string> FieldValue(const HttpResponseHead::Fields& fields, std::string_view name);
}  // namespace qel
