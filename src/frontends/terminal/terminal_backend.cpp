/*
 * Runs a text-mode program in a terminal, turning input bytes into queued key bytes and mouse
 * events, and the screen grid into escape sequences. The work centres on service(), which the main
 * thread reaches through key_waiting() and the waiting calls: it follows size changes, reads
 * input, settles an unfinished sequence and draws a frame if one is due. Between passes
 * wait_until() sleeps in ppoll until the deadline, the next timed event, input or the wake
 * descriptor. create_terminal_backend() begins the terminal session, and shut_down() ends it.
 */
#include "frontends/terminal/terminal_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/screen.h"
#include "frontends/terminal/terminal_session.h"

namespace yeb::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto frame_interval =
    std::chrono::microseconds(1'000'000 / TerminalBackend::max_frames_per_second);
constexpr auto escape_timeout = std::chrono::milliseconds(escape_timeout_ms);
// Even with nothing to wake for, a wait looks at the terminal once a second.
constexpr auto longest_sleep = std::chrono::seconds(1);
// Key bytes typed ahead beyond this are dropped, as a full keyboard buffer
// drops them; a large paste cannot make the queue grow without end.
constexpr size_t keyboard_capacity = 256;

// Writes columns and rows only on success, so a caller keeps its last known size when the query
// fails or reports a zero dimension.
bool read_terminal_size(int fd, int& columns, int& rows) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

std::string size_request(int columns, int rows) {
    return "Please make the terminal at least 80 x 25 (now " + std::to_string(columns) + " x " +
           std::to_string(rows) + "); q quits";
}

}  // namespace

// Must run on the thread that will read keys and draw, since its id becomes main_thread_. Setting
// last_present_at_ one interval back lets the first frame be drawn at once.
TerminalBackend::TerminalBackend(int input_fd, int output_fd, ColourDepth depth)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      main_thread_(std::this_thread::get_id()),
      started_at_(Clock::now()),
      renderer_(depth) {
    last_input_at_ = started_at_;
    last_present_at_ = started_at_ - frame_interval;
}

TerminalBackend::~TerminalBackend() { shut_down(); }

void TerminalBackend::shut_down() {
    // The tick thread may still call into this object: stop it first.
    stop_periodic_tick();
    terminal_session::end();
}

// Comes back to its caller when a callback is set and returns; otherwise the process ends here.
// std::exit does not unwind the stack, so the terminal is given back explicitly beforehand.
void TerminalBackend::request_quit() {
    if (on_quit_requested) {
        on_quit_requested();
        return;
    }
    shut_down();
    std::exit(0);
}

// Off the main thread the answer is no, because no lock guards the queues. A key standing behind a
// mouse event is not announced either, so that the two are taken in the order they came.
bool TerminalBackend::key_waiting() {
    if (!on_main_thread()) return false;
    service();
    return !keyboard_.empty() && !mouse_.ahead_of_keys();
}

// An extended key takes two calls: cursor up gives 0 and then 48h, both with the same shift state.
// Each byte taken is also reported to mouse_, which keeps its place among the keys by counting
// them.
uint8_t TerminalBackend::next_key_byte() {
    while (keyboard_.empty()) wait_until(Clock::time_point::max(), true);
    const KeyByte key = keyboard_.front();
    keyboard_.pop_front();
    mouse_.key_byte_taken();
    // The shift state is that of the key taken last: a terminal reports
    // modifiers only with the keys they modify.
    shift_held_ = key.shift;
    return key.value;
}

// A negative time counts as 0, and even then the main thread makes one pass through service(), so
// a program that only calls delays still gets its input read and its screen drawn.
void TerminalBackend::delay_ms(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    // The tick thread (a drum's steps) only sleeps; the screen belongs to the
    // main thread.
    if (!on_main_thread()) {
        sleep_until(deadline);
        return;
    }
    wait_until(deadline, false);
}

void TerminalBackend::sleep_ms(int milliseconds) { delay_ms(milliseconds); }

