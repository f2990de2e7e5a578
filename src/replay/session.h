// The runs of the program that are more than a person at a keyboard: the
// headless runs (driven by a script or by a recording, as fast as the machine
// allows) and the recorded or replayed sessions of the window and the
// terminal (on the virtual clock held back to real time). Each may also be
// recorded, and the headless ones give screen dumps, pictures and animated
// captures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"

namespace yeb::replay {

// The program that a run drives (start-up's entry point).
using ProgramEntry = int (*)(const std::vector<std::string>& parameters);

// Runs program on a headless backend under the script or the recording of
// options. A bad script or recording is reported before anything runs
// (exit_bad_usage). Returns the run's exit code; a replay that diverged
// gives exit_replay_diverged.
int run_automated(const platform::Options& options, ProgramEntry program);

// Runs program recorded or replayed (as options say) on the frontend.
// close_frontend gives the terminal back or closes the window; it is called
// before a replay's report is printed when the replay ends the program.
int run_interactive_session(const platform::Options& options, platform::Backend& frontend,
                            ProgramEntry program, std::function<void()> close_frontend);

// The window is being closed: a recording in progress is ended ("closed").
void session_closing();

}  // namespace yeb::replay
