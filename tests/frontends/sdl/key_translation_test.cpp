/*
 * Checks, one table row per key press, what a key-down event turns into: the bytes queued for the
 * program, whether the text event that follows is dropped, and whether full screen toggles. Each
 * row becomes its own test, which calls translate_key_down directly with a key, a scancode and
 * modifiers, so no window or event queue is needed. The rows share no state and can run in any
 * order.
 */
#include "frontends/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace yeb::platform {
namespace {

// One key press and its expected translation; the rows below fill the fields by position, so their
// order matters.
struct KeyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    SDL_Keycode key;
    // The key's place on the keyboard, whatever the layout. It decides when the keycode is no
    // Latin letter: keycode 0x439 at the place of Q with Ctrl gives 17, as Q is the 17th letter.
    SDL_Scancode scancode;
    uint16_t modifiers;
    std::vector<uint8_t> bytes;  // what the key-down queues
    // Keeps a character from arriving twice: keypad 8 with Num Lock queues '8' itself, so its text
    // event must go. Plain A queues nothing and needs its text event, so there it is false.
    bool drop_text;              // a TEXTINPUT after it is dropped
    bool fullscreen = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

class TranslateKeyDown : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKeyDown, GivesTheKeyboardServiceBytes) {
    const KeyCase& test = GetParam();
    const KeyTranslation result = translate_key_down(test.key, test.scancode, test.modifiers);
    // Stops the test on a wrong count, so the loop never compares bytes past those the translation
    // filled in.
    ASSERT_EQ(result.count, static_cast<int>(test.bytes.size()));
    for (size_t i = 0; i < test.bytes.size(); ++i) EXPECT_EQ(result.bytes[i], test.bytes[i]) << i;
    EXPECT_EQ(result.drop_following_text, test.drop_text);
    EXPECT_EQ(result.toggle_fullscreen, test.fullscreen);
}

// A constant expression, so that KMOD_RSHIFT | num, an int, may narrow to uint16_t inside a row's
// braces.
constexpr uint16_t num = KMOD_NUM;

// Rows that differ only in modifiers or Num Lock pin down the choices: Ctrl with E would be a
// control character, but Ctrl with right Alt is AltGr on Windows and must leave the key to its
// text event.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateKeyDown,
    ::testing::Values(
        // Extended keys: 0, then the scan code.
        KeyCase{"Up", SDLK_UP, SDL_SCANCODE_UP, 0, {0, 0x48}, true},
        KeyCase{"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, {0, 0x4B}, true},
        KeyCase{"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, {0, 0x4D}, true},
        KeyCase{"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, {0, 0x50}, true},
        KeyCase{"PageUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, {0, 0x49}, true},
        KeyCase{"PageDown", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, {0, 0x51}, true},
        KeyCase{"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, {0, 0x52}, true},
        KeyCase{"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, {0, 0x53}, true},
        KeyCase{"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, {0, 0x47}, true},
        KeyCase{"End", SDLK_END, SDL_SCANCODE_END, 0, {0, 0x4F}, true},
        KeyCase{"F1", SDLK_F1, SDL_SCANCODE_F1, 0, {0, 0x3B}, true},
        KeyCase{"F4", SDLK_F4, SDL_SCANCODE_F4, 0, {0, 0x3E}, true},
        KeyCase{"F10", SDLK_F10, SDL_SCANCODE_F10, 0, {0, 0x44}, true},
        KeyCase{"ShiftF1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, {0, 0x54}, true},
        // A shifted arrow is the arrow; the shift state travels with it.
        KeyCase{"ShiftUp", SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, {0, 0x48}, true},
        KeyCase{"ShiftRightWithNumLock",
                SDLK_RIGHT,
                SDL_SCANCODE_RIGHT,
                KMOD_RSHIFT | num,
                {0, 0x4D},
                true},
        KeyCase{"AltP", SDLK_p, SDL_SCANCODE_P, KMOD_LALT, {0, 0x19}, true},
        KeyCase{"AltX", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, {0, 0x2D}, true},
        KeyCase{"Alt1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, {0, 0x78}, true},
        KeyCase{"ShiftTab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, {0, 0x0F}, true},
        // Control characters.
        KeyCase{"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, {13}, true},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, num, {13}, true},
        KeyCase{"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, {27}, true},
        KeyCase{"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, {8}, true},
        KeyCase{"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, {9}, true},
        KeyCase{"CtrlA", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, {1}, true},
        KeyCase{"CtrlY", SDLK_y, SDL_SCANCODE_Y, KMOD_RCTRL, {25}, true},
        KeyCase{"CtrlZ", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, {26}, true},
        // A layout without Latin letters: the key's place decides.
        KeyCase{"CtrlCyrillicQ", 0x439, SDL_SCANCODE_Q, KMOD_LCTRL, {17}, true},
        // The keypad: digits with Num Lock, the navigation keys without.
        KeyCase{"Keypad8NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, num, {'8'}, true},
        KeyCase{"Keypad2NumLock", SDLK_KP_2, SDL_SCANCODE_KP_2, num, {'2'}, true},
        KeyCase{"Keypad8", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, {0, 0x48}, true},
        KeyCase{"Keypad4", SDLK_KP_4, SDL_SCANCODE_KP_4, 0, {0, 0x4B}, true},
        KeyCase{"Keypad6", SDLK_KP_6, SDL_SCANCODE_KP_6, 0, {0, 0x4D}, true},
        KeyCase{"Keypad2", SDLK_KP_2, SDL_SCANCODE_KP_2, 0, {0, 0x50}, true},
        KeyCase{"Keypad5", SDLK_KP_5, SDL_SCANCODE_KP_5, 0, {}, true},
        KeyCase{"KeypadPlus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, {'+'}, true},
        // Typed characters come as text.
        KeyCase{"LetterA", SDLK_a, SDL_SCANCODE_A, 0, {}, false},
        KeyCase{"ShiftA", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, {}, false},
        KeyCase{"Digit8", SDLK_8, SDL_SCANCODE_8, 0, {}, false},
        KeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, {}, false},
        KeyCase{"AltGrQ", SDLK_q, SDL_SCANCODE_Q, KMOD_MODE, {}, false},
        KeyCase{"WindowsAltGrE", SDLK_e, SDL_SCANCODE_E, KMOD_LCTRL | KMOD_RALT, {}, false},
        // Full screen, not keys for the program.
        KeyCase{"AltEnter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {}, true, true},
        KeyCase{"F11", SDLK_F11, SDL_SCANCODE_F11, 0, {}, true, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace yeb::platform
