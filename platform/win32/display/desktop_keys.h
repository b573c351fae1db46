// The desktop's keys as the window system's virtual-key codes. Display thread.
#pragma once

#include <SDL2/SDL_keycode.h>

#include "win32/types.h"

namespace qel::display {

// The virtual-key code of an SDL key, or 0 for a key the window system has no code for.
UINT VirtualKeyOf(SDL_Keycode key);

// Virtual-key codes that the display itself reacts to (in its message boxes).
inline constexpr UINT kKeyReturn = 0x0D;
inline constexpr UINT kKeyEscape = 0x1B;
inline constexpr UINT kKeySpace = 0x20;

}  // namespace qel::display
