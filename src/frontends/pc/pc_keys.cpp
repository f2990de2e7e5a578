/*
 * Turns a key press into the bytes the program reads, and typed text into code-page-437 bytes.
 * translate_pc_key goes through its cases in a fixed order: full-screen switches, navigation,
 * function keys, keypad and editing keys come before the Alt and Ctrl chords, and what remains is
 * left to the text. Each result also says whether the text that follows is to be dropped;
 * text_to_cp437 is the way for text that is kept. Nothing lasts between calls except the lookup
 * table built on the first conversion.
 */
#include "frontends/pc/pc_keys.h"

#include <array>
#include <unordered_map>

#include "platform/cp437.h"

namespace yeb::platform {

namespace {

// drop_text separates a key that gives nothing at all (true) from one whose character is still to
// come as text (false).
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

// The PC's scan codes of the letter keys, a..z.
constexpr std::array<uint8_t, 26> letter_scan_codes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The navigation keys' scan codes; the keypad gives the same codes with Num
// Lock off. -1 for any other key.
int navigation_scan_code(PcKey key) {
    switch (key) {
        case PcKey::up:
            return 0x48;
        case PcKey::down:
            return 0x50;
        case PcKey::left:
            return 0x4B;
        case PcKey::right:
            return 0x4D;
        case PcKey::home:
            return 0x47;
        case PcKey::end:
            return 0x4F;
        case PcKey::page_up:
            return 0x49;
        case PcKey::page_down:
            return 0x51;
        case PcKey::insert:
            return 0x52;
        case PcKey::del:
            return 0x53;
        default:
            return -1;
    }
}

// The keypad's digits with Num Lock off: the scan codes of the keys printed
// on them (0 for the 5, which has none), 0..9.
constexpr std::array<uint8_t, 10> keypad_scan_codes = {
    0x52, 0x4F, 0x50, 0x51, 0x4B, 0x00, 0x4D, 0x47, 0x48, 0x49,
};

}  // namespace

bool KeyTranslation::operator==(const KeyTranslation& other) const {
    // Only the first count bytes are compared below, so leftovers beyond them make no difference.
    // count must stay within 0..2, the size of bytes.
    if (count != other.count || drop_following_text != other.drop_following_text ||
        toggle_fullscreen != other.toggle_fullscreen) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != other.bytes[i]) return false;
    }
    return true;
}

