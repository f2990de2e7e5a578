#include "frontends/terminal/key_parser.h"

#include <algorithm>

#include "frontends/pc/pc_keys.h"
#include "platform/cp437.h"

namespace yeb::platform {

namespace {

constexpr char escape = 0x1B;
// A sequence longer than this is noise, not a key.
constexpr size_t longest_sequence = 32;

// What the bytes at the front of the pending buffer amount to.
struct Match {
    bool complete = false;
    size_t length = 0;  // bytes used up, when complete
    bool has_key = false;
    TerminalKey key;
    bool has_mouse = false;
    MouseEvent mouse;
};

Match incomplete() { return Match{}; }

// The first length bytes are used up without giving a key.
Match dropped(size_t length) {
    Match match;
    match.complete = true;
    match.length = length;
    return match;
}

Match key_match(size_t length, TerminalKey key) {
    Match match = dropped(length);
    match.has_key = true;
    match.key = key;
    return match;
}

TerminalKey plain(uint8_t byte) { return TerminalKey{byte, false, false}; }

TerminalKey extended(uint8_t scan_code, bool shift = false) {
    return TerminalKey{scan_code, true, shift};
}

// xterm's modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4).
bool shift_in_modifier(int modifier) { return modifier >= 2 && ((modifier - 1) & 1) != 0; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Splits "1;2" into its numbers; an empty field is 0, and sub-parameters
// after ':' are ignored. False for the private forms ("?", "<", ...).
bool parse_parameters(std::string_view text, std::vector<int>& numbers) {
    numbers.assign(1, 0);
    bool in_sub_parameter = false;
    for (char c : text) {
        if (is_digit(c)) {
            if (!in_sub_parameter && numbers.back() < 10000) {
                numbers.back() = numbers.back() * 10 + (c - '0');
            }
        } else if (c == ';') {
            numbers.push_back(0);
            in_sub_parameter = false;
        } else if (c == ':') {
            in_sub_parameter = true;
        } else {
            return false;
        }
    }
    return true;
}

Match match_plain_byte(uint8_t byte) {
    switch (byte) {
        case 0x00:
            return dropped(1);
        case 0x08:
        case 0x7F:
            return key_match(1, plain(8));
        case 0x0A:
        case 0x0D:
            return key_match(1, plain(13));
        case 0x03:
            // Ctrl-C, with the terminal's interrupt off: the key that backs out
            // of everything, and in play asks whether to end the game.
            return key_match(1, plain(27));
        default:
            return key_match(1, plain(byte));
    }
}

// The code-page-437 byte (128..255) showing a code point, or 0 for none. The
// glyphs of bytes below 128 are not offered: typed, they would read as
// control keys.
uint8_t cp437_byte_of(char32_t code_point) {
    for (int byte = 128; byte < 256; ++byte) {
        if (cp437_to_unicode[byte] == code_point) return static_cast<uint8_t>(byte);
    }
    return 0;
}

Match match_utf8(std::string_view pending) {
    const auto lead = static_cast<uint8_t>(pending[0]);
    if (lead < 0xC2 || lead > 0xF4) return dropped(1);
    const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < length; ++i) {
        if (i >= pending.size()) return incomplete();
        const auto next = static_cast<uint8_t>(pending[i]);
        if ((next & 0xC0) != 0x80) return dropped(i);
        // Over-long forms, surrogates and code points past U+10FFFF.
        if (i == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
                       (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90))) {
            return dropped(1);
        }
        code_point = (code_point << 6) | (next & 0x3F);
    }
    const uint8_t byte = cp437_byte_of(code_point);
    return byte == 0 ? dropped(length) : key_match(length, plain(byte));
}

// The keys of the "ESC [ n ~" form (and rxvt's "$", "^", "@" endings).
uint8_t numbered_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return scan_home;
        case 2:
            return scan_insert;
        case 3:
            return scan_delete;
        case 4:
        case 8:
            return scan_end;
        case 5:
            return scan_page_up;
        case 6:
            return scan_page_down;
        case 23:
            return scan_f11;
        case 24:
            return scan_f12;
        default:
            break;
    }
    if (number >= 11 && number <= 15) return static_cast<uint8_t>(scan_f1 + number - 11);
    if (number >= 17 && number <= 21) return static_cast<uint8_t>(scan_f1 + 5 + number - 17);
    return 0;
}

