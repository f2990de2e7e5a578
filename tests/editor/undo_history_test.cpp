/*
 * Checks the undo history by comparing the world after undo and redo with what it was at that
 * point. The basic cycle is to change the world, call note_editor_action() with a label, and then
 * step with undo_last_step() and redo_next_step(), which hand back the label of the step. A random
 * test runs this cycle against a plain list of world images, and smaller tests fix single rules by
 * direct calls. The last group goes through run_editor() with queued keys and reads the sidebar's
 * message.
 */
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/board_editor.h"
#include "editor/board_info.h"
#include "editor/editor_support.h"
#include "editor/regions.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "script/program_reader.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using testing::EditorTest;
using testing::Key;

// The offset of current_board in a world file: the format marker, last_board,
// then the world's state, where it is the seventh field.
constexpr size_t current_board_offset = 4 + 13;

// Starts a test in the editor with an empty history. A test that prepares more actors or a name by
// hand can call reset_undo_history() again, so that its preparations do not count as a step.
class UndoTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Comes last because it takes the world as it now stands for the starting point.
        start_editing();
        reset_undo_history();
    }

    // The world as a saved file shows it, the board being edited aside (it is
    // not part of what is undone).
    std::string world_image() {
        EXPECT_TRUE(save_world("IMAGE", ".YEB"));
        std::string bytes = read_file("IMAGE.YEB");
        // The board number takes two bytes, at offsets 17 and 18. Left in, it would make the image
        // differ after a mere switch_board(), which is not a step.
        bytes[current_board_offset] = 0;
        bytes[current_board_offset + 1] = 0;
        return bytes;
    }

    // Every board can be stored and read back, and every actor's program is
    // the text its length says.
    static void expect_consistent_world() {
        std::string reason;
        for (int16_t i = 0; i <= world.last_board; ++i) {
            std::vector<uint8_t> block = world.packed_boards[i].data;
            // The board being edited lives unpacked in board, so its packed block may be out of
            // date. It is packed afresh into a copy, which leaves the world itself untouched.
            if (i == world_state.current_board) pack_current_board_into(block);
            EXPECT_TRUE(check_packed_board(block, reason)) << "board " << i << ": " << reason;
        }
        for (int16_t i = 0; i <= board.actor_count; ++i) {
            const Actor& actor = board.actors[i];
            if (actor.program_len > 0) {
                // Guards the dereference in the next line. In a helper, ASSERT leaves this
                // function and not the whole test.
                ASSERT_TRUE(actor.program) << "actor " << i;
                EXPECT_EQ(actor.program->size(), static_cast<size_t>(actor.program_len));
            }
        }
    }
};

// --- The history as a whole --------------------------------------------------------------

// Random editing, undoing and redoing: after every step back or forward the
// world is byte for byte the one at that point of the history, and it can be
// saved.
class UndoPropertyTest : public UndoTest, public ::testing::WithParamInterface<uint32_t> {
  protected:
    // Gives 0 to n - 1, and n must not be 0. The generator is seeded with the test's parameter, so
    // a failing seed can be run again.
    int next(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }
    // Gives 2 to 59, and any_y() 2 to 24, so that actions start one cell inside the board's edge.
    int16_t any_x() { return static_cast<int16_t>(2 + next(58)); }
    int16_t any_y() { return static_cast<int16_t>(2 + next(23)); }
    // Gives 1 to actor_count, which leaves out the player, actor 0. With no other actor it would
    // divide by zero, so callers check the count first.
    int16_t any_actor() { return static_cast<int16_t>(1 + next(board.actor_count)); }

    // Makes a new text at each call, with a varying length: number 42 and two moves give
    // "@thing42", "#walk n", "/e", "/e", which is 23 characters with the line ends. Actors come to
    // share a text through the bind action in act().
    ProgramRef any_program() {
        std::string text = "@thing" + std::to_string(next(1000)) + "\r#walk n\r";
        for (int i = next(4); i > 0; --i) text += "/e\r";
        return std::make_shared<ProgramText>(text.begin(), text.end());
    }