// Unlike delay_ms, this also ends early on a mouse event. The input is left in its queue for the
// caller to take.
void TerminalBackend::wait_for_key_or(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    if (!on_main_thread()) {
        sleep_until(deadline);
        return;
    }
    wait_until(deadline, true);
}

void TerminalBackend::service() {
    // The size comes first, because queue_mouse and present_if_due both work out the centring from
    // columns_ and rows_.
    if (terminal_session::take_size_change() || size_check_due_) follow_size_change();
    read_terminal();
    const auto now = Clock::now();
    // Tested after reading, so that the rest of a sequence that has already arrived completes it,
    // instead of its Escape being taken for the key.
    if (parser_.waiting() && now - last_input_at_ >= escape_timeout) {
        parser_.timeout_elapsed(parsed_keys_);
        queue_keys();
    }
    present_if_due(now);
}

void TerminalBackend::wait_until(Clock::time_point deadline, bool stop_on_key) {
    for (;;) {
        // Service runs before either test, so input that is already there ends the wait without
        // sleeping, and a deadline in the past still gets one pass.
        service();
        if (stop_on_key && (!keyboard_.empty() || !mouse_.empty())) return;
        const auto now = Clock::now();
        if (now >= deadline) return;
        sleep_in_poll(std::min(deadline, next_event(now)) - now);
    }
}

void TerminalBackend::sleep_in_poll(Clock::duration timeout) {
    // A moment already past gives a negative timeout, which becomes 0; a deadline of
    // time_point::max() is cut to one second, and the loop in wait_until simply sleeps again.
    timeout = std::clamp<Clock::duration>(timeout, Clock::duration::zero(), longest_sleep);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    wait.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    // poll skips a negative descriptor, so closed input no longer wakes the wait. The results are
    // not looked at: the next service() finds out for itself what happened.
    pollfd descriptors[2] = {{input_closed_ ? -1 : input_fd_, POLLIN, 0},
                             {terminal_session::wake_fd(), POLLIN, 0}};
    ppoll(descriptors, 2, &wait, nullptr);
}

