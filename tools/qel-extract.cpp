// qel-extract PACKAGE DIR: the installation's extraction loop alone (ExtractPackage, on the
// threads QEL_INSTALL_THREADS gives): DIR is the install directory, locked for the loop, the
// package must fit its free space, and each entry's results are printed in index order. Exit 0
// when every entry gives 0, 1 when one fails, the package does not fit or DIR cannot be opened
// and locked, 2 when the package cannot be opened or the arguments are wrong. Each refused
// entry, and a whole-package fault, gets one line on stderr saying why.
#include <cstdio>
#include <string>

#include "package/ExtractPackage.h"
#include "win32/cp936.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: qel-extract PACKAGE DIR\n");
    return 2;
}

// Arguments arrive as UTF-8 from the terminal; the layer takes code page 936.
bool ToCodePage(const char* argument, std::string& converted) { return qel::Utf8ToCp936(argument, converted); }

// A name for the terminal: UTF-8, its control characters escaped.
std::string PrintableName(const char* cp936Name) { return qel::EscapeControlBytes(qel::Cp936ToUtf8(cp936Name)); }

void PrintEntry(const tagPackageEntryResult& result) {
    std::printf("entry %d %d %d %s\n", result.nIndex, static_cast<int>(result.nGetCode),
                static_cast<int>(result.nExtractCode), PrintableName(result.pszName).c_str());
    if (result.nExtractCode == EPackageResult::Ok) return;
    // Both streams go to the terminal in their order.
    std::fflush(stdout);
    std::string name = *result.pszName != '\0' ? PrintableName(result.pszName) : "entry " + std::to_string(result.nIndex);
    std::fprintf(stderr, "qel-extract: %s: %s\n", name.c_str(), PrintableName(result.pszReason).c_str());
}

// A whole-package fault: its cause names the package or the directory.
void PrintFault(const tagPackageOutcome& outcome) {
    std::fprintf(stderr, "qel-extract: %s\n", PrintableName(outcome.strCause.c_str()).c_str());
}
}  // namespace

int main(int argc, char** argv) {
    std::string packagePath, baseDir;
    if (argc != 3 || !ToCodePage(argv[1], packagePath) || !ToCodePage(argv[2], baseDir)) return Usage();
    tagPackageListener listener;
    listener.OnCount = [](int count) { std::printf("count %d\n", count); };
    listener.OnEntry = PrintEntry;
    tagPackageOutcome outcome = ExtractPackage(packagePath.c_str(), baseDir.c_str(), &listener);
    switch (outcome.eStage) {
    case EPackageStage::NotOpened:
        PrintFault(outcome);
        return 2;
    case EPackageStage::DoesNotFit:
        PrintFault(outcome);
        return 1;
    case EPackageStage::DirectoryUnusable:
        PrintFault(outcome);
        return 1;
    case EPackageStage::EntriesTried:
        break;
    }
    std::printf("%d entries, %d failed\n", outcome.nCount, outcome.nFailed);
    return outcome.Whole() ? 0 : 1;
}
