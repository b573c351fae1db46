#include "package/Crc32.h"

#include <isa-l/crc.h>

namespace qel::package {
uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size);
}
}  // namespace qel::package