void TerminalBackend::read_terminal() {
    if (input_closed_) return;
    for (;;) {
        pollfd descriptor{input_fd_, POLLIN, 0};
        // A zero timeout only asks whether bytes are there, so the read below does not hold up the
        // program.
        if (poll(&descriptor, 1, 0) <= 0) return;
        // POLLIN is looked at before the hang-up flags, so bytes still held by a terminal that has
        // gone are read first.
        if ((descriptor.revents & POLLIN) == 0) {
            if ((descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hang_up();
            return;
        }
        char buffer[4096];
        const ssize_t count = read(input_fd_, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (count <= 0) {
            hang_up();
            return;
        }
        last_input_at_ = Clock::now();
        parser_.feed(std::string_view(buffer, static_cast<size_t>(count)), parsed_keys_,
                     &parsed_mouse_);
        queue_keys();
        // A short read means the input was drained; a full buffer may have left more, so it goes
        // round again.
        if (static_cast<size_t>(count) < sizeof buffer) return;
    }
}

void TerminalBackend::hang_up() {
    // The terminal has gone away: end as its hang-up signal would. Where that
    // signal is ignored, the program carries on without keys.
    input_closed_ = true;
    // If raise returns, input_closed_ is already set and the polls leave the descriptor out; a
    // hung-up one would otherwise make them return at once, over and over.
    raise(SIGHUP);
}

void TerminalBackend::queue_keys() {
    // Mouse reports go in among the keys in the order they came.
    size_t next_report = 0;
    const auto queue_reports_before = [this, &next_report](size_t key_index) {
        // A report with keys_before 2 goes in before the key of index 2, after keys 0 and 1. The
        // call after the loop puts in those that followed the last key.
        for (; next_report < parsed_mouse_.size() &&
               parsed_mouse_[next_report].keys_before <= key_index;
             ++next_report) {
            queue_mouse(parsed_mouse_[next_report].event);
        }
    };
    for (size_t k = 0; k < parsed_keys_.size(); ++k) {
        queue_reports_before(k);
        const TerminalKey& key = parsed_keys_[k];
        if (key.extended && key.byte == scan_f12) {
            // Taken by the terminal frontend, never seen by the program.
            notice_.take(screen, ShownPicture{}, Clock::now());
            continue;
        }
        const size_t length = key.extended ? 2 : 1;
        // Room is needed for the whole key, so a 0 is never queued without its scan code: with 255
        // bytes waiting an arrow key is dropped, but a letter still fits.
        if (keyboard_.size() + length > keyboard_capacity) continue;
        // Only while keys are waiting: once the program has emptied the queue, the same key counts
        // again. The comparison includes shift, so a shifted arrow is not a repeat of a plain one.
        if (!keyboard_.empty() && key == last_queued_) continue;  // an auto-repeat
        if (key.extended) {
            keyboard_.push_back({0, key.shift});
            mouse_.key_byte_queued();
        }
        keyboard_.push_back({key.byte, key.shift});
        mouse_.key_byte_queued();
        last_queued_ = key;
    }
    queue_reports_before(parsed_keys_.size());
    parsed_keys_.clear();
    parsed_mouse_.clear();
}

// From the terminal's cells to the screen's, which stand centred in it. A
// press beside the screen is not for the game; a drag or a let-go there
// counts at the nearest cell.
void TerminalBackend::queue_mouse(const MouseEvent& report) {
    MouseEvent event = report;
    // Must match the origin given to the renderer in present_if_due. In a terminal of 100 x 30 the
    // margins are 10 and 2, so cell (10, 2) becomes (0, 0), and a button let go at column 95 gives
    // 85, clamped to 79.
    const int column = report.column - (columns_ - screen_width) / 2;
    const int row = report.row - (rows_ - screen_height) / 2;
    const bool on_screen = column >= 0 && column < screen_width && row >= 0 && row < screen_height;
    if (!on_screen && (event.action == MouseAction::press ||
                       event.action == MouseAction::right_press)) {
        return;
    }
    event.column = static_cast<int16_t>(std::clamp(column, 0, screen_width - 1));
    event.row = static_cast<int16_t>(std::clamp(row, 0, screen_height - 1));
    mouse_.push(event);
}

void TerminalBackend::follow_size_change() {
    size_check_due_ = false;
    int columns = columns_;
    int rows = rows_;
    if (read_terminal_size(output_fd_, columns, rows)) {
        columns_ = columns;
        rows_ = rows;
    }
    if (columns_ < screen_width || rows_ < screen_height) wait_while_too_small();
    // The region may have moved, and the old picture must go.
    write_out("\x1b[0m\x1b[2J");
    // Without this the renderer would skip cells it believes are still shown, and they would stay
    // blank after the clear. frame_wanted_ is needed too, as the screen's generation may not have
    // changed.
    renderer_.invalidate();
    frame_wanted_ = true;
}

void TerminalBackend::wait_while_too_small() {
    // Keys typed at the request are not for the game; q, Escape and Ctrl-C
    // end the program.
    KeySequenceParser request_keys;
    std::vector<TerminalKey> typed;
    while (columns_ < screen_width || rows_ < screen_height) {
        // Wrap is switched on for the request, so that it stays readable in
        // a terminal narrower than itself.
        write_out("\x1b[0m\x1b[2J\x1b[H\x1b[?7h" + size_request(columns_, rows_) + "\x1b[?7l");
        bool resized = false;
        while (!resized) {
            pollfd descriptors[2] = {{input_closed_ ? -1 : input_fd_, POLLIN, 0},
                                     {terminal_session::wake_fd(), POLLIN, 0}};
            // With nothing half read the wait has no limit. After an Escape it lasts 40 ms, and
            // the poll that then returns 0 turns it into the Escape key.
            const int timeout_ms = request_keys.waiting() ? escape_timeout_ms : -1;
            if (poll(descriptors, 2, timeout_ms) == 0) request_keys.timeout_elapsed(typed);
            if ((descriptors[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[256];
                const ssize_t count = read(input_fd_, buffer, sizeof buffer);
                if (count > 0) {
                    request_keys.feed(std::string_view(buffer, static_cast<size_t>(count)), typed);
                } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                    hang_up();
                }
            }
            for (const TerminalKey& key : typed) {
                // Ctrl-C needs no case of its own, since the parser delivers it as 27.
                if (!key.extended && (key.byte == 'q' || key.byte == 'Q' || key.byte == 27)) {
                    request_quit();
                }
            }
            typed.clear();
            resized = terminal_session::take_size_change();
        }
        read_terminal_size(output_fd_, columns_, rows_);
    }
}

bool TerminalBackend::present_needed(Clock::time_point now) const {
    if (output_failed_) return false;
    return frame_wanted_ || screen.generation != presented_generation_ ||
           notice_.showing(now) != presented_notice_ ||
           (renderer_.has_blinking_cells() && blink_visible(now) != presented_blink_visible_);
}

void TerminalBackend::present_if_due(Clock::time_point now) {
    // A frame that comes too soon is not lost: what made it needed stays set, and next_event wakes
    // the wait when the interval is over.
    if (!present_needed(now) || now - last_present_at_ < frame_interval) return;
    const bool visible = blink_visible(now);
    frame_.clear();
    presented_notice_ = notice_.showing(now);
    renderer_.render(presented_notice_ ? notice_.compose(screen) : screen, visible,
                     (columns_ - screen_width) / 2, (rows_ - screen_height) / 2, frame_);
    write_out(frame_);
    frame_wanted_ = false;
    presented_generation_ = screen.generation;
    presented_blink_visible_ = visible;
    last_present_at_ = now;
}

Clock::time_point TerminalBackend::next_event(Clock::time_point now) const {
    auto next = notice_.ends();
    if (present_needed(now)) {
        // Nothing can be drawn before this moment, so the notice's end and the blink need no
        // earlier wake.
        next = last_present_at_ + frame_interval;
    } else if (renderer_.has_blinking_cells()) {
        // Whole half periods since the start: after 2.6 of them phases is 2, and the wake falls at
        // 3, when blink_visible changes from true to false.
        const auto phases = (now - started_at_) / blink_half_period;
        next = std::min(next, started_at_ + (phases + 1) * blink_half_period);
    }
    if (parser_.waiting()) next = std::min(next, last_input_at_ + escape_timeout);
    return next;
}

bool TerminalBackend::blink_visible(Clock::time_point now) const {
    return (now - started_at_) / blink_half_period % 2 == 0;
}

// Goes on after a partial write or an interrupting signal, and waits up to 100 ms at a time for
// room when the terminal is full. Another error sets output_failed_, after which present_needed
// asks for no more frames.
void TerminalBackend::write_out(const std::string& bytes) {
    size_t offset = 0;
    while (offset < bytes.size() && !output_failed_) {
        const ssize_t written = write(output_fd_, bytes.data() + offset, bytes.size() - offset);
        if (written >= 0) {
            offset += static_cast<size_t>(written);
        } else if (errno == EAGAIN) {
            pollfd descriptor{output_fd_, POLLOUT, 0};
            poll(&descriptor, 1, 100);
        } else if (errno != EINTR) {
            output_failed_ = true;
        }
    }
}

std::unique_ptr<TerminalBackend> create_terminal_backend(std::string& failure_reason) {
    if (isatty(STDIN_FILENO) == 0) {
        failure_reason = "standard input is not a terminal";
        return nullptr;
    }
    if (isatty(STDOUT_FILENO) == 0) {
        failure_reason = "standard output is not a terminal";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        failure_reason = "the terminal type (TERM) is unset or \"dumb\"";
        return nullptr;
    }
    const char* colorterm = std::getenv("COLORTERM");
    const ColourDepth depth = choose_colour_depth(colorterm == nullptr ? "" : colorterm, term);
    // Begun only after the other checks have passed, so those refusals leave the terminal as it
    // was.
    if (!terminal_session::begin(STDIN_FILENO, STDOUT_FILENO, failure_reason)) return nullptr;
    return std::make_unique<TerminalBackend>(STDIN_FILENO, STDOUT_FILENO, depth);
}

}  // namespace yeb::platform
