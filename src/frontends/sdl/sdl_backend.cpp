/*
 * Puts a text screen into an SDL window and feeds the program its keys, mouse events, sound and
 * delays. SDL events pass through pump_events and handle_event into the key and mouse queues,
 * which the program empties by polling or waiting. Those same polls and waits redraw the window
 * when a frame is due, so a program that does neither leaves it frozen. Redrawing is decided by
 * comparing the global screen with the presented_ fields, while window_dirty_ forces a frame even
 * if no cell changed. open must succeed before other calls, and shut_down undoes it, also after a
 * failure halfway.
 */
#include "frontends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"
#include "frontends/sdl/key_translation.h"
#include "frontends/sdl/mouse_cells.h"
#include "frontends/sdl/presenters.h"
#include "frontends/sdl/sdl_speaker.h"
#include "frontends/pc/text_renderer.h"
#include "frontends/sdl/window_geometry.h"
#include "picture/raster.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace yeb::platform {

namespace {

// The libraries SDL brings in while it opens the window (the session bus
// connection, the OpenGL driver) keep some allocations for the life of the
// process; the leak checker of sanitizer builds is told to look away.
class ForeignAllocations {
  public:
#if defined(__SANITIZE_ADDRESS__)
    ForeignAllocations() {
        __lsan_disable();
    }
    ~ForeignAllocations() {
        __lsan_enable();
    }
#else
    // Needed because the deleted copy constructor below keeps the compiler from supplying a
    // default one.
    ForeignAllocations() {}
#endif
    // A copy would call the enabling function a second time for one disabling call, and the leak
    // checker needs the two in pairs.
    ForeignAllocations(const ForeignAllocations&) = delete;
    ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};

// A poll pumps SDL's events at most this often; a loop that polls without
// pause would otherwise spend its time asking the display server.
constexpr auto pump_interval = std::chrono::milliseconds(1);
// Waits at least this long may end a little late, in exchange for one wake-up.
constexpr auto long_wait = std::chrono::milliseconds(10);

// A variable that is set but empty counts as not set.
bool environment_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Without a display server SDL may fall back to drawing on the Linux console
// itself, which would take the terminal away from the user: report no display
// instead, unless a video driver was asked for explicitly.
bool display_available(std::string& failure_reason) {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
    // Any one of the three is enough to go on; an explicit SDL_VIDEODRIVER lets SDL start with no
    // display server at all.
    if (!environment_set("SDL_VIDEODRIVER") && !environment_set("DISPLAY") &&
        !environment_set("WAYLAND_DISPLAY")) {
        failure_reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
#else
    (void)failure_reason;
#endif
    return true;
}

}  // namespace

// Whichever thread constructs the backend becomes the one allowed to touch the window;
// on_main_thread compares against this id.
SdlBackend::SdlBackend() : main_thread_(std::this_thread::get_id()) {}

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlSettings& settings,
                                               std::string* failure_reason) {
    // If open fails halfway, this pointer destroys the backend on return, and the destructor's
    // shut_down releases whatever had already been opened.
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    std::string reason;
    if (!backend->open(settings, reason)) {
        if (failure_reason != nullptr) *failure_reason = reason;
        return nullptr;
    }
    return backend;
}

std::unique_ptr<Backend> create_sdl_backend(const SdlSettings& settings,
                                            std::string* failure_reason) {
    return SdlBackend::create(settings, failure_reason);
}

SdlBackend::~SdlBackend() {
    shut_down();
}

bool SdlBackend::open(const SdlSettings& settings, std::string& failure_reason) {
    // Has to come before SDL's video starts, since that start is what could take over the console.
    if (!display_available(failure_reason)) return false;
    // Lives until open returns, so it covers the window, the presenter and the sound device alike.
    const ForeignAllocations foreign;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A fullscreen window stays up when the user switches to another one.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure_reason = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that shut_down stops the video again even if one of the next steps fails.
    video_started_ = true;
    if (!create_window(settings, failure_reason)) return false;
    if (!choose_presenter(settings, failure_reason)) return false;
    // create_window leaves the window hidden; by now it is the final one.
    SDL_ShowWindow(window_);
    // Must exist before the first present, and before any poll or wait, because the frame timing
    // asks it for blinking cells without a null check.
    text_renderer_ = std::make_unique<TextRenderer>();
    // Typed characters arrive as SDL_TEXTINPUT events, separate from the key-downs.
    SDL_StartTextInput();

    on_close_requested = settings.on_close_requested;
    // Sound is optional: when muted, at volume 0 or after a failed open, speaker_ stays null and
    // the speaker calls do nothing.
    if (!settings.mute && settings.volume > 0) {
        speaker_ = std::make_unique<SdlSpeaker>();
        std::string why;
        if (!speaker_->open(settings.volume, why)) {
            std::fprintf(stderr, "yeb: playing without sound: %s\n", why.c_str());
            speaker_.reset();
        }
    }

    const Clock::time_point now = Clock::now();
    pacing_.start(now);
    last_pump_ = now;
    // window_dirty_ is still true from create_window, so this first frame reaches the window
    // whatever the screen holds.
    present(now);
    return true;
}

