/*
 * Plays the board from inside the editor and checks that the play leaves nothing behind when the
 * editor returns. A test first queues keys, waits and callbacks, and run_editor() then works
 * through them in order, so what is seen during the play is copied to locals by the callbacks and
 * checked after the run. Around a play, picture() records the editor's state twice and
 * expect_same() compares the two. The callbacks capture the locals by reference, so these have to
 * outlive run_editor().
 */
#include "editor/test_play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/board_editor.h"
#include "editor/editor_support.h"
#include "editor/undo_history.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/random.h"
#include "script/program_reader.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/high_scores.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using testing::EditorTest;

// Board 1 with things that change in play: an object that gives gems, sets
// a flag, puts a wall and walks; a lion that walks at random; an invisible
// wall, which the editor shows.
class TestPlayTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        first_title_run = false;
        world_state.world_name = "PLAYED";
        // The flag is written in lower case here but looked up as PLAYED in the F5 test, so that
        // test also needs the two spellings to meet.
        const std::string program = "@tester\r#give gems 5\r#set played\r#put n solid\r/w/w/w\r";
        Actor object = blank_actor;
        object.program = std::make_shared<ProgramText>(program.begin(), program.end());
        // The length is kept apart from the text and has to agree with it: here 53 characters, a
        // \r counting as one.
        object.program_len = static_cast<int16_t>(program.size());
        object.param1 = 1;
        add_actor(20, 10, kind_object, 0x0F, 1, object);
        add_actor(40, 15, kind_lion, 0x0C, 2, blank_actor);
        board.tiles[45][5] = Tile{kind_invisible, 0x0B};
    }

    // What must be as it was after the play.
    struct EditorPicture {
        std::string world;
        uint32_t random_state = 0;
        std::vector<uint8_t> hints;
        std::string scores;
        bool editing = false;
        uint8_t invisible_glyph = 0;
        int16_t cursor_x = 0;
        int16_t cursor_y = 0;
        std::vector<ScreenCell> playfield;
    };

    // Saves the world and reads the file back, so that whatever a world file holds is compared
    // without being listed. Call it from a queued callback, while the editor's screen and cursor
    // are live. A second call overwrites IMAGE.YEB, but the first one's bytes are already in a
    // string by then.
    EditorPicture picture() {
        EditorPicture p;
        EXPECT_TRUE(save_world("IMAGE", ".YEB"));
        p.world = read_file("IMAGE.YEB");
        p.random_state = random_seed();
        const MessageShown& m = message_shown;
        p.hints = {m.ammo,      m.no_ammo, m.no_shooting, m.torch, m.no_torches, m.room_not_dark,
                   m.dark_room, m.forest,  m.fake_wall,   m.gem,   m.energizer};
        for (int i = 1; i <= high_score_count; ++i) {
            p.scores +=
                high_scores[i].name.str() + ":" + std::to_string(high_scores[i].score) + ";";
        }
        p.editing = editor_mode;
        p.invisible_glyph = element_table[kind_invisible].glyph;
        p.cursor_x = editor_state.cursor_x;
        p.cursor_y = editor_state.cursor_y;
        // The board's part of the screen, the cursor's cell (which blinks) aside.
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 60; ++column) {
                // The cursor counts from 1 and the screen from 0: a cursor at (25, 20) leaves out
                // column 24 of row 19, and 1499 of the 1500 cells are kept.
                if (column == p.cursor_x - 1 && row == p.cursor_y - 1) continue;
                p.playfield.push_back(screen.at(column, row));
            }
        }
        return p;
    }

    static void expect_same(const EditorPicture& before, const EditorPicture& after) {
        EXPECT_EQ(after.world, before.world);
        EXPECT_EQ(after.random_state, before.random_state);
        EXPECT_EQ(after.hints, before.hints);
        EXPECT_EQ(after.scores, before.scores);
        EXPECT_TRUE(after.editing);
        EXPECT_EQ(after.invisible_glyph, before.invisible_glyph);
        EXPECT_EQ(after.cursor_x, before.cursor_x);
        EXPECT_EQ(after.cursor_y, before.cursor_y);
        // Compared as one value, so that a failure prints the message and not the cells.
        EXPECT_TRUE(after.playfield == before.playfield) << "the board is drawn otherwise";
    }

    // Queues an empty step and then moves the time of the next key on, so that what is queued
    // afterwards comes later while the program runs on. 300 is three seconds.
    void wait_for(int64_t hundredths) {
        then([] {});
        next_key_time += hundredths;
    }
};

