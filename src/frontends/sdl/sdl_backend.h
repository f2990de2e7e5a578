// The window frontend: the text screen in a resizable SDL window with the
// 8 x 14 code-page-437 font, the keyboard through SDL's events, the speaker
// through SDL audio, and the periodic tick and the clock of RealtimeBackend.
//
// The window is drawn and its events are read on the main thread, whenever
// the engine polls the keyboard or waits; a frame is presented only when the
// screen changed or the blink phase flipped, at most 60 times a second. The
// waits sleep in SDL's event wait, so an idle program costs next to nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontends/mouse_queue.h"
#include "frontends/pc/frame_pacing.h"
#include "frontends/pc/key_buffer.h"
#include "frontends/realtime.h"
#include "frontends/screenshots.h"

struct SDL_Window;
union SDL_Event;

namespace yeb::platform {

class Presenter;
class SdlSpeaker;
class TextRenderer;

// How frames reach the window. automatic: through the graphics card when
// there is one, else by updating the changed parts of the window's surface.
enum class Presentation { automatic, renderer, surface };

struct SdlSettings {
    int volume = 100;  // 0..100
    bool mute = false;
    bool fullscreen = false;
    std::string window_title = "YEB";
    Presentation presentation = Presentation::automatic;
    // Called on the main thread when the user closes the window (or the
    // process is asked to end). Empty: shut the backend down and exit(0).
    std::function<void()> on_close_requested;
};

class SdlBackend final : public RealtimeBackend {
  public:
    // Opens the window (and the sound, unless muted). nullptr, with the
    // reason, when there is no display or SDL fails to start.
    static std::unique_ptr<SdlBackend> create(const SdlSettings& settings,
                                              std::string* failure_reason);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // --- Backend -------------------------------------------------------------
    bool key_waiting() override;
    uint8_t next_key_byte() override;
    bool shift_held() override { return shift_held_; }
    bool next_mouse_event(MouseEvent& event) override;
    void speaker_on(uint16_t frequency_hz) override;
    void speaker_off() override;
    void delay_ms(int milliseconds) override;
    void sleep_ms(int milliseconds) override;
    void wait_for_key_or(int milliseconds) override;
    void shutting_down() override;

    // Replaces the close handler (see SdlSettings::on_close_requested).
    std::function<void()> on_close_requested;

    // Closes the sound and the window and stops the periodic tick. The
    // backend takes no more calls afterwards. Safe to call twice.
    void shut_down();

    // --- For tests and tools ---------------------------------------------------
    // Renders the screen and presents it now, whatever the frame pacing.
    void present_now();
    // The picture last presented: 640 x 350 ARGB8888 pixels.
    const uint32_t* picture() const;
    // Brings the window up to date and reads back what it shows (ARGB8888).
    bool read_window(std::vector<uint32_t>& pixels, int& width, int& height);
    bool sound_open() const;
    // What draws the frames ("window surface", or the SDL renderer's name).
    const char* presentation_name() const;
    bool is_fullscreen() const { return fullscreen_; }
    // Frames presented so far.
    int frames_presented() const { return frames_presented_; }
    void resize_window(int width, int height);
    // Handles every event SDL has waiting, as the polls and waits do.
    void pump_events();

  private:
    using Clock = std::chrono::steady_clock;

    SdlBackend();
    bool open(const SdlSettings& settings, std::string& failure_reason);
    bool create_window(const SdlSettings& settings, std::string& failure_reason);
    bool choose_presenter(const SdlSettings& settings, std::string& failure_reason);
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    void handle_event(const SDL_Event& event);
    void handle_mouse_event(const SDL_Event& event);
    void toggle_fullscreen();
    void request_close();
    // F12 or Print Screen: the screen at the size the window shows it.
    void take_screenshot();
    // Whether the window shows something other than the screen would now,
    // the blink aside.
    bool picture_changed(Clock::time_point now) const;
    void present_if_due(Clock::time_point now);
    void present(Clock::time_point now);
    // When the window next needs a frame (time_point::max(): not by itself).
    Clock::time_point next_frame_moment(Clock::time_point now) const;
    // Pumps events and presents until the deadline, sleeping in between;
    // with until_key, returns as soon as a key byte is waiting.
    void wait_until(Clock::time_point deadline, bool until_key);

    std::thread::id main_thread_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<TextRenderer> text_renderer_;
    std::unique_ptr<SdlSpeaker> speaker_;
    bool video_started_ = false;
    bool fullscreen_ = false;

    MouseQueue mouse_;
    KeyBuffer keyboard_{mouse_};
    // The left button is down, and the cell it was last pressed or dragged on.
    bool left_button_down_ = false;
    int16_t mouse_column_ = 0;
    int16_t mouse_row_ = 0;
    bool shift_held_ = false;
    // The shift state of the last key-down, for the characters it types.
    bool key_down_shift_ = false;
    bool drop_text_ = false;
    // The key-down that the next SDL_TEXTINPUT types for, when it repeated.
    KeyBuffer::KeyId text_repeat_of_ = KeyBuffer::no_key;

    FramePacing pacing_;
    Clock::time_point last_pump_;
    uint64_t presented_generation_ = 0;
    uint8_t presented_border_ = 0;
    bool window_dirty_ = true;
    int frames_presented_ = 0;
    ScreenshotNotice notice_;
    bool presented_notice_ = false;
};

// The factory the program calls; nullptr (and the reason, if asked for)
// when the window cannot be had.
std::unique_ptr<Backend> create_sdl_backend(const SdlSettings& settings,
                                            std::string* failure_reason = nullptr);

}  // namespace yeb::platform