bool SdlBackend::create_window(const SdlSettings& settings, std::string& failure_reason) {
    // choose_presenter may call this a second time to replace the window. A presenter built on the
    // old window must be gone by then.
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Rect desktop{0, 0, 1280, 1024};
    // Falls back to 1280 x 1024 when SDL cannot tell the usable area or reports an empty one; SDL
    // may have altered the rectangle, so it is set again.
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
        desktop = SDL_Rect{0, 0, 1280, 1024};
    }
    const WindowSize size = initial_window_size(desktop.w, desktop.h);
    // Hidden until the way of presenting is settled, which may need a new window.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.window_title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (window_ == nullptr) {
        failure_reason = std::string("SDL could not open a window: ") + SDL_GetError();
        return false;
    }
    // With a picture 640 wide this is 320 x 240, a 4:3 shape.
    SDL_SetWindowMinimumSize(window_, picture_width / 2, picture_width * 3 / 8);
    fullscreen_ = settings.fullscreen;
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    window_dirty_ = true;
    return true;
}

// Tries the ways of drawing in order of preference. automatic takes a renderer only if it does not
// draw on the processor, then the window surface, then SDL's software renderer. surface skips the
// first step; renderer accepts whatever renderer SDL gives and goes straight to the software one
// if that fails.
bool SdlBackend::choose_presenter(const SdlSettings& settings, std::string& failure_reason) {
    if (settings.presentation != Presentation::surface) {
        std::unique_ptr<RendererPresenter> renderer =
            RendererPresenter::create(window_, 0, failure_reason);
        if (renderer &&
            (settings.presentation == Presentation::renderer || !renderer->draws_on_processor())) {
            presenter_ = std::move(renderer);
            return true;
        }
        if (renderer) {
            // The renderer turned the window into an OpenGL one: start afresh.
            renderer.reset();
            if (!create_window(settings, failure_reason)) return false;
        }
    }
    if (settings.presentation != Presentation::renderer) {
        // Write into the window's own pixels, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        std::string why;
        presenter_ = SurfacePresenter::create(window_, why);
        if (presenter_) return true;
        failure_reason = why;
    }
    // The last resort for all three settings; failure_reason matters only if this fails too.
    presenter_ = RendererPresenter::create(window_, SDL_RENDERER_SOFTWARE, failure_reason);
    return presenter_ != nullptr;
}

const char* SdlBackend::presentation_name() const {
    return presenter_ ? presenter_->name() : "none";
}

// Releases things in order of dependence: the tick first, since its thread may change the speaker,
// then the presenter before the window it draws into, and SDL last. Pointers are cleared and
// video_started_ reset, so a second call finds nothing to do. text_renderer_ is kept, which leaves
// picture() usable.
void SdlBackend::shut_down() {
    stop_periodic_tick();
    speaker_.reset();
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        video_started_ = false;
    }
}

// --- Keyboard ---------------------------------------------------------------------

