#include "frontends/sdl/key_translation.h"

#include <array>
#include <unordered_map>

#include "frontends/alt_keys.h"
#include "platform/cp437.h"

namespace yeb::platform {

namespace {

KeyTranslation none(bool drop_text) {
    KeyTranslation result;
    result.drop_following_text = drop_text;
    return result;
}

KeyTranslation character(uint8_t byte) {
    KeyTranslation result;
    result.bytes[0] = byte;
    result.count = 1;
    result.drop_following_text = true;
    return result;
}

KeyTranslation extended(uint8_t scan_code) {
    KeyTranslation result;
    result.bytes[0] = 0;
    result.bytes[1] = scan_code;
    result.count = 2;
    result.drop_following_text = true;
    return result;
}

KeyTranslation fullscreen() {
    KeyTranslation result;
    result.toggle_fullscreen = true;
    result.drop_following_text = true;
    return result;
}

// The letter a key stands for: by the layout, or by its place on a US
// keyboard when the layout's letter is not a Latin one. -1 for no letter.
int letter_of(SDL_Keycode key, SDL_Scancode scancode) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<int>(key - SDLK_a);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<int>(scancode - SDL_SCANCODE_A);
    }
    return -1;
}

// The navigation keys and their scan codes; the keypad gives the same codes
// with Num Lock off.
int navigation_scan_code(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return 0x48;
        case SDLK_DOWN:
            return 0x50;
        case SDLK_LEFT:
            return 0x4B;
        case SDLK_RIGHT:
            return 0x4D;
        case SDLK_HOME:
            return 0x47;
        case SDLK_END:
            return 0x4F;
        case SDLK_PAGEUP:
            return 0x49;
        case SDLK_PAGEDOWN:
            return 0x51;
        case SDLK_INSERT:
            return 0x52;
        case SDLK_DELETE:
            return 0x53;
        default:
            return -1;
    }
}

// Keypad keys: (digit or '.', scan code with Num Lock off; 0 for none).
struct KeypadKey {
    SDL_Keycode key;
    char character;
    uint8_t scan_code;
};
constexpr KeypadKey keypad_keys[] = {
    {SDLK_KP_0, '0', 0x52}, {SDLK_KP_1, '1', 0x4F},      {SDLK_KP_2, '2', 0x50},
    {SDLK_KP_3, '3', 0x51}, {SDLK_KP_4, '4', 0x4B},      {SDLK_KP_5, '5', 0x00},
    {SDLK_KP_6, '6', 0x4D}, {SDLK_KP_7, '7', 0x47},      {SDLK_KP_8, '8', 0x48},
    {SDLK_KP_9, '9', 0x49}, {SDLK_KP_PERIOD, '.', 0x53},
};

}  // namespace

bool KeyTranslation::operator==(const KeyTranslation& other) const {
    if (count != other.count || drop_following_text != other.drop_following_text ||
        toggle_fullscreen != other.toggle_fullscreen) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != other.bytes[i]) return false;
    }
    return true;
}

KeyTranslation translate_key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers) {
    // AltGr types characters: X11 reports it as Mode, Windows as Ctrl+right Alt.
    const bool alt_gr =
        (modifiers & KMOD_MODE) || ((modifiers & KMOD_RALT) && (modifiers & KMOD_LCTRL));
    const bool alt = (modifiers & KMOD_ALT) && !alt_gr;
    const bool ctrl = (modifiers & KMOD_CTRL) && !alt_gr;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;

    if (key == SDLK_F11) return fullscreen();
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt) return fullscreen();

    // Extended keys keep their plain codes under Shift (a shifted arrow is
    // the arrow with the shift state held), Ctrl and Alt.
    if (const int scan = navigation_scan_code(key); scan >= 0) {
        return extended(static_cast<uint8_t>(scan));
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int index = static_cast<int>(key - SDLK_F1);
        // Shift, Ctrl and Alt give the function keys' other codes.
        int base = 0x3B;
        if (alt) {
            base = 0x68;
        } else if (ctrl) {
            base = 0x5E;
        } else if (shift) {
            base = 0x54;
        }
        return extended(static_cast<uint8_t>(base + index));
    }
    if (key == SDLK_F12) return extended(0x86);

    for (const KeypadKey& keypad : keypad_keys) {
        if (key != keypad.key) continue;
        if (modifiers & KMOD_NUM) return character(static_cast<uint8_t>(keypad.character));
        return keypad.scan_code != 0 ? extended(keypad.scan_code) : none(true);
    }
    switch (key) {
        case SDLK_KP_DIVIDE:
            return character('/');
        case SDLK_KP_MULTIPLY:
            return character('*');
        case SDLK_KP_MINUS:
            return character('-');
        case SDLK_KP_PLUS:
            return character('+');
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return character(ctrl ? 10 : 13);
        case SDLK_ESCAPE:
            return character(27);
        case SDLK_BACKSPACE:
            return character(ctrl ? 127 : 8);
        case SDLK_TAB:
            return shift ? extended(0x0F) : character(9);
        default:
            break;
    }

    if (alt) {
        if (const int letter = letter_of(key, scancode); letter >= 0) {
            return extended(alt_letter_scan_codes[letter]);
        }
        if (key >= SDLK_0 && key <= SDLK_9) return extended(alt_scan_code(static_cast<char>(key)));
        if (key == SDLK_MINUS || key == SDLK_EQUALS) {
            return extended(alt_scan_code(static_cast<char>(key)));
        }
        return none(true);
    }
    if (ctrl) {
        if (const int letter = letter_of(key, scancode); letter >= 0) {
            return character(static_cast<uint8_t>(1 + letter));
        }
        switch (key) {
            case SDLK_LEFTBRACKET:
                return character(27);
            case SDLK_BACKSLASH:
                return character(28);
            case SDLK_RIGHTBRACKET:
                return character(29);
            case SDLK_SPACE:
                return character(' ');
            default:
                return none(true);
        }
    }
    // Everything else types a character, which SDL_TEXTINPUT brings.
    return none(false);
}

std::string text_to_cp437(const char* utf8) {
    static const std::unordered_map<char32_t, uint8_t> code_page = [] {
        std::unordered_map<char32_t, uint8_t> map;
        for (int byte = 255; byte >= 32; --byte)
            map[cp437_to_unicode[byte]] = static_cast<uint8_t>(byte);
        return map;
    }();

    std::string result;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        char32_t code_point = 0;
        int continuation = 0;
        if (*text < 0x80) {
            code_point = *text;
        } else if ((*text & 0xE0) == 0xC0) {
            code_point = *text & 0x1F;
            continuation = 1;
        } else if ((*text & 0xF0) == 0xE0) {
            code_point = *text & 0x0F;
            continuation = 2;
        } else if ((*text & 0xF8) == 0xF0) {
            code_point = *text & 0x07;
            continuation = 3;
        } else {
            ++text;  // a stray continuation byte
            continue;
        }
        ++text;
        bool complete = true;
        for (int i = 0; i < continuation; ++i) {
            if ((*text & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            code_point = (code_point << 6) | (*text & 0x3F);
            ++text;
        }
        if (!complete) continue;
        const auto found = code_page.find(code_point);
        if (found != code_page.end()) result.push_back(static_cast<char>(found->second));
    }
    return result;
}

}  // namespace yeb::platform
