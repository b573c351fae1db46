// CSkinWndObject: the mark of a skinned window, a second base beside its framework class. It
// holds nothing; its virtual destructor lets a skinned window be deleted through it.
#pragma once

#include "win32/export.h"

class QEL_API CSkinWndObject {
public:
    virtual ~CSkinWndObject();

protected:
    CSkinWndObject() = default;
};