// The player is actor 0. From the cursor at (25, 20) one step up makes it (25, 19), which shows
// both where the play began and that it takes keys.
TEST_F(TestPlayTest, F5PlaysFromTheCursorAndEscapeBringsTheEditorBackAsItWas) {
    EditorPicture before;
    EditorPicture after;
    bool playing_at_cursor = false;
    int16_t gems_in_play = 0;
    bool flag_in_play = false;
    bool invisible_hidden_in_play = false;
    move_cursor_to(25, 20);
    then([&] { before = picture(); });
    press({{key_f5}});
    wait_for(100);
    press({{key_up}});  // the first step ends the pause
    wait_for(300);
    // Has to be read before Escape, which puts the world and the glyph back. find_flag() gives a
    // negative number for a flag that is not set.
    then([&] {
        playing_at_cursor = test_play_running() && board.actors[0].x == 25 &&
                            board.actors[0].y == 19 && text_at(64, 7, 8) == " Health:";
        gems_in_play = world_state.gems;
        flag_in_play = find_flag("PLAYED") >= 0;
        invisible_hidden_in_play = !editor_mode && element_table[kind_invisible].glyph == ' ';
    });
    press({{key_escape}});
    then([&] { after = picture(); });
    press({{key_ctrl_z}});  // the play left nothing to undo
    std::string undo_text;
    then([&] { undo_text = text_at(61, 3, 19); });
    press({{'q'}, {'n'}});
    run_editor();

    EXPECT_TRUE(playing_at_cursor);
    EXPECT_EQ(gems_in_play, 5);
    EXPECT_TRUE(flag_in_play);
    EXPECT_TRUE(invisible_hidden_in_play);
    expect_same(before, after);
    EXPECT_EQ(undo_text, "Nothing to undo    ");
    EXPECT_FALSE(test_play_running());
    EXPECT_FALSE(editor_test_play);
}

// The cursor is put at (10, 20), away from the player at (30, 12), so a play from the cursor would
// fail the check. No step is made, so the player is still on its starting cell when looked at.
TEST_F(TestPlayTest, F6PlaysFromWhereThePlayerStands) {
    bool at_player = false;
    move_cursor_to(10, 20);
    press({{key_f6}});
    wait_for(100);
    then([&] { at_player = board.actors[0].x == 30 && board.actors[0].y == 12; });
    press({{key_escape}, {'q'}, {'n'}});
    run_editor();
    EXPECT_TRUE(at_player);
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_EQ(board.tiles[10][20].kind, kind_empty);
}

TEST_F(TestPlayTest, TheEndOfTheGameOffersNoScoreAndAGameCannotBeSaved) {
    world_state.score = 500;
    // With one point of health left, the first hurt ends the game.
    world_state.health = 1;
    // Two seconds on the board, then the player is hurt, and dies.
    board.settings.time_limit = 2;
    EditorPicture before;
    EditorPicture after;
    std::string refusal;
    bool game_over_shown = false;
    move_cursor_to(25, 20);
    then([&] { before = picture(); });
    press({{key_f5}});
    wait_for(100);
    press({{key_left}});
    press({{'s'}});
    wait_for(20);
    then([&] { refusal = text_at(15, 24, 31); });
    // Longer than the board's two seconds, so the time runs out and the player dies within this
    // wait.
    wait_for(300);
    then([&] { game_over_shown = text_at(0, 24, 60).find("Game over") != std::string::npos; });
    press({{key_escape}});
    then([&] { after = picture(); });
    press({{'q'}, {'n'}});
    run_editor();

    EXPECT_EQ(refusal, " No saved games in a test play ");
    EXPECT_TRUE(game_over_shown);
    expect_same(before, after);
    EXPECT_FALSE(std::filesystem::exists("SAVED.SAV"));
    EXPECT_FALSE(std::filesystem::exists("PLAYED.HI"));
}

// The editor's world is saved just before the play, and recovery is asked for in the middle of it.
// The two files have to agree byte for byte, so the play's gems, flag or moved actors would show
// up as a difference.
TEST_F(TestPlayTest, ClosingTheWindowDuringAPlaySavesTheEditorsOwnWorld) {
    std::string recovered;
    std::string editing_before;
    press({{key_right}, {' '}});  // a wall: the world is changed
    then([&] {
        EXPECT_TRUE(save_world("BEFORE", ".YEB"));
        editing_before = read_file("BEFORE.YEB");
    });
    press({{key_down}, {key_f5}});
    wait_for(100);
    press({{key_up}});
    wait_for(300);
    then([&] {
        const std::string name = save_editor_recovery();
        recovered = name.empty() ? "" : read_file(name);
        // The program would end here; the test lets the play loop end.
        game_over = true;
    });
    press({{'q'}});
    run_editor();
    // An empty name from save_editor_recovery() leaves this string empty. Stopping here tells a
    // missing recovery from a wrong one.
    ASSERT_FALSE(recovered.empty());
    EXPECT_EQ(recovered, editing_before);
}

}  // namespace
}  // namespace yeb
