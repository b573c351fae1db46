// libFuzzer target: opens arbitrary bytes as a package, extracts every entry under its
// cleaned name into a fresh base directory and aborts if anything appears outside it.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "package/Package.h"

namespace fs = std::filesystem;

namespace {
void RemoveTree(const fs::path& top) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(top, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        chmod(it->path().c_str(), it->is_directory() ? 0755 : 0644);
    fs::remove_all(top, error);
}

// The base lies a few levels down, so that a name that climbs out of it lands where it is seen.
// The whole scratch directory goes when the fuzzer ends (libFuzzer leaves through exit()).
struct Layout {
    Layout() {
        std::string pattern = (fs::temp_directory_path() / "qel-package-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        package = root / "package.zip";
        base = root / "one" / "two" / "three" / "base";
        fs::create_directories(base.parent_path());
    }
    ~Layout() { RemoveTree(root); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    fs::path root;
    fs::path package;
    fs::path base;
};

const Layout& TheLayout() {
    static const Layout layout;
    return layout;
}

void ExpectNothingOutside(const Layout& layout) {
    for (auto it = fs::recursive_directory_iterator(layout.root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (path == layout.base) {
            it.disable_recursion_pending();
            continue;
        }
        bool expected = path == layout.package || layout.base.string().rfind(path.string() + "/", 0) == 0;
        if (!expected) {
            std::fprintf(stderr, "written outside the base directory: %s\n", path.c_str());
            std::abort();
        }
    }
}

void ExtractAll(const Layout& layout) {
    HPACKAGE package = OpenPackage(layout.package.c_str());
    if (package == nullptr) return;
    SetPackageBaseDir(package, layout.base.c_str());
    tagPackageItem item {};
    GetPackageItem(package, -1, &item);
    int count = item.nIndex;
    for (int index = 0; index < count && index < 4096; ++index) {
        GetPackageItem(package, index, &item);
        ExtractPackageItem(package, index, item.szName);
    }
    ClosePackage(package);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Layout& layout = TheLayout();
    {
        std::ofstream out(layout.package, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RemoveTree(layout.base);
    ExtractAll(layout);
    ExpectNothingOutside(layout);
    RemoveTree(layout.base);
    return 0;
}
