#include "platform/sound.h"

namespace yeb {

bool sound_enabled = true;
bool sound_blocked = false;
bool sound_playing = false;

uint16_t timer_ticks = 0;
int16_t calibration_countdown = 36;
bool use_dos_clock = false;

}  // namespace yeb
