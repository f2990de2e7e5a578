#include "platform/sound.h"

namespace yeb {

int16_t calibration_countdown = 36;
bool use_dos_clock = false;

}  // namespace yeb
