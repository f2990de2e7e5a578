/*
 * Sets up whole runs of the program and takes them down again. Both entry points read the
 * recording if one is to be replayed, move into a copy of the game folder, fix the random seed,
 * start the recorder and attach a replayer or script runner where there is one; then they call the
 * program. A run can end in two ways: the program returns and the code after the call finishes up,
 * or an end_run callback finishes up and leaves through std::exit. Anything added to the end of a
 * run has to be considered for both ways.
 */
#include "replay/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "frontends/headless/headless_backend.h"
#include "frontends/headless/paced_backend.h"
#include "frontends/headless/screen_dump.h"
#include "frontends/headless/script.h"
#include "picture/gif_capture.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "replay/record_file.h"
#include "replay/recorder.h"
#include "replay/replayer.h"
#include "script/interpreter.h"
#include "script/language.h"

namespace yeb::replay {

namespace {

namespace fs = std::filesystem;
using platform::Options;

// Points at a local of run_interactive_session, so it is set only once recording has started and
// is cleared before that function returns. Headless runs leave it null, and session_closing then
// does nothing.
Recorder* active_recorder = nullptr;

// An unreadable file and a text that does not parse both give an empty result with the message
// already printed, so the callers only choose the exit code.
std::optional<Recording> read_recording(const std::string& path) {
    std::string text;
    if (!platform::read_text_file(path, text)) {
        std::fprintf(stderr, "yeb: cannot read the recording %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    std::string error;
    std::optional<Recording> recording = parse_recording(text, error);
    if (!recording) std::fprintf(stderr, "yeb: %s: %s\n", path.c_str(), error.c_str());
    return recording;
}

// A replay runs in a copy of the game folder, so that whatever the replayed
// session saved (a game, a high score, a world in the editor) never
// overwrites the files that are there now.
class ScratchFolder {
  public:
    // Files larger than this are not copied (a game folder holds none).
    static constexpr uintmax_t largest_copied = 64u << 20;

    // path_ is set only once the new folder exists, so a failure before that leaves nothing for
    // leave() to undo. The game folder is switched last: until the copying is over, lookups still
    // go to the old one.
    bool enter(std::string& error) {
        std::error_code failure;
        const std::string source = platform::game_path(".");
        // The last two characters, the "/." that comes from asking for ".", are cut off: "games/."
        // is remembered as "games". A plain "." is remembered as an empty name.
        previous_ = source == "." ? "" : source.substr(0, source.size() - 2);
        // mkdtemp replaces the six X in place, so afterwards pattern holds the name of the new
        // folder.
        std::string pattern = (fs::temp_directory_path(failure) / "yeb-replay-XXXXXX").string();
        if (failure || ::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a folder to replay in: " + std::string(std::strerror(errno));
            return false;
        }
        path_ = pattern;
        for (const fs::directory_entry& entry : fs::directory_iterator(source, failure)) {
            std::error_code skip;
            // Only regular files directly in the folder are taken; subfolders are not entered.
            // When a size cannot be read, file_size returns the largest uintmax_t, which is over
            // the limit, so that file is passed over too.
            if (!entry.is_regular_file(skip) || entry.file_size(skip) > largest_copied) continue;
            fs::copy_file(entry.path(), path_ / entry.path().filename(), skip);
        }
        if (failure) {
            error = "cannot read the game folder " + source + ": " + failure.message();
            leave();
            return false;
        }
        platform::set_game_folder(path_.string());
        return true;
    }

    // May be called repeatedly: the first call empties path_, and later ones, such as the
    // destructor's, return at once. std::exit does not destroy locals, so the end_run callbacks
    // have to get here by an explicit call.
    void leave() {
        if (path_.empty()) return;
        platform::set_game_folder(previous_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        path_.clear();
    }

    ~ScratchFolder() { leave(); }

  private:
    std::string previous_;
    fs::path path_;
};

// Feeds the animated capture with what the screen shows whenever time passes.
class CaptureFeed : public platform::ClockObserver {
  public:
    explicit CaptureFeed(platform::GifCapture& capture) : capture_(capture) {}
    // Only a move of the clock samples the screen: what is drawn and overwritten between two moves
    // is not passed on.
    void clock_moved(int64_t now_us) override { capture_.show(screen.cells, now_us); }

  private:
    platform::GifCapture& capture_;
};

// The command log: each command word of the object language and how often it
// ran, one a line, in the language's order.
std::string command_log_text() {
    std::string text;
    // The counts come from command_runs, which ProgramRun::command raises for each word it
    // recognises; a word taken as a label is not counted. Commands that never ran are listed too,
    // with 0.
    for (const LanguageWord<Command>& entry : command_words) {
        text += std::string(entry.word) + " " +
                std::to_string(command_runs[static_cast<size_t>(entry.meaning)]) + "\n";
    }
    return text;
}

// An interactive session that replays nothing uses a newly drawn seed; it goes into the header of
// a recording, so that the run can be repeated from the file.
uint32_t drawn_seed() {
    std::random_device device;
    return static_cast<uint32_t>(device());
}

}  // namespace

void session_closing() {
    if (active_recorder != nullptr) active_recorder->finish("closed");
}

int run_automated(const Options& options, ProgramEntry program) {
    std::vector<platform::ScriptCommand> commands;
    // The script is read even when a recording is to be replayed, so a bad script still stops the
    // run; its commands are then left unused. Without a script file the list stays empty.
    if (!options.script_file.empty() && !platform::read_script(options.script_file, commands)) {
        return platform::exit_bad_usage;
    }
    std::optional<Recording> recording;
    ScratchFolder scratch;
    std::vector<std::string> parameters = options.program_parameters;
    uint32_t seed = options.seed;
    if (!options.replay_file.empty()) {
        recording = read_recording(options.replay_file);
        if (!recording) return platform::exit_bad_usage;
        parameters = recording->parameters;
        // A seed given on the command line replaces the recorded one: a way
        // to see what another seed would have done.
        if (!options.seed_given) seed = recording->seed;
        std::string error;
        if (!scratch.enter(error)) {
            std::fprintf(stderr, "yeb: %s\n", error.c_str());
            return 1;
        }
    }

    // Has to be set before the program runs. The recorder's header gets the same value, so
    // recording a replay whose seed was replaced stores the replacement.
    fixed_random_seed = seed;
    platform::HeadlessBackend backend;
    // The installed pointer refers to a local, so each return below installs nullptr first.
    platform::install_backend(&backend);

    platform::GifCapture capture;
    CaptureFeed feed(capture);
    if (!options.gif_file.empty()) {
        std::string error;
        const int64_t from_us = platform::periodic_tick_time_us(options.gif_from_tick.value_or(0));
        // -1 stands for no last tick given. Ticks become times here because the feed passes on
        // microseconds of the backend's clock.
        const int64_t to_us =
            options.gif_to_tick ? platform::periodic_tick_time_us(*options.gif_to_tick) : -1;
        if (!capture.open(options.gif_file, from_us, to_us, error)) {
            std::fprintf(stderr, "yeb: cannot write the capture %s\n", error.c_str());
            platform::install_backend(nullptr);
            return platform::exit_output_failed;
        }
        backend.add_observer(&feed);
    }

    Recorder recorder;
    if (!options.record_file.empty()) {
        std::string error;
        if (!recorder.start(options.record_file, RecordingHeader{parameters, seed}, backend, error)) {
            std::fprintf(stderr, "yeb: cannot write the recording %s\n", error.c_str());
            platform::install_backend(nullptr);
            return platform::exit_output_failed;
        }
    }

    const platform::AutomationOutputs outputs{options.dump_file, options.sound_log_file,
                                              options.png_file};
    std::unique_ptr<platform::ScriptRunner> runner;
    std::unique_ptr<Replayer> replayer;

    // Everything that ends with the run, whichever way it ends.
    const auto conclude = [&](int exit_code, const char* recording_end) {
        // The end_run callbacks come here with "stopped", the normal return with "quit". A failed
        // output changes the exit code only when it is still 0, so the code of a divergence or an
        // earlier failure is kept.
        recorder.finish(recording_end);
        if (!options.command_log_file.empty() &&
            !platform::write_text_file(options.command_log_file, command_log_text())) {
            std::fprintf(stderr, "yeb: cannot write the command log %s: %s\n",
                         options.command_log_file.c_str(), std::strerror(errno));
            if (exit_code == 0) exit_code = platform::exit_output_failed;
        }
        std::string error;
        if (!capture.finish(backend.now_us(), error)) {
            std::fprintf(stderr, "yeb: cannot write the capture %s: %s\n", options.gif_file.c_str(),
                         error.c_str());
            if (exit_code == 0) exit_code = platform::exit_output_failed;
        }
        if (replayer) {
            std::fprintf(stderr, "yeb: %s", replayer->report().c_str());
            replayer->detach();
        }
        scratch.leave();
        return exit_code;
    };

    if (recording) {
        // The recording is given away here, so its parameters and seed had to be copied out above.
        // The optional still tests as filled after the move, but its content must not be read
        // again.
        replayer = std::make_unique<Replayer>(std::move(*recording));
        replayer->attach(backend);
        replayer->end_run = [&](int exit_code) {
            // The script runner is handed the outputs when it is made, but the replayer knows
            // nothing of them, so a replay that ends early writes them here.
            if (!write_automation_outputs(outputs, backend, platform::screen_cell_bytes(screen)) &&
                exit_code == 0) {
                exit_code = platform::exit_output_failed;
            }
            exit_code = conclude(exit_code, "stopped");
            std::fflush(stdout);
            std::fflush(stderr);
            std::exit(exit_code);
        };
    } else {
        runner = std::make_unique<platform::ScriptRunner>(backend, std::move(commands), outputs);
        runner->attach();
        runner->end_run = [&](int exit_code) {
            exit_code = conclude(exit_code, "stopped");
            std::fflush(stdout);
            std::fflush(stderr);
            std::exit(exit_code);
        };
    }

    int exit_code = program(parameters);
    // The replayer's verdict replaces the program's own exit code: ending where the recording does
    // not is a divergence whatever the program returned.
    if (replayer) exit_code = replayer->program_ended(backend.now_us());

    // The program quit by itself before the script was done: its last picture
    // is the one it showed when shut-down began.
    const std::vector<uint8_t>& at_shutdown = backend.screen_at_shutdown();
    if (!write_automation_outputs(outputs, backend,
                                  at_shutdown.empty() ? platform::screen_cell_bytes(screen) : at_shutdown)) {
        exit_code = platform::exit_output_failed;
    }
    exit_code = conclude(exit_code, "quit");
    // The runner was made on the backend and is let go while that is still installed. In a replay
    // it is null and this does nothing.
    runner.reset();
    platform::install_backend(nullptr);
    return exit_code;
}

int run_interactive_session(const Options& options, platform::Backend& frontend,
                            ProgramEntry program, std::function<void()> close_frontend) {
    const bool replaying = !options.replay_file.empty();
    std::optional<Recording> recording;
    ScratchFolder scratch;
    std::vector<std::string> parameters = options.program_parameters;
    uint32_t seed = drawn_seed();
    if (replaying) {
        recording = read_recording(options.replay_file);
        if (!recording) return platform::exit_bad_usage;
        parameters = recording->parameters;
        // The recorded seed holds here even if one was given in the options, unlike in a headless
        // run.
        seed = recording->seed;
        std::string error;
        if (!scratch.enter(error)) {
            std::fprintf(stderr, "yeb: %s\n", error.c_str());
            return 1;
        }
    }
    fixed_random_seed = seed;
    // In a replay the person's keys must not mix with the recorded ones, so they are ignored;
    // stopping goes through on_escape below instead.
    platform::PacedBackend backend(frontend, replaying ? platform::PacedBackend::Keys::ignored
                                                       : platform::PacedBackend::Keys::from_frontend);
    Recorder recorder;
    if (!options.record_file.empty()) {
        std::string error;
        if (!recorder.start(options.record_file, RecordingHeader{parameters, seed}, backend, error)) {
            std::fprintf(stderr, "yeb: cannot write the recording %s\n", error.c_str());
            return platform::exit_output_failed;
        }
        active_recorder = &recorder;
    }
    std::unique_ptr<Replayer> replayer;
    if (recording) {
        replayer = std::make_unique<Replayer>(std::move(*recording));
        replayer->attach(backend);
        // Leaves through std::exit, so nothing after the call of program is reached from here.
        replayer->end_run = [&](int exit_code) {
            replayer->detach();
            platform::install_backend(nullptr);
            close_frontend();
            scratch.leave();
            std::fprintf(stderr, "yeb: %s", replayer->report().c_str());
            std::fflush(stderr);
            std::exit(exit_code);
        };
        backend.on_escape = [&] { replayer->stop_watching(backend.now_us()); };
    }
    platform::install_backend(&backend);
    int exit_code = program(parameters);
    platform::install_backend(nullptr);
    recorder.finish("quit");
    // From here on a late session_closing finds no recorder, which matters because the recorder
    // dies with this function.
    active_recorder = nullptr;
    if (replayer) {
        // The backend is no longer installed but still exists, and its clock gives the moment of
        // the end. Only a replay closes the frontend here.
        exit_code = replayer->program_ended(backend.now_us());
        replayer->detach();
        close_frontend();
        std::fprintf(stderr, "yeb: %s", replayer->report().c_str());
    }
    // Only reported: the exit code stays that of the program or the replay.
    if (recorder.write_failed()) {
        std::fprintf(stderr, "yeb: the recording %s could not be written to the end\n",
                     options.record_file.c_str());
    }
    return exit_code;
}

}  // namespace yeb::replay