    // One action of the author; returns its label.
    std::string act() {
        const int16_t x = any_x();
        const int16_t y = any_y();
        // Some choices may leave the world as it was, for instance when there is no actor to
        // change. The label is returned all the same, and the caller finds out from the world's
        // image whether a step was made.
        switch (next(14)) {
            case 0:
                editor_state.pattern_index = static_cast<int16_t>(1 + next(5));
                editor_state.draw_colour = static_cast<int16_t>(9 + next(7));
                plot_at(x, y);
                return "plot";
            case 1:
                flood_fill(x, y, board.tiles[x][y]);
                return "fill";
            case 2: {
                // The count is tested first, so that a full actor list does not cost the cell its
                // contents. prepare_cell() then empties the cell, or refuses it.
                if (board.actor_count >= max_actor_index || !prepare_cell(x, y)) return "Lion";
                Actor template_actor = blank_actor;
                const bool object = next(2) == 0;
                if (object) {
                    template_actor.program = any_program();
                    template_actor.program_len =
                        static_cast<int16_t>(template_actor.program->size());
                }
                add_actor(x, y, object ? kind_object : kind_lion, 0x0C, 3, template_actor);
                return object ? "Object" : "Lion";
            }
            case 3:
                if (board.actor_count > 0) {
                    const Actor& actor = board.actors[any_actor()];
                    // Emptying the actor's cell is what removes the actor. The player cannot be
                    // chosen here.
                    prepare_cell(actor.x, actor.y);
                }
                return "erase";
            case 4:
                if (board.actor_count > 0) {
                    Actor& actor = board.actors[any_actor()];
                    // Written straight into the actor, with no call that could tell the history.
                    // The change has to be found when the action is noted.
                    actor.param1 = static_cast<uint8_t>(next(9));
                    actor.step_x = static_cast<int16_t>(next(3) - 1);
                }
                return "settings";
            case 5:
                if (board.actor_count > 0) {
                    Actor& actor = board.actors[any_actor()];
                    // The actor gets another text instead of a change inside the old one, because
                    // a bound actor may still be using that. The length has to change along with
                    // it.
                    actor.program = any_program();
                    actor.program_len = static_cast<int16_t>(actor.program->size());
                }
                return "program";
            case 6:
                // Bound programs: two actors share one text.
                if (board.actor_count >= 2) {
                    // Both picks may be the same actor, and then nothing changes. The length is
                    // copied with the text, as expect_consistent_world() demands that they agree.
                    const int16_t owner = any_actor();
                    Actor& other = board.actors[any_actor()];
                    if (board.actors[owner].program) {
                        other.program = board.actors[owner].program;
                        other.program_len = board.actors[owner].program_len;
                    }
                }
                return "bind";
            case 7:
                board.title = "Room " + std::to_string(next(100));
                board.settings.is_dark = static_cast<uint8_t>(next(2));
                board.settings.time_limit = static_cast<int16_t>(next(300));
                return "board info";
            case 8:
                if (world.last_board < 12) {
                    // The title has to be waiting as typed input before add_board() asks for it.
                    backend.type_text("New " + std::to_string(next(100)) + "\r");
                    add_board();
                }
                return "add board";
            case 9:
                // Any board from 0 to last_board, perhaps the current one. The empty label goes
                // with an action that is not a step.
                switch_board(static_cast<int16_t>(next(world.last_board + 1)));
                return "";
            case 10:
                // Goes from the last actor down, so that removing one cannot renumber those still
                // to be removed. Actor 0, the player, stays.
                for (int16_t i = board.actor_count; i >= 1; --i) remove_actor(i);
                new_board();
                return "clear board";
            case 11: {
                // The two corners may come in any order, and the target is picked without regard
                // to the region's size, so a paste may reach past the board's edge.
                region_clipboard = copy_region(region_between(x, y, any_x(), any_y()));
                paste_region(region_clipboard, any_x(), any_y());
                return "paste";
            }
            case 12: {
                const BoardRegion region = region_between(x, y, any_x(), any_y());
                if (next(2) == 0) {
                    fill_region(region);
                    return "fill";
                }
                clear_region(region);
                return "clear";
            }
            default: {
                if (next(2) == 0) {
                    // There are 20 possible names, so a flag may be set again. Flags and ammo
                    // belong to the world and not to a board, which makes undo prove itself there
                    // too.
                    set_flag("F" + std::to_string(next(20)));
                } else {
                    world_state.ammo = static_cast<int16_t>(world_state.ammo + 5);
                }
                return "debug";
            }
        }
    }

