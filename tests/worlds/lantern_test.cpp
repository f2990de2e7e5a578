// LANTERN, the shipped adventure, as the build stages it: the world checker
// finds nothing in it, its playthrough script plays it from the title screen
// to the end of the story, and the flooding gallery's time limit hurts the
// player without trapping them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

const std::string playthrough_path = std::string(YEB_SOURCE_DIR) + "/tests/worlds";

// The playthrough, timed for this seed.
constexpr uint32_t playthrough_seed = 1;

std::string playthrough() {
    return folder_contents(playthrough_path).at("lantern_play.txt");
}

// The playthrough up to the line that starts with marker (the line is kept).
std::string playthrough_until(const std::string& marker) {
    const std::string script = playthrough();
    const size_t at = script.find("\n" + marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return script.substr(0, at + 1);
}

ProgramRun play(const std::string& script, const std::vector<std::string>& collect) {
    ProgramRunRequest request;
    request.files = folder_contents(YEB_SHIPPED_FOLDER);
    request.script = script;
    request.seed = playthrough_seed;
    request.arguments = {"LANTERN"};
    request.collect = collect;
    return run_program(request);
}

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

TEST(LanternWorld, TheCheckerFindsNothing) {
    const ProgramRun check =
        run_world_tool({"check", "LANTERN.YEB"},
                       {{"LANTERN.YEB", folder_contents(YEB_SHIPPED_FOLDER).at("LANTERN.YEB")}});
    EXPECT_EQ(check.exit_code, 0) << check.standard_error;
    EXPECT_EQ(check.standard_output, "LANTERN.YEB: no findings\n");
}

TEST(LanternWorld, ThePlaythroughEndsTheStoryOnTheDawnBoardWithItsScore) {
    const ProgramRun run = play(playthrough(), {"ending.txt", "LANTERN.HI"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.count("ending.txt"), 1u) << run.standard_error;
    const std::string& ending = run.collected.at("ending.txt");

    // The last board: THE END laid out in white stones, the game over that
    // #endgame brings, and the score of the whole story in the sidebar:
    // 24 gems (240), two bears shot (2), Tam's song (50), the Shade (250),
    // the Ember (100) and the Lantern (500).
    EXPECT_TRUE(
        region_matches(ending, DumpRegion{24, 20, 13, 1}, {"T H E   E N D"}, {repeated("0f", 13)}));
    EXPECT_TRUE(region_matches(ending, DumpRegion{16, 24, 28, 1}, {"  Game over  -  Press ESCAPE"},
                               {repeated("0c", 28)}));
    EXPECT_TRUE(region_matches(ending, DumpRegion{61, 7, 13, 1}, {" ☻  Health:0 "},
                               {"111f111e1e1e1e1e1e1e1e1e1e"}));
    EXPECT_TRUE(
        region_matches(ending, DumpRegion{66, 11, 10, 1}, {"Score:1142"}, {repeated("1e", 10)}));

    // Escape, the name Wren, and the world's high-score list holds the score.
    EXPECT_TRUE(region_matches(run.dump, DumpRegion{7, 4, 45, 1},
                               {"           High scores for LANTERN           "},
                               {repeated("1e", 45)}));
    EXPECT_TRUE(
        region_matches(run.dump, DumpRegion{9, 15, 12, 1}, {" 1142  Wren "}, {repeated("1e", 12)}));
    ASSERT_EQ(run.collected.count("LANTERN.HI"), 1u);
    const std::string& high_scores = run.collected.at("LANTERN.HI");
    ASSERT_EQ(high_scores.size(), 1590u);
    EXPECT_EQ(high_scores.substr(0, 5), std::string("\x04Wren", 5));
    EXPECT_EQ(static_cast<uint8_t>(high_scores[51]) | static_cast<uint8_t>(high_scores[52]) << 8,
              1142);
}

TEST(LanternWorld, TheFloodingGalleryHurtsWhenTimeRunsOutAndSendsThePlayerBackToItsStair) {
    // Arrived on the gallery from the mine: one step off the stair, then stand.
    const std::string script = playthrough_until("# The flooding gallery") +
                               "key right\nwait 100\ndump arrived.txt\n"
                               "wait 4000\ndump warned.txt\n"
                               "wait 1200\ndump swept.txt\n";
    const ProgramRun run = play(script, {"arrived.txt", "warned.txt", "swept.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.size(), 3u) << run.standard_error;

    const std::string health_colours = "111f111e1e1e1e1e1e1e1e1e1e1e";
    EXPECT_TRUE(region_matches(run.collected.at("arrived.txt"), DumpRegion{61, 7, 14, 1},
                               {" ☻  Health:109"}, {health_colours}));
    EXPECT_TRUE(
        region_matches(run.collected.at("arrived.txt"), DumpRegion{2, 3, 2, 1}, {"≡☻"}, {"3f1f"}));
    // Ten seconds before the limit the game warns.
    EXPECT_NE(run.collected.at("warned.txt").find("Running out of time!"), std::string::npos);
    // Past the limit: ten health lost, and the player waits on the stair to
    // the mine, the way out, with the time started again.
    const std::string& swept = run.collected.at("swept.txt");
    EXPECT_TRUE(
        region_matches(swept, DumpRegion{61, 7, 14, 1}, {" ☻  Health:99 "}, {health_colours}));
    EXPECT_TRUE(
        region_matches(swept, DumpRegion{64, 5, 10, 1}, {"Pausing..."}, {repeated("1f", 10)}));
    EXPECT_TRUE(region_matches(swept, DumpRegion{67, 6, 7, 1}, {"Time:50"}, {repeated("1e", 7)}));
    // The cell it had stepped to, east of the stair, is empty again.
    EXPECT_TRUE(region_matches(swept, DumpRegion{3, 3, 1, 1}, {" "}, {"0f"}));
}

}  // namespace
}  // namespace yeb::testing
