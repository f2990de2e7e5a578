// Names for the text attributes the program draws with: foreground in bits
// 0..3, background in bits 4..6, blink in bit 7.
#pragma once

#include <cstdint>

namespace yeb {

constexpr uint8_t white_on_black = 0x0F;
constexpr uint8_t brown_on_blue = 0x16;
constexpr uint8_t cyan_on_blue = 0x1B;
constexpr uint8_t yellow_on_blue = 0x1E;
constexpr uint8_t white_on_blue = 0x1F;
constexpr uint8_t black_on_cyan = 0x30;
constexpr uint8_t yellow_on_red = 0x4E;
constexpr uint8_t white_on_red = 0x4F;
constexpr uint8_t black_on_grey = 0x70;
constexpr uint8_t blinking_yellow_on_blue = 0x9E;
constexpr uint8_t blinking_white_on_blue = 0x9F;

}  // namespace yeb
