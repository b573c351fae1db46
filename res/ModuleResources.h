// The module's resources (dialog templates, version block) as the table the module hands to
// the platform at load.
#pragma once

#include <cstddef>

#include "win32/resources.h"

struct ModuleResourceTable {
    const RESOURCE_ENTRY* entries;
    size_t count;
};

ModuleResourceTable GetModuleResourceTable();
