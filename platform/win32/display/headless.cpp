// The headless display's message box: the text goes to standard error, where a program's
// messages go (standard output stays the program's own results), and the answer is the box's
// first button, given before the call returns.
#include "headless.h"

#include <cstdio>
#include <mutex>

namespace qel::display {

int HeadlessBackend::OpenMessageBox(const MessageBoxRequest& box, std::function<void(int)> answered) {
    {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        if (box.caption.empty()) {
            std::fprintf(stderr, "[message box] %s\n", box.text.c_str());
        } else {
            std::fprintf(stderr, "[message box] %s: %s\n", box.caption.c_str(), box.text.c_str());
        }
        std::fflush(stderr);
    }
    answered(box.buttons.empty() ? 0 : box.buttons.front().answer);
    return 0;
}

}  // namespace qel::display
