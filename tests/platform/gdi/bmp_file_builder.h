// BMP files built in memory for the tests: a chosen header, depth, row order and pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gditest {
struct BmpSpec {
    int width{0};
    int height{0};
    int bits{24};                   // 1, 4, 8, 16 (5-6-5 bit fields), 24 or 32
    bool topDown{false};
    std::vector<uint32_t> pixels;   // 0xRRGGBB, row-major, top-down; palette indices for <= 8 bits
    std::vector<uint32_t> palette;  // 0xRRGGBB
};

std::string BuildBmp(const BmpSpec& spec);
}  // namespace gditest
