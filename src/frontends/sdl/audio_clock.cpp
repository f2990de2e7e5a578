/*
 * Turns jittery callback times into evenly spaced buffer starts by keeping a prediction that
 * advances by each buffer's length.
 */
#include "frontends/sdl/audio_clock.h"

#include <cmath>

namespace yeb::platform {

int64_t AudioClock::buffer_start(int64_t callback_time_ns, int frames) {
    const double wanted = static_cast<double>(callback_time_ns - latency_ns_);
    if (!started_ || std::abs(wanted - next_start_ns_) > static_cast<double>(restart_error_ns)) {
        next_start_ns_ = wanted;
        started_ = true;
    } else {
        // A start that is 3.2 ms off moves by 0.1 ms.
        next_start_ns_ += (wanted - next_start_ns_) * correction;
    }
    const auto start = static_cast<int64_t>(std::llround(next_start_ns_));
    next_start_ns_ += frames * 1e9 / sample_rate_hz_;
    return start;
}

}  // namespace yeb::platform
