// From the browser's keyboard events to the key bytes of the PC keyboard
// service. A key-down names its key twice: `key`, what the layout makes of it
// ("a", "A", "ArrowUp", "Dead"), and `code`, its place on the keyboard
// ("KeyA", "Numpad8"). The place decides for the keypad and for letters of a
// non-Latin layout under Ctrl and Alt; everything typed arrives as the
// character in `key`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb::platform {

// The modifier state of a key event, as the page reports it.
enum DomModifier : unsigned {
    dom_shift = 1,
    dom_ctrl = 2,
    dom_alt = 4,
    dom_alt_graph = 8,  // AltGr types characters: neither Ctrl nor Alt
};

struct DomKeyResult {
    std::string bytes;  // the key bytes to queue, extended keys as 0 and the scan code
    bool toggle_fullscreen = false;
};

DomKeyResult translate_dom_key(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace yeb::platform
