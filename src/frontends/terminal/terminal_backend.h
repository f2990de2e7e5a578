// The terminal backend: the game in an 80 x 25 region of a text terminal (a
// local one or over SSH), glyphs as Unicode, colours in the best depth the
// terminal offers, keys from its escape sequences.
//
// The screen is presented from the program's polls and waits, at most
// max_frames_per_second times a second and only when the grid changed or the
// blink phase turned. A terminal smaller than 80 x 25 shows a request for a
// larger one, and the program waits inside the backend until it is resized
// or the user ends it there (q, Escape or Ctrl-C).
//
// A terminal reports no key releases, and its auto-repeat sends the same
// sequence again and again: a key the same as the one queued last is taken
// for a repeat and dropped while that one is still unread, so a held key
// never runs ahead of the program.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontends/mouse_queue.h"
#include "frontends/realtime.h"
#include "frontends/screenshots.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/key_parser.h"
#include "frontends/terminal/renderer.h"

namespace yeb::platform {

class TerminalBackend final : public RealtimeBackend {
public:
    static constexpr int max_frames_per_second = 60;
    // Blinking cells show for 8/15 s and hide for as long (1.875 times a
    // second), as the colour adapter's blink does.
    static constexpr std::chrono::microseconds blink_half_period{266'667};

    // The session must be open (terminal_session::begin) on these descriptors.
    TerminalBackend(int input_fd, int output_fd, ColourDepth depth);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    bool key_waiting() override;
    uint8_t next_key_byte() override;
    bool shift_held() override { return shift_held_; }
    bool next_mouse_event(MouseEvent& event) override { return mouse_.take(event); }
    // A terminal has no speaker; the state is kept for whoever asks.
    void speaker_on(uint16_t frequency_hz) override { speaker_hz_ = frequency_hz; }
    void speaker_off() override { speaker_hz_ = 0; }
    uint16_t speaker_frequency() const { return speaker_hz_; }
    void delay_ms(int milliseconds) override;
    void sleep_ms(int milliseconds) override;
    void wait_for_key_or(int milliseconds) override;

    // Called on the main thread when the user ends the program at the request
    // for a larger terminal. Empty: shut the backend down and exit(0).
    std::function<void()> on_quit_requested;

    // Stops the periodic tick and gives the terminal back. The backend takes
    // no more calls afterwards. Safe to call twice.
    void shut_down();

private:
    using Clock = std::chrono::steady_clock;

    struct KeyByte {
        uint8_t value;
        bool shift;
    };

    // Takes what the terminal has sent, follows a resize, settles a lone
    // Escape and presents the screen when it is due. Does not block, except
    // while the terminal is too small.
    void service();
    // Sleeps, presenting on the way, until the deadline or (stop_on_key) until
    // a key is waiting.
    void wait_until(Clock::time_point deadline, bool stop_on_key);
    // One sleep in ppoll() on the terminal and the wake-up descriptor.
    void sleep_in_poll(Clock::duration timeout);
    void read_terminal();
    void hang_up();
    void queue_keys();
    void queue_mouse(const MouseEvent& report);
    void follow_size_change();
    void wait_while_too_small();
    void request_quit();
    bool present_needed(Clock::time_point now) const;
    void present_if_due(Clock::time_point now);
    Clock::time_point next_event(Clock::time_point now) const;
    bool blink_visible(Clock::time_point now) const;
    void write_out(const std::string& bytes);
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    int input_fd_;
    int output_fd_;
    std::thread::id main_thread_;
    Clock::time_point started_at_;

    KeySequenceParser parser_;
    std::vector<TerminalKey> parsed_keys_;
    std::vector<TerminalMouse> parsed_mouse_;
    std::deque<KeyByte> keyboard_;
    MouseQueue mouse_;
    TerminalKey last_queued_;  // meaningful while keyboard_ is not empty
    bool shift_held_ = false;
    bool input_closed_ = false;
    Clock::time_point last_input_at_;

    ScreenRenderer renderer_;
    int columns_ = screen_width;
    int rows_ = screen_height;
    bool size_check_due_ = true;
    bool frame_wanted_ = true;  // the terminal's picture is stale whatever the grid says
    uint64_t presented_generation_ = 0;
    bool presented_blink_visible_ = true;
    Clock::time_point last_present_at_;
    bool output_failed_ = false;
    std::string frame_;

    std::atomic<uint16_t> speaker_hz_{0};
    // F12 takes a screenshot; its notice is shown over the picture.
    ScreenshotNotice notice_;
    bool presented_notice_ = false;
};

// Opens the terminal on standard input and output and returns its backend,
// or nullptr with the reason when they are not a usable terminal.
std::unique_ptr<TerminalBackend> create_terminal_backend(std::string& failure_reason);

}  // namespace yeb::platform
