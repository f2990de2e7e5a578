/*
 * Feeds single key-downs, each given as a DOM key, a DOM code and a set of modifier flags, to
 * translate_dom_key and checks the bytes and the full-screen request it returns. The cases are
 * rows of one table, so covering another key means adding a row, while the one test body stays as
 * it is. Rows share no state and can run in any order.
 */
#include "frontends/web/dom_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace yeb::platform {
namespace {

// bytes is a std::string because an extended key begins with a zero byte, which a comparison of C
// strings would take for the end.
struct DomKeyCase {
    const char* name;
    const char* key;
    const char* code;
    unsigned modifiers;
    std::string bytes;  // what the key-down queues
    // The default lets ordinary rows leave this out and still check that the key does not ask for
    // full screen.
    bool fullscreen = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DomKeyCase; otherwise a failure would show the raw bytes of the struct.
void PrintTo(const DomKeyCase& key, std::ostream* out) {
    *out << key.name;
}

class TranslateDomKey : public ::testing::TestWithParam<DomKeyCase> {};

TEST_P(TranslateDomKey, GivesTheKeyboardServiceBytes) {
    const DomKeyCase& test = GetParam();
    const DomKeyResult result = translate_dom_key(test.key, test.code, test.modifiers);
    EXPECT_EQ(result.bytes, test.bytes);
    EXPECT_EQ(result.toggle_fullscreen, test.fullscreen);
}

// The zero byte is built by count, since a "\0" literal would convert to an empty string.
// extended(0x48) is the two bytes 00 48.
std::string extended(uint8_t scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

// The lambda at the end turns each row's name into part of the test's name, so names must be
// unique and hold only letters and digits. For CtrlCyrillicQ the key is not a Latin letter, so
// KeyQ decides: Q is the 17th letter, hence 0x11.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateDomKey,
    ::testing::Values(
        // Extended keys, shifted or not: the shift state travels with the key.
        DomKeyCase{"Up", "ArrowUp", "ArrowUp", 0, extended(0x48)},
        DomKeyCase{"ShiftRight", "ArrowRight", "ArrowRight", dom_shift, extended(0x4D)},
        DomKeyCase{"PageDown", "PageDown", "PageDown", 0, extended(0x51)},
        DomKeyCase{"Delete", "Delete", "Delete", 0, extended(0x53)},
        DomKeyCase{"F1", "F1", "F1", 0, extended(0x3B)},
        DomKeyCase{"F10", "F10", "F10", 0, extended(0x44)},
        DomKeyCase{"ShiftF1", "F1", "F1", dom_shift, extended(0x54)},
        DomKeyCase{"F12", "F12", "F12", 0, extended(0x86)},
        DomKeyCase{"AltP", "p", "KeyP", dom_alt, extended(0x19)},
        DomKeyCase{"Alt1", "1", "Digit1", dom_alt, extended(0x78)},
        DomKeyCase{"AltMinus", "-", "Minus", dom_alt, extended(0x82)},
        DomKeyCase{"ShiftTab", "Tab", "Tab", dom_shift, extended(0x0F)},
        // Control characters.
        DomKeyCase{"Enter", "Enter", "Enter", 0, "\r"},
        DomKeyCase{"KeypadEnter", "Enter", "NumpadEnter", 0, "\r"},
        DomKeyCase{"Escape", "Escape", "Escape", 0, "\x1b"},
        DomKeyCase{"Backspace", "Backspace", "Backspace", 0, "\b"},
        DomKeyCase{"CtrlA", "a", "KeyA", dom_ctrl, "\x01"},
        DomKeyCase{"CtrlShiftZ", "Z", "KeyZ", dom_ctrl | dom_shift, "\x1a"},
        DomKeyCase{"CtrlLeftBracket", "[", "BracketLeft", dom_ctrl, "\x1b"},
        // A layout without Latin letters: the key's place decides.
        DomKeyCase{"CtrlCyrillicQ", "\xD0\xB9", "KeyQ", dom_ctrl, "\x11"},
        // The keypad: digits with Num Lock, the navigation keys without.
        DomKeyCase{"Keypad8NumLock", "8", "Numpad8", 0, "8"},
        DomKeyCase{"Keypad8", "ArrowUp", "Numpad8", 0, extended(0x48)},
        DomKeyCase{"Keypad5", "Clear", "Numpad5", 0, ""},
        DomKeyCase{"KeypadPoint", ".", "NumpadDecimal", 0, "."},
        DomKeyCase{"KeypadDelete", "Delete", "NumpadDecimal", 0, extended(0x53)},
        DomKeyCase{"KeypadPlus", "+", "NumpadAdd", 0, "+"},
        // Typed characters as the layout makes them, in the code page.
        DomKeyCase{"LetterA", "a", "KeyA", 0, "a"},
        DomKeyCase{"ShiftA", "A", "KeyA", dom_shift, "A"},
        DomKeyCase{"Digit8", "8", "Digit8", 0, "8"},
        DomKeyCase{"Space", " ", "Space", 0, " "},
        DomKeyCase{"EAcute", "\xC3\xA9", "Digit2", 0, "\x82"},
        DomKeyCase{"AltGrQ", "@", "KeyQ", dom_ctrl | dom_alt | dom_alt_graph, "@"},
        DomKeyCase{"Euro", "\xE2\x82\xAC", "KeyE", dom_alt_graph, ""},
        // Keys that type nothing.
        DomKeyCase{"Shift", "Shift", "ShiftLeft", dom_shift, ""},
        DomKeyCase{"DeadKey", "Dead", "BracketLeft", 0, ""},
        // Full screen, not keys for the program.
        DomKeyCase{"CtrlF11", "F11", "F11", dom_ctrl, "", true},
        DomKeyCase{"AltEnter", "Enter", "Enter", dom_alt, "", true},
        DomKeyCase{"F11", "F11", "F11", 0, "", true}),
    [](const ::testing::TestParamInfo<DomKeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace yeb::platform
