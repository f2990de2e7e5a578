// End-to-end tests of play: the real program, started as a process on a small
// world built here with the engine, driven by scripts and checked through its
// screen dumps, its sound log and the files it writes.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "elements/element_table.h"
#include "platform/sound.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

// Boards of the test world.
constexpr int16_t title_board = 0;
constexpr int16_t walking_board = 1;  // a wall and a gem near the player; shots allowed
constexpr int16_t no_shooting_board = 2;
constexpr int16_t dark_board = 3;

const std::string player_glyph = "\u263B";
const std::string gem_glyph = "\u2666";
const std::string wall_glyph = "\u2593";

class PlayTest : public FolderTest {
  protected:
    // The world PLAYTEST, its game beginning on start_board, as the bytes of
    // its file. The player starts with 5 ammo and 3 torches.
    std::string build_world(int16_t start_board) {
        new_world();
        board.title = "Play test";
        for (int16_t x = 10; x <= 20; ++x) board.tiles[x][5] = Tile{kind_normal, 0x0C};
        EXPECT_TRUE(pack_board());
        world.last_board = 3;

        new_board();
        world_state.current_board = walking_board;
        board.title = "Walking";
        board.tiles[30][12] = Tile{kind_empty, 0};
        board.actors[0].x = 10;
        board.actors[0].y = 12;
        board.tiles[10][12] = Tile{kind_player, 0x1F};
        board.tiles[13][12] = Tile{kind_normal, 0x0E};
        board.tiles[10][10] = Tile{kind_gem, 0x0B};
        EXPECT_TRUE(pack_board());

        new_board();
        world_state.current_board = no_shooting_board;
        board.title = "No shooting";
        board.settings.max_shots = 0;
        EXPECT_TRUE(pack_board());

        new_board();
        world_state.current_board = dark_board;
        board.title = "Dark";
        board.settings.is_dark = 1;
        EXPECT_TRUE(pack_board());

        world_state.current_board = start_board;
        unpack_board(start_board);
        world_state.world_name = "PLAYTEST";
        world_state.ammo = 5;
        world_state.torches = 3;
        EXPECT_TRUE(save_world("PLAYTEST", ".YEB"));
        return read_file("PLAYTEST.YEB");
    }

    ProgramRun play(int16_t start_board, const std::string& script,
                    std::vector<std::string> collect = {}) {
        ProgramRunRequest request;
        request.script = script;
        request.seed = 5;
        request.files = {{"PLAYTEST.YEB", build_world(start_board)}};
        request.arguments = {"PLAYTEST"};
        request.collect = std::move(collect);
        ProgramRun run = run_program(request);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_TRUE(run.dump_written) << run.standard_error;
        return run;
    }
};

// A dump read back, with its cells as text.
struct Picture {
    explicit Picture(const std::string& dump) {
        std::string error;
        std::optional<ScreenPicture> parsed = parse_dump(dump, &error);
        EXPECT_TRUE(parsed) << error;
        if (parsed) picture = *parsed;
    }
    std::string text(int column, int row, int count) const {
        std::string result;
        for (int i = 0; i < count; ++i) result += picture.glyphs[row][column + i];
        return result;
    }
    const std::string& glyph(int column, int row) const { return picture.glyphs[row][column]; }
    uint8_t colour(int column, int row) const { return picture.attributes[row][column]; }
    // Board cell (x, y).
    const std::string& glyph_at_cell(int x, int y) const { return glyph(x - 1, y - 1); }
    uint8_t colour_at_cell(int x, int y) const { return colour(x - 1, y - 1); }

    ScreenPicture picture;
};

struct SoundLine {
    std::string milliseconds;
    int frequency_hz = 0;  // 0: off
};

std::vector<SoundLine> sound_lines(const std::string& log) {
    std::vector<SoundLine> lines;
    std::istringstream in(log);
    std::string time;
    std::string what;
    while (in >> time >> what) {
        SoundLine line{time, 0};
        if (what == "on") in >> line.frequency_hz;
        lines.push_back(line);
    }
    return lines;
}

// Speaker switched on at 110 Hz and off at the same moment: the step clicks.
int step_clicks(const std::string& log) {
    const std::vector<SoundLine> lines = sound_lines(log);
    int clicks = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].frequency_hz == 110 && lines[i + 1].frequency_hz == 0 &&
            lines[i].milliseconds == lines[i + 1].milliseconds) {
            ++clicks;
        }
    }
    return clicks;
}