    // A stroke of drawing over several cells: one step however many cells.
    void stroke() {
        const int stroke_id = new_stroke();
        const int16_t x = any_x();
        const int16_t y = any_y();
        editor_state.pattern_index = static_cast<int16_t>(1 + next(3));
        // Stops at the right edge: from x = 59 on a board 60 wide, two cells are drawn and not
        // five.
        for (int16_t k = 0; k < 5 && x + k <= board_width; ++k) {
            plot_at(static_cast<int16_t>(x + k), y);
            // Noted after each cell, as in drawing by hand. The shared stroke id is what joins the
            // cells into one step.
            note_editor_action("drawing", stroke_id);
        }
    }

    std::mt19937 random{GetParam()};
    std::vector<std::string> history;  // the world after each step
    // Index in history of the world as it is now. Entry 0 is the start, so place is also the
    // number of steps that can be undone, and history.size() - 1 - place the number that can be
    // redone: with 6 entries and place 3, three back and two forward.
    size_t place = 0;
};

TEST_P(UndoPropertyTest, UndoAndRedoGiveTheWorldOfThatPointOfTheHistory) {
    history.push_back(world_image());
    // 150 actions make at most 150 steps, fewer than the 250 the history keeps. The start
    // therefore stays within reach for the way back at the end.
    for (int action = 0; action < 150; ++action) {
        // Of ten choices two undo, one redoes, one draws a stroke and six call act().
        const int choice = next(10);
        if (choice < 2) {
            std::string label;
            for (int times = 1 + next(3); times > 0; --times) {
                // Compared before place moves. At the start undo must return false and leave the
                // world alone, which the image check below confirms.
                EXPECT_EQ(undo_last_step(label), place > 0);
                if (place > 0) --place;
                // Ends the test at the first difference, since everything after it would be
                // compared with the wrong entry.
                ASSERT_EQ(world_image(), history[place]) << "after undoing, action " << action;
                expect_consistent_world();
            }
        } else if (choice < 3) {
            std::string label;
            EXPECT_EQ(redo_next_step(label), place + 1 < history.size());
            if (place + 1 < history.size()) ++place;
            ASSERT_EQ(world_image(), history[place]) << "after redoing, action " << action;
            expect_consistent_world();
        } else {
            if (choice == 3) {
                stroke();
            } else {
                note_editor_action(act());
            }
            const std::string image = world_image();
            // An action that changed nothing adds no entry, and must not add a step either. A real
            // change drops the entries that could have been redone: with 6 entries and place 3,
            // four are kept, the new one is the fifth and place becomes 4.
            if (image != history[place]) {
                history.resize(place + 1);
                history.push_back(image);
                ++place;
            }
        }
        ASSERT_EQ(undo_steps_available(), place) << "action " << action;
        ASSERT_EQ(redo_steps_available(), history.size() - 1 - place) << "action " << action;
    }
    // Back to the start and forward to the end again.
    std::string label;
    // The work is done in the condition, and the loop ends when there is no step left.
    while (undo_last_step(label)) {
    }
    EXPECT_EQ(world_image(), history.front());
    while (redo_next_step(label)) {
    }
    EXPECT_EQ(world_image(), history.back());
    expect_consistent_world();
}

// The end of the range is not included, so the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoPropertyTest, ::testing::Range<uint32_t>(1, 13));