KeyTranslation translate_pc_key(const PcKeyPress& press) {
    const PcKey key = press.key;
    const bool enter = key == PcKey::enter || key == PcKey::keypad_enter;
    // Both full-screen tests must come first: further down F11 would give nothing and Alt+Enter a
    // plain 13.
    if (key == PcKey::function && press.index == 11) return fullscreen();
    if (enter && press.alt) return fullscreen();

    // Extended keys keep their plain codes under Shift (a shifted arrow is
    // the arrow with the shift state held), Ctrl and Alt.
    if (const int scan = navigation_scan_code(key); scan >= 0) {
        return extended(static_cast<uint8_t>(scan));
    }
    if (key == PcKey::function && press.index >= 1 && press.index <= 10) {
        // Shift, Ctrl and Alt give the function keys' other codes.
        int base = 0x3B;
        // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. F3 gives 0x3B + 3 -
        // 1 = 0x3D alone and 0x56 with Shift.
        if (press.alt) {
            base = 0x68;
        } else if (press.ctrl) {
            base = 0x5E;
        } else if (press.shift) {
            base = 0x54;
        }
        return extended(static_cast<uint8_t>(base + press.index - 1));
    }
    // F12 lies outside the run of F1 to F10 and has one code whatever the modifiers.
    if (key == PcKey::function && press.index == 12) return extended(0x86);
    if (key == PcKey::function) return none(true);

    if (key == PcKey::keypad_digit || key == PcKey::keypad_period) {
        const bool period = key == PcKey::keypad_period;
        if (press.num_lock) {
            // The remainder keeps an index above 9 within the digits and the table below, but not
            // a negative one.
            return character(period ? '.' : static_cast<uint8_t>('0' + press.index % 10));
        }
        const uint8_t scan = period ? 0x53 : keypad_scan_codes[press.index % 10];
        return scan != 0 ? extended(scan) : none(true);
    }
    // These keys return before Alt is looked at, so Alt+Escape still gives 27.
    switch (key) {
        case PcKey::keypad_divide:
            return character('/');
        case PcKey::keypad_multiply:
            return character('*');
        case PcKey::keypad_minus:
            return character('-');
        case PcKey::keypad_plus:
            return character('+');
        case PcKey::enter:
        case PcKey::keypad_enter:
            return character(press.ctrl ? 10 : 13);
        case PcKey::escape:
            return character(27);
        case PcKey::backspace:
            return character(press.ctrl ? 127 : 8);
        case PcKey::tab:
            return press.shift ? extended(0x0F) : character(9);
        default:
            break;
    }

    // The range check guards the arithmetic on index below; a letter outside it counts as no
    // letter.
    const bool letter = key == PcKey::letter && press.index >= 0 && press.index < 26;
    // Alt is tested before Ctrl, so Ctrl+Alt+A gives the Alt code. For A the path is index 0, 'a',
    // then 0x1E, queued as 0 and 0x1E.
    if (press.alt) {
        // Within this block the name hides the function character(). It stays 0 for a key without
        // an Alt code, which alt_scan_code answers with 0, so nothing is queued and the text is
        // dropped.
        char character = 0;
        if (letter) {
            character = static_cast<char>('a' + press.index);
        } else if (key == PcKey::digit && press.index >= 0 && press.index <= 9) {
            character = static_cast<char>('0' + press.index);
        } else if (key == PcKey::minus) {
            character = '-';
        } else if (key == PcKey::equals) {
            character = '=';
        }
        const uint8_t scan_code = alt_scan_code(character);
        return scan_code != 0 ? extended(scan_code) : none(true);
    }
    if (press.ctrl) {
        // a..z become 1..26; the brackets and backslash below carry on with 27 to 29.
        if (letter) return character(static_cast<uint8_t>(1 + press.index));
        switch (key) {
            case PcKey::left_bracket:
                return character(27);
            case PcKey::backslash:
                return character(28);
            case PcKey::right_bracket:
                return character(29);
            case PcKey::space:
                return character(' ');
            default:
                return none(true);
        }
    }
    // Everything else types a character, which comes as text.
    return none(false);
}

uint8_t alt_scan_code(char character) {
    if (character >= 'a' && character <= 'z') return letter_scan_codes[character - 'a'];
    if (character >= 'A' && character <= 'Z') return letter_scan_codes[character - 'A'];
    // '1' to '9' give 0x78 to 0x80, and '0' follows with 0x81, as on the key row, where it stands
    // after the 9.
    if (character >= '1' && character <= '9') return static_cast<uint8_t>(0x78 + character - '1');
    switch (character) {
        case '0':
            return 0x81;
        case '-':
            return 0x82;
        case '=':
            return 0x83;
        default:
            return 0;
    }
}

std::string text_to_cp437(const char* utf8) {
    static const std::unordered_map<char32_t, uint8_t> code_page = [] {
        std::unordered_map<char32_t, uint8_t> map;
        // Starting at 32 leaves out the glyphs of the control codes. Counting down lets the lowest
        // byte win should two share a code point.
        for (int byte = 255; byte >= 32; --byte)
            map[cp437_to_unicode[byte]] = static_cast<uint8_t>(byte);
        return map;
    }();

    std::string result;
    // Read as unsigned, since a signed char would make bytes from 0x80 up negative and pass them
    // off as ASCII below.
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
            // The byte that breaks a sequence is not consumed, so it is decoded afresh as a start.
            // The closing zero fails this test too, which keeps a cut-off sequence from running
            // past the end.
            if ((*text & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 << 6 | 0x29
            // gives 0xE9.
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
