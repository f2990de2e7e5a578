// From SDL's keyboard events to the key bytes of the PC keyboard service:
// characters as typed, extended keys as 0 and their scan code.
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
#include <string>

namespace yeb::platform {

struct KeyTranslation {
    uint8_t bytes[2] = {0, 0};
    int count = 0;  // 0: nothing to queue from the key-down itself
    // Drop the SDL_TEXTINPUT events that come before the next key-down.
    bool drop_following_text = false;
    // Alt+Enter or F11: switch between window and full screen.
    bool toggle_fullscreen = false;

    bool operator==(const KeyTranslation& other) const;
};

KeyTranslation translate_key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers);

// The characters of an SDL_TEXTINPUT (UTF-8) as code-page-437 bytes. Code
// points outside the code page, and the graphic forms of the control codes
// (which the keyboard service never delivers as characters), are dropped.
std::string text_to_cp437(const char* utf8);

}  // namespace yeb::platform
