// libFuzzer target for the .reg reader: arbitrary bytes are read as a .reg file; when they
// read, the tree is written in the 5.00 form and read again, and the two trees must hold the
// same keys and values. Aborts on any difference; the reader must never crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qel::RegistryKey first;
    qel::RegFormatFault fault;
    if (!qel::ApplyRegFile(bytes, first, fault)) {
        if (fault.line == 0 || fault.what.empty()) std::abort();
        return 0;
    }
    std::string written = qel::FormatRegFile(first, {});
    qel::RegistryKey second;
    if (!qel::ApplyRegFile(written, second, fault)) {
        std::fprintf(stderr, "the written form does not read: line %zu: %s\n%s", fault.line, fault.what.c_str(),
                     written.c_str());
        std::abort();
    }
    if (!first.SameAs(second)) {
        std::fprintf(stderr, "the written form reads differently:\n%s", written.c_str());
        std::abort();
    }
    if (qel::FormatRegFile(second, {}) != written) std::abort();
    return 0;
}
