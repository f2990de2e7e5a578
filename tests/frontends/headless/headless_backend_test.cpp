/*
 * Checks the backend that runs on a virtual clock, where time moves through sleeps, delays and key
 * polls instead of real waiting. A test builds its own backend, drives it through those calls and
 * can expect exact microsecond times, however fast the machine is. Tick handlers here are plain
 * functions that reach their test through the two globals below, so a test sets the one it needs
 * before it starts the tick.
 */
#include "frontends/headless/headless_backend.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

int ticks_seen = 0;
HeadlessBackend* ticking_backend = nullptr;

void count_tick() { ++ticks_seen; }

void drum_tick() {
    // A handler that sweeps the speaker in 1 ms steps, as a drum does.
    for (int i = 1; i <= 3; ++i) {
        ticking_backend->speaker_on(static_cast<uint16_t>(1000 + 100 * i));
        ticking_backend->delay_ms(1);
    }
    ticking_backend->speaker_off();
}

TEST(HeadlessBackend, ClockMovesOnlyWhenTheProgramWaits) {
    HeadlessBackend backend;
    EXPECT_EQ(backend.now_us(), 0);
    backend.sleep_ms(250);
    EXPECT_EQ(backend.now_us(), 250'000);
    const TimeOfDay time = backend.time_of_day();
    EXPECT_EQ(time.seconds, 0);
    EXPECT_EQ(time.hundredths, 25);
    // Asking for a key costs poll_step_us of virtual time even when none is there, so a polling
    // loop moves the clock on.
    EXPECT_FALSE(backend.key_waiting());
    EXPECT_EQ(backend.now_us(), 250'000 + HeadlessBackend::poll_step_us);
}

TEST(HeadlessBackend, PeriodicTickFollowsTheVirtualClock) {
    HeadlessBackend backend;
    ticks_seen = 0;
    backend.start_periodic_tick(count_tick);
    backend.sleep_ms(1000);
    EXPECT_EQ(ticks_seen, 18);  // 18.2 a second
    backend.sleep_ms(9000);
    // Ticks come every 54,925 us: 182 of them take 9,996,350 us and just fit into ten seconds.
    EXPECT_EQ(ticks_seen, 182);
    backend.stop_periodic_tick();
    backend.sleep_ms(1000);
    EXPECT_EQ(ticks_seen, 182);
}

TEST(HeadlessBackend, SpeakerEventsCarryTheirTimesIncludingWaitsInsideATick) {
    HeadlessBackend backend;
    ticking_backend = &backend;
    backend.start_periodic_tick(drum_tick);
    backend.sleep_ms(60);  // one tick at 54.925 ms
    const std::vector<SpeakerEvent> expected = {
        {54925, 1100}, {55925, 1200}, {56925, 1300}, {57925, 0}};
    EXPECT_EQ(backend.speaker_events(), expected);
    backend.stop_periodic_tick();
}

TEST(HeadlessBackend, KeysKeepTheirShiftUntilTheNextKeyIsTaken) {
    HeadlessBackend backend;
    // Code 200 is 0x48 + 128 and is read as two bytes, 0 and then 0x48.
    backend.type_key(200, true);
    backend.type_key('a');
    EXPECT_TRUE(backend.key_waiting());
    EXPECT_EQ(backend.next_key_byte(), 0);
    EXPECT_EQ(backend.next_key_byte(), 0x48);
    EXPECT_TRUE(backend.shift_held());
    EXPECT_EQ(backend.next_key_byte(), 'a');
    EXPECT_FALSE(backend.shift_held());
}

TEST(HeadlessBackend, WaitingForAKeyEndsWhenOneArrives) {
    HeadlessBackend backend;
    bool typed = false;
    backend.on_time = [&](int64_t now) {
        if (now >= 500'000 && !typed) {
            backend.type_key('x');
            typed = true;
        }
    };
    // The limit is in milliseconds, so without the key typed at half a second this wait would last
    // ten.
    backend.wait_for_key_or(10'000);
    EXPECT_TRUE(backend.key_waiting());
    EXPECT_LE(backend.now_us(), 510'000 + HeadlessBackend::poll_step_us);
}

TEST(HeadlessBackend, StarvingIsReported) {
    HeadlessBackend backend;
    backend.max_idle_us = 1'000'000;
    int starved = 0;
    backend.on_starved = [&] { ++starved; };
    backend.wait_for_key_or(1500);
    EXPECT_EQ(starved, 1);
}

}  // namespace
}  // namespace yeb::platform
