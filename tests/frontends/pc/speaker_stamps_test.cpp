#include "frontends/pc/speaker_stamps.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

TEST(SpeakerStamps, TheStepClickLastsAMomentAndOtherChangesKeepTheirTimes) {
    SpeakerStamps stamps;
    // The click: on and straight off again.
    EXPECT_EQ(stamps.stamp(1'000'000, 110), 1'000'000);
    EXPECT_EQ(stamps.stamp(1'000'010, 0), 1'000'000 + SpeakerStamps::shortest_sound_ns);
    // A change asked for before that moment waits for it: stamps stay in order.
    EXPECT_EQ(stamps.stamp(1'200'000, 440), 1'000'000 + SpeakerStamps::shortest_sound_ns);
    // A drum's 1 ms steps and a note's end keep their own times.
    EXPECT_EQ(stamps.stamp(10'000'000, 1100), 10'000'000);
    EXPECT_EQ(stamps.stamp(11'000'000, 1200), 11'000'000);
    EXPECT_EQ(stamps.stamp(12'000'000, 0), 12'000'000);
}

}  // namespace
}  // namespace yeb::platform