// Presses and the wheel count only on the picture; a drag goes on past its
// edge at the nearest cell, and only a move onto another cell is a drag.
void SdlBackend::handle_mouse_event(const SDL_Event& event) {
    int width = 0;
    int height = 0;
    // Mouse events use window coordinates, which on a high-DPI display differ from pixels, so the
    // size must be asked for in the same units.
    SDL_GetWindowSize(window_, &width, &height);
    const auto pointed = [&](int x, int y) { return cell_at_point(width, height, x, y); };
    const auto push = [this](MouseAction action, const PointedCell& cell) {
        mouse_.push(MouseEvent{action, cell.column, cell.row, 0});
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const PointedCell cell = pointed(event.button.x, event.button.y);
            // A press beside the picture leaves left_button_down_ false, so the motion and release
            // that follow it are ignored too.
            if (!cell.inside) break;
            if (event.button.button == SDL_BUTTON_LEFT) {
                left_button_down_ = true;
                mouse_column_ = cell.column;
                mouse_row_ = cell.row;
                push(MouseAction::press, cell);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                // The right button keeps no state: it yields neither drags nor a release.
                push(MouseAction::right_press, cell);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (!left_button_down_) break;
            const PointedCell cell = pointed(event.motion.x, event.motion.y);
            // Motion within one cell is dropped, so the queue gets one drag per cell change rather
            // than one per pixel step.
            if (cell.column == mouse_column_ && cell.row == mouse_row_) break;
            mouse_column_ = cell.column;
            mouse_row_ = cell.row;
            push(MouseAction::drag, cell);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            // Only a release that ends an accepted press is passed on. It counts even outside the
            // picture, so the program is not left with a button that seems held.
            if (event.button.button != SDL_BUTTON_LEFT || !left_button_down_) break;
            left_button_down_ = false;
            push(MouseAction::release, pointed(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            // With reversed scrolling SDL delivers the opposite sign; this restores the physical
            // direction.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            // SDL counts a turn away from the user as more than 0.
            MouseEvent turn;
            turn.action = MouseAction::wheel;
            // Steps towards the user are positive here: two notches away arrive as y = 2 and are
            // queued as -2.
            turn.wheel_steps = static_cast<int16_t>(-notches);
            mouse_.push(turn);
            break;
        }
        default:
            break;
    }
}

bool SdlBackend::next_mouse_event(MouseEvent& event) {
    return mouse_.take(event);
}

// A key-down and the text it types come as two events. The key-down leaves drop_text_,
// key_down_shift_ and text_repeat_of_ behind for the SDL_TEXTINPUT that follows, so those three
// must be settled on every path that can be followed by text.
void SdlBackend::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            request_close();
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if (key.sym == SDLK_F12 || key.sym == SDLK_PRINTSCREEN) {
                // Taken by the window, never seen by the program.
                drop_text_ = true;
                // Holding the key down takes one screenshot, not one per repeat.
                if (event.key.repeat == 0) take_screenshot();
                break;
            }
            const bool repeat = event.key.repeat != 0;
            // When the buffer declines a repeat, its text must be dropped as well, or the
            // character would still get in through SDL_TEXTINPUT.
            if (repeat && !keyboard_.takes_repeat()) {
                drop_text_ = true;
                break;
            }
            key_down_shift_ = (key.mod & KMOD_SHIFT) != 0;
            const KeyTranslation translation = translate_key_down(key.sym, key.scancode, key.mod);
            drop_text_ = translation.drop_following_text;
            // A first press is marked no_key; only bytes from a repeat carry the scancode of the
            // key that made them.
            text_repeat_of_ = repeat ? key.scancode : KeyBuffer::no_key;
            if (translation.toggle_fullscreen) {
                // Repeats are swallowed, otherwise holding the keys would flip the window back and
                // forth.
                if (!repeat) toggle_fullscreen();
                break;
            }
            for (int i = 0; i < translation.count; ++i) {
                keyboard_.push(translation.bytes[i], key_down_shift_, text_repeat_of_);
            }
            break;
        }
        case SDL_KEYUP:
            keyboard_.release(event.key.keysym.scancode);
            break;
        case SDL_TEXTINPUT:
            if (drop_text_) break;
            // One text event may give several bytes, or none; they share the shift state and
            // repeat mark of the last key-down.
            for (char byte : text_to_cp437(event.text.text)) {
                keyboard_.push(static_cast<uint8_t>(byte), key_down_shift_, text_repeat_of_);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            handle_mouse_event(event);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The window may have lost its contents or changed size, so the next frame has
                    // to be drawn even though no cell changed.
                    window_dirty_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: {
            std::string reason;
            if (!presenter_->recreate(reason)) std::fprintf(stderr, "yeb: %s\n", reason.c_str());
            window_dirty_ = true;
            break;
        }
        default:
            break;
    }
}

