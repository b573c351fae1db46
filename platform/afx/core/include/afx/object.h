// CObject, the root of the framework's classes: a virtual destructor and nothing else that
// this system uses.
#pragma once

#include "win32/types.h"

class QEL_API CObject {
public:
    virtual ~CObject();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The framework's address test: whether nBytes at lp are mapped in this process, and
// writable when bReadWrite is TRUE.
QEL_EXTERN_C QEL_API BOOL AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
