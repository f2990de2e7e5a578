/*
 * Runs the program on a virtual clock counted in microseconds, with queued input in place of real
 * devices. The program's polls and waits lead to advance_to, which stops at each periodic tick on
 * its way, calling on_time, the tick handler and the observers. on_time and the observers may
 * queue keys there, and the waiting loops then find them. Key bytes and mouse events sit in
 * separate queues, so the mouse queue is told of each key byte queued or taken to keep their
 * common order.
 */
#include "frontends/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"

namespace yeb::platform {

int64_t periodic_tick_time_us(int64_t tick) {
    // Multiplying before dividing keeps the rounding below one microsecond for any tick, so it
    // never adds up: tick 1 falls at 54,925 and tick 2 at 109,850.
    return tick * 65536 * 1'000'000 / 1'193'182;
}

int64_t periodic_ticks_by(int64_t time_us) {
    // Rounding can leave this estimate short, so the loops settle it against
    // periodic_tick_time_us. For 54,925 the division gives 0, yet tick 1 falls at exactly that
    // time and the first loop makes it 1.
    int64_t tick = time_us * 1'193'182 / (65536 * int64_t{1'000'000});
    while (periodic_tick_time_us(tick + 1) <= time_us) ++tick;
    while (tick > 0 && periodic_tick_time_us(tick) > time_us) --tick;
    return tick;
}

void HeadlessBackend::type_key(uint8_t code, bool shift) {
    if (code >= 128) {
        // Code 200 goes in as the bytes 0 and 72, which the program fetches with two calls of
        // next_key_byte.
        const uint8_t bytes[2] = {0, static_cast<uint8_t>(code - 128)};
        type_bytes(bytes, 2, shift);
    } else {
        type_bytes(&code, 1, shift);
    }
}

void HeadlessBackend::type_character(uint8_t character) { type_bytes(&character, 1, false); }

void HeadlessBackend::type_bytes(const uint8_t* bytes, int count, bool shift) {
    for (int i = 0; i < count; ++i) {
        keyboard_.push_back({bytes[i], shift});
        mouse_.key_byte_queued();
    }
    for (ClockObserver* observer : observers_) observer->key_typed(bytes, count, shift, now_us_);
}

void HeadlessBackend::use_mouse(const MouseEvent& event) {
    mouse_.push(event);
    for (ClockObserver* observer : observers_) observer->mouse_used(event, now_us_);
}

void HeadlessBackend::remove_observer(ClockObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer),
                     observers_.end());
}

void HeadlessBackend::type_text(std::string_view text) {
    for (char c : text) type_character(static_cast<uint8_t>(c));
}

bool HeadlessBackend::key_waiting() {
    // The clock moves before the test, so a key released at the new moment is seen at once. A
    // mouse event ahead of the keys makes the answer false, which lets the caller fetch that event
    // first.
    advance_to(now_us_ + poll_step_us);
    return !keyboard_.empty() && !mouse_.ahead_of_keys();
}

bool HeadlessBackend::next_mouse_event(MouseEvent& event) {
    if (!mouse_.take(event)) return false;
    idle_us_ = 0;
    return true;
}

