// The module's attach and detach. The library's constructor and destructor call these with the
// module's own handle; registration as an extension module happens here, and the factory
// refuses to make objects while the module is not registered.
#pragma once

#include "win32/types.h"

// Registers the module (its resources and the framework's extension record); false when the
// framework refuses it.
bool OnModuleProcessAttach(HMODULE hModule);
// Stops what still runs and unregisters the module. Harmless when not attached.
void OnModuleProcessDetach();
bool IsModuleRegistered();