TEST_F(UndoTest, KeepsTheLast250StepsAndForgetsOlderOnes) {
    for (int i = 0; i < 260; ++i) {
        // Gives each plot a cell of its own, 58 to a row: i = 57 falls on (59, 2), i = 58 on (2,
        // 3) and the last, i = 259, on (29, 6). A cell used twice would spoil the check of which
        // plots remain.
        board.tiles[2 + i % 58][2 + i / 58] = Tile{kind_gem, static_cast<uint8_t>(9 + i % 7)};
        note_editor_action("plot");
    }
    EXPECT_EQ(undo_steps_available(), max_undo_steps);
    std::string label;
    for (size_t i = 0; i < max_undo_steps; ++i) ASSERT_TRUE(undo_last_step(label));
    EXPECT_FALSE(undo_last_step(label));
    // The ten oldest plots stay: they were forgotten, not undone.
    for (int i = 0; i < 260; ++i) {
        const Tile tile = board.tiles[2 + i % 58][2 + i / 58];
        EXPECT_EQ(tile.kind, i < 10 ? kind_gem : kind_empty) << i;
    }
}

TEST_F(UndoTest, NothingChangedIsNoStepAndAStrokeIsOne) {
    note_editor_action("plot");
    EXPECT_EQ(undo_steps_available(), 0u);
    // Ten cells noted under one id make one step. The cell at (10, 6) has the same label but a new
    // id, so it makes a second one, and two undos are needed to reach the first stroke.
    const int stroke = new_stroke();
    for (int16_t x = 10; x < 20; ++x) {
        board.tiles[x][5] = Tile{kind_solid, 0x0E};
        note_editor_action("drawing", stroke);
    }
    board.tiles[10][6] = Tile{kind_solid, 0x0E};
    note_editor_action("drawing", new_stroke());
    EXPECT_EQ(undo_steps_available(), 2u);
    std::string label;
    ASSERT_TRUE(undo_last_step(label));
    ASSERT_TRUE(undo_last_step(label));
    EXPECT_EQ(label, "drawing");
    for (int16_t x = 10; x < 20; ++x) EXPECT_EQ(board.tiles[x][5].kind, kind_empty) << x;
}

TEST_F(UndoTest, AStepIsUndoneOnTheBoardItWasMadeOn) {
    board.tiles[5][5] = Tile{kind_gem, 0x0A};
    note_editor_action("plot");
    switch_board(0);
    // Noting the switch must not add a step. Undo then has to go back to board 1 by itself before
    // it takes the gem away.
    note_editor_action("");
    EXPECT_EQ(undo_steps_available(), 1u);
    std::string label;
    ASSERT_TRUE(undo_last_step(label));
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.tiles[5][5].kind, kind_empty);
    // Leaves the board once more, so that redo too has to find its own way back.
    switch_board(0);
    ASSERT_TRUE(redo_next_step(label));
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.tiles[5][5].kind, kind_gem);
}

TEST_F(UndoTest, UndoingAnAddedBoardRemovesItAndRedoingBringsItBack) {
    backend.type_text("Cellar\r");
    // The new board becomes the current one, so the torch lands on it. Both are noted together and
    // make one step.
    add_board();
    board.tiles[7][7] = Tile{kind_torch, 0x06};
    note_editor_action("add board");
    // last_board is the highest index, so 2 means three boards.
    ASSERT_EQ(world.last_board, 2);
    std::string label;
    ASSERT_TRUE(undo_last_step(label));
    EXPECT_EQ(label, "add board");
    EXPECT_EQ(world.last_board, 1);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.title, "Work");
    ASSERT_TRUE(redo_next_step(label));
    EXPECT_EQ(world.last_board, 2);
    EXPECT_EQ(world_state.current_board, 2);
    EXPECT_EQ(board.title, "Cellar");
    EXPECT_EQ(board.tiles[7][7].kind, kind_torch);
}

TEST_F(UndoTest, TheWorldsNameIsNotUndone) {
    world_state.world_name = "FIRST";
    reset_undo_history();
    board.tiles[5][5] = Tile{kind_gem, 0x0A};
    note_editor_action("plot");
    // Changed after the step was noted, as when the world is saved under another name. Undo must
    // take the gem back without bringing FIRST back with it.
    world_state.world_name = "SAVEDAS";
    std::string label;
    ASSERT_TRUE(undo_last_step(label));
    EXPECT_EQ(world_state.world_name, "SAVEDAS");
}

