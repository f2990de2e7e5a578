// When a frontend that draws the text screen as a picture presents a frame:
// when the picture would show something else than the frame last presented
// (the frontend says whether its screen changed; the pacing knows the blink
// phase, which turns every blink_half_period_ms while something blinks), and
// at most 60 times a second.
#pragma once

#include <chrono>

namespace yeb::platform {

class FramePacing {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto frame_interval = std::chrono::microseconds(16'667);
    // That of the palette's blink (blink_half_period_ms).
    static const std::chrono::milliseconds blink_half_period;

    // The blink phase starts at this moment, with blinking cells shown.
    void start(Clock::time_point now) { blink_epoch_ = now; }

    bool blink_visible(Clock::time_point now) const;
    // changed: the screen differs from what the last frame shows; blinking:
    // the screen holds blinking cells.
    bool frame_wanted(bool changed, bool blinking, Clock::time_point now) const;
    // Wanted, and the frame interval since the last frame has passed.
    bool frame_due(bool changed, bool blinking, Clock::time_point now) const;
    // When the next frame is due if nothing changes meanwhile:
    // time_point::max() when none is. own_change: when what the frontend
    // draws over the screen turns by itself (max: never).
    Clock::time_point next_frame_moment(
        bool changed, bool blinking, Clock::time_point now,
        Clock::time_point own_change = Clock::time_point::max()) const;

    // A frame of the screen is drawn with this blink phase.
    void drawn(bool blink_visible) { drawn_blink_visible_ = blink_visible; }
    // A frame reached the screen: the next waits a frame interval.
    void presented(Clock::time_point now) { last_present_ = now; }

  private:
    Clock::time_point blink_epoch_{};
    Clock::time_point last_present_{};
    bool drawn_blink_visible_ = true;
};

}  // namespace yeb::platform