// Cursor and function keys named by a letter, in CSI and SS3 sequences alike.
uint8_t lettered_key(char final) {
    switch (final) {
        case 'A':
        case 'a':
            return scan_up;
        case 'B':
        case 'b':
            return scan_down;
        case 'C':
        case 'c':
            return scan_right;
        case 'D':
        case 'd':
            return scan_left;
        case 'H':
            return scan_home;
        case 'F':
            return scan_end;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return static_cast<uint8_t>(scan_f1 + final - 'P');
        default:
            return 0;
    }
}

Match decode_csi(std::string_view parameters, char final, size_t length) {
    std::vector<int> numbers;
    if (!parse_parameters(parameters, numbers)) return dropped(length);
    const int modifier = numbers.size() > 1 ? numbers[1] : 1;
    if (final == 'Z') return key_match(length, extended(scan_shift_tab, true));
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        const uint8_t scan_code = numbered_key(numbers[0]);
        if (scan_code == 0) return dropped(length);
        // rxvt ends shifted keys with "$" and control-shifted ones with "@".
        const bool shift = final == '~' ? shift_in_modifier(modifier) : final != '^';
        return key_match(length, extended(scan_code, shift));
    }
    const uint8_t scan_code = lettered_key(final);
    if (scan_code == 0) return dropped(length);
    // rxvt sends shifted arrows as "ESC [ a" .. "ESC [ d".
    const bool shift = (final >= 'a' && final <= 'd') || shift_in_modifier(modifier);
    return key_match(length, extended(scan_code, shift));
}

// SGR button codes: 0 left, 1 middle, 2 right; +4 shift, +8 Alt, +16 Ctrl;
// +32 the pointer moved; 64 and 65 the wheel away and towards the user.
constexpr int button_bits = 3;
constexpr int motion_bit = 32;
constexpr int wheel_bit = 64;

// ESC [ < button ; column ; row, then M (pressed, moved) or m (let go);
// column and row count from 1. Reports this program does not use (the
// middle button, moves with no button down) are read and dropped.
Match match_sgr_mouse(std::string_view pending) {
    for (size_t i = 3; i < pending.size(); ++i) {
        const char c = pending[i];
        if (is_digit(c) || c == ';') continue;
        if (c != 'M' && c != 'm') return dropped(i);
        std::vector<int> numbers;
        parse_parameters(pending.substr(3, i - 3), numbers);
        if (numbers.size() != 3 || numbers[1] < 1 || numbers[2] < 1) return dropped(i + 1);
        const int code = numbers[0];
        MouseEvent event;
        event.column = static_cast<int16_t>(std::min(numbers[1], 10000) - 1);
        event.row = static_cast<int16_t>(std::min(numbers[2], 10000) - 1);
        const int button = code & button_bits;
        if ((code & wheel_bit) != 0) {
            if (c == 'm' || button > 1) return dropped(i + 1);
            event.action = MouseAction::wheel;
            event.wheel_steps = button == 0 ? -1 : 1;
        } else if ((code & motion_bit) != 0) {
            if (button != 0) return dropped(i + 1);
            event.action = MouseAction::drag;
        } else if (button == 0) {
            event.action = c == 'M' ? MouseAction::press : MouseAction::release;
        } else if (button == 2 && c == 'M') {
            event.action = MouseAction::right_press;
        } else {
            return dropped(i + 1);
        }
        Match match = dropped(i + 1);
        match.has_mouse = true;
        match.mouse = event;
        return match;
    }
    return incomplete();
}

// ESC [ ...: parameter bytes, intermediate bytes, one final byte.
Match match_csi(std::string_view pending) {
    if (pending.size() < 3) return incomplete();
    if (pending[2] == '<') return match_sgr_mouse(pending);
    if (pending[2] == '[') {
        // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
        if (pending.size() < 4) return incomplete();
        const char final = pending[3];
        if (final >= 'A' && final <= 'E') {
            return key_match(4, extended(static_cast<uint8_t>(scan_f1 + final - 'A')));
        }
        return final >= 0x20 && final <= 0x7E ? dropped(4) : dropped(3);
    }
    for (size_t i = 2; i < pending.size(); ++i) {
        const char c = pending[i];
        // A control byte breaks the sequence off; it is read again on its own.
        if (c < 0x20 || c > 0x7E) return dropped(i);
        if (c >= 0x30 && c <= 0x3F) continue;
        if (c == '$' || c >= 0x40) return decode_csi(pending.substr(2, i - 2), c, i + 1);
    }
    return incomplete();
}

