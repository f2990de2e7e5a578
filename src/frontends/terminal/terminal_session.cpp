#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace yeb::platform::terminal_session {

namespace {

// CAN first: it cancels an escape sequence that a frame left half-written
// when a signal cut in, so that the rest is read as meant.
// The mouse reports presses, moves with a button down and let-gos (1000,
// 1002) in the SGR form (1006), which has no limit on the column.
constexpr char enter_sequence[] =
    "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J\x1b[H\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char leave_sequence[] =
    "\x18\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Terminating signals: restore, then end as the signal would have.
constexpr int terminating_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Faults: restore, then let the fault happen again under the previous handler.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// State shared with the signal handlers: plain data, written before the
// handlers are installed.
termios original_mode{};
termios raw_mode{};
int session_input_fd = -1;
int session_output_fd = -1;
int wake_pipe[2] = {-1, -1};
std::atomic<bool> terminal_taken{false};
std::atomic<bool> open{false};
volatile sig_atomic_t size_changed = 0;
struct sigaction previous_actions[NSIG];
bool exit_hook_registered = false;

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers need lock-free flags");

void write_all(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

// Async-signal-safe: write and tcsetattr only. Restoring twice is harmless,
// so a signal that interrupts a restore may simply do it again.
void restore_terminal() {
    if (!terminal_taken.load()) return;
    write_all(session_output_fd, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(session_input_fd, TCSANOW, &original_mode);
    terminal_taken.store(false);
}

bool take_terminal() {
    terminal_taken.store(true);
    write_all(session_output_fd, enter_sequence, sizeof enter_sequence - 1);
    return tcsetattr(session_input_fd, TCSANOW, &raw_mode) == 0;
}

void wake() {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t result = write(wake_pipe[1], &byte, 1);
}

void on_terminating_signal(int signal_number, siginfo_t*, void*) {
    const int saved_errno = errno;
    restore_terminal();
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
    // Blocked until this handler returns, then delivered to the previous
    // handler (by default the end of the process).
    raise(signal_number);
    errno = saved_errno;
}

void on_crash_signal(int signal_number, siginfo_t* info, void*) {
    const int saved_errno = errno;
    restore_terminal();
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
    // A real fault happens again when the handler returns; a signal that was
    // sent (kill, abort) has to be sent again.
    if (info == nullptr || info->si_code <= 0 || signal_number == SIGABRT) raise(signal_number);
    errno = saved_errno;
}

void on_size_change(int) {
    const int saved_errno = errno;
    size_changed = 1;
    wake();
    errno = saved_errno;
}

void on_stop(int) {
    const int saved_errno = errno;
    restore_terminal();
    // Stop for real: the default action, with the signal unblocked.
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(SIGTSTP);
    // Continued: take the terminal over again and have the screen redrawn.
    struct sigaction action {};
    action.sa_handler = on_stop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    if (open.load()) {
        take_terminal();
        size_changed = 1;
        wake();
    }
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &previous_actions[signal_number]);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (previous_actions[signal_number].sa_handler == SIG_IGN) {
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
    }
}

void install_simple(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &previous_actions[signal_number]);
    if (previous_actions[signal_number].sa_handler == SIG_IGN) {
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
    }
}

void uninstall(int signal_number) {
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
}

void restore_at_exit() { restore_terminal(); }

}  // namespace

bool begin(int input_fd, int output_fd, std::string& failure_reason) {
    if (open.load()) {
        failure_reason = "the terminal is already in use by this program";
        return false;
    }
    if (tcgetattr(input_fd, &original_mode) != 0) {
        failure_reason = std::string("cannot read the terminal's mode: ") + std::strerror(errno);
        return false;
    }
    raw_mode = original_mode;
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF);
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_mode.c_cflag |= CS8;
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        failure_reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    session_input_fd = input_fd;
    session_output_fd = output_fd;
    size_changed = 0;

    for (int signal_number : terminating_signals) install(signal_number, on_terminating_signal);
    for (int signal_number : crash_signals) install(signal_number, on_crash_signal);
    install_simple(SIGWINCH, on_size_change);
    install_simple(SIGTSTP, on_stop);
    if (!exit_hook_registered) {
        std::atexit(restore_at_exit);
        exit_hook_registered = true;
    }

    if (!take_terminal()) {
        failure_reason = std::string("cannot set the terminal's mode: ") + std::strerror(errno);
        open.store(true);
        end();
        return false;
    }
    open.store(true);
    return true;
}

void end() {
    if (!open.load()) return;
    open.store(false);
    restore_terminal();
    for (int signal_number : terminating_signals) uninstall(signal_number);
    for (int signal_number : crash_signals) uninstall(signal_number);
    uninstall(SIGWINCH);
    uninstall(SIGTSTP);
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
}

bool is_open() { return open.load(); }

int wake_fd() { return wake_pipe[0]; }

bool take_size_change() {
    char buffer[64];
    while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
    if (size_changed == 0) return false;
    size_changed = 0;
    return true;
}

}  // namespace yeb::platform::terminal_session
