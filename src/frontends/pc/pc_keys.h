// From a key pressed on a modern keyboard to the key bytes of the PC
// keyboard service: characters as typed, extended keys as 0 and their scan
// code. The window and the page name their keys in their own terms and meet
// here, so that both give the program the same bytes for the same key.
//
// A key that only types a character (a letter or digit without Ctrl or Alt,
// punctuation, space) queues nothing at key-down: its character arrives as
// text, which knows the keyboard layout, dead keys and input methods.
#pragma once

#include <cstdint>
#include <string>

namespace yeb::platform {

enum class PcKey : uint8_t {
    other,  // types characters only
    letter,  // index 0..25 for a..z, by the layout or else by the key's place
    digit,   // the main block's digits, index 0..9
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    function,  // index 1..12
    keypad_digit,  // index 0..9
    keypad_period,
    keypad_divide,
    keypad_multiply,
    keypad_minus,
    keypad_plus,
    keypad_enter,
    enter,
    escape,
    backspace,
    tab,
    space,
    minus,
    equals,
    left_bracket,
    backslash,
    right_bracket,
};

struct PcKeyPress {
    PcKey key = PcKey::other;
    int index = 0;
    bool shift = false;
    // Ctrl and Alt as chords; AltGr, which types characters, is neither.
    bool ctrl = false;
    bool alt = false;
    bool num_lock = false;
};

struct KeyTranslation {
    uint8_t bytes[2] = {0, 0};
    int count = 0;  // 0: nothing to queue from the key-down itself
    // Drop the text that the key-down may also produce, so that no key
    // arrives twice.
    bool drop_following_text = false;
    // Alt+Enter or F11: switch between window and full screen.
    bool toggle_fullscreen = false;

    bool operator==(const KeyTranslation& other) const;
};

KeyTranslation translate_pc_key(const PcKeyPress& press);

// The scan code of Alt with the character of a US keyboard's key: a letter in
// either case, a digit, "-" or "="; 0 for a character that makes no Alt key.
uint8_t alt_scan_code(char character);

// The characters of a UTF-8 text as code-page-437 bytes. Code points outside
// the code page, and the graphic forms of the control codes (which the
// keyboard service never delivers as characters), are dropped.
std::string text_to_cp437(const char* utf8);

}  // namespace yeb::platform
