// The shipped demo, played from its title screen to its end by
// tests/worlds/demo.txt: the guide gives the goal, the green key comes up
// from the dark cellar, and the gardener in her house ends the game.
#include <gtest/gtest.h>

#include "worlds/playthrough.h"

namespace yeb::testing {
namespace {

TEST(DemoPlaythrough, EndsWithTheGardenerAndTheScore) {
    const std::string script = playthrough_script("demo.txt");
    const ProgramRun run = play_world("DEMO", script, 3);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    const auto dump = [&run](const std::string& name) { return collected_dump(run, name); };

    EXPECT_EQ(window_title(dump("guide.txt")), "Guide");
    EXPECT_EQ(window_line(dump("gardener.txt"), 13), "My garden house!");
    const ScreenPicture goodbye = dump("gardener-goodbye.txt");
    EXPECT_EQ(window_line(goodbye, 13), "Goodbye!");
    EXPECT_EQ(window_line(goodbye, 15), "That is the end of this little world.");

    // 47 gems from the store, the cellar and the garden house, and the
    // gardener's hundred.
    const ScreenPicture game_over = dump("game-over.txt");
    EXPECT_NE(row_text(game_over, 24, 0, 60).find(" Game over  -  Press ESCAPE "), std::string::npos);
    EXPECT_EQ(sidebar_score(game_over), "Score:570");
    EXPECT_EQ(window_title(dump("high-score.txt")), "New high score for DEMO");
    const std::optional<HighScoreEntry> best = best_high_score(collected_file(run, "DEMO.HI"));
    ASSERT_TRUE(best);
    EXPECT_EQ(best->name.view(), "VISITOR");
    EXPECT_EQ(best->score, 570);
}

}  // namespace
}  // namespace yeb::testing
