/*
 * Checks how the program starts: which world, editor setting and clock the configuration file and
 * command line select, how the cell order and world table are built, and whole runs of
 * start_program. The first two work through globals such as start_world_name, editor_enabled and
 * use_dos_clock, which the tests read back after each call. Since both sources write the same
 * world name, their order decides which wins. Whole runs are driven by keys queued in the backend
 * beforehand and judged by the screen and timer state left behind.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

// The functions under test overwrite these globals, so each test starts from the default world, an
// enabled editor and a non-zero countdown. Tests expecting "DEMO" rely on this to show that
// nothing was changed.
class StartupTest : public testing::FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        start_world_name = default_start_world_name;
        editor_enabled = true;
        calibration_countdown = 36;
        use_dos_clock = false;
    }
};

// Parameters in command-line order and the world name they should leave behind.
struct CommandLineCase {
    std::vector<std::string> parameters;
    const char* world;
};

// Lets GoogleTest print a failing case as its parameters and the expected world.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    for (const std::string& p : c.parameters) *os << p << ' ';
    *os << "-> " << c.world;
}

class CommandLineTest : public StartupTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, WorldNames) {
    parse_command_line(GetParam().parameters);
    EXPECT_EQ(start_world_name.view(), GetParam().world);
}

// An ending is dropped when the fourth character from the end is a dot with something before it,
// whatever the three letters are: "AB.CDE" gives "AB", while "A.B", "AB.CDEF" and ".YEB" stay
// whole. The last name given wins, switches are not taken for names, and an overlong name is cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{{"MYWORLD.YEB"}, "MYWORLD"}, CommandLineCase{{"A.B"}, "A.B"},
                      CommandLineCase{{"AB.CDE"}, "AB"},
                      CommandLineCase{{"AB.CDEF"}, "AB.CDEF"}, CommandLineCase{{"ABCD"}, "ABCD"}, CommandLineCase{{"WORLD1.SAV"}, "WORLD1"},
                      CommandLineCase{{".YEB"}, ".YEB"}, CommandLineCase{{"X.YEB"}, "X"},
                      CommandLineCase{{"FIRST", "SECOND.YEB"}, "SECOND"},
                      CommandLineCase{{"/Q", "/x"}, "DEMO"},
                      CommandLineCase{{std::string(60, 'N')}, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"}));

TEST_F(StartupTest, SwitchTChoosesTheTimerClockInEitherCase) {
    for (const char* parameter : {"/T", "/t"}) {
        // Both values are set again in each pass to the opposite of what the switch should leave,
        // so the second spelling cannot pass on the first one's result.
        calibration_countdown = 36;
        use_dos_clock = true;
        parse_command_line({parameter});
        EXPECT_EQ(calibration_countdown, 0) << parameter;
        EXPECT_FALSE(use_dos_clock) << parameter;
        EXPECT_EQ(start_world_name.view(), "DEMO");
    }
}

TEST_F(StartupTest, ConfigurationNamesTheStartWorld) {
    // Only the first line names the world, and neither byte of its CR LF ending may become part of
    // the name.
    write_file("yeb.cfg", "CASTLE\r\nignored\r\n");
    read_config();
    EXPECT_EQ(start_world_name.view(), "CASTLE");
    EXPECT_TRUE(editor_enabled);
}

TEST_F(StartupTest, AStarDisablesTheEditor) {
    // The star is a marker in front of the name: it turns the editor off and is not kept in the
    // name.
    write_file("yeb.cfg", "*GARDEN\n");
    read_config();
    EXPECT_EQ(start_world_name.view(), "GARDEN");
    EXPECT_FALSE(editor_enabled);
}

TEST_F(StartupTest, AStarAloneKeepsTheDefaultWorld) {
    // With nothing after the star, the default name must not be replaced by an empty one, yet the
    // editor is still turned off. The missing line end must not matter either.
    write_file("yeb.cfg", "*");
    read_config();
    EXPECT_EQ(start_world_name.view(), "DEMO");
    EXPECT_FALSE(editor_enabled);
}

TEST_F(StartupTest, AMissingConfigurationChangesNothing) {
    read_config();
    EXPECT_EQ(start_world_name.view(), "DEMO");
    EXPECT_TRUE(editor_enabled);
}

TEST_F(StartupTest, TheConfigurationIsFoundWhateverItsCase) {
    // On a case-sensitive file system, opening the lower-case name directly would miss this file.
    write_file("YEB.CFG", "HARBOUR\n");
    read_config();
    EXPECT_EQ(start_world_name.view(), "HARBOUR");
}

TEST_F(StartupTest, LongConfigurationLinesAreCut) {
    // 70 characters are cut to the 50 that the start world's name keeps.
    write_file("yeb.cfg", std::string(70, 'W') + "\n");
    read_config();
    EXPECT_EQ(start_world_name.size(), 50);
}

TEST_F(StartupTest, CommandLineWinsOverTheConfiguration) {
    write_file("yeb.cfg", "CASTLE\n");
    // The configuration has to be read first: both calls write start_world_name, so the later one
    // decides.
    read_config();
    parse_command_line({"TRIALS.YEB"});
    EXPECT_EQ(start_world_name.view(), "TRIALS");
}

TEST_F(StartupTest, CellOrderHoldsEveryPlayfieldCellOnce) {
    for (uint32_t seed : {0u, 1u, 99u, 123456789u}) {
        seed_random(seed);
        build_cell_order();
        std::set<std::pair<int, int>> seen;
        for (const CellPosition& cell : cell_order) {
            ASSERT_GE(cell.x, 1);
            ASSERT_LE(cell.x, 60);
            ASSERT_GE(cell.y, 1);
            ASSERT_LE(cell.y, 25);
            seen.insert({cell.x, cell.y});
        }
        // The playfield has 60 * 25 = 1500 cells. With each position checked to lie inside it,
        // 1500 different pairs can only be the whole field, whatever order the seed gives.
        EXPECT_EQ(seen.size(), 1500u) << seed;
    }
}

// The table names exactly the worlds the build ships (the world files of
// its data folder), each by a line of the name padded to 11 and a title.
TEST_F(StartupTest, TheWorldTableTitlesEveryShippedWorld) {
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(YEB_SHIPPED_FOLDER)) {
        if (entry.path().extension() == ".YEB") shipped.insert(entry.path().stem().string());
    }
    // Without this, an empty folder and an empty table would compare equal and the test would
    // prove nothing.
    ASSERT_FALSE(shipped.empty());

    fill_world_table();
    std::set<std::string> tabled;
    for (int i = 0; i < world_table_count; ++i) {
        const std::string name = world_table[i].file_name.str();
        const std::string_view line = world_table[i].display_line.view();
        tabled.insert(name);
        // Has to stop the test here: the padding below is 11 - size in unsigned arithmetic, which
        // would wrap to a huge length for a name longer than 11. A limit of 10 also leaves at
        // least one space before the title.
        ASSERT_LE(name.size(), 10u) << name;
        EXPECT_EQ(line.substr(0, 11), name + std::string(11 - name.size(), ' ')) << name;
        EXPECT_GT(line.size(), 11u) << name << ": no title";
        EXPECT_NE(line[11], ' ') << name;
    }
    // Comparing whole sets catches both a shipped world missing from the table and a table entry
    // with no file.
    EXPECT_EQ(tabled, shipped);
}

TEST_F(StartupTest, StartProgramShowsTheTitleBoardAndEndsCleanly) {
    // No start world here: its error window takes the first key. Then Q on
    // the title screen and Y to the question end the program.
    backend.type_key(key_enter);
    // Queued before the call, because start_program returns only once the run has ended.
    backend.type_text("qy");
    EXPECT_EQ(start_program({}), 0);
    // The picture from the moment of shut-down is needed because the screen itself is cleared
    // afterwards. It takes 80 * 25 cells of two bytes, 4000 in all, character first and attribute
    // second; cell (1, 1) starts at byte 2 * 81 = 162.
    const std::vector<uint8_t>& shown = backend.screen_at_shutdown();
    ASSERT_EQ(shown.size(), 4000u);
    const auto cell = [&](int column, int row) {
        const size_t at = 2 * static_cast<size_t>(row * 80 + column);
        return ScreenCell{shown[at], shown[at + 1]};
    };
    // The bordered title board: yellow walls around, the sidebar menu.
    for (int column = 0; column < 60; ++column) {
        ASSERT_EQ(cell(column, 0), (ScreenCell{0xB2, 0x0E}));
        ASSERT_EQ(cell(column, 24), (ScreenCell{0xB2, 0x0E}));
    }
    for (int row = 0; row < 25; ++row) {
        ASSERT_EQ(cell(0, row), (ScreenCell{0xB2, 0x0E}));
        ASSERT_EQ(cell(59, row), (ScreenCell{0xB2, 0x0E}));
    }
    // The player's place holds the title screen's Monitor: a grey blank.
    EXPECT_EQ(cell(29, 11), (ScreenCell{' ', 0x07}));
    // Board positions count from 1 and screen cells from 0, so the actor at (30, 12) is the cell
    // (29, 11) checked above. Its 0x07 sets it apart from the empty cells around it, which are
    // blanks in 0x0F.
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_EQ(board.actors[0].y, 12);
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);  // put back when the run ended
    EXPECT_EQ(cell(30, 11), (ScreenCell{' ', 0x0F}));
    EXPECT_EQ(cell(1, 1), (ScreenCell{' ', 0x0F}));
    // After shut-down: a cleared screen with a visible cursor and black border.
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.border_colour, 0);
    EXPECT_EQ(screen.at(29, 11).character, ' ');
}

TEST_F(StartupTest, SoundRunsFromStartUpToShutDownAndTheTimerSwitchComesAfterIt) {
    for (const char* switches : {"", "/T"}) {
        // Start values that a run has to change: the checks below can then tell a restarted tick
        // counter and a new calibration from leftovers of the previous pass.
        calibration_countdown = 5;
        use_dos_clock = true;
        timer_ticks = 500;
        const std::vector<std::string> parameters =
            *switches ? std::vector<std::string>{switches} : std::vector<std::string>{};
        backend.type_key(key_enter);
        backend.type_text("qy");
        EXPECT_EQ(start_program(parameters), 0);
        EXPECT_LT(timer_ticks, 500) << switches;  // started afresh
        // Start-up begins a calibration of its own, so the switch has to take effect after that;
        // otherwise the countdown would not end at 0.
        if (*switches) {
            EXPECT_EQ(calibration_countdown, 0);
            EXPECT_FALSE(use_dos_clock);
        } else {
            EXPECT_NE(calibration_countdown, 5);  // calibration started anew
        }
        // After shut-down the tick no longer runs and the speaker is off.
        const uint16_t ticks_at_end = timer_ticks;
        // Gives a tick that was still running a full second to move the counter away from the
        // value just saved.
        backend.sleep_ms(1000);
        EXPECT_EQ(timer_ticks, ticks_at_end) << switches;
        EXPECT_EQ(backend.speaker_frequency(), 0) << switches;
    }
}

}  // namespace
}  // namespace yeb
