/*
 * Works out whether a frame is wanted, whether it may go out yet and when to look again, from the
 * blink epoch, the last presentation and the phase last drawn.
 */
#include "frontends/pc/frame_pacing.h"

#include <algorithm>

#include "frontends/pc/palette.h"

namespace yeb::platform {

const std::chrono::milliseconds FramePacing::blink_half_period{blink_half_period_ms};

bool FramePacing::blink_visible(Clock::time_point now) const {
    // Whole half periods since the epoch: even shows, odd hides. At 300 ms the count is 1, so
    // hidden.
    return ((now - blink_epoch_) / blink_half_period) % 2 == 0;
}

bool FramePacing::frame_wanted(bool changed, bool blinking, Clock::time_point now) const {
    return changed || (blinking && blink_visible(now) != drawn_blink_visible_);
}

bool FramePacing::frame_due(bool changed, bool blinking, Clock::time_point now) const {
    return frame_wanted(changed, blinking, now) && now - last_present_ >= frame_interval;
}

FramePacing::Clock::time_point FramePacing::next_frame_moment(bool changed, bool blinking,
                                                              Clock::time_point now,
                                                              Clock::time_point own_change) const {
    if (frame_wanted(changed, blinking, now)) return std::max(now, last_present_ + frame_interval);
    if (!blinking) return own_change;
    // The next flip: 300 ms after the epoch, phases is 1 and the flip comes at 526 ms.
    const auto phases = (now - blink_epoch_) / blink_half_period;
    return std::min(own_change, blink_epoch_ + (phases + 1) * blink_half_period);
}

}  // namespace yeb::platform
