// qel-extract PACKAGE DIR: the installation's extraction loop alone. Opens the package, sets
// DIR as the base directory and locks it, describes and extracts every entry under its cleaned
// name and closes the package, printing each result. Exit 0 when every entry gives 0, 1 when one
// fails, 2 when the package cannot be opened or the arguments are wrong.
#include <cstdio>
#include <string>

#include "package/Package.h"
#include "win32/cp936.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: qel-extract PACKAGE DIR\n");
    return 2;
}

// Arguments arrive as UTF-8 from the terminal; the layer takes code page 936.
bool ToCodePage(const char* argument, std::string& converted) { return qel::Utf8ToCp936(argument, converted); }

int ExtractEntries(HPACKAGE package) {
    tagPackageItem item {};
    GetPackageItem(package, -1, &item);
    int count = item.nIndex;
    std::printf("count %d\n", count);
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        int getCode = GetPackageItem(package, index, &item);
        int extractCode = ExtractPackageItem(package, index, item.szName);
        if (getCode != PKG_OK || extractCode != PKG_OK) ++failed;
        std::printf("entry %d %d %d %s\n", index, getCode, extractCode, qel::Cp936ToUtf8(item.szName).c_str());
    }
    std::printf("%d entries, %d failed\n", count, failed);
    return failed == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::string packagePath, baseDir;
    if (argc != 3 || !ToCodePage(argv[1], packagePath) || !ToCodePage(argv[2], baseDir)) return Usage();
    HPACKAGE package = OpenPackage(packagePath.c_str());
    if (package == nullptr) {
        std::fprintf(stderr, "qel-extract: %s cannot be opened as a zip package\n", argv[1]);
        return 2;
    }
    SetPackageBaseDir(package, baseDir.c_str());
    int status = 1;
    if (LockPackageBaseDir(package) == PKG_OK)
        status = ExtractEntries(package);
    else
        std::fprintf(stderr, "qel-extract: %s cannot be opened and locked\n", argv[2]);
    ClosePackage(package);
    return status;
}
