#include "frontends/pc/frame_pacing.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

using Clock = FramePacing::Clock;
using std::chrono::milliseconds;

constexpr Clock::time_point never = Clock::time_point::max();
const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);

// A frontend's frame as it presents one: drawn with the blink phase of the
// moment, presented then.
void present(FramePacing& pacing, Clock::time_point now) {
    pacing.drawn(pacing.blink_visible(now));
    pacing.presented(now);
}

TEST(FramePacing, AChangeIsPresentedAtMostOnceAFrameInterval) {
    FramePacing pacing;
    pacing.start(start);
    present(pacing, start);
    // Nothing changed, nothing blinks: no frame, and no moment to wake for
    // but the frontend's own.
    EXPECT_FALSE(pacing.frame_wanted(false, false, start + milliseconds(5)));
    EXPECT_EQ(pacing.next_frame_moment(false, false, start + milliseconds(5)), never);
    EXPECT_EQ(pacing.next_frame_moment(false, false, start, start + milliseconds(900)),
              start + milliseconds(900));

    // A change within the interval waits for its end, then is due.
    const Clock::time_point soon = start + milliseconds(5);
    EXPECT_TRUE(pacing.frame_wanted(true, false, soon));
    EXPECT_FALSE(pacing.frame_due(true, false, soon));
    EXPECT_EQ(pacing.next_frame_moment(true, false, soon), start + FramePacing::frame_interval);
    const Clock::time_point later = start + FramePacing::frame_interval;
    EXPECT_TRUE(pacing.frame_due(true, false, later));
    // Long after the last frame, a change is due now.
    const Clock::time_point much_later = start + milliseconds(200);
    EXPECT_EQ(pacing.next_frame_moment(true, false, much_later), much_later);
    present(pacing, later);
    EXPECT_FALSE(pacing.frame_due(true, false, later + milliseconds(16)));
}

TEST(FramePacing, BlinkingCellsWantAFrameAtEachTurnOfTheBlink) {
    FramePacing pacing;
    pacing.start(start);
    present(pacing, start);
    const auto half = FramePacing::blink_half_period;
    EXPECT_TRUE(pacing.blink_visible(start + half - milliseconds(1)));
    EXPECT_FALSE(pacing.blink_visible(start + half));
    EXPECT_TRUE(pacing.blink_visible(start + 2 * half));

    // Before the turn: nothing to present, the turn is the next moment
    // (unless the frontend's own change comes first).
    const Clock::time_point before_turn = start + milliseconds(100);
    EXPECT_FALSE(pacing.frame_wanted(false, true, before_turn));
    EXPECT_EQ(pacing.next_frame_moment(false, true, before_turn), start + half);
    EXPECT_EQ(pacing.next_frame_moment(false, true, before_turn, start + milliseconds(150)),
              start + milliseconds(150));
    // At the turn a frame is due, and once drawn the next turn is next.
    EXPECT_TRUE(pacing.frame_due(false, true, start + half));
    EXPECT_FALSE(pacing.frame_due(false, false, start + half));  // nothing blinks
    present(pacing, start + half);
    EXPECT_FALSE(pacing.frame_wanted(false, true, start + half + milliseconds(1)));
    EXPECT_EQ(pacing.next_frame_moment(false, true, start + half + milliseconds(1)),
              start + 2 * half);
}

}  // namespace
}  // namespace yeb::platform
