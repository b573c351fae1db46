// The demo's sample game packages, made on the spot: zip archives (minizip's writer) of a few
// files each, pseudo-random contents so that their size is about what is sent. Plain functions.
#pragma once

#include <string>
#include <vector>

namespace lobby {

struct DemoFile {
    std::string name;   // as stored in the archive, "/" separated
    size_t size;
};

struct DemoPackage {
    std::string title;
    std::string fileName;   // "Mahjong.zip"
    std::vector<DemoFile> files;
};

// The two sample packages (and a third, for the request that is dropped).
std::vector<DemoPackage> DemoPackages();

// Writes the package's archive to path and reads it back; empty on failure.
std::string BuildDemoArchive(const DemoPackage& package, const std::string& path);

}  // namespace lobby
