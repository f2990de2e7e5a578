// The headless backend: the screen stays in memory, keys come from a queue,
// and a virtual clock moves only when the program waits, so runs are fast and
// exactly reproducible. Tests and the automation mode run on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "frontends/mouse_queue.h"
#include "platform/backend.h"

namespace yeb::platform {

// The moment periodic tick k falls (k * 65536 / 1193182 seconds), and the
// number of ticks that have fallen by a moment.
int64_t periodic_tick_time_us(int64_t tick);
int64_t periodic_ticks_by(int64_t time_us);

// Watches a run on the virtual clock: recorders, replay checks and captures.
class ClockObserver {
public:
    virtual ~ClockObserver() = default;
    // The clock has moved on to now_us (called once for each new time).
    virtual void clock_moved(int64_t now_us) { (void)now_us; }
    // Periodic tick number tick has been handled.
    virtual void tick_handled(int64_t tick, int64_t now_us) { (void)tick, (void)now_us; }
    // Key bytes went into the keyboard: one key (a character, or 0 and a scan
    // code), with the shift state it carries.
    virtual void key_typed(const uint8_t* bytes, int count, bool shift, int64_t now_us) {
        (void)bytes, (void)count, (void)shift, (void)now_us;
    }
    // A mouse event went in after the keys typed so far.
    virtual void mouse_used(const MouseEvent& event, int64_t now_us) { (void)event, (void)now_us; }
};

struct SpeakerEvent {
    int64_t time_us = 0;
    uint16_t frequency_hz = 0;  // 0: the speaker was switched off
    bool operator==(const SpeakerEvent&) const = default;
};

class HeadlessBackend : public Backend {
public:
    // Each poll of the keyboard moves the clock on by this much, so that a
    // loop which polls without ever waiting still lets time pass.
    static constexpr int64_t poll_step_us = 100;

    // --- Feeding the program --------------------------------------------------
    // Puts a key into the keyboard: an extended key (code 128 and above) as 0
    // and its scan code. shift: a shift key is held for this key.
    void type_key(uint8_t code, bool shift = false);
    // Puts a typed character into the keyboard, as itself whatever its code.
    void type_character(uint8_t character);
    void type_text(std::string_view text);
    // Puts a mouse event after the keys typed so far.
    void use_mouse(const MouseEvent& event);
    // Puts one key as the keyboard service delivers it: one byte, or 0 and a
    // scan code (count 2).
    void type_bytes(const uint8_t* bytes, int count, bool shift);
    bool keyboard_empty() const { return keyboard_.empty(); }

    // Called whenever the clock has moved, with the new time. The automation
    // mode uses it to release the next lines of its script.
    std::function<void(int64_t now_us)> on_time;
    // Called when the program waits for a key that cannot come: nothing is
    // in the keyboard and the clock has run idle for max_idle_us. The default
    // ends the process with a message (a test waiting forever is a failure).
    std::function<void()> on_starved;
    int64_t max_idle_us = 600'000'000;  // ten minutes of virtual time

    // Observers are told of every move of the clock, tick and key, in the
    // order they were added.
    void add_observer(ClockObserver* observer) { observers_.push_back(observer); }
    void remove_observer(ClockObserver* observer);

    // --- What the program did ---------------------------------------------------
    int64_t now_us() const { return now_us_; }
    const std::vector<SpeakerEvent>& speaker_events() const { return speaker_events_; }
    void clear_speaker_events() { speaker_events_.clear(); }
    uint16_t speaker_frequency() const { return speaker_hz_; }
    // The screen as it was when the program began to shut down.
    const std::vector<uint8_t>& screen_at_shutdown() const { return screen_at_shutdown_; }
    // Advances the clock as if the program slept (for tests).
    void advance_us(int64_t microseconds) { advance_to(now_us_ + microseconds); }
    int64_t ticks_handled() const { return tick_count_; }

    // --- Backend -----------------------------------------------------------------
    bool key_waiting() override;
    uint8_t next_key_byte() override;
    bool shift_held() override { return shift_held_; }
    bool next_mouse_event(MouseEvent& event) override;
    void speaker_on(uint16_t frequency_hz) override;
    void speaker_off() override;
    void delay_ms(int milliseconds) override;
    void sleep_ms(int milliseconds) override;
    void wait_for_key_or(int milliseconds) override;
    TimeOfDay time_of_day() override;
    void start_periodic_tick(TickHandler handler) override;
    void stop_periodic_tick() override;
    void shutting_down() override;

protected:
    // Called before the clock moves on to target_us: a backend that shows the
    // run to a person waits here until real time has caught up.
    virtual void hold_back(int64_t target_us) { (void)target_us; }

private:
    struct KeyByte {
        uint8_t value;
        bool shift;
    };

    void advance_to(int64_t target_us);
    void moved_to(int64_t now_us);
    void starve_check(int64_t waited_us);

    std::deque<KeyByte> keyboard_;
    MouseQueue mouse_;
    bool shift_held_ = false;
    int64_t now_us_ = 0;
    int64_t idle_us_ = 0;
    bool advancing_ = false;
    bool in_tick_ = false;
    TickHandler tick_handler_ = nullptr;
    int64_t tick_count_ = 0;
    uint16_t speaker_hz_ = 0;
    std::vector<SpeakerEvent> speaker_events_;
    std::vector<uint8_t> screen_at_shutdown_;
    std::vector<ClockObserver*> observers_;
    int64_t observed_us_ = -1;
};

}  // namespace yeb::platform
