// The shipped puzzle world, PUZZLES, as the build stages it: its playthrough
// script (tests/worlds/puzzles_playthrough.txt) plays it from the title screen
// through every chamber to the crown and the high-score list, and chambers
// spoilt on purpose (tests/worlds/puzzles_lever_N.txt) are set back by their
// levers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "worlds/playthrough.h"

namespace yeb::testing {
namespace {

constexpr uint32_t seed = 7;

// Whether a row of the picture holds the text.
bool shows(const ScreenPicture& picture, const std::string& text) {
    for (int row = 0; row < 25; ++row) {
        if (row_text(picture, row, 0, 80).find(text) != std::string::npos) return true;
    }
    return false;
}

// The glyph of board cell (x, y), which the screen shows at column x - 1, row y - 1.
const std::string& cell(const ScreenPicture& picture, int x, int y) {
    return picture.glyphs[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 1)];
}

TEST(PuzzleWorld, ThePlaythroughOpensEveryChamberAndEndsWithTheCrown) {
    const ProgramRun run = play_world("PUZZLES", playthrough_script("puzzles_playthrough.txt"), seed);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;

    // Each chamber reached in turn, with the two gems of every chamber before it.
    const std::vector<std::string> titles = {
        "THE GATEHOUSE", "THE LOCKSMITH", "THE SLIDING FLOOR", "THE FAR SIDE", "THE TURNTABLES",
        "THE LIGHTNING GALLERY", "THE COPYING ROOM", "THE GREAT ENGINE", "THE HEART OF THE VAULT"};
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string name = "arrival" + std::to_string(i + 1) + ".txt";
        const ScreenPicture arrival = collected_dump(run, name);
        EXPECT_TRUE(shows(arrival, " " + titles[i] + " ")) << name;
        EXPECT_EQ(trimmed(row_text(arrival, 10, 66, 14)), "Gems:" + std::to_string(2 * i)) << name;
    }

    // The crown's words, and its thousand points on top of the sixteen gems.
    const ScreenPicture crown = collected_dump(run, "crown.txt");
    EXPECT_EQ(window_title(crown), "The Clockwork Crown");
    EXPECT_TRUE(shows(crown, "You have opened every chamber and reached"));
    expect_ended_with_score(run, "PUZZLES", 1160);
    EXPECT_TRUE(shows(collected_dump(run, "high-score.txt"), "1160  -- You! --"));
}

// The playthrough up to the chamber's heading in a lever script, then that
// script from its heading on.
std::string spoiling(const std::string& name) {
    const std::string playthrough = playthrough_script("puzzles_playthrough.txt");
    const std::string spoil = playthrough_script(name);
    const size_t heading = spoil.find("\n# Chamber ");
    const size_t heading_end = spoil.find(':', heading);
    EXPECT_NE(heading_end, std::string::npos) << name;
    const size_t at = playthrough.find(spoil.substr(heading, heading_end - heading + 1));
    EXPECT_NE(at, std::string::npos) << name;
    return playthrough.substr(0, at + 1) + spoil.substr(heading + 1);
}

TEST(PuzzleWorld, LeversSetSpoiltChambersBack) {
    struct Case {
        std::string script;
        int x1, y1, x2, y2;                          // the cells compared
        std::vector<std::pair<int, int>> left_out;  // where the player stands before or after
    };
    const std::vector<Case> cases = {
        {"puzzles_lever_1.txt", 1, 1, 60, 24, {{6, 13}, {4, 15}}},
        {"puzzles_lever_2.txt", 1, 1, 60, 24, {{3, 12}, {5, 10}}},
        // The pinwheel of sliders round the gear; the white slider at the door
        // cannot be spoilt, and stays where it was pushed.
        {"puzzles_lever_3.txt", 20, 7, 32, 17, {}},
        // The weak walls, the ram's wall and the bomb.
        {"puzzles_lever_8.txt", 20, 13, 40, 17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun run = play_world("PUZZLES", spoiling(c.script), seed);
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        const ScreenPicture before = collected_dump(run, "before.txt");
        const ScreenPicture spoilt = collected_dump(run, "spoilt.txt");
        const ScreenPicture after = collected_dump(run, "after.txt");
        int spoilt_cells = 0;
        for (int y = c.y1; y <= c.y2; ++y) {
            for (int x = c.x1; x <= c.x2; ++x) {
                bool player = cell(spoilt, x, y) == "\u263B";
                for (const auto& [px, py] : c.left_out) player = player || (px == x && py == y);
                if (player) continue;
                if (cell(spoilt, x, y) != cell(before, x, y)) ++spoilt_cells;
                EXPECT_EQ(cell(after, x, y), cell(before, x, y)) << "at " << x << "," << y;
            }
        }
        EXPECT_GT(spoilt_cells, 1);
    }
}

}  // namespace
}  // namespace yeb::testing
