// The scan codes that the PC keyboard gives for Alt with a letter, a digit,
// "-" or "=": what both real frontends send for such a chord.
#pragma once

#include <array>
#include <cstdint>

namespace yeb::platform {

// Alt with a..z.
constexpr std::array<uint8_t, 26> alt_letter_scan_codes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The scan code of Alt with the character on a US keyboard's key (a letter in
// either case, a digit, "-" or "="); 0 for a character that makes no Alt key.
constexpr uint8_t alt_scan_code(char character) {
    if (character >= 'a' && character <= 'z') return alt_letter_scan_codes[character - 'a'];
    if (character >= 'A' && character <= 'Z') return alt_letter_scan_codes[character - 'A'];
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

}  // namespace yeb::platform