// --- In the editor ------------------------------------------------------------------------

TEST_F(UndoTest, CtrlZAndCtrlYUndoAndRedoAndTheSidebarSaysWhat) {
    std::string after_undo;
    std::string after_redo;
    std::string after_next_key;
    std::string nothing;
    move_cursor_to(10, 10);
    press({{'x'}});  // a fill of the empty area with the solid pattern
    press({{key_ctrl_z}});
    // The field is 19 columns wide and is compared with its trailing spaces, so remains of a
    // longer message would be noticed.
    then([&] { after_undo = text_at(61, 3, 19); });
    press({{key_ctrl_y}});
    then([&] { after_redo = text_at(61, 3, 19); });
    // The key after an undo or redo has to clear the message. The fill stays redone, so the next
    // Ctrl-Y finds nothing to do.
    press({{'c'}});
    then([&] { after_next_key = text_at(61, 3, 19); });
    press({{key_ctrl_y}});
    then([&] { nothing = text_at(61, 3, 19); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(after_undo, "Undone: fill       ");
    EXPECT_EQ(after_redo, "Redone: fill       ");
    EXPECT_EQ(after_next_key, std::string(19, ' '));
    EXPECT_EQ(nothing, "Nothing to redo    ");
    EXPECT_EQ(board.tiles[10][10].kind, kind_solid);
    EXPECT_EQ(board.tiles[40][20].kind, kind_solid);
}

TEST_F(UndoTest, StrokesOfShiftArrowsAndOfDrawModeAreOneStepEach) {
    move_cursor_to(10, 10);
    press({{key_right, true}, {key_right, true}, {key_right, true}});  // (10..12, 10)
    press({{key_down}});
    press({{key_tab}, {key_left}, {key_left}, {key_tab}});  // (13..11, 11)
    // Takes back the later stroke, on row 11, and leaves the one on row 10 whole.
    press({{key_ctrl_z}});
    std::vector<ElementKind> after_one;
    then([&] {
        // Row 10 comes first and row 11 after it, so the first four entries show the stroke that
        // remains and the last four the one undone.
        for (int16_t x = 10; x <= 13; ++x) after_one.push_back(board.tiles[x][10].kind);
        for (int16_t x = 10; x <= 13; ++x) after_one.push_back(board.tiles[x][11].kind);
    });
    press({{key_ctrl_z}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(after_one,
              (std::vector<ElementKind>{kind_solid, kind_solid, kind_solid, kind_empty, kind_empty,
                                        kind_empty, kind_empty, kind_empty}));
    for (int16_t x = 10; x <= 13; ++x) EXPECT_EQ(board.tiles[x][10].kind, kind_empty) << x;
}

TEST_F(UndoTest, UndoEndsDrawModeSoThatNothingIsPlottedAgain) {
    move_cursor_to(10, 10);
    press({{key_tab}, {key_right}});
    // The cursor is still on (11, 10), a cell just drawn. With draw mode left on, it could be
    // plotted again at once and the undo would be lost.
    press({{key_ctrl_z}});
    std::string mode;
    then([&] { mode = text_at(68, 24, 11); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(mode, "Drawing off");
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_EQ(board.tiles[11][10].kind, kind_empty);
}

TEST_F(UndoTest, ABoardsTitleAloneIsNamedAsSuch) {
    std::string undone;
    std::string redone;
    press({{'i'}, {key_enter}});
    press_text("Hall");
    press({{key_enter}});
    press({{key_ctrl_z}});
    then([&] { undone = text_at(61, 3, 19); });
    press({{key_ctrl_y}});
    then([&] { redone = text_at(61, 3, 19); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(undone, "Undone: board title");
    EXPECT_EQ(redone, "Redone: board title");
    EXPECT_EQ(board.title, "Hall");
}

TEST_F(UndoTest, AnActorsSettingsAndItsProgramAreStepsOfTheirOwn) {
    add_actor(10, 10, kind_lion, 0x0C, 2, blank_actor);
    board.actors[1].param1 = 2;
    Actor object = blank_actor;
    const std::string program = "Hello\r";
    object.program = std::make_shared<ProgramText>(program.begin(), program.end());
    object.program_len = static_cast<int16_t>(program.size());
    object.param1 = 1;
    add_actor(11, 10, kind_object, 0x0F, 3, object);
    // Without this the two actors added above would not belong to the starting point.
    reset_undo_history();

    std::string settings_undone;
    std::string program_undone;
    uint8_t intelligence_after_undo = 0;
    std::string text_after_undo;
    move_cursor_to(10, 10);
    press({{key_enter}, {'8'}, {key_enter}});  // intelligence 7
    press({{key_ctrl_z}});
    then([&] {
        settings_undone = text_at(61, 3, 19);
        // Looked up by place and not by a fixed index, so the check does not depend on the order
        // in which undo puts the actors back.
        intelligence_after_undo = board.actors[actor_index_at(10, 10)].param1;
    });
    press({{key_right}, {key_enter}, {key_enter}});  // the object's character, then its program
    // The text becomes "XHello" and the program editor is closed. The next undo must take back
    // this edit and not the lion's settings, which were already undone.
    press({{'X'}, {key_escape}});
    press({{key_ctrl_z}});
    then([&] {
        program_undone = text_at(61, 3, 19);
        const Actor& actor = board.actors[actor_index_at(11, 10)];
        text_after_undo = std::string(actor.program->begin(), actor.program->end());
    });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(settings_undone, "Undone: settings   ");
    EXPECT_EQ(intelligence_after_undo, 2);
    EXPECT_EQ(program_undone, "Undone: program    ");
    EXPECT_EQ(text_after_undo, "Hello\r");
}

TEST_F(UndoTest, AnImportedBoardIsUndoneToTheBoardBefore) {
    // ROOM.BRD holds this board with a gem on (5, 5).
    board.tiles[5][5] = Tile{kind_gem, 0x0A};
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    std::string file(2, '\0');
    // The file begins with the block's length in two bytes, the low one first: 300 bytes, 0x012C,
    // are written as 2C 01. The packed board follows.
    file[0] = static_cast<char>(block.size() & 0xFF);
    file[1] = static_cast<char>(block.size() >> 8);
    file.append(block.begin(), block.end());
    write_file("ROOM.BRD", file);
    // Takes the gem off again, so that the import makes a visible change and undo has an empty
    // cell to return to.
    board.tiles[5][5] = Tile{kind_empty, 0};

    std::string undone;
    Tile imported{};
    press({{'t'}, {key_left}, {key_enter}});  // Import
    press_text("ROOM");
    press({{key_enter}});
    then([&] { imported = board.tiles[5][5]; });
    press({{key_ctrl_z}});
    then([&] { undone = text_at(61, 3, 19); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(imported, (Tile{kind_gem, 0x0A}));
    EXPECT_EQ(undone, "Undone: import     ");
    EXPECT_EQ(board.tiles[5][5].kind, kind_empty);
}

TEST_F(UndoTest, AClearedBoardComesBackAndANewWorldStartsAFreshHistory) {
    board.tiles[5][5] = Tile{kind_gem, 0x0A};
    add_actor(8, 8, kind_lion, 0x0C, 2, blank_actor);
    std::string undone;
    std::string after_new_world;
    press({{'z'}, {'y'}});  // Clear board? yes
    press({{key_ctrl_z}});
    then([&] {
        undone = text_at(61, 3, 19);
        EXPECT_EQ(board.tiles[5][5].kind, kind_gem);
        // The count leaves out the player, so 1 means that the lion is back.
        EXPECT_EQ(board.actor_count, 1);
    });
    press({{'n'}, {'y'}, {'n'}});  // Make new world? yes; Save first? no
    // The steps noted before belong to the world that was given up, so none of them may be applied
    // to the new one.
    press({{key_ctrl_z}});
    then([&] { after_new_world = text_at(61, 3, 19); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(undone, "Undone: clear board");
    EXPECT_EQ(after_new_world, "Nothing to undo    ");
}

}  // namespace
}  // namespace yeb
