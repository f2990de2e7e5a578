#include "frontends/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"

namespace yeb::platform {

namespace {

int64_t tick_time_us(int64_t tick) {
    // Tick k falls at k * 65536 / 1193182 seconds.
    return tick * 65536 * 1'000'000 / 1'193'182;
}

}  // namespace

void HeadlessBackend::type_key(uint8_t code, bool shift) {
    if (code >= 128) {
        keyboard_.push_back({0, shift});
        keyboard_.push_back({static_cast<uint8_t>(code - 128), shift});
        mouse_.key_byte_queued();
    } else {
        keyboard_.push_back({code, shift});
    }
    mouse_.key_byte_queued();
}

void HeadlessBackend::type_text(std::string_view text) {
    for (char c : text) type_key(static_cast<uint8_t>(c));
}

bool HeadlessBackend::key_waiting() {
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
    tick_count_ = 0;
    while (tick_time_us(tick_count_ + 1) <= now_us_) ++tick_count_;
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
    while (tick_handler_ != nullptr && tick_time_us(tick_count_ + 1) <= target_us) {
        ++tick_count_;
        const int64_t tick_at = tick_time_us(tick_count_);
        if (tick_at > now_us_) now_us_ = tick_at;
        if (on_time) on_time(now_us_);
        in_tick_ = true;
        tick_handler_();
        in_tick_ = false;
    }
    if (target_us > now_us_) now_us_ = target_us;
    if (on_time) on_time(now_us_);
    advancing_ = false;
}

void HeadlessBackend::starve_check(int64_t waited_us) {
    idle_us_ += waited_us;
    if (idle_us_ < max_idle_us) return;
    idle_us_ = 0;
    if (on_starved) {
        on_starved();
        return;
    }
    std::fputs("yeb: the program waits for a key and none will come\n", stderr);
    std::abort();
}

}  // namespace yeb::platform