TEST_F(PlayTest, TitleScreenThenPausedPlayThenWalkingAndShooting) {
    const ProgramRun run =
        play(walking_board,
             "wait 50\n"
             "dump title.txt\n"
             "key p\n"
             "wait 100\n"
             "dump pause1.txt\n"
             "wait 25\n"
             "dump pause2.txt\n"
             "key right\n"  // ends the pause: (11, 12)
             "wait 50\n"
             "dump moved.txt\n"
             "key right\n"  // (12, 12)
             "wait 50\n"
             "key right\n"  // into the wall: stays
             "wait 50\n"
             "dump walked.txt\n"
             "key shift+up\n"  // a bullet from (12, 11) flies north
             "wait 50\n"
             "key left\n"  // (11, 12), aiming west
             "wait 50\n"
             "key space\n"  // a bullet from (10, 12) flies west
             "wait 50\n"
             "key space\n"  // and another
             "wait 50\n"
             "dump shot.txt\n"
             "key up\n"  // (11, 11)
             "wait 50\n"
             "key left\n"  // (10, 11)
             "wait 50\n"
             "key up\n"  // the gem is taken: (10, 10)
             "wait 50\n",
             {"title.txt", "pause1.txt", "pause2.txt", "moved.txt", "walked.txt", "shot.txt"});
    ASSERT_EQ(run.collected.size(), 6u);

    const Picture title(run.collected.at("title.txt"));
    EXPECT_EQ(title.text(62, 5, 15), "Pick a command:");
    EXPECT_EQ(title.colour(62, 5), 0x1B);
    EXPECT_EQ(title.text(69, 8, 8), "PLAYTEST");
    EXPECT_EQ(title.text(65, 11, 5), " Play");
    EXPECT_EQ(title.glyph_at_cell(15, 5), wall_glyph);  // the title board of the file
    EXPECT_EQ(title.colour_at_cell(15, 5), 0x0C);
    EXPECT_EQ(title.glyph_at_cell(30, 12), " ");  // the Monitor
    EXPECT_EQ(title.colour_at_cell(30, 12), 0x07);

    // Play begins paused on the game's board; the player blinks.
    const Picture pause1(run.collected.at("pause1.txt"));
    const Picture pause2(run.collected.at("pause2.txt"));
    for (const Picture* pause : {&pause1, &pause2}) {
        EXPECT_EQ(pause->text(64, 5, 10), "Pausing...");
        EXPECT_EQ(pause->text(64, 7, 8), " Health:");
        EXPECT_EQ(pause->glyph_at_cell(13, 12), wall_glyph);
        EXPECT_EQ(pause->glyph_at_cell(10, 10), gem_glyph);
    }
    std::vector<std::string> blink = {pause1.glyph_at_cell(10, 12), pause2.glyph_at_cell(10, 12)};
    std::vector<uint8_t> blink_colours = {pause1.colour_at_cell(10, 12),
                                          pause2.colour_at_cell(10, 12)};
    if (blink[0] != player_glyph) {
        std::swap(blink[0], blink[1]);
        std::swap(blink_colours[0], blink_colours[1]);
    }
    EXPECT_EQ(blink, (std::vector<std::string>{player_glyph, " "}));
    EXPECT_EQ(blink_colours, (std::vector<uint8_t>{0x1F, 0x0F}));

    const Picture moved(run.collected.at("moved.txt"));
    EXPECT_EQ(moved.text(64, 5, 10), std::string(10, ' '));
    EXPECT_EQ(moved.glyph_at_cell(11, 12), player_glyph);
    EXPECT_EQ(moved.glyph_at_cell(10, 12), " ");

    const Picture walked(run.collected.at("walked.txt"));
    EXPECT_EQ(walked.glyph_at_cell(12, 12), player_glyph);
    EXPECT_EQ(walked.colour_at_cell(12, 12), 0x1F);
    EXPECT_EQ(walked.glyph_at_cell(13, 12), wall_glyph);
    EXPECT_EQ(walked.text(72, 8, 3), "5  ");

    // Three shots, flown on from where they were fired.
    const Picture shot(run.collected.at("shot.txt"));
    EXPECT_EQ(shot.glyph_at_cell(11, 12), player_glyph);
    EXPECT_EQ(shot.glyph_at_cell(12, 11), " ");
    EXPECT_EQ(shot.colour_at_cell(12, 11), 0x0F);
    EXPECT_EQ(shot.glyph_at_cell(10, 12), " ");
    EXPECT_EQ(shot.text(72, 8, 3), "2  ");

    const Picture end(run.dump);
    EXPECT_EQ(end.glyph_at_cell(10, 10), player_glyph);  // the gem was taken
    EXPECT_EQ(end.glyph_at_cell(10, 11), " ");
    EXPECT_EQ(end.glyph_at_cell(12, 11), " ");  // the shot flew on
    EXPECT_EQ(end.text(72, 7, 4), "101 ");

    // The move out of the pause is silent; each of the five steps after it
    // up to the gem clicks, the one into the wall too. The step onto the gem
    // is silent: the click gives way to the gem's notes.
    EXPECT_EQ(step_clicks(run.sound_log), 5) << run.sound_log;
}

