// FOUNDRY, the shipped action world, as the build stages it: the world
// checker finds nothing in it, and tests/worlds/foundry.txt plays it from the
// title screen through its seven halls to the end of the game: the radio
// gives the goal, the Core falls, and Ops ends the game outside.
#include <gtest/gtest.h>

#include "worlds/playthrough.h"

namespace yeb::testing {
namespace {

TEST(FoundryWorld, TheCheckerFindsNothing) {
    const ProgramRun check =
        run_world_tool({"check", "FOUNDRY.YEB"}, {{"FOUNDRY.YEB", shipped_file("FOUNDRY.YEB")}});
    EXPECT_EQ(check.exit_code, 0) << check.standard_error;
    EXPECT_EQ(check.standard_output, "FOUNDRY.YEB: no findings\n");
}

TEST(FoundryPlaythrough, TheRadioGivesTheGoalAndOpsEndsTheGameWithTheScore) {
    const ProgramRun run = play_world("FOUNDRY", playthrough_script("foundry.txt"), 1);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    const auto dump = [&run](const std::string& name) { return collected_dump(run, name); };

    const ScreenPicture briefing = dump("briefing.txt");
    EXPECT_EQ(window_title(briefing), "Radio");
    EXPECT_EQ(window_line(briefing, 13), "Crackle... Ops here. Do you read?");
    EXPECT_EQ(window_line(briefing, 17), "Its heart is the Furnace Core, six");

    const ScreenPicture ending = dump("ending.txt");
    EXPECT_EQ(window_title(ending), "Ops");
    EXPECT_EQ(window_line(ending, 13), "You made it out!");
    EXPECT_EQ(row_text(dump("game-over.txt"), 4, 20, 19), "OUTSIDE THE FOUNDRY");

    // With this seed: the gems taken and the creatures shot on the way, 500
    // for the Core and 100 from Ops.
    expect_ended_with_score(run, "FOUNDRY", 700);
}

}  // namespace
}  // namespace yeb::testing
