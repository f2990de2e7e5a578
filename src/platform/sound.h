// Sound and timing: the note queue played by the periodic tick, and the clock
// that measures hundredths of a second for the game speed.
#pragma once

#include <cstdint>

namespace yeb {

// Clock state.
extern int16_t calibration_countdown;
extern bool use_dos_clock;

}  // namespace yeb
