/*
 * Turns one browser key-down into PC key bytes. key_of settles which PC key was meant from `key`
 * and `code`; translate_dom_key adds the modifiers and has translate_pc_key make the bytes. When
 * that yields none, the typed character itself is sent in code page 437, unless the translation
 * forbids it. No state is kept here between calls.
 */
#include "frontends/web/dom_keys.h"

#include <array>
#include <utility>

#include "frontends/pc/pc_keys.h"

namespace yeb::platform {

namespace {

bool ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// "KeyA".."KeyZ": the letter's index by place; -1 otherwise.
int letter_by_place(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return code[3] - 'A';
    }
    return -1;
}

// "Digit0".."Digit9" and "Numpad0".."Numpad9": the digit; -1 otherwise.
int digit_of(std::string_view code, std::string_view prefix) {
    // The exact length keeps out names that merely share the prefix: "Numpad8" has 6 + 1
    // characters, "NumpadAdd" has more.
    if (code.size() == prefix.size() + 1 && code.substr(0, prefix.size()) == prefix &&
        ascii_digit(code.back())) {
        return code.back() - '0';
    }
    return -1;
}

// The character a key-down types: `key` when it is one character (a named
// key such as "Shift" or "Dead" types nothing).
std::string_view typed_text(std::string_view key) {
    if (key.empty()) return {};
    // The UTF-8 lead byte gives the character's length, and only a key of exactly that length is
    // text: "é" is C3 A9, 2 bytes of 2, while "Shift" begins with a one-byte character but has 5.
    const auto lead = static_cast<unsigned char>(key[0]);
    size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return key.size() == length ? key : std::string_view{};
}

constexpr std::array<std::pair<std::string_view, PcKey>, 20> named_keys = {{
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::page_up},
    {"PageDown", PcKey::page_down},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"Enter", PcKey::enter},
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {" ", PcKey::space},
    {"-", PcKey::minus},
    {"=", PcKey::equals},
    {"[", PcKey::left_bracket},
    {"\\", PcKey::backslash},
    {"]", PcKey::right_bracket},
}};

// The keypad's keys other than the digits, by place.
constexpr std::array<std::pair<std::string_view, PcKey>, 5> keypad_places = {{
    {"NumpadDivide", PcKey::keypad_divide},
    {"NumpadMultiply", PcKey::keypad_multiply},
    {"NumpadSubtract", PcKey::keypad_minus},
    {"NumpadAdd", PcKey::keypad_plus},
    {"NumpadEnter", PcKey::keypad_enter},
}};

PcKeyPress key_of(std::string_view key, std::string_view code) {
    PcKeyPress press;
    const auto is = [&press](PcKey pc_key, int index = 0) {
        press.key = pc_key;
        press.index = index;
        return press;
    };
    const bool one_character = !typed_text(key).empty();
    // The keypad's digits and point by place; what they type says whether
    // Num Lock is on (a character) or off (the navigation key printed on them).
    const int keypad_digit = digit_of(code, "Numpad");
    // Numpad8 with "8" becomes keypad_digit 8 with num_lock set; with "ArrowUp" it becomes up. A
    // name that named_keys lacks still gives the digit, with num_lock clear.
    if (keypad_digit >= 0 || code == "NumpadDecimal") {
        press.num_lock = one_character;
        for (const auto& [name, pc_key] : named_keys) {
            if (!one_character && key == name) return is(pc_key);
        }
        if (keypad_digit >= 0) return is(PcKey::keypad_digit, keypad_digit);
        return is(PcKey::keypad_period);
    }
    // Must come before the search of named_keys: NumpadEnter also sends "Enter" and would be taken
    // for the main key.
    for (const auto& [place, pc_key] : keypad_places) {
        if (code == place) return is(pc_key);
    }
    if (key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
        return is(PcKey::function, key[1] - '0');
    }
    if (key.size() == 3 && key[0] == 'F' && key[1] == '1' && key[2] >= '0' && key[2] <= '2') {
        return is(PcKey::function, 10 + key[2] - '0');
    }
    for (const auto& [name, pc_key] : named_keys) {
        if (key == name) return is(pc_key);
    }
    // A letter by the layout, or else by the key's place (a non-Latin layout).
    if (key.size() == 1 && ascii_letter(key[0])) return is(PcKey::letter, (key[0] | 0x20) - 'a');
    // A Cyrillic letter on KeyA is two bytes long, so it fails the test above and gets index 0
    // from its place.
    if (const int letter = letter_by_place(code); letter >= 0) return is(PcKey::letter, letter);
    if (const int digit = digit_of(code, "Digit"); digit >= 0) return is(PcKey::digit, digit);
    return press;
}

}  // namespace


DomKeyResult translate_dom_key(std::string_view key, std::string_view code, unsigned modifiers) {
    PcKeyPress press = key_of(key, code);
    // AltGr can be reported together with Ctrl and Alt, so its bit clears both: modifiers 14 (2 +
    // 4 + 8) leave neither set.
    const bool alt_graph = (modifiers & dom_alt_graph) != 0;
    press.shift = (modifiers & dom_shift) != 0;
    press.ctrl = (modifiers & dom_ctrl) != 0 && !alt_graph;
    press.alt = (modifiers & dom_alt) != 0 && !alt_graph;

    const KeyTranslation translation = translate_pc_key(press);
    DomKeyResult result;
    result.toggle_fullscreen = translation.toggle_fullscreen;
    // The count is passed because an extended key begins with a 0 byte, where a C string would
    // end.
    result.bytes.assign(reinterpret_cast<const char*>(translation.bytes),
                        static_cast<size_t>(translation.count));
    // The std::string copy supplies the terminating NUL that a string_view need not have. A named
    // key has no typed text, so its result stays empty.
    if (translation.count == 0 && !translation.drop_following_text) {
        result.bytes = text_to_cp437(std::string(typed_text(key)).c_str());
    }
    return result;
}

}  // namespace yeb::platform
