// Internal to the window system: what a dialog window keeps besides its window record.
#pragma once

#include "window_state.h"

namespace qel::wm {

struct DialogState : ControlState {
    HFONT font{nullptr};
    bool ownsFont{false};
    SIZE baseUnits{8, 16};
    bool ended{false};
    INT_PTR result{0};
    int defaultId{0};  // DM_SETDEFID; 0 when none was set
    HWND savedFocus{nullptr};
};

}  // namespace qel::wm
