/*
 * Builds each sample archive on disk with minizip and returns its bytes for serving. Contents and
 * entry dates are fixed by the code, so every run packs the same files.
 */
#include "lobby/DemoPackages.h"

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace lobby {

namespace {
constexpr size_t kKiB = 1024;

// An xorshift generator: one seed gives one byte sequence. The added 1 keeps seed 0 away from
// state 0, which the shifts would never leave.
std::string PseudoRandomBytes(size_t size, uint64_t seed) {
    std::string bytes(size, '\0');
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

bool AddEntry(zipFile archive, const DemoFile& file, uint64_t seed) {
    zip_fileinfo info{};
    // Months count from 0, so 4 is May.
    info.tmz_date = tm_zip{0, 0, 12, 1, 4, 2024};  // 1 May 2024, 12:00
    if (zipOpenNewFileInZip(archive, file.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) != ZIP_OK)
        return false;
    std::string data = PseudoRandomBytes(file.size, seed);
    // The result is kept rather than returned at once, so the entry is closed even after a failed
    // write.
    bool written = zipWriteInFileInZip(archive, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}
}  // namespace

std::vector<DemoPackage> DemoPackages() {
    return {
        {"Mahjong[new]", "Mahjong.zip",
         {{"Mahjong/Mahjong.exe", 700 * kKiB}, {"Mahjong/data/tiles.dat", 500 * kKiB}, {"Mahjong/readme.txt", 2 * kKiB}}},
        {"Chess", "Chess.zip",
         {{"Chess/Chess.exe", 600 * kKiB}, {"Chess/data/openings.dat", 400 * kKiB}, {"Chess/data/pieces.png", 60 * kKiB}}},
        {"Go", "Go.zip", {{"Go/Go.exe", 100 * kKiB}}},
    };
}

std::string BuildDemoArchive(const DemoPackage& package, const std::string& path) {
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return std::string();
    bool added = true;
    uint64_t seed = 1;
    // Seeds 1, 2, 3 give each file different contents; after a failure the remaining files are
    // skipped.
    for (const DemoFile& file : package.files) added = added && AddEntry(archive, file, seed++);
    // zipClose stands first so that it runs, and frees the archive, even when an entry failed.
    if (zipClose(archive, nullptr) != ZIP_OK || !added) return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lobby
