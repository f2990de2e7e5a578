// The moments at which speaker changes take effect in a sampled sound: in
// order, and with a sound that was switched on lasting a moment at least, so
// that the step click (the speaker on and straight off again) is heard as a
// click.
#pragma once

#include <cstdint>

namespace yeb::platform {

class SpeakerStamps {
  public:
    static constexpr int64_t shortest_sound_ns = 1'500'000;

    // The stamp of a change to frequency_hz (0: off) asked for at now_ns.
    int64_t stamp(int64_t now_ns, uint16_t frequency_hz);

  private:
    uint16_t frequency_hz_ = 0;
    int64_t last_ns_ = 0;
    int64_t on_ns_ = 0;
};

}  // namespace yeb::platform
