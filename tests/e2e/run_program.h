// End-to-end testing: runs the built yeb program as a separate process in a
// fresh temporary folder, and compares its screen dumps with expectations.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yeb::testing {

// A process run: a program with arguments in a folder, its standard input
// /dev/null, HOME set and XDG_DATA_HOME unset, so that no test reaches the
// user's own game folder.
struct ProcessRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;                              // its current folder
    std::string home;                                // HOME
    std::map<std::string, std::string> environment;  // further variables
    // A run that takes longer (wall-clock) is killed: the program is stuck,
    // and the test fails instead of hanging.
    unsigned time_limit_seconds = 60;
};

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not exit normally
    std::string standard_output;
    std::string standard_error;
};

ProcessResult run_process(const ProcessRequest& request);

// The files of folder (relative names, in sub-folders too) and their contents.
std::map<std::string, std::string> folder_contents(const std::string& folder);

struct ProgramRunRequest {
    std::string script;  // the text of the script
    uint32_t seed = 0;
    // Files placed in the run's folder first: name, content.
    std::map<std::string, std::string> files;
    // Further arguments after the automation options: the world name, /T.
    std::vector<std::string> arguments;
    // Files of the run's folder to read back afterwards (the script's dumps).
    std::vector<std::string> collect;
    // Instead of the script: the text of a recording to replay (--replay).
    // The seed is then the recording's, unless replay_seed is given.
    std::string recording;
    std::optional<uint32_t> replay_seed;
};

struct ProgramRun {
    int exit_code = -1;  // -1 when the program did not exit normally
    std::string dump;    // the --dump file; empty when it was not written
    bool dump_written = false;
    std::string sound_log;
    bool sound_log_written = false;
    std::string standard_output;
    std::string standard_error;
    std::map<std::string, std::string> collected;  // the files asked for that exist
};

// Runs yeb --headless --script ... --seed N --dump ... --sound-log ... in a
// fresh folder that holds only request.files, named as the game folder, and
// removes the folder again. Every world file among the files must come back
// byte for byte from its text.
ProgramRun run_program(const ProgramRunRequest& request);

// Runs yeb with exactly these arguments in a fresh empty folder.
ProgramRun run_program_with_arguments(const std::vector<std::string>& arguments);

// Runs yeb-world with exactly these arguments in a fresh folder that holds
// only files, and reads back the files named in collect.
ProgramRun run_world_tool(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& files = {},
                          const std::vector<std::string>& collect = {});

// --- Screen dumps --------------------------------------------------------------------

// A dump read back: the glyph (as UTF-8) and attribute of every cell.
struct ScreenPicture {
    std::array<std::array<std::string, 80>, 25> glyphs;
    std::array<std::array<uint8_t, 80>, 25> attributes{};
};

// Reads a dump; nullopt (and a reason in error) when it is not well formed.
std::optional<ScreenPicture> parse_dump(std::string_view dump, std::string* error = nullptr);

// A rectangle of the screen.
struct DumpRegion {
    int column = 0;
    int row = 0;
    int width = 80;
    int height = 25;
};

constexpr DumpRegion whole_screen{0, 0, 80, 25};
// The board's part of the screen, left of the sidebar.
constexpr DumpRegion playfield_region{0, 0, 60, 25};

// The region of two dumps must match cell by cell; on failure the message
// shows each differing row of glyphs or attributes, expected above actual,
// with a marker under every differing cell.
::testing::AssertionResult dumps_match(std::string_view actual_dump, std::string_view expected_dump,
                                       DumpRegion region = whole_screen);

// The region of the dump must show these rows: glyph_rows holds region.height
// rows of region.width glyphs (UTF-8), attribute_rows as many rows of
// 2 * region.width hexadecimal digits.
::testing::AssertionResult region_matches(std::string_view actual_dump, DumpRegion region,
                                          const std::vector<std::string>& glyph_rows,
                                          const std::vector<std::string>& attribute_rows);

}  // namespace yeb::testing
