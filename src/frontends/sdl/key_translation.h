// From SDL's keyboard events to the key bytes of the PC keyboard service
// (frontends/pc/pc_keys.h).
//
// Characters come from SDL_TEXTINPUT, which knows the keyboard layout, dead
// keys and input methods; everything else (Enter, Escape, the arrows, the
// function keys, Ctrl and Alt chords, the keypad) from SDL_KEYDOWN. A key
// handled at KEYDOWN may also produce a TEXTINPUT on some systems (the keypad
// digits, Alt+letter on X11): its translation says to drop the text that
// follows it, so no key arrives twice.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontends/pc/pc_keys.h"

namespace yeb::platform {

KeyTranslation translate_key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers);

}  // namespace yeb::platform
