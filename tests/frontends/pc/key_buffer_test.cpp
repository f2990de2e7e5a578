#include "frontends/pc/key_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace yeb::platform {
namespace {

constexpr KeyBuffer::KeyId right_key = 79;
constexpr KeyBuffer::KeyId a_key = 4;
constexpr uint8_t right_byte = 0x4D;

// A keyboard's events on a clock of milliseconds, fed to the buffer as a
// frontend does, and the program reading every waiting byte at its own
// moments, as the play loop does once a tick.
struct KeyEvent {
    enum Kind { press, repeat, release };
    int at_ms;
    Kind kind;
    KeyBuffer::KeyId key;
    uint8_t byte;
};

struct Delivery {
    int at_ms;
    uint8_t byte;
    bool operator==(const Delivery&) const = default;
};

// A key held from `from` to `to`: its press, after half a second its
// auto-repeat 30 times a second, and its release.
std::vector<KeyEvent> held(KeyBuffer::KeyId key, uint8_t byte, int from, int to) {
    std::vector<KeyEvent> events{{from, KeyEvent::press, key, byte}};
    for (int at = from + 500; at < to; at += 33) {
        events.push_back({at, KeyEvent::repeat, key, byte});
    }
    events.push_back({to, KeyEvent::release, key, 0});
    return events;
}

// Reads every tick (55 ms) up to the end, except while busy.
std::vector<int> reads_every_tick(int end_ms, int busy_from = 0, int busy_to = 0) {
    std::vector<int> reads;
    for (int at = 55; at <= end_ms; at += 55) {
        if (at < busy_from || at >= busy_to) reads.push_back(at);
    }
    return reads;
}

std::vector<Delivery> run(std::vector<KeyEvent> events, const std::vector<int>& reads) {
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.at_ms < b.at_ms; });
    MouseQueue mouse;
    KeyBuffer keys(mouse);
    std::vector<Delivery> delivered;
    size_t next = 0;
    for (const int read_at : reads) {
        for (; next < events.size() && events[next].at_ms <= read_at; ++next) {
            const KeyEvent& event = events[next];
            if (event.kind == KeyEvent::release) {
                keys.release(event.key);
            } else if (event.kind == KeyEvent::press || keys.takes_repeat()) {
                keys.push(event.byte, false,
                          event.kind == KeyEvent::repeat ? event.key : KeyBuffer::no_key);
            }
        }
        while (!keys.empty()) delivered.push_back({read_at, keys.take().value});
    }
    return delivered;
}

int delivered_after(const std::vector<Delivery>& delivered, int at_ms) {
    return static_cast<int>(std::count_if(delivered.begin(), delivered.end(),
                                          [&](const Delivery& d) { return d.at_ms > at_ms; }));
}

TEST(KeyBuffer, AHeldKeyGivesOneByteAReadAndNoneAfterItsRelease) {
    const std::vector<Delivery> delivered =
        run(held(right_key, right_byte, 100, 1600), reads_every_tick(3000));
    // The press, then one repeat for each read from 605 ms to 1595 ms (19):
    // 30 repeats a second never pile up behind 18 reads a second.
    EXPECT_EQ(delivered.size(), 20u);
    for (size_t i = 1; i < delivered.size(); ++i) {
        EXPECT_NE(delivered[i].at_ms, delivered[i - 1].at_ms) << "two bytes in one read";
    }
    EXPECT_EQ(delivered_after(delivered, 1600), 0);
}

TEST(KeyBuffer, ARepeatWaitingAtTheReleaseGoesButPressesStay) {
    // The program is busy from 1000 ms to 2000 ms: the first repeat of that
    // spell is queued and the rest are not; the release drops it. The press
    // of another key meanwhile, and that key pressed twice, are kept.
    std::vector<KeyEvent> events = held(right_key, right_byte, 100, 1500);
    events.push_back({1200, KeyEvent::press, a_key, 'a'});
    events.push_back({1300, KeyEvent::press, a_key, 'a'});
    const std::vector<Delivery> delivered = run(events, reads_every_tick(3000, 1000, 2000));
    std::vector<Delivery> after_busy;
    std::copy_if(delivered.begin(), delivered.end(), std::back_inserter(after_busy),
                 [](const Delivery& d) { return d.at_ms >= 2000; });
    EXPECT_EQ(after_busy, (std::vector<Delivery>{{2035, 'a'}, {2035, 'a'}}));

    // Held to the end of the busy spell instead, the one repeat comes through.
    const std::vector<Delivery> still_held =
        run(held(right_key, right_byte, 100, 2100), reads_every_tick(3000, 1000, 2000));
    EXPECT_EQ(delivered_after(still_held, 1000) - delivered_after(still_held, 2035), 1);
}

TEST(KeyBuffer, ReleasesDropOnlyTheirOwnKeysRepeatsAndKeepTheMouseInOrder) {
    MouseQueue mouse;
    KeyBuffer keys(mouse);
    keys.push(right_byte, false, right_key);  // a repeat, unread
    mouse.push(MouseEvent{MouseAction::press, 3, 4, 0});
    keys.push('b', false);
    keys.release(a_key);  // another key: nothing goes
    keys.release(KeyBuffer::no_key);
    EXPECT_FALSE(mouse.ahead_of_keys());
    keys.release(right_key);  // the repeat goes; the click now comes first
    ASSERT_TRUE(mouse.ahead_of_keys());
    MouseEvent click;
    ASSERT_TRUE(mouse.take(click));
    EXPECT_EQ(click.column, 3);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.take().value, 'b');
    EXPECT_TRUE(keys.empty());
    // Nothing waits: a repeat is taken again.
    EXPECT_TRUE(keys.takes_repeat());
}

}  // namespace
}  // namespace yeb::platform
