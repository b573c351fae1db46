// The headless display's message box: the text goes to standard output, the answer is the
// box's first button, at once.
#include "display/headless.h"

#include <cstdio>
#include <mutex>

#include "win32/dialog.h"
#include "win32/message_box.h"

namespace qel::display {
namespace {

int FirstButton(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

}  // namespace

int HeadlessBackend::ShowMessageBox(const std::string& text, const std::string& caption, UINT type) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (caption.empty()) {
        std::printf("[message box] %s\n", text.c_str());
    } else {
        std::printf("[message box] %s: %s\n", caption.c_str(), text.c_str());
    }
    std::fflush(stdout);
    return FirstButton(type);
}

}  // namespace qel::display
