// The shipped action world FOUNDRY, as the build stages it, played by its
// headless script from the title screen through every board to the end of
// the game and the high-score list.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

constexpr uint32_t seed = 1;
// What the playthrough scores with this seed: the gems taken, the creatures
// shot on the way, 500 for the Core and 100 at the end.
constexpr int expected_score = 700;

// A file of the sources.
std::string source_file(const std::string& folder, const std::string& name) {
    return folder_contents(YEB_SOURCE_DIR "/" + folder)[name];
}

std::string text_at(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[static_cast<size_t>(row)][static_cast<size_t>(column + i)];
    return text;
}

// The number a sidebar row shows after its label, at column 72.
int sidebar_number(const ScreenPicture& picture, int row) {
    return std::stoi(text_at(picture, row, 72, 6));
}

ScreenPicture picture_of(const ProgramRun& run, const std::string& name) {
    std::string error;
    const auto found = run.collected.find(name);
    if (found == run.collected.end()) {
        ADD_FAILURE() << name << " was not written";
        return {};
    }
    const std::optional<ScreenPicture> picture = parse_dump(found->second, &error);
    if (!picture) ADD_FAILURE() << name << ": " << error;
    return picture.value_or(ScreenPicture{});
}

class FoundryPlaythrough : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ProgramRunRequest request;
        request.files = folder_contents(YEB_SHIPPED_FOLDER);
        request.script = source_file("tests/worlds", "FOUNDRY_playthrough.txt");
        request.seed = seed;
        request.arguments = {"FOUNDRY"};
        request.collect = {"briefing.txt", "ending.txt", "gameover.txt", "FOUNDRY.HI"};
        run_ = run_program(request);
    }
    static void TearDownTestSuite() { run_.reset(); }
    static const ProgramRun& run() { return *run_; }

  private:
    // One playthrough for all the tests of the suite.
    static inline std::optional<ProgramRun> run_;
};

TEST_F(FoundryPlaythrough, TheFirstBoardGivesTheGoal) {
    ASSERT_EQ(run().exit_code, 0) << run().standard_error;
    const ScreenPicture briefing = picture_of(run(), "briefing.txt");
    EXPECT_EQ(text_at(briefing, 4, 27, 5), "Radio");
    bool goal_shown = false;
    for (int row = 5; row < 22; ++row) {
        goal_shown = goal_shown || text_at(briefing, row, 7, 44).find("Furnace Core") != std::string::npos;
    }
    EXPECT_TRUE(goal_shown) << "the radio's briefing names the Furnace Core";
}

TEST_F(FoundryPlaythrough, EndsOutsideTheFoundryWithTheGameOverAndTheScore) {
    ASSERT_EQ(run().exit_code, 0) << run().standard_error;
    const ScreenPicture ending = picture_of(run(), "ending.txt");
    EXPECT_EQ(text_at(ending, 4, 28, 3), "Ops");
    EXPECT_EQ(text_at(ending, 13, 21, 16), "You made it out!");

    const ScreenPicture over = picture_of(run(), "gameover.txt");
    EXPECT_EQ(text_at(over, 4, 20, 19), "OUTSIDE THE FOUNDRY");
    EXPECT_EQ(text_at(over, 24, 17, 28), " Game over  -  Press ESCAPE ");
    EXPECT_EQ(sidebar_number(over, 7), 0);  // health: the end of the game
    EXPECT_EQ(sidebar_number(over, 11), expected_score);
}

TEST_F(FoundryPlaythrough, TheScoreIsSignedIntoTheHighScoreList) {
    ASSERT_EQ(run().exit_code, 0) << run().standard_error;
    const auto found = run().collected.find("FOUNDRY.HI");
    ASSERT_NE(found, run().collected.end());
    const std::string& list = found->second;
    ASSERT_EQ(list.size(), 1590u);
    const auto length = static_cast<size_t>(static_cast<uint8_t>(list[0]));
    EXPECT_EQ(list.substr(1, length), "Saboteur");
    const int score = static_cast<int16_t>(static_cast<uint8_t>(list[51]) | static_cast<uint8_t>(list[52]) << 8);
    EXPECT_EQ(score, expected_score);
}

TEST(FoundryWorld, TheCheckerFindsNothing) {
    const ProgramRun check =
        run_world_tool({"check", "FOUNDRY.yebt"}, {{"FOUNDRY.yebt", source_file("worlds", "FOUNDRY.yebt")}});
    EXPECT_EQ(check.exit_code, 0);
    EXPECT_EQ(check.standard_output, "FOUNDRY.yebt: no findings\n") << check.standard_error;
}

}  // namespace
}  // namespace yeb::testing
