/*
 * Runs the program's keyboard, mouse, speaker, clock and screen inside a browser page. The page
 * never calls in, so the program's own polls and waits do the work: they fetch the page's events
 * into keyboard_ and mouse_, run the ticks that are due, present the screen and hand the thread
 * back to the browser. wait_until is the loop behind the delays and sleeps, while key_waiting
 * makes a single round. Both sleep through sleep_in_page, which notes the time of the last yield.
 */
#include "frontends/web/web_backend.h"

#include <algorithm>
#include <string>

#include "frontends/pc/palette.h"
#include "frontends/realtime.h"
#include "frontends/web/dom_keys.h"
#include "frontends/web/page_bridge.h"
#include "platform/screen.h"

namespace yeb::platform {

namespace {

// The kinds of event yeb_page_take_event gives.
constexpr int page_key_down = 1;
constexpr int page_mouse_event = 2;
constexpr int page_key_repeat = 3;
constexpr int page_key_up = 4;
// A wait with nothing due still wakes this often, to look at the clock again.
constexpr double longest_sleep_ms = 1000.0;

double milliseconds_between(WebBackend::Clock::time_point from, WebBackend::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The moment of tick k after the start: k * 65536 / 1193182 seconds.
std::chrono::microseconds tick_offset(int64_t tick) {
    // Multiplying before dividing keeps the rounding from adding up: tick 1 falls at 54925 us and
    // tick 3 at 164776 us, not at 3 * 54925 = 164775.
    return std::chrono::microseconds(tick * 65536 * 1'000'000 / 1'193'182);
}

}  // namespace

// The pacing has to be started before present, which asks it for the blink phase.
WebBackend::WebBackend() {
    const Clock::time_point now = Clock::now();
    pacing_.start(now);
    last_yield_ = now;
    present(now);
}

// --- Keyboard -------------------------------------------------------------------

void WebBackend::take_events() {
    char key[32];
    char code[32];
    int modifiers = 0;
    int mouse[4] = {0, 0, 0, 0};
    while (yeb_page_events_waiting() > 0) {
        const int kind =
            yeb_page_take_event(key, sizeof key, code, sizeof code, &modifiers, mouse);
        if (kind == page_mouse_event) {
            take_mouse_event(mouse);
            continue;
        }
        if (kind == page_key_up) {
            // Matched by place, because `key` may differ between press and release, for instance
            // when Shift is let go first.
            keyboard_.release(key_id(code));
            continue;
        }
        if (kind != page_key_down && kind != page_key_repeat) continue;
        const bool repeat = kind == page_key_repeat;
        if (repeat && !keyboard_.takes_repeat()) continue;
        const DomKeyResult result =
            translate_dom_key(key, code, static_cast<unsigned>(modifiers));
        // Only the first press counts, or holding the key would flip the page in and out of full
        // screen.
        if (result.toggle_fullscreen && !repeat) yeb_page_toggle_fullscreen();
        const bool shift = (modifiers & dom_shift) != 0;
        const KeyBuffer::KeyId repeat_of = repeat ? key_id(code) : KeyBuffer::no_key;
        // An extended key queues two bytes, both with the same shift state and repeat id.
        for (const char byte : result.bytes) {
            keyboard_.push(static_cast<uint8_t>(byte), shift, repeat_of);
        }
    }
}

// An id is the place's position in key_places_ plus one, so the first name seen gets 1 and the
// next new one 2. Names are only appended here, so an id keeps its meaning.
KeyBuffer::KeyId WebBackend::key_id(std::string_view code) {
    if (code.empty()) return KeyBuffer::no_key;
    const auto known = std::find(key_places_.begin(), key_places_.end(), code);
    if (known == key_places_.end()) {
        key_places_.emplace_back(code);
        return static_cast<KeyBuffer::KeyId>(key_places_.size());
    }
    return static_cast<KeyBuffer::KeyId>(known - key_places_.begin()) + 1;
}

void WebBackend::take_mouse_event(const int (&numbers)[4]) {
    const int action = numbers[0];
    // Checked before the cast, so that an unknown number never becomes a MouseAction.
    if (action <= static_cast<int>(MouseAction::none) ||
        action > static_cast<int>(MouseAction::wheel)) {
        return;
    }
    MouseEvent event;
    event.action = static_cast<MouseAction>(action);
    // Clamped as an int before narrowing, so a large number cannot wrap round: column 80 of an
    // 80-column screen becomes 79.
    event.column = static_cast<int16_t>(std::clamp(numbers[1], 0, screen_width - 1));
    event.row = static_cast<int16_t>(std::clamp(numbers[2], 0, screen_height - 1));
    event.wheel_steps = static_cast<int16_t>(std::clamp(numbers[3], -99, 99));
    if (event.action == MouseAction::wheel && event.wheel_steps == 0) return;
    mouse_.push(event);
}

bool WebBackend::next_mouse_event(MouseEvent& event) {
    take_events();
    return mouse_.take(event);
}

bool WebBackend::key_waiting() {
    take_events();
    Clock::time_point now = Clock::now();
    run_due_ticks(now);
    present_if_due(now);
    // A program that polls in a tight loop never sleeps, and the browser could then neither
    // deliver events nor paint. With nothing queued and the last yield long enough ago, a wait of
    // zero length lets it in, and the events that came meanwhile are fetched at once.
    if (keyboard_.empty() && mouse_.empty() && now - last_yield_ >= longest_without_yield) {
        sleep_in_page(now, now, false, true);
        take_events();
    }
    return !keyboard_.empty() && !mouse_.ahead_of_keys();
}

uint8_t WebBackend::next_key_byte() {
    while (keyboard_.empty()) wait_until(Clock::time_point::max(), true, false);
    const KeyBuffer::KeyByte key = keyboard_.take();
    // The shift state is that of the key taken last, as in the window.
    shift_held_ = key.shift;
    return key.value;
}

// --- Speaker --------------------------------------------------------------------

void WebBackend::speaker_on(uint16_t frequency_hz) {
    // The timer chip cannot be programmed this low; the speaker stays as it is.
    if (frequency_hz <= 18) return;
    // The lowest frequency to get here is 19 Hz: 1193182 / 19 = 62799 fits the timer's 16-bit
    // divisor, 1193182 / 18 = 66287 does not.
    change_speaker(frequency_hz);
}

void WebBackend::speaker_off() {
    change_speaker(0);
}

void WebBackend::change_speaker(uint16_t frequency_hz) {
    // Setting the same frequency again sends the page nothing.
    if (frequency_hz == speaker_hz_) return;
    speaker_hz_ = frequency_hz;
    const int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               Clock::now().time_since_epoch())
                               .count();
    const int64_t stamp_ns = stamps_.stamp(now_ns, frequency_hz);
    yeb_page_speaker(static_cast<double>(stamp_ns - now_ns) / 1e6, frequency_hz);
}

// --- Time -----------------------------------------------------------------------

TimeOfDay WebBackend::time_of_day() {
    return system_time_of_day();
}

// Keys do not cut the delay short; they are queued while it lasts.
void WebBackend::delay_ms(int milliseconds) {
    wait_until(Clock::now() + std::chrono::milliseconds(milliseconds), false, true);
}

void WebBackend::sleep_ms(int milliseconds) {
    wait_until(Clock::now() + std::chrono::milliseconds(milliseconds), false, false);
}

// A mouse event ends this wait as well as a key.
void WebBackend::wait_for_key_or(int milliseconds) {
    wait_until(Clock::now() + std::chrono::milliseconds(milliseconds), true, false);
}

void WebBackend::start_periodic_tick(TickHandler handler) {
    tick_handler_ = handler;
    tick_start_ = Clock::now();
    ticks_done_ = 0;
}

void WebBackend::stop_periodic_tick() {
    tick_handler_ = nullptr;
}

// Counted from the start and not from the previous tick, so a tick that runs late does not push
// back those after it.
WebBackend::Clock::time_point WebBackend::next_tick_moment() const {
    return tick_start_ + tick_offset(ticks_done_ + 1);
}

void WebBackend::run_due_ticks(Clock::time_point now) {
    // A drum's sweep waits inside the handler; the tick never runs inside itself.
    if (in_tick_ || tick_handler_ == nullptr) return;
    // After a long gap the missed ticks are dropped, not run in a burst: the start is moved so
    // that the last tick done falls at now, and the next is due one period later.
    if (now - next_tick_moment() > tick_offset(most_ticks_caught_up)) {
        tick_start_ = now - tick_offset(ticks_done_);
    }
    // The handler is tested on each turn because it may stop the tick itself.
    while (tick_handler_ != nullptr && next_tick_moment() <= now) {
        ++ticks_done_;
        in_tick_ = true;
        tick_handler_();
        in_tick_ = false;
    }
}

void WebBackend::wait_until(Clock::time_point deadline, bool until_key, bool precise) {
    for (;;) {
        take_events();
        if (until_key && (!keyboard_.empty() || !mouse_.empty())) return;
        Clock::time_point now = Clock::now();
        run_due_ticks(now);
        present_if_due(now);
        // Read again, as the ticks and the drawing take time. The deadline is tested only after
        // them, so a wait of 0 ms still does one round of work.
        now = Clock::now();
        if (now >= deadline) return;
        Clock::time_point wake = std::min(deadline, next_frame_moment(now));
        // Inside a tick the next one cannot run, and waking for one already due would turn the
        // wait into a string of empty sleeps.
        if (tick_handler_ != nullptr && !in_tick_) wake = std::min(wake, next_tick_moment());
        // Only the deadline itself needs precision; a wake for a frame or a tick does not ask for
        // it.
        sleep_in_page(now, wake, until_key, precise && wake == deadline);
    }
}

void WebBackend::sleep_in_page(Clock::time_point now, Clock::time_point wake, bool wake_on_event,
                               bool precise) {
    // A moment already past gives 0. One 2500 ms away gives 1000, and wait_until goes round again
    // for the rest.
    const double milliseconds =
        wake == Clock::time_point::max()
            ? longest_sleep_ms
            : std::clamp(milliseconds_between(now, wake), 0.0, longest_sleep_ms);
    yeb_page_wait(milliseconds, wake_on_event ? 1 : 0, precise ? 1 : 0);
    last_yield_ = Clock::now();
}

// --- Presenting -------------------------------------------------------------------

bool WebBackend::picture_changed() const {
    return page_dirty_ || screen.generation != presented_generation_ ||
           screen.border_colour != presented_border_;
}

WebBackend::Clock::time_point WebBackend::next_frame_moment(Clock::time_point now) const {
    return pacing_.next_frame_moment(picture_changed(), renderer_.has_blinking_cells(), now);
}

void WebBackend::present_if_due(Clock::time_point now) {
    if (pacing_.frame_due(picture_changed(), renderer_.has_blinking_cells(), now)) present(now);
}

void WebBackend::present(Clock::time_point now) {
    const bool blink = pacing_.blink_visible(now);
    if (page_dirty_) renderer_.invalidate();
    renderer_.render(screen, blink);
    // What was drawn is recorded here, so that picture_changed stays false until the grid or the
    // border differs from it.
    presented_generation_ = screen.generation;
    pacing_.drawn(blink);
    presented_border_ = screen.border_colour;
    page_dirty_ = false;
    pacing_.presented(now);

    // The page takes one rectangle, so the rows' changed spans are merged: columns 10 to 20 in row
    // 3 and 4 to 6 in row 5 give columns 4 to 20 of rows 3 to 5.
    int first_column = screen_width;
    int last_column = -1;
    for (int row = renderer_.first_changed_row(); row <= renderer_.last_changed_row(); ++row) {
        first_column = std::min(first_column, renderer_.first_changed_column(row));
        last_column = std::max(last_column, renderer_.last_changed_column(row));
    }
    yeb_page_present(renderer_.pixels(), first_column, last_column, renderer_.first_changed_row(),
                     renderer_.last_changed_row(), text_palette[screen.border_colour & 0x0F]);
}

// Presents at once, whatever the pacing says, so that the program's last changes reach the page.
void WebBackend::shutting_down() {
    page_dirty_ = true;
    present(Clock::now());
}

}  // namespace yeb::platform
