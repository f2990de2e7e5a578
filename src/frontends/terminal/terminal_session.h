// The terminal's mode for the length of the program: raw input (no echo, no
// line editing, no signals from the keyboard, so Ctrl-C reaches the game as
// byte 3), the alternate screen, automatic wrap off, the cursor hidden and
// the mouse reported.
//
// Everything is put back when the session ends, at exit, when a terminating
// signal arrives (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and after a crash
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): the handlers restore the
// terminal with async-signal-safe calls only and then let the signal take
// its course. A stop signal (SIGTSTP) restores the terminal before the
// process stops and takes it over again when it continues.
#pragma once

#include <string>

namespace yeb::platform::terminal_session {

// Takes over the terminal on these descriptors. False, with a reason, when
// the terminal's mode cannot be read or set, or a session is already open.
bool begin(int input_fd, int output_fd, std::string& failure_reason);
// Puts the terminal back and removes the signal handlers. Does nothing when
// no session is open.
void end();
bool is_open();

// Readable whenever the terminal's size may have changed (SIGWINCH, or the
// process continued after a stop); the waits of the backend include it so
// that a resize wakes them.
int wake_fd();
// True once after each such event. Empties the wake-up descriptor.
bool take_size_change();

}  // namespace yeb::platform::terminal_session
