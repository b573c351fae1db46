// libFuzzer target: feeds arbitrary header lines to the response head parser, as libcurl hands
// them over (each line in a buffer of its own size, its '\n' included; the first byte chooses
// whether redirects are followed), until the parser says the head is complete. A model of the
// head, written here from the parser's contract, must agree with it at every line: the status
// code, where the head ends, and the length of the final response. Aborts on a difference.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http_response_head.h"

namespace {
// What the contract says about the head so far.
struct Model {
    bool followRedirects { false };
    long status { 0 };
    std::optional<uint64_t> length;
    bool chunked { false };
    bool location { false };
};

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

bool HasPrefix(std::string_view line, std::string_view lowerCase) {
    return Lowered(line.substr(0, lowerCase.size())) == lowerCase;
}

std::string_view Stripped(std::string_view value) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    return value;
}

std::optional<uint64_t> PlainDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

long StatusOf(std::string_view line) {
    size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = line.substr(space + 1);
    if (rest.size() < 3) return 0;
    long code = 0;
    for (int i = 0; i < 3; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return 0;
        code = code * 10 + (rest[i] - '0');
    }
    if (rest.size() > 3 && rest[3] != ' ' && rest[3] != '\r' && rest[3] != '\n') return 0;
    return code;
}

// Applies one line; true when the model's head is complete with it.
bool Apply(Model& model, std::string_view line) {
    if (HasPrefix(line, "http/")) {
        model = Model { model.followRedirects, StatusOf(line), std::nullopt, false, false };
    } else if (HasPrefix(line, "content-length:")) {
        model.length = PlainDecimal(Stripped(line.substr(15)));
    } else if (HasPrefix(line, "transfer-encoding:")) {
        model.chunked = Lowered(line.substr(18)).find("chunked") != std::string::npos;
    } else if (HasPrefix(line, "location:")) {
        model.location = true;
    } else if (line.empty() || line == "\n" || line == "\r\n") {
        bool interim = model.status >= 100 && model.status <= 199;
        bool redirect = model.status == 301 || model.status == 302 || model.status == 303 || model.status == 307 ||
                        model.status == 308;
        if (interim || (model.followRedirects && model.location && redirect)) return false;
        if (model.chunked) model.length.reset();
        return true;
    }
    return false;
}

[[noreturn]] void Fail(const char* what, std::string_view line) {
    std::fprintf(stderr, "response head: %s at the line \"", what);
    for (unsigned char c : line) std::fprintf(stderr, std::isprint(c) ? "%c" : "\\x%02X", c);
    std::fprintf(stderr, "\"\n");
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Model model;
    model.followRedirects = (data[0] & 1) != 0;
    qel::HttpResponseHead head(model.followRedirects);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        // A buffer of exactly the line's size, so that a read past it is seen.
        std::unique_ptr<char[]> copy(new char[line.size()]);
        std::copy(line.begin(), line.end(), copy.get());
        bool complete = head.Parse(copy.get(), line.size());
        if (complete != Apply(model, line)) Fail("the head ends elsewhere", line);
        if (head.StatusCode() != model.status) Fail("the status code differs", line);
        if (complete) {
            if (head.ContentLength() != model.length) Fail("the content length differs", line);
            return 0;
        }
    }
    return 0;
}
