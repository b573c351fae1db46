// SDL keys to virtual-key codes: letters and digits are their upper-case ASCII codes; the
// others follow the fixed Win32 numbering.
#include "desktop_keys.h"

namespace qel::display {
namespace {

// Maps SDL keycodes to virtual-key codes: consecutive runs of keys are converted by offset, the
// rest are found by a linear scan of a small table, and 0 is the result when nothing matches.
struct KeyPair {
    SDL_Keycode key;
    UINT virtualKey;
};

// Both sides of Shift, Ctrl and Alt share one code, and keypad Enter gives the Return code, so
// callers cannot tell such keys apart.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},      {SDLK_RETURN, kKeyReturn}, {SDLK_KP_ENTER, kKeyReturn},
    {SDLK_ESCAPE, kKeyEscape}, {SDLK_SPACE, kKeySpace}, {SDLK_PAGEUP, 0x21},  {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},       {SDLK_HOME, 0x24},     {SDLK_LEFT, 0x25},         {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},     {SDLK_INSERT, 0x2D},       {SDLK_DELETE, 0x2E},
    {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10},   {SDLK_LCTRL, 0x11},        {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12},      {SDLK_RALT, 0x12},
};

}  // namespace

UINT VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
    // SDL numbers F1 to F12 consecutively: F5 gives 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(0x70 + (key - SDLK_F1));
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.key == key) return pair.virtualKey;
    }
    return 0;
}

}  // namespace qel::display