void SdlBackend::pump_events() {
    if (window_ == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle_event(event);
    // Taken after the events are handled, so the pause that key_waiting keeps is counted from the
    // end of the work.
    last_pump_ = Clock::now();
}

bool SdlBackend::key_waiting() {
    // On another thread, or once the window is gone, SDL is left alone and only the bytes already
    // buffered count.
    if (!on_main_thread() || window_ == nullptr) return !keyboard_.empty();
    const Clock::time_point now = Clock::now();
    // Events are fetched only when both queues are empty, so a program working through a backlog
    // does not pay for SDL calls.
    if (keyboard_.empty() && mouse_.empty() && now - last_pump_ >= pump_interval) pump_events();
    present_if_due(now);
    // A mouse event that came before the next key hides that key, which keeps input in the order
    // it happened.
    return !keyboard_.empty() && !mouse_.ahead_of_keys();
}

uint8_t SdlBackend::next_key_byte() {
    // wait_until also returns for a mouse event, so the wait is repeated until there is a byte.
    while (keyboard_.empty() && window_ != nullptr && on_main_thread()) {
        wait_until(Clock::time_point::max(), true);
    }
    // Reached when the window was closed during the wait, or on another thread with nothing
    // buffered; 0 then stands for no key.
    if (keyboard_.empty()) return 0;
    const KeyBuffer::KeyByte key = keyboard_.take();
    // The shift state is that of the key taken last: a shifted arrow reads
    // as shifted when its byte is delivered, however long it waited.
    shift_held_ = key.shift;
    return key.value;
}

void SdlBackend::toggle_fullscreen() {
    const Uint32 flags = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // If SDL refuses, fullscreen_ and the cursor keep matching the window as it is.
    if (SDL_SetWindowFullscreen(window_, flags) != 0) return;
    fullscreen_ = !fullscreen_;
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    window_dirty_ = true;
}

// Renders the cells afresh and scales them to the size the window shows by picking the nearest
// source pixel, then hands the result to notice_, which also supplies the message drawn over the
// screen.
void SdlBackend::take_screenshot() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const PixelRect shown = fit_picture(width, height);
    const Clock::time_point now = Clock::now();
    const std::vector<uint32_t> picture = render_picture(screen.cells, pacing_.blink_visible(now));
    // The lower bound of 1 keeps the buffer from being empty when the picture has no width or
    // height; the loops then copy nothing and cannot divide by zero.
    std::vector<uint32_t> scaled(static_cast<size_t>(std::max(shown.width, 1)) *
                                 std::max(shown.height, 1));
    for (int y = 0; y < shown.height; ++y) {
        // The parentheses round down to a whole source row before it is turned into an offset.
        // Shown 960 high, row 100 comes from 100 * 350 / 960 = 36.
        const uint32_t* source = picture.data() + (y * picture_height / shown.height) * picture_width;
        for (int x = 0; x < shown.width; ++x) {
            // Shown 1280 wide, column 5 comes from 5 * 640 / 1280 = 2, so each source column fills
            // two.
            scaled[static_cast<size_t>(y) * shown.width + x] = source[x * picture_width / shown.width];
        }
    }
    notice_.take(screen, ShownPicture{scaled.data(), shown.width, shown.height}, now);
    window_dirty_ = true;
}

void SdlBackend::request_close() {
    // With a handler set, closing is entirely its decision; the backend stays open unless the
    // handler shuts it down.
    if (on_close_requested) {
        on_close_requested();
        return;
    }
    // std::exit does not destroy local objects, so a backend held by one would otherwise never
    // close its window and sound.
    shut_down();
    std::exit(0);
}

// --- Speaker --------------------------------------------------------------------

void SdlBackend::speaker_on(uint16_t frequency_hz) {
    // The timer chip cannot be programmed this low; the speaker stays as it is.
    if (frequency_hz <= 18) return;
    if (speaker_) speaker_->change(frequency_hz);
}

void SdlBackend::speaker_off() {
    // Frequency 0 means silence; asking for it again while already silent queues nothing.
    if (speaker_) speaker_->change(0);
}

bool SdlBackend::sound_open() const {
    return speaker_ != nullptr && speaker_->is_open();
}

// --- Time -----------------------------------------------------------------------

void SdlBackend::delay_ms(int milliseconds) {
    // Fixed before any work is done, so time spent on events and drawing counts towards the delay.
    // With 0 milliseconds the main thread still handles events once and draws a due frame.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (!on_main_thread() || window_ == nullptr) {
        sleep_until(deadline);
        return;
    }
    wait_until(deadline, false);
}

void SdlBackend::sleep_ms(int milliseconds) {
    delay_ms(milliseconds);
}

void SdlBackend::wait_for_key_or(int milliseconds) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (!on_main_thread() || window_ == nullptr) {
        sleep_until(deadline);
        return;
    }
    wait_until(deadline, true);
}