TEST_F(PlayTest, ABoardWithoutShootingSaysSoOnce) {
    const ProgramRun run = play(no_shooting_board,
                                "wait 50\n"
                                "key p\n"
                                "wait 100\n"
                                "key right\n"
                                "wait 50\n"
                                "key shift+up\n"
                                "wait 30\n"
                                "dump first.txt\n"
                                "wait 400\n"
                                "dump gone.txt\n"
                                "key shift+up\n"
                                "wait 30\n"
                                "key space\n"
                                "wait 30\n",
                                {"first.txt", "gone.txt"});
    ASSERT_EQ(run.collected.size(), 2u);
    const std::string message = " Can't shoot in this place! ";
    const int column = (60 - 26) / 2;
    const Picture first(run.collected.at("first.txt"));
    EXPECT_EQ(first.text(column, 24, 28), message);
    EXPECT_EQ(first.text(72, 8, 3), "5  ");
    std::string border;
    for (int i = 0; i < 28; ++i) border += wall_glyph;
    const Picture gone(run.collected.at("gone.txt"));
    EXPECT_EQ(gone.text(column, 24, 28), border);
    const Picture end(run.dump);
    EXPECT_EQ(end.text(column, 24, 28), border);
    EXPECT_EQ(end.text(72, 8, 3), "5  ");
    EXPECT_EQ(end.glyph_at_cell(31, 11), " ");
}

// The world's file under another name than the one stored in it: play
// loads the file it was started with.
TEST_F(PlayTest, AWorldStartedUnderAnotherFileNamePlaysFromThatFile) {
    ProgramRunRequest request;
    request.script = "wait 50\nkey p\nwait 100\n";
    request.files = {{"RENAMED.YEB", build_world(walking_board)}};
    request.arguments = {"RENAMED"};
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    const Picture end(run.dump);
    EXPECT_EQ(end.text(64, 5, 10), "Pausing...");
    EXPECT_EQ(end.glyph_at_cell(13, 12), wall_glyph);  // the walking board
}

TEST_F(PlayTest, SavingAGameWritesItsFileAndQEndsTheGameAfterAsking) {
    const ProgramRun run = play(walking_board,
                                "wait 50\n"
                                "key p\n"
                                "wait 100\n"
                                "key right\n"
                                "wait 50\n"
                                "key right\n"
                                "wait 50\n"
                                "key shift+up\n"
                                "wait 50\n"
                                "key s\n"
                                "wait 30\n"
                                "dump prompt.txt\n"
                                "type mygame\n"
                                "key enter\n"
                                "wait 50\n"
                                "dump saved.txt\n"
                                "key q\n"
                                "wait 30\n"
                                "dump question.txt\n"
                                "key y\n"
                                "wait 100\n",
                                {"prompt.txt", "saved.txt", "question.txt", "MYGAME.SAV"});
    ASSERT_EQ(run.collected.size(), 4u);

    const Picture prompt(run.collected.at("prompt.txt"));
    EXPECT_EQ(prompt.text(65, 3, 10), "Save game:");
    EXPECT_EQ(prompt.text(63, 5, 12), "SAVED   .SAV");
    const Picture saved(run.collected.at("saved.txt"));
    EXPECT_EQ(saved.text(63, 5, 12), std::string(12, ' '));
    EXPECT_EQ(saved.glyph_at_cell(12, 12), player_glyph);
    const Picture question(run.collected.at("question.txt"));
    EXPECT_EQ(question.text(63, 5, 16), "End this game? _");
    // Ended: back on the title screen.
    const Picture end(run.dump);
    EXPECT_EQ(end.text(62, 5, 15), "Pick a command:");
    EXPECT_EQ(end.glyph_at_cell(15, 5), wall_glyph);

    // The saved game loads back with the state of the moment it was saved,
    // and saving it again gives the same bytes.
    const std::string& saved_game = run.collected.at("MYGAME.SAV");
    write_file("MYGAME.SAV", saved_game);
    ASSERT_TRUE(load_world("MYGAME", ".SAV", false));
    EXPECT_EQ(world.last_board, 3);
    EXPECT_EQ(world_state.current_board, walking_board);
    EXPECT_EQ(world_state.world_name.view(), "PLAYTEST");
    EXPECT_EQ(world_state.ammo, 4);
    EXPECT_EQ(world_state.torches, 3);
    EXPECT_EQ(world_state.health, 100);
    EXPECT_EQ(world_state.needs_reload, 1);
    EXPECT_EQ(board.title.view(), "Walking");
    EXPECT_EQ(board.actors[0].x, 12);
    EXPECT_EQ(board.actors[0].y, 12);
    EXPECT_EQ(board.tiles[12][12], (Tile{kind_player, 0x1F}));
    EXPECT_EQ(board.tiles[13][12], (Tile{kind_normal, 0x0E}));
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0B}));
    EXPECT_EQ(board.settings.entry_x, 10);
    EXPECT_EQ(board.settings.entry_y, 12);
    // The bullet was saved in flight north of where it was fired.
    const int16_t bullet = [] {
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            if (board.tiles[board.actors[i].x][board.actors[i].y].kind == kind_bullet) return i;
        }
        return int16_t{-1};
    }();
    ASSERT_GT(bullet, 0);
    EXPECT_EQ(board.actors[bullet].x, 12);
    EXPECT_LT(board.actors[bullet].y, 11);
    EXPECT_EQ(board.actors[bullet].param1, 0);
    EXPECT_EQ(board.actors[bullet].step_x, 0);
    EXPECT_EQ(board.actors[bullet].step_y, -1);
    EXPECT_EQ(board.actors[bullet].cycle, 1);
    ASSERT_TRUE(switch_board(title_board));
    EXPECT_EQ(board.title.view(), "Play test");
    ASSERT_TRUE(switch_board(walking_board));
    ASSERT_TRUE(save_world("COPY", ".SAV"));
    EXPECT_EQ(read_file("COPY.SAV"), saved_game);
}

