// The desktop display: each visible top-level window of the window system as a shaped,
// frameless native window (SDL on X11), and the desktop's input back into the window system.
// SDL lives on one thread that the backend owns; every other thread only hands it work.
#pragma once

#include <memory>
#include <string>

#include "display/display.h"

namespace qel::display {

// Starts the desktop display; null, with the reason in error, when there is no display to
// show windows on. Any thread, once per process.
std::unique_ptr<Backend> StartDesktop(std::string& error);

}  // namespace qel::display
