// The object language's colour names, which keys and doors use too.
#pragma once

#include <array>
#include <string_view>

namespace yeb {

// colour_names[1..7]: name i stands for the bright colour i + 8 (9..15) in a
// program, and for the key and door colour index i. Entry 0 names no colour.
inline constexpr std::array<std::string_view, 8> colour_names{"",    "Blue",   "Green",  "Cyan",
                                                              "Red", "Purple", "Yellow", "White"};

}  // namespace yeb
