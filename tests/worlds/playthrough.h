// Playing a shipped world to its end: its script from tests/worlds/, run on
// the world as the build stages it, with the screen dumps the script writes
// and the world's high-score file collected, and a few readings of a dump.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "world/high_scores.h"

namespace yeb::testing {

inline std::string shipped_file(const std::string& name) {
    return folder_contents(YEB_SHIPPED_FOLDER)[name];
}

inline std::string playthrough_script(const std::string& name) {
    return folder_contents(YEB_SOURCE_DIR "/tests/worlds")[name];
}

// The files the script's dump lines write.
inline std::vector<std::string> dumps_of(const std::string& script) {
    std::vector<std::string> names;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("dump ")) names.push_back(line.substr(5));
    }
    return names;
}

// Plays WORLD.YEB (with the about text the title screen opens on) by the
// script; arguments go before the world's name.
inline ProgramRun play_world(const std::string& world, const std::string& script, uint32_t seed,
                             std::vector<std::string> arguments = {},
                             std::vector<std::string> collect = {}) {
    ProgramRunRequest request;
    request.script = script;
    request.seed = seed;
    request.files = {{world + ".YEB", shipped_file(world + ".YEB")},
                     {"ABOUT.HLP", shipped_file("ABOUT.HLP")}};
    request.arguments = std::move(arguments);
    request.arguments.push_back(world);
    request.collect = dumps_of(script);
    request.collect.insert(request.collect.end(), collect.begin(), collect.end());
    request.collect.push_back(world + ".HI");
    return run_program(request);
}

// A file the run left, read back; a failure when there is none.
inline const std::string& collected_file(const ProgramRun& run, const std::string& name) {
    static const std::string none;
    const auto found = run.collected.find(name);
    EXPECT_NE(found, run.collected.end()) << name << " was not written";
    return found == run.collected.end() ? none : found->second;
}

// A screen dump the run wrote; a failure when it is missing or malformed.
inline ScreenPicture collected_dump(const ProgramRun& run, const std::string& name) {
    std::string error;
    const std::optional<ScreenPicture> picture = parse_dump(collected_file(run, name), &error);
    EXPECT_TRUE(picture) << name << ": " << error;
    return picture.value_or(ScreenPicture{});
}

inline std::string row_text(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[row][column + i];
    return text;
}

inline std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title of the text window a dump shows, or "" when none shows: the
// title row lies between the frame's side lines.
inline std::string window_title(const ScreenPicture& picture) {
    if (picture.glyphs[4][6] != "\u2502" || picture.glyphs[4][52] != "\u2502") return "";
    return trimmed(row_text(picture, 4, 7, 45));
}

// A line of a window's text, between the current-line markers.
inline std::string window_line(const ScreenPicture& picture, int row) {
    return trimmed(row_text(picture, row, 8, 43));
}

// The score the sidebar shows.
inline std::string sidebar_score(const ScreenPicture& picture) {
    return trimmed(row_text(picture, 11, 61, 19));
}

// How a playthrough's script ends the game: its dump game-over.txt shows the
// game-over line, and high-score.txt the world's list taking the score, which
// the script enters as VISITOR. Checks that, and that the list was saved
// with the score at its top.
inline void expect_ended_with_score(const ProgramRun& run, const std::string& world, int score) {
    const ScreenPicture game_over = collected_dump(run, "game-over.txt");
    EXPECT_NE(row_text(game_over, 24, 0, 60).find(" Game over  -  Press ESCAPE "),
              std::string::npos);
    EXPECT_EQ(sidebar_score(game_over), "Score:" + std::to_string(score));
    EXPECT_EQ(window_title(collected_dump(run, "high-score.txt")), "New high score for " + world);
    const std::string& list = collected_file(run, world + ".HI");
    ASSERT_EQ(list.size(), static_cast<size_t>(high_score_file_size));
    HighScoreEntry best;
    deserialise_high_score_entry(reinterpret_cast<const uint8_t*>(list.data()), best);
    EXPECT_EQ(best.name.view(), "VISITOR");
    EXPECT_EQ(best.score, score);
}

}  // namespace yeb::testing