// ESC O ...: an optional modifier ("ESC O 2 P" or "ESC O 1 ; 2 P"), one letter.
Match match_ss3(std::string_view pending) {
    for (size_t i = 2; i < pending.size(); ++i) {
        const char c = pending[i];
        if (c < 0x20 || c > 0x7E) return dropped(i);
        if (is_digit(c) || c == ';') continue;
        if (c < 0x40) return dropped(i + 1);
        std::vector<int> numbers;
        parse_parameters(pending.substr(2, i - 2), numbers);
        const int modifier = numbers.size() > 1 ? numbers[1] : numbers[0];
        if (c == 'M') return key_match(i + 1, plain(13));  // keypad Enter
        const uint8_t scan_code = lettered_key(c);
        if (scan_code == 0) return dropped(i + 1);
        // rxvt's "ESC O a" .. "ESC O d" are control-arrows: no shift.
        return key_match(i + 1, extended(scan_code, shift_in_modifier(modifier)));
    }
    return incomplete();
}

// A terminal sends Alt with a character as Escape and the character: the
// Alt key, or nothing for a character that makes none.
Match alt_match(size_t length, char character) {
    const uint8_t scan_code = alt_scan_code(character);
    return scan_code == 0 ? dropped(length) : key_match(length, extended(scan_code));
}

bool is_printable(char c) { return c >= 0x20 && c <= 0x7E; }

Match match_front(std::string_view pending) {
    const auto first = static_cast<uint8_t>(pending[0]);
    if (first != escape) return first < 0x80 ? match_plain_byte(first) : match_utf8(pending);
    if (pending.size() < 2) return incomplete();
    switch (pending[1]) {
        case '[':
            return match_csi(pending);
        case 'O':
            return match_ss3(pending);
        default:
            if (is_printable(pending[1])) return alt_match(2, pending[1]);
            // Escape before a control key: both count.
            return key_match(1, plain(27));
    }
}

}  // namespace

void KeySequenceParser::feed(std::string_view bytes, std::vector<TerminalKey>& keys,
                             std::vector<TerminalMouse>* mouse) {
    for (char byte : bytes) take(byte, keys, mouse);
}

void KeySequenceParser::take(char byte, std::vector<TerminalKey>& keys,
                             std::vector<TerminalMouse>* mouse) {
    if (skipping_sequence_) {
        const auto code = static_cast<uint8_t>(byte);
        if (code >= 0x20 && code <= 0x3F) return;  // more parameters
        skipping_sequence_ = false;
        if (code >= 0x40 && code <= 0x7E) return;  // its final byte
    }
    pending_ += byte;
    while (!pending_.empty()) {
        const Match match = match_front(pending_);
        if (!match.complete) break;
        if (match.has_key) keys.push_back(match.key);
        if (match.has_mouse) {
            const MouseEvent& event = match.mouse;
            const bool moved = event.column != drag_column_ || event.row != drag_row_;
            if (event.action == MouseAction::press || event.action == MouseAction::drag) {
                drag_column_ = event.column;
                drag_row_ = event.row;
            }
            if (mouse != nullptr && (event.action != MouseAction::drag || moved)) {
                mouse->push_back(TerminalMouse{event, keys.size()});
            }
        }
        pending_.erase(0, match.length);
    }
    // Only escape sequences grow this long, and no key's does: the rest of
    // this one is passed over up to its final byte.
    if (pending_.size() >= longest_sequence) {
        pending_.clear();
        skipping_sequence_ = true;
    }
}

void KeySequenceParser::timeout_elapsed(std::vector<TerminalKey>& keys) {
    skipping_sequence_ = false;
    if (pending_.empty()) return;
    if (pending_.size() == 1 && pending_[0] == escape) keys.push_back(plain(27));
    // Escape with "[" or "O" and nothing after it: Alt with that character.
    if (pending_.size() == 2 && pending_[0] == escape) {
        const Match alt = alt_match(2, pending_[1]);
        if (alt.has_key) keys.push_back(alt.key);
    }
    pending_.clear();
}

}  // namespace yeb::platform
