// The page frontend: the text screen in a canvas with the window's font and
// palette, the keyboard from the page's key events, the speaker through Web
// Audio, in a browser tab with one thread.
//
// The program's waits sleep in the page (page_bridge.h) and so give the
// browser its thread. The periodic tick runs from inside those waits and the
// keyboard polls, at its absolute deadlines, never inside itself. The picture
// is drawn whenever the program polls or waits: changed cells only, at most
// 60 times a second, and at each flip of the blink phase when something
// blinks.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/mouse_queue.h"
#include "frontends/pc/frame_pacing.h"
#include "frontends/pc/key_buffer.h"
#include "frontends/pc/speaker_stamps.h"
#include "frontends/pc/text_renderer.h"
#include "platform/backend.h"

namespace yeb::platform {

class WebBackend final : public Backend {
  public:
    using Clock = std::chrono::steady_clock;
    // A poll that has not let the browser run for this long yields once, so
    // that keys and the picture get through even to a loop that never waits.
    static constexpr auto longest_without_yield = std::chrono::milliseconds(50);
    // After a stall of more than this many ticks (a tab in the background)
    // the tick goes on from now instead of catching up.
    static constexpr int64_t most_ticks_caught_up = 4;

    WebBackend();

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

  private:
    void take_events();
    // The key at this place of the keyboard (a key event's `code`).
    KeyBuffer::KeyId key_id(std::string_view code);
    // A mouse event of the page: its action, column, row and wheel notches.
    void take_mouse_event(const int (&numbers)[4]);
    void change_speaker(uint16_t frequency_hz);
    void run_due_ticks(Clock::time_point now);
    Clock::time_point next_tick_moment() const;
    // Whether the page shows something other than the screen, the blink aside.
    bool picture_changed() const;
    Clock::time_point next_frame_moment(Clock::time_point now) const;
    void present_if_due(Clock::time_point now);
    void present(Clock::time_point now);
    // Takes events, ticks and presents until the deadline, sleeping in the
    // page in between; with until_key, returns as soon as a key byte or a
    // mouse event waits.
    void wait_until(Clock::time_point deadline, bool until_key, bool precise);
    void sleep_in_page(Clock::time_point now, Clock::time_point wake, bool wake_on_event,
                       bool precise);

    MouseQueue mouse_;
    KeyBuffer keyboard_{mouse_};
    // The places of the keys seen so far; a key's id is its index plus one.
    std::vector<std::string> key_places_;
    bool shift_held_ = false;

    SpeakerStamps stamps_;
    uint16_t speaker_hz_ = 0;

    TickHandler tick_handler_ = nullptr;
    Clock::time_point tick_start_;
    int64_t ticks_done_ = 0;
    bool in_tick_ = false;

    TextRenderer renderer_;
    FramePacing pacing_;
    Clock::time_point last_yield_;
    uint64_t presented_generation_ = 0;
    uint8_t presented_border_ = 0;
    bool page_dirty_ = true;
};

}  // namespace yeb::platform
