// The program's own command-line options (those starting with "--"), parsed
// apart from the game's parameters (world name, /T), which pass through to
// start-up untouched. Parsing is pure: it takes the arguments and returns the
// options or the text of what was wrong with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yeb::platform {

enum class Frontend {
    automatic,  // the best one the machine offers
    sdl,        // a window
    terminal,   // the terminal the program was started in
    headless,   // no screen or keyboard: a script drives the run
};

struct Options {
    bool show_help = false;
    bool show_version = false;
    Frontend frontend = Frontend::automatic;
    std::optional<int> volume_percent;  // 0..100; unset: the frontend's default
    bool muted = false;
    std::string game_folder;  // --folder DIR; empty: by the game folder rule

    // Recorded and replayed sessions (any frontend).
    std::string record_file;  // empty: not recorded
    std::string replay_file;  // empty: not a replay

    // Automated runs (only with the headless frontend).
    std::string script_file;
    uint32_t seed = 0;
    bool seed_given = false;
    std::string dump_file;       // empty: no final dump
    std::string sound_log_file;  // empty: no sound log
    std::string png_file;        // empty: no final picture
    std::string gif_file;        // empty: no animated capture
    std::string command_log_file;  // empty: no count of the commands run
    std::optional<int64_t> gif_from_tick;
    std::optional<int64_t> gif_to_tick;

    // Everything that is not one of our options, in order: the world name
    // and the switches such as /T.
    std::vector<std::string> program_parameters;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name.
ParsedOptions parse_options(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string help_text();
// The line that --version prints, from the version and the commit built.
std::string version_text(const char* version, const char* commit);

// The exit codes of the program besides the game's own.
constexpr int exit_bad_usage = 2;      // bad options or script; nothing was run
constexpr int exit_output_failed = 3;  // a dump or sound log could not be written
constexpr int exit_replay_diverged = 4;  // a replay differed from its recording

}  // namespace yeb::platform