uint8_t HeadlessBackend::next_key_byte() {
    while (keyboard_.empty()) {
        advance_to(now_us_ + 10'000);
        if (keyboard_.empty()) starve_check(10'000);
    }
    const KeyByte key = keyboard_.front();
    keyboard_.pop_front();
    mouse_.key_byte_taken();
    // The shift state is that of the key taken last: a shifted key holds
    // shift until the next key is taken.
    shift_held_ = key.shift;
    idle_us_ = 0;
    return key.value;
}

void HeadlessBackend::speaker_on(uint16_t frequency_hz) {
    if (speaker_hz_ == frequency_hz) return;
    speaker_hz_ = frequency_hz;
    speaker_events_.push_back({now_us_, frequency_hz});
}

void HeadlessBackend::speaker_off() {
    if (speaker_hz_ == 0) return;
    speaker_hz_ = 0;
    speaker_events_.push_back({now_us_, 0});
}

void HeadlessBackend::delay_ms(int milliseconds) {
    if (in_tick_) {
        // A wait inside the tick handler (a drum) only moves the clock on; the
        // next ticks come when the program waits again.
        hold_back(now_us_ + static_cast<int64_t>(milliseconds) * 1000);
        // A 100 ms wait in tick 1 takes the clock from 54,925 to 154,925. Tick 2, due at 109,850,
        // is then handled late, at the later time.
        now_us_ += static_cast<int64_t>(milliseconds) * 1000;
        return;
    }
    advance_to(now_us_ + static_cast<int64_t>(milliseconds) * 1000);
}

void HeadlessBackend::sleep_ms(int milliseconds) { delay_ms(milliseconds); }

void HeadlessBackend::wait_for_key_or(int milliseconds) {
    const int64_t deadline = now_us_ + static_cast<int64_t>(milliseconds) * 1000;
    while (keyboard_.empty() && mouse_.empty() && now_us_ < deadline) {
        // Keys are released by the script only at the moments the clock
        // reaches, so step in small slices.
        const int64_t slice = std::min<int64_t>(deadline - now_us_, 10'000);
        advance_to(now_us_ + slice);
        if (keyboard_.empty() && mouse_.empty()) starve_check(slice);
    }
}

TimeOfDay HeadlessBackend::time_of_day() {
    // Virtual time 0 is midnight: 3,725,670,000 us gives 372,567 hundredths, which is 01:02:05.67.
    const int64_t hundredths_total = now_us_ / 10'000;
    TimeOfDay time;
    time.hundredths = static_cast<int>(hundredths_total % 100);
    const int64_t seconds_total = hundredths_total / 100;
    time.seconds = static_cast<int>(seconds_total % 60);
    time.minutes = static_cast<int>(seconds_total / 60 % 60);
    time.hours = static_cast<int>(seconds_total / 3600 % 24);
    return time;
}

void HeadlessBackend::start_periodic_tick(TickHandler handler) {
    tick_handler_ = handler;
    // Ticks that fell before the start are counted but not handled. Started at 60,000, the count
    // begins at 1 and the handler first runs at 109,850.
    tick_count_ = 0;
    while (periodic_tick_time_us(tick_count_ + 1) <= now_us_) ++tick_count_;
}

void HeadlessBackend::stop_periodic_tick() { tick_handler_ = nullptr; }

void HeadlessBackend::shutting_down() {
    screen_at_shutdown_.resize(2 * screen_width * screen_height);
    for (size_t i = 0; i < screen.cells.size(); ++i) {
        screen_at_shutdown_[2 * i] = screen.cells[i].character;
        screen_at_shutdown_[2 * i + 1] = screen.cells[i].attribute;
    }
}

void HeadlessBackend::advance_to(int64_t target_us) {
    if (advancing_) {
        // Called again from inside a callback: only the clock moves.
        if (target_us > now_us_) now_us_ = target_us;
        return;
    }
    advancing_ = true;
    // The handler is tested on each pass because it may stop the tick itself.
    while (tick_handler_ != nullptr && periodic_tick_time_us(tick_count_ + 1) <= target_us) {
        ++tick_count_;
        const int64_t tick_at = periodic_tick_time_us(tick_count_);
        if (tick_at > now_us_) {
            hold_back(tick_at);
            now_us_ = tick_at;
        }
        // on_time runs before the handler, so keys due at this moment are already queued when the
        // tick is handled.
        moved_to(now_us_);
        in_tick_ = true;
        tick_handler_();
        in_tick_ = false;
        for (ClockObserver* observer : observers_) observer->tick_handled(tick_count_, now_us_);
    }
    // A wait inside a handler may have carried the clock past the target, and it must not go back.
    if (target_us > now_us_) {
        hold_back(target_us);
        now_us_ = target_us;
    }
    moved_to(now_us_);
    advancing_ = false;
}

void HeadlessBackend::moved_to(int64_t now_us) {
    if (on_time) on_time(now_us);
    // Observers see each moment once, so that whatever they do at a moment
    // (a key taken from a real keyboard) is tied to one place in the run.
    if (now_us == observed_us_) return;
    observed_us_ = now_us;
    for (ClockObserver* observer : observers_) observer->clock_moved(now_us);
}

void HeadlessBackend::starve_check(int64_t waited_us) {
    idle_us_ += waited_us;
    if (idle_us_ < max_idle_us) return;
    // Starting again from 0 gives on_starved another full max_idle_us before its next call.
    idle_us_ = 0;
    if (on_starved) {
        on_starved();
        return;
    }
    std::fputs("yeb: the program waits for a key and none will come\n", stderr);
    std::abort();
}

}  // namespace yeb::platform
