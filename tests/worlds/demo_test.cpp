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
    expect_ended_with_score(run, "DEMO", 570);
}

}  // namespace
}  // namespace yeb::testing
