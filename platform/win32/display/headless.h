// The headless display: a fixed 1280 x 1024 screen, frames kept by the window system alone,
// message boxes printed to standard error and answered at once. Any thread.
#pragma once

#include "display/display.h"

namespace qel::display {

class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }
    SIZE ScreenSize() const override { return SIZE{1280, 1024}; }
    bool ShowsFrames() const override { return false; }
    void TopLevelChanged(HWND, const TopLevelPlacement&) override {}
    void TopLevelActivated(HWND) override {}
    void TopLevelDestroyed(HWND) override {}
    void FramePainted(HWND) override {}
    int OpenMessageBox(const MessageBoxRequest& box, std::function<void(int)> answered) override;
    void CloseMessageBox(int) override {}
};

}  // namespace qel::display
