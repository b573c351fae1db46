/*
 * Turns header lines, handed in one at a time, into the state of the current response. Parse sorts
 * each line by its start: a status line clears what the previous response left, a known header
 * updates its own member, and a blank line asks EndOfBlockIsFinal whether the head is complete.
 * Named headers also go through KeepField into the list that FieldValue searches. The length is
 * settled only once Parse has returned true.
 */
#include "http_response_head.h"

#include <charconv>

namespace qel {
namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so a capital in lowerCase would never match.
bool EqualNoCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lowerCase[i]) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerCase) {
    return text.size() >= lowerCase.size() && EqualNoCase(text.substr(0, lowerCase.size()), lowerCase);
}

bool ContainsNoCase(std::string_view text, std::string_view lowerCase) {
    // The sum on the left avoids an unsigned subtraction that would wrap when text is the shorter
    // one.
    for (size_t at = 0; at + lowerCase.size() <= text.size(); ++at)
        if (EqualNoCase(text.substr(at, lowerCase.size()), lowerCase)) return true;
    return false;
}

// A header's value: what follows its name, without the blanks and the line end around it.
std::string_view ValueAfter(std::string_view line, std::string_view name) {
    constexpr std::string_view kBlanks = " \t\r\n";
    // Only the length of name is used, so the caller must have matched it at the start of line.
    std::string_view value = line.substr(name.size());
    size_t first = value.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}

std::optional<uint64_t> DecimalNumber(std::string_view text) {
    uint64_t number = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blank or plus sign, and no minus for an unsigned type; empty or
    // overflowing text gives an error, and "12abc" stops before the end.
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/1.1 200 OK": the three digits after the first space, 0 without them.
long StatusCodeOf(std::string_view line) {
    size_t space = line.find(' ');
    // In "HTTP/1.1 200" the space is at 8, so 12 characters are the fewest that hold a code.
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    std::string_view code = line.substr(space + 1, 3);
    if (!IsDigit(code[0]) || !IsDigit(code[1]) || !IsDigit(code[2])) return 0;
    std::string_view after = line.substr(space + 4);
    // A fourth digit, as in 2000, gives 0 rather than 200.
    if (!after.empty() && after[0] != ' ' && after[0] != '\r' && after[0] != '\n') return 0;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

// "HTTP/1.1 404 Not Found": what follows the code and its space, without the line end.
std::string_view ReasonPhraseOf(std::string_view line) {
    size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 5) return {};
    // When the line ends right after the code with CR LF, only the LF is left here and the reason
    // comes out empty.
    std::string_view reason = line.substr(space + 5);
    size_t end = reason.find_first_of("\r\n");
    return reason.substr(0, end);
}

bool IsFollowedRedirect(long status) {
    // Other 3xx codes, such as 300 and 304, end the head even with a Location.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsBlankLine(std::string_view line) { return line.empty() || line == "\n" || line == "\r\n"; }
}  // namespace

bool HttpResponseHead::Parse(const char* data, size_t length) {
    constexpr std::string_view kContentLength = "content-length:";
    constexpr std::string_view kTransferEncoding = "transfer-encoding:";
    std::string_view line(data, length);
    if (StartsWithNoCase(line, "http/")) {
        StartResponse(line);
    } else if (StartsWithNoCase(line, kContentLength)) {
        m_contentLength = DecimalNumber(ValueAfter(line, kContentLength));
    } else if (StartsWithNoCase(line, kTransferEncoding)) {
        m_bChunked = ContainsNoCase(ValueAfter(line, kTransferEncoding), "chunked");
    } else if (StartsWithNoCase(line, "location:")) {
        m_bHasLocation = true;
    } else if (IsBlankLine(line)) {
        return EndOfBlockIsFinal();
    }
    KeepField(line);
    return false;
}

void HttpResponseHead::KeepField(std::string_view line) {
    size_t colon = line.find(':');
    // A reason phrase may hold a colon, so a status line is turned away by its start; a colon at 0
    // would leave an empty name.
    if (StartsWithNoCase(line, "http/") || colon == std::string_view::npos || colon == 0) return;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = Lower(c);
    m_fields.emplace_back(std::move(name), std::string(ValueAfter(line, line.substr(0, colon + 1))));
}

std::optional<std::string> FieldValue(const HttpResponseHead::Fields& fields, std::string_view name) {
    // Repeated names are all kept in order of arrival, so the search from the back meets the last
    // one first.
    for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
        if (field->first == name) return field->second;
    }
    return std::nullopt;
}

void HttpResponseHead::StartResponse(std::string_view line) {
    // A new response (an interim one, a redirect or the final one) starts afresh.
    m_nStatusCode = StatusCodeOf(line);
    m_reasonPhrase = m_nStatusCode != 0 ? ReasonPhraseOf(line).substr(0, kMaxReasonPhrase) : std::string_view();
    m_contentLength.reset();
    m_bChunked = false;
    m_bHasLocation = false;
    m_fields.clear();
}

bool HttpResponseHead::EndOfBlockIsFinal() {
    bool interim = m_nStatusCode >= 100 && m_nStatusCode < 200;
    // A 302 without Location, or with following turned off, is the final response.
    bool redirected = m_bFollowRedirects && m_bHasLocation && IsFollowedRedirect(m_nStatusCode);
    if (interim || redirected) {
        return false;
    }
    // Done at the end of the block because Transfer-Encoding may come before or after
    // Content-Length.
    if (m_bChunked) {
        m_contentLength.reset();
    }
    return true;
}
}  // namespace qel