// Each round handles events, draws if a frame is due, then sleeps until the deadline or the next
// frame, whichever is earlier. Events are looked at before the deadline, so even one already past
// gets a full round. With until_key a mouse event ends the wait just as a key does.
void SdlBackend::wait_until(Clock::time_point deadline, bool until_key) {
    for (;;) {
        pump_events();
        if (window_ == nullptr) return;  // closed by the close handler
        if (until_key && (!keyboard_.empty() || !mouse_.empty())) return;
        const Clock::time_point now = Clock::now();
        present_if_due(now);
        if (now >= deadline) return;
        const Clock::time_point wake = std::min(deadline, next_frame_moment(now));
        const auto remaining = wake - now;
        if (remaining >= long_wait) {
            // A long wait (for the next tick, say) in SDL's wait alone, which
            // returns early for any event and counts whole milliseconds: it
            // ends up to a millisecond late rather than waking twice.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining);
            // The null event leaves what arrived in SDL's queue for pump_events. 16.4 ms left
            // become a wait of 17. The cap of 1000 is applied before the cast, since a wait
            // without a deadline would not fit an int; longer waits simply go round again.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(ms.count(), 1000)));
        } else if (remaining >= std::chrono::milliseconds(1)) {
            // Whole milliseconds in SDL's wait; the last fraction in a
            // precise sleep.
            const auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(remaining);
            // With 3.7 ms left this waits 3, and the next round sleeps the remaining 0.7
            // precisely.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(whole_ms.count()));
        } else if (remaining > Clock::duration::zero()) {
            sleep_until(wake);
        }
    }
}

// --- Presenting -------------------------------------------------------------------

bool SdlBackend::picture_changed(Clock::time_point now) const {
    // The generation is compared for inequality only. The notice counts both when it appears and
    // when it runs out, so its end also brings a redraw.
    return window_dirty_ || screen.generation != presented_generation_ ||
           notice_.showing(now) != presented_notice_;
}

SdlBackend::Clock::time_point SdlBackend::next_frame_moment(Clock::time_point now) const {
    // The end of the notice is passed along so that a sleeping wait wakes up in time to remove it.
    return pacing_.next_frame_moment(picture_changed(now), text_renderer_->has_blinking_cells(),
                                     now, notice_.ends());
}

void SdlBackend::present_if_due(Clock::time_point now) {
    // Without a presenter, as after shut_down, there is nothing to draw on.
    if (presenter_ == nullptr ||
        !pacing_.frame_due(picture_changed(now), text_renderer_->has_blinking_cells(), now)) {
        return;
    }
    present(now);
}

void SdlBackend::present_now() {
    if (presenter_ == nullptr) return;
    // Marks the window as stale so that present does not return early over an unchanged picture.
    window_dirty_ = true;
    present(Clock::now());
}

// Renders the screen, with the notice over it if one is showing, and passes it to the presenter
// only if something visible differs. It does not ask the pacing whether a frame is due;
// present_if_due does that.
void SdlBackend::present(Clock::time_point now) {
    const bool blink = pacing_.blink_visible(now);
    presented_notice_ = notice_.showing(now);
    const bool cells_changed =
        text_renderer_->render(presented_notice_ ? notice_.compose(screen) : screen, blink);
    const bool border_changed = screen.border_colour != presented_border_;
    // Recorded even when no frame follows: a new generation with identical cells would otherwise
    // count as a change at every poll.
    presented_generation_ = screen.generation;
    pacing_.drawn(blink);
    presented_border_ = screen.border_colour;
    // Returning here leaves frames_presented_ and the time of the last presented frame as they
    // were.
    if (!cells_changed && !border_changed && !window_dirty_) return;
    presenter_->present(*text_renderer_, screen.border_colour, window_dirty_ || border_changed);
    ++frames_presented_;
    pacing_.presented(now);
    window_dirty_ = false;
}

const uint32_t* SdlBackend::picture() const {
    return text_renderer_->pixels();
}

bool SdlBackend::read_window(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (presenter_ == nullptr) return false;
    // Draws pending changes first, so the pixels read back match the current screen.
    present(Clock::now());
    return presenter_->read_window(*text_renderer_, screen.border_colour, pixels, width, height);
}

void SdlBackend::resize_window(int width, int height) {
    if (window_ == nullptr) return;
    SDL_SetWindowSize(window_, width, height);
    window_dirty_ = true;
    // Lets the size change that SDL reports be handled before the caller goes on.
    pump_events();
}

void SdlBackend::shutting_down() {
    // Leaves the final screen visible; from another thread the window must not be touched, so
    // nothing is drawn.
    if (on_main_thread()) present_now();
}

}  // namespace yeb::platform
