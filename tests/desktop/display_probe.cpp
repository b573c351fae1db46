// display_probe: prints the screen size that the chosen display reports ("WIDTHxHEIGHT"), so
// that a test can tell which backend QEL_DISPLAY chose (headless: 1280x1024; the tests'
// Xvfb: 1024x768). A refused choice ends the process before it prints.
#include <cstdio>

#include "win32/windows.h"

int main() {
    std::printf("%dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}