struct SpeedCase {
    const char* name;
    const char* keys;  // on the title screen
    int speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class GameSpeedPlayTest : public PlayTest, public ::testing::WithParamInterface<SpeedCase> {};

// A torch burns for 200 of the player's turns, one a tick: the sound of its
// going out tells how long the ticks were.
TEST_P(GameSpeedPlayTest, TheSpeedChosenOnTheTitleScreenSetsTheTickLength) {
    const SpeedCase& c = GetParam();
    const ProgramRun run = play(dark_board, std::string("wait 50\n") + c.keys +
                                                "wait 50\n"
                                                "key p\n"
                                                "wait 100\n"
                                                "key right\n"
                                                "wait 100\n"
                                                "key t\n"
                                                "wait 4000\n");
    // The key t comes 3 s into the run and is read in the next tick.
    const int light_ms = 3000;
    const std::vector<SoundLine> lines = sound_lines(run.sound_log);
    double out_ms = -1;
    for (const SoundLine& line : lines) {
        if (line.frequency_hz == note_frequency[0x30]) {
            out_ms = std::stod(line.milliseconds);
            break;
        }
    }
    ASSERT_GT(out_ms, 0) << "the torch did not go out\n" << run.sound_log;
    const double tick_ms = (out_ms - light_ms) / 200;
    EXPECT_NEAR(tick_ms, 20.0 * c.speed, 0.05 * 20 * c.speed + 1) << run.sound_log;
    const Picture end(run.dump);
    EXPECT_EQ(end.text(72, 9, 6), "2     ");  // one torch spent, the gauge empty
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GameSpeedPlayTest,
    ::testing::Values(
        SpeedCase{"Fastest1", "key s\nkey 2\nkey enter\n", 1}, SpeedCase{"Default4", "", 4},
        SpeedCase{"Slowest8", "key s\nkey right\nkey right\nkey right\nkey right\nkey enter\n", 8}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

// The acceptance check of automated runs: an hour of virtual time on the
// title screen, another paused in play and a third playing, on an idle
// board, runs to its end (the play loop sleeps through the backend).
TEST_F(PlayTest, HoursOnTheTitleScreenAndInPlayComplete) {
    const ProgramRun run = play(walking_board,
                                "wait 360000\n"
                                "key p\n"
                                "wait 360000\n"
                                "dump paused.txt\n"
                                "key right\n"
                                "wait 360000\n",
                                {"paused.txt"});
    ASSERT_EQ(run.collected.size(), 1u);
    EXPECT_EQ(Picture(run.collected.at("paused.txt")).text(64, 5, 10), "Pausing...");
    const Picture end(run.dump);
    EXPECT_EQ(end.text(64, 7, 8), " Health:");
    EXPECT_EQ(end.glyph_at_cell(11, 12), player_glyph);
}

}  // namespace
}  // namespace yeb::testing
