/*
 * Stamps never run backwards, even when now_ns does.
 */
#include "frontends/pc/speaker_stamps.h"

#include <algorithm>

namespace yeb::platform {

int64_t SpeakerStamps::stamp(int64_t now_ns, uint16_t frequency_hz) {
    int64_t stamp = std::max(now_ns, last_ns_);
    if (frequency_hz == 0 && frequency_hz_ != 0) {
        // On at 10,000,000 ns and off 200 ns later: the off is stamped 11,500,000.
        stamp = std::max(stamp, on_ns_ + shortest_sound_ns);
    } else if (frequency_hz != 0 && frequency_hz_ == 0) {
        on_ns_ = stamp;
    }
    frequency_hz_ = frequency_hz;
    last_ns_ = stamp;
    return stamp;
}

}  // namespace yeb::platform
