/*
 * Describes an SDL key press as a PcKeyPress and returns what translate_pc_key makes of it. key_of
 * settles which key it is, first by ranges of key codes and then one by one; translate_key_down
 * adds the modifiers. Nothing is remembered between calls.
 */
#include "frontends/sdl/key_translation.h"

namespace yeb::platform {

namespace {

// The letter a key stands for: by the layout, or by its place on a US
// keyboard when the layout's letter is not a Latin one. -1 for no letter.
int letter_of(SDL_Keycode key, SDL_Scancode scancode) {
    // SDL reports the unshifted key, so a letter has its lowercase code even while Shift is held.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<int>(key - SDLK_a);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<int>(scancode - SDL_SCANCODE_A);
    }
    return -1;
}

PcKeyPress key_of(SDL_Keycode key, SDL_Scancode scancode) {
    PcKeyPress press;
    // Fills in the shared press and returns a copy, so that each case below is a single return.
    const auto is = [&press](PcKey pc_key, int index = 0) {
        press.key = pc_key;
        press.index = index;
        return press;
    };
    if (const int letter = letter_of(key, scancode); letter >= 0) return is(PcKey::letter, letter);
    if (key >= SDLK_0 && key <= SDLK_9) return is(PcKey::digit, static_cast<int>(key - SDLK_0));
    // The index is the number on the key: F3 gives 1 + 2 = 3.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return is(PcKey::function, 1 + static_cast<int>(key - SDLK_F1));
    }
    // SDL places keypad 0 after keypad 9, so the range covers 1 to 9 and 0 has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return is(PcKey::keypad_digit, 1 + static_cast<int>(key - SDLK_KP_1));
    }
    switch (key) {
        case SDLK_UP:
            return is(PcKey::up);
        case SDLK_DOWN:
            return is(PcKey::down);
        case SDLK_LEFT:
            return is(PcKey::left);
        case SDLK_RIGHT:
            return is(PcKey::right);
        case SDLK_HOME:
            return is(PcKey::home);
        case SDLK_END:
            return is(PcKey::end);
        case SDLK_PAGEUP:
            return is(PcKey::page_up);
        case SDLK_PAGEDOWN:
            return is(PcKey::page_down);
        case SDLK_INSERT:
            return is(PcKey::insert);
        case SDLK_DELETE:
            return is(PcKey::del);
        case SDLK_KP_0:
            return is(PcKey::keypad_digit, 0);
        case SDLK_KP_PERIOD:
            return is(PcKey::keypad_period);
        case SDLK_KP_DIVIDE:
            return is(PcKey::keypad_divide);
        case SDLK_KP_MULTIPLY:
            return is(PcKey::keypad_multiply);
        case SDLK_KP_MINUS:
            return is(PcKey::keypad_minus);
        case SDLK_KP_PLUS:
            return is(PcKey::keypad_plus);
        case SDLK_KP_ENTER:
            return is(PcKey::keypad_enter);
        case SDLK_RETURN:
            return is(PcKey::enter);
        case SDLK_ESCAPE:
            return is(PcKey::escape);
        case SDLK_BACKSPACE:
            return is(PcKey::backspace);
        case SDLK_TAB:
            return is(PcKey::tab);
        case SDLK_SPACE:
            return is(PcKey::space);
        case SDLK_MINUS:
            return is(PcKey::minus);
        case SDLK_EQUALS:
            return is(PcKey::equals);
        case SDLK_LEFTBRACKET:
            return is(PcKey::left_bracket);
        case SDLK_BACKSLASH:
            return is(PcKey::backslash);
        case SDLK_RIGHTBRACKET:
            return is(PcKey::right_bracket);
        default:
            // An unlisted key keeps the defaults of PcKeyPress and still goes through the
            // translation.
            return press;
    }
}

}  // namespace

KeyTranslation translate_key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers) {
    PcKeyPress press = key_of(key, scancode);
    // AltGr types characters: X11 reports it as Mode, Windows as Ctrl+right Alt.
    const bool alt_gr =
        (modifiers & KMOD_MODE) || ((modifiers & KMOD_RALT) && (modifiers & KMOD_LCTRL));
    // AltGr sets the right Alt bit, and on Windows left Ctrl too. Both flags are cleared for it,
    // or a character such as @ on a German keyboard would look like a Ctrl+Alt chord. Right Alt
    // alone still counts as Alt.
    press.alt = (modifiers & KMOD_ALT) && !alt_gr;
    press.ctrl = (modifiers & KMOD_CTRL) && !alt_gr;
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    press.num_lock = (modifiers & KMOD_NUM) != 0;
    return translate_pc_key(press);
}

}  // namespace yeb::platform
