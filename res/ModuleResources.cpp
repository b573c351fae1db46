#include "res/ModuleResources.h"

#include "res/MissionDialog.h"
#include "res/VersionBlock.h"
#include "res/resource.h"

namespace {
constexpr WORD kLanguageChinesePrc = 2052;
}  // namespace

ModuleResourceTable GetModuleResourceTable() {
    // Built on first use, after the records it points at are initialised.
    static const RESOURCE_ENTRY entries[] = {
        {RT_DIALOG, MAKEINTRESOURCE(IDD_DOWNLOAD_MISSION), kLanguageChinesePrc, &kMissionDialogTemplate,
         sizeof(kMissionDialogTemplate)},
        {RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), kLanguageChinesePrc, &kModuleVersionBlock,
         sizeof(kModuleVersionBlock)},
    };
    return ModuleResourceTable{entries, sizeof(entries) / sizeof(entries[0])};
}
