#include "frontends/sdl/audio_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace yeb::platform {
namespace {

constexpr int rate = 48000;
constexpr int frames = 512;
constexpr int64_t latency = 16'000'000;
constexpr double buffer_ns = frames * 1e9 / rate;  // 10.67 ms

TEST(AudioClock, SteadyCallbacksGiveBackToBackBuffersBehindTheCallback) {
    AudioClock clock(rate, latency);
    const int64_t first = 5'000'000'000;
    for (int i = 0; i < 100; ++i) {
        const int64_t callback = first + std::llround(i * buffer_ns);
        EXPECT_NEAR(static_cast<double>(clock.buffer_start(callback, frames)),
                    static_cast<double>(callback - latency), 2.0)
            << "buffer " << i;
    }
}

TEST(AudioClock, JitterIsSmoothedAway) {
    AudioClock clock(rate, latency);
    int64_t previous = 0;
    for (int i = 0; i < 200; ++i) {
        // Callbacks up to 3 ms early or late, in a fixed pattern.
        const int64_t jitter = ((i * 7919) % 7 - 3) * 1'000'000;
        const int64_t callback = 1'000'000'000 + std::llround(i * buffer_ns) + jitter;
        const int64_t start = clock.buffer_start(callback, frames);
        if (i > 0) {
            // Each buffer follows the last with at most a small warp.
            EXPECT_NEAR(static_cast<double>(start - previous), buffer_ns, 200'000.0) << i;
        }
        // ...and the mapping stays near the callbacks' average.
        EXPECT_NEAR(static_cast<double>(start), 1e9 + i * buffer_ns - latency, 4'000'000.0) << i;
        previous = start;
    }
}

TEST(AudioClock, FollowsADeviceClockThatDrifts) {
    // The sound card runs 0.2% fast: its callbacks come early and earlier.
    AudioClock clock(rate, latency);
    int64_t start = 0;
    int64_t callback = 0;
    for (int i = 0; i < 3000; ++i) {
        callback = 2'000'000'000 + std::llround(i * buffer_ns / 1.002);
        start = clock.buffer_start(callback, frames);
    }
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(callback - latency), 1'000'000.0);
}

TEST(AudioClock, StartsAfreshAfterAStall) {
    AudioClock clock(rate, latency);
    for (int i = 0; i < 10; ++i)
        clock.buffer_start(1'000'000'000 + std::llround(i * buffer_ns), frames);
    // The device was suspended for a second.
    const int64_t late = 2'200'000'000;
    EXPECT_EQ(clock.buffer_start(late, frames), late - latency);
}

}  // namespace
}  // namespace yeb::platform
