#include "res/ModuleResources.h"

ModuleResourceTable GetModuleResourceTable() { return ModuleResourceTable{nullptr, 0}; }
