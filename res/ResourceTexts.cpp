// The module's resource texts, in code page 936. The version numbers come from the build
// (the project's VERSION).
#include "res/MissionDialog.h"
#include "res/VersionBlock.h"

// This pointer is set by constant initialisation, before any dynamic initialiser runs. The dialog
// template, built by a function in another unit, can therefore read it whatever the order of the
// units.
const char* const kMissionDialogFace = "宋体";

namespace {
VERSION_BLOCK MakeVersionBlock() {
    VERSION_BLOCK block;
    // Major goes in the high 16 bits and minor in the low 16: version 2.5 gives 0x00020005. A
    // minor number above 65535 would spill into the major half.
    block.fixed.dwFileVersionMS = (QEL_VERSION_MAJOR << 16) | QEL_VERSION_MINOR;
    block.fixed.dwFileVersionLS = (QEL_VERSION_PATCH << 16) | QEL_VERSION_TWEAK;
    block.fixed.dwProductVersionMS = block.fixed.dwFileVersionMS;
    block.fixed.dwProductVersionLS = block.fixed.dwFileVersionLS;
    block.language = 2052;
    block.codePage = 936;
    block.companyName = "qelGame";
    block.fileDescription = "游戏下载与安装模块";
    block.fileVersion = QEL_VERSION_TEXT;
    block.internalName = "qelTransfers";
    block.legalCopyright = "qelGame";
    block.originalFilename = "qelTransfers.dll";
    block.productName = "qelGame 游戏大厅";
    block.productVersion = QEL_VERSION_TEXT;
    return block;
}
}  // namespace

const VERSION_BLOCK kModuleVersionBlock = MakeVersionBlock();
