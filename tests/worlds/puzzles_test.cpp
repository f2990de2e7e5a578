// The shipped puzzle world, PUZZLES, as the build stages it: its playthrough
// script plays it from the title screen through every chamber to the crown and
// the high-score list, and chambers spoilt on purpose are set back by their
// levers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

namespace fs = std::filesystem;

std::string read_path(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string script_file(const std::string& name) {
    return read_path(fs::path(YEB_SOURCE_DIR) / "tests/worlds" / name);
}

ProgramRun play(const std::string& script, const std::vector<std::string>& collect) {
    ProgramRunRequest request;
    request.files = {{"PUZZLES.YEB", read_path(fs::path(YEB_SHIPPED_FOLDER) / "PUZZLES.YEB")}};
    request.arguments = {"PUZZLES"};
    request.script = script;
    request.seed = 7;
    request.collect = collect;
    return run_program(request);
}

// The glyphs of a dump, row by row; no rows when it is not a dump.
std::vector<std::string> rows_of(const std::string& dump) {
    std::vector<std::string> rows;
    const std::optional<ScreenPicture> picture = parse_dump(dump);
    if (!picture) return rows;
    for (const auto& row : picture->glyphs) {
        std::string text;
        for (const std::string& glyph : row) text += glyph;
        rows.push_back(text);
    }
    return rows;
}

bool shows(const std::string& dump, const std::string& text) {
    for (const std::string& row : rows_of(dump)) {
        if (row.find(text) != std::string::npos) return true;
    }
    return false;
}

// The glyph of board cell (x, y), which the screen shows at column x - 1, row y - 1.
std::string cell(const std::string& dump, int x, int y) {
    const std::optional<ScreenPicture> picture = parse_dump(dump);
    if (!picture) return "";
    return picture->glyphs[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 1)];
}

TEST(PuzzleWorld, ThePlaythroughOpensEveryChamberAndEndsWithTheCrown) {
    struct Arrival {
        const char* dump;
        const char* title;
        const char* gems;  // as the sidebar shows them on arrival
    };
    const std::vector<Arrival> arrivals = {
        {"arrival1.txt", "THE GATEHOUSE", "Gems:0 "},
        {"arrival2.txt", "THE LOCKSMITH", "Gems:2 "},
        {"arrival3.txt", "THE SLIDING FLOOR", "Gems:4 "},
        {"arrival4.txt", "THE FAR SIDE", "Gems:6 "},
        {"arrival5.txt", "THE TURNTABLES", "Gems:8 "},
        {"arrival6.txt", "THE LIGHTNING GALLERY", "Gems:10 "},
        {"arrival7.txt", "THE FOUNDRY", "Gems:12 "},
        {"arrival8.txt", "THE GREAT ENGINE", "Gems:14 "},
        {"arrival9.txt", "THE HEART OF THE VAULT", "Gems:16 "},
    };
    std::vector<std::string> collect = {"crown.txt", "over.txt", "newscore.txt"};
    for (const Arrival& arrival : arrivals) collect.push_back(arrival.dump);

    const ProgramRun run = play(script_file("puzzles_playthrough.txt"), collect);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    for (const Arrival& arrival : arrivals) {
        const std::string& dump = run.collected.at(arrival.dump);
        EXPECT_TRUE(shows(dump, arrival.title)) << arrival.dump;
        EXPECT_TRUE(shows(dump, arrival.gems)) << arrival.dump;
    }

    // The crown speaks, gives its thousand points and ends the game.
    const std::string& crown = run.collected.at("crown.txt");
    EXPECT_TRUE(shows(crown, "The Clockwork Crown"));
    EXPECT_TRUE(shows(crown, "You have opened every chamber and reached"));
    EXPECT_TRUE(shows(crown, "Score:1160 "));
    const std::string& over = run.collected.at("over.txt");
    EXPECT_TRUE(shows(over, "Game over  -  Press ESCAPE"));
    EXPECT_TRUE(shows(over, "Health:0 "));
    EXPECT_TRUE(shows(over, "Score:1160 "));

    // The score enters the list, and the list keeps the name given.
    const std::string& new_score = run.collected.at("newscore.txt");
    EXPECT_TRUE(shows(new_score, "New high score for PUZZLES"));
    EXPECT_TRUE(shows(new_score, "1160  -- You! --"));
    EXPECT_TRUE(shows(run.dump, "High scores for PUZZLES"));
    EXPECT_TRUE(shows(run.dump, "1160  Solver"));
}

// The playthrough up to the first heading of a lever script, then that script.
std::string spoil_script(const std::string& name) {
    const std::string playthrough = script_file("puzzles_playthrough.txt");
    const std::string spoil = script_file(name);
    const size_t heading = spoil.find("\n# Chamber ");
    const size_t heading_end = spoil.find(':', heading);
    const std::string key = spoil.substr(heading, heading_end - heading + 1);
    const size_t at = playthrough.find(key);
    EXPECT_NE(heading, std::string::npos);
    EXPECT_NE(at, std::string::npos) << key;
    return playthrough.substr(0, at + 1) + spoil.substr(heading + 1);
}

TEST(PuzzleWorld, LeversSetSpoiltChambersBack) {
    struct Region {
        int x1, y1, x2, y2;
    };
    struct Case {
        const char* script;
        Region compared;
        std::vector<std::pair<int, int>> left_out;  // where the player stands before or after
    };
    const std::vector<Case> cases = {
        {"puzzles_lever_1.txt", {1, 1, 60, 24}, {{6, 13}, {4, 15}}},
        {"puzzles_lever_2.txt", {1, 1, 60, 24}, {{3, 12}, {5, 10}}},
        // The pinwheel of sliders round the gear; the white slider at the door
        // cannot be spoilt and is left where it was pushed.
        {"puzzles_lever_3.txt", {20, 7, 32, 17}, {}},
        // The weak walls, the ram's wall and the bomb.
        {"puzzles_lever_8.txt", {20, 13, 40, 17}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun run =
            play(spoil_script(c.script), {"before.txt", "spoilt.txt", "after.txt"});
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        const std::string& before = run.collected.at("before.txt");
        const std::string& spoilt = run.collected.at("spoilt.txt");
        const std::string& after = run.collected.at("after.txt");
        int spoilt_cells = 0;
        for (int y = c.compared.y1; y <= c.compared.y2; ++y) {
            for (int x = c.compared.x1; x <= c.compared.x2; ++x) {
                bool player_cell = false;
                for (const auto& [px, py] : c.left_out)
                    player_cell = player_cell || (px == x && py == y);
                if (player_cell || cell(spoilt, x, y) == "\u263B") continue;
                if (cell(spoilt, x, y) != cell(before, x, y)) ++spoilt_cells;
                EXPECT_EQ(cell(after, x, y), cell(before, x, y)) << "at " << x << "," << y;
            }
        }
        EXPECT_GT(spoilt_cells, 1);
    }
}

}  // namespace
}  // namespace yeb::testing
