// The module's resource texts, in code page 936.
#include "res/MissionDialog.h"
#include "res/VersionBlock.h"

const char* const kMissionDialogFace = "宋体";

namespace {
VERSION_BLOCK MakeVersionBlock() {
    VERSION_BLOCK block;
    block.fixed.dwFileVersionMS = (1u << 16) | 3u;
    block.fixed.dwFileVersionLS = (1u << 16) | 0u;
    block.fixed.dwProductVersionMS = block.fixed.dwFileVersionMS;
    block.fixed.dwProductVersionLS = block.fixed.dwFileVersionLS;
    block.language = 2052;
    block.codePage = 936;
    block.companyName = "qelGame";
    block.fileDescription = "游戏下载与安装模块";
    block.fileVersion = "1.3.1.0";
    block.internalName = "qelTransfers";
    block.legalCopyright = "qelGame";
    block.originalFilename = "qelTransfers.dll";
    block.productName = "qelGame 游戏大厅";
    block.productVersion = "1.3.1.0";
    return block;
}
}  // namespace

const VERSION_BLOCK kModuleVersionBlock = MakeVersionBlock();
