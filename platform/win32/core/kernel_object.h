// Kernel objects behind HANDLE values (files, and whatever else CloseHandle ends). A handle is
// valid from MakeHandle until CloseHandle; a stale or foreign value is refused with
// ERROR_INVALID_HANDLE instead of being followed. Any thread.
#pragma once

#include "win32/types.h"

namespace qel {
class QEL_API KernelObject {
public:
    virtual ~KernelObject();
};

// Takes ownership of object and returns its handle.
QEL_API HANDLE MakeHandle(KernelObject* object);
// The live object behind handle, or null (last error ERROR_INVALID_HANDLE). The object stays
// valid until CloseHandle; one caller at a time per handle.
QEL_API KernelObject* ObjectFromHandle(HANDLE handle);

template <typename T>
T* ObjectFromHandleAs(HANDLE handle) {
    return dynamic_cast<T*>(ObjectFromHandle(handle));
}
}  // namespace qel
