/*
 * Checks copying, pasting, filling and clearing rectangles of the board, first by direct calls and
 * then through the editor's keys. A copy or cut fills region_clipboard, which is global and
 * outlives a change of board, and a paste reads it. In the tests that use the editor, keys and
 * checks are only put on the timeline at first; nothing happens until run_editor, which returns
 * once the queued keys have left the editor. Values seen on the way are therefore saved in locals
 * and compared afterwards.
 */
#include "editor/regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/board_editor.h"
#include "editor/editor_support.h"
#include "editor/undo_history.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::EditorTest;

ProgramRef program_text(const std::string& text) {
    return std::make_shared<ProgramText>(text.begin(), text.end());
}

// region_clipboard is not reset here, so a test that pastes must first copy or cut a region of its
// own.
class RegionTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        start_editing();
        reset_undo_history();
    }

    // An object at (x, y) with the program, param1 and a step.
    static int16_t place_object(int16_t x, int16_t y, const ProgramRef& program) {
        Actor object = blank_actor;
        object.param1 = 5;
        object.step_x = 1;
        add_actor(x, y, kind_object, 0x0E, 3, object);
        Actor& placed = board.actors[board.actor_count];
        placed.program = program;
        placed.program_len = static_cast<int16_t>(program->size());
        return board.actor_count;
    }

    static int16_t actor_on(int16_t x, int16_t y) { return actor_index_at(x, y); }
};

TEST_F(RegionTest, ActorsTravelWithTheirSettingsProgramsAndLinks) {
    // In the region (10..14, 5..7): a wall, an object over water, two objects
    // bound to one program, and a centipede's head with its segment.
    board.tiles[10][5] = Tile{kind_normal, 0x0E};
    // Put down first, so that the object placed on it has water under it.
    board.tiles[11][5] = Tile{kind_water, 0xF9};
    place_object(11, 5, program_text("@fish\r#end\r"));
    const ProgramRef shared = program_text("@twin\r#walk n\r");
    place_object(12, 6, shared);
    const int16_t second_twin = place_object(14, 6, program_text("x"));
    board.actors[second_twin].program = shared;
    board.actors[second_twin].program_len = static_cast<int16_t>(shared->size());
    add_actor(12, 7, kind_head, 0x0C, 2, blank_actor);
    const int16_t head = board.actor_count;
    add_actor(13, 7, kind_segment, 0x0C, 2, blank_actor);
    const int16_t segment = board.actor_count;
    board.actors[head].follower = segment;
    board.actors[segment].leader = head;
    // Outside it, a segment led by the head: the link is not copied.
    add_actor(15, 7, kind_segment, 0x0C, 2, blank_actor);
    board.actors[segment].follower = board.actor_count;

    // The corners are given the wrong way round, and region_between puts them in order. The five
    // actors are the fish, the twins, the head and its segment; the wall is just a tile.
    region_clipboard = copy_region(region_between(14, 7, 10, 5));
    ASSERT_EQ(region_clipboard.width, 5);
    ASSERT_EQ(region_clipboard.height, 3);
    ASSERT_EQ(region_clipboard.actors.size(), 5u);
    // The clipboard keeps its own texts: changing the board's leaves it.
    (*shared)[1] = 'T';

    // On another board, at (30, 15).
    switch_board(0);
    const int16_t before = board.actor_count;
    EXPECT_EQ(paste_region(region_clipboard, 30, 15), 0);
    EXPECT_EQ(board.actor_count, before + 5);
    EXPECT_EQ(board.tiles[30][15], (Tile{kind_normal, 0x0E}));

    // Pasting the corner (10, 5) at (30, 15) moves each cell by 20 columns and 10 rows, so the
    // fish from (11, 5) is looked for at (31, 15).
    const Actor& fish = board.actors[actor_on(31, 15)];
    EXPECT_EQ(board.tiles[31][15].kind, kind_object);
    EXPECT_EQ(fish.under, (Tile{kind_water, 0xF9}));
    EXPECT_EQ(fish.param1, 5);
    EXPECT_EQ(fish.step_x, 1);
    EXPECT_EQ(fish.cycle, 3);
    ASSERT_TRUE(fish.program);
    EXPECT_EQ(std::string(fish.program->begin(), fish.program->end()), "@fish\r#end\r");

    const Actor& twin = board.actors[actor_on(32, 16)];
    const Actor& other_twin = board.actors[actor_on(34, 16)];
    ASSERT_TRUE(twin.program);
    EXPECT_EQ(twin.program, other_twin.program);  // still bound to one text
    EXPECT_EQ(std::string(twin.program->begin(), twin.program->end()), "@twin\r#walk n\r");

    // Leader and follower are actor indices, so the paste has to set them to the new actors on
    // this board. A link to an actor outside the region becomes -1.
    const int16_t new_head = actor_on(32, 17);
    const int16_t new_segment = actor_on(33, 17);
    EXPECT_EQ(board.actors[new_head].follower, new_segment);
    EXPECT_EQ(board.actors[new_segment].leader, new_head);
    EXPECT_EQ(board.actors[new_segment].follower, -1);

    std::string reason;
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    EXPECT_TRUE(check_packed_board(block, reason)) << reason;
}

TEST_F(RegionTest, ThePlayerIsNeitherCopiedNorPastedOver) {
    board.actors[0].under = Tile{kind_forest, 0x20};
    board.tiles[29][12] = Tile{kind_gem, 0x0A};
    // The player stands at (30, 12), the middle cell, and the copy takes the forest under him in
    // his place. Pasted at (28, 12), the region's third cell falls on him and is left out.
    region_clipboard = copy_region(region_between(29, 12, 31, 12));
    EXPECT_TRUE(region_clipboard.actors.empty());
    EXPECT_EQ(region_clipboard.tile(1, 0), (Tile{kind_forest, 0x20}));

    EXPECT_EQ(paste_region(region_clipboard, 28, 12), 0);
    EXPECT_EQ(board.tiles[28][12], (Tile{kind_gem, 0x0A}));
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_EQ(board.actors[0].x, 30);
}

TEST_F(RegionTest, OverTheActorLimitTheTilesArePastedAndTheActorsLeftOutCounted) {
    for (int16_t x = 10; x < 15; ++x) {
        board.tiles[x][3] = Tile{kind_fake, 0x0B};
        add_actor(x, 3, kind_lion, 0x0C, 2, blank_actor);
    }
    region_clipboard = copy_region(region_between(10, 3, 14, 3));
    // Bears fill the board up to 148 actors, 50 to a row from row 18 down, clear of rows 3 and 8.
    // With a limit of 150, two of the five lions still fit, the leftmost ones, and paste_region
    // returns the other 3.
    while (board.actor_count < 148) {
        add_actor(static_cast<int16_t>(2 + board.actor_count % 50),
                  static_cast<int16_t>(18 + board.actor_count / 50), kind_bear, 0x06, 3,
                  blank_actor);
    }
    EXPECT_EQ(paste_region(region_clipboard, 20, 8), 3);
    EXPECT_EQ(board.actor_count, 150);
    EXPECT_EQ(board.tiles[20][8].kind, kind_lion);
    EXPECT_EQ(board.tiles[21][8].kind, kind_lion);
    // The actors left out leave the tile they stood on.
    for (int16_t x = 22; x < 25; ++x) EXPECT_EQ(board.tiles[x][8], (Tile{kind_fake, 0x0B})) << x;
}

TEST_F(RegionTest, APasteIsCutOffAtThePlayfieldsEdge) {
    board.tiles[2][2] = Tile{kind_gem, 0x0A};
    board.tiles[3][3] = Tile{kind_gem, 0x0C};
    region_clipboard = copy_region(region_between(2, 2, 3, 3));
    // (60, 25) is the last cell of the playfield, so only one cell of the four lands. Writing the
    // others would overwrite the edge tiles around the board.
    EXPECT_EQ(paste_region(region_clipboard, 60, 25), 0);
    EXPECT_EQ(board.tiles[60][25], (Tile{kind_gem, 0x0A}));
    EXPECT_EQ(board.tiles[61][26], board_edge_tile);
}

TEST_F(RegionTest, FillPlotsTheSelectionAndClearEmptiesEveryCell) {
    board.tiles[6][6] = Tile{kind_gem, 0x0A};
    add_actor(7, 7, kind_lion, 0x0C, 2, blank_actor);
    editor_state.pattern_index = 3;  // breakable
    editor_state.draw_colour = 12;
    // The fill must remove the lion as an actor and not only cover its tile, hence the actor count
    // of 0 below.
    fill_region(region_between(5, 5, 8, 8));
    for (int16_t x = 5; x <= 8; ++x) {
        for (int16_t y = 5; y <= 8; ++y) EXPECT_EQ(board.tiles[x][y], (Tile{kind_breakable, 12}));
    }
    EXPECT_EQ(board.actor_count, 0);
    clear_region(region_between(8, 8, 5, 5));
    for (int16_t x = 5; x <= 8; ++x) {
        for (int16_t y = 5; y <= 8; ++y) EXPECT_EQ(board.tiles[x][y], (Tile{kind_empty, 0}));
    }
    EXPECT_TRUE(editor_state.world_modified);
}

// --- In the editor ------------------------------------------------------------------------

TEST_F(RegionTest, RChoosesARegionThatIsShownAndCopiedPastedAndUndone) {
    board.tiles[10][10] = Tile{kind_gem, 0x0A};  // green on black
    board.tiles[11][11] = Tile{kind_normal, 0x1E};
    std::string size_text;
    uint8_t marked_gem = 0;
    uint8_t unmarked_outside = 0;
    std::string copied;
    std::string pasted_then_undone;
    move_cursor_to(10, 10);
    press({{'r'}, {key_right}, {key_down, true}});  // shifted arrows extend too
    then([&] {
        size_text = text_at(62, 4, 12);
        // Screen positions count from 0 and board cells from 1, so cell (10, 10) is at (9, 9) on
        // the screen, and (9, 11) shows cell (10, 12).
        marked_gem = colour_at(9, 9);
        unmarked_outside = colour_at(9, 11);
    });
    press({{key_ctrl_c}});
    then([&] { copied = text_at(61, 3, 19); });
    press({{key_right}, {key_right}, {key_ctrl_v}});  // at (13, 11)
    press({{key_ctrl_z}});
    // Runs inside the editor between the undo and the redo, the only time at which the paste can
    // be seen taken back.
    then([&] {
        pasted_then_undone = text_at(61, 3, 19);
        EXPECT_EQ(board.tiles[13][11].kind, kind_empty);
    });
    // Ctrl-Y redoes the paste, so the tiles checked after the run are the pasted ones. The last
    // two keys leave the editor.
    press({{key_ctrl_y}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(size_text, "Region 2 x 2");
    // 0x0A with its halves exchanged is 0xA0, and without bit 7 that leaves 0x20.
    EXPECT_EQ(marked_gem, 0x20);        // green on black turned round: black on green
    EXPECT_EQ(unmarked_outside, 0x0F);  // an empty cell below the region
    EXPECT_EQ(copied, "Copied 2 x 2       ");
    EXPECT_EQ(pasted_then_undone, "Undone: paste      ");
    EXPECT_EQ(board.tiles[13][11], (Tile{kind_gem, 0x0A}));
    EXPECT_EQ(board.tiles[14][12], (Tile{kind_normal, 0x1E}));
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0A}));
}

TEST_F(RegionTest, CutFillClearAndEscapeInTheEditor) {
    for (int16_t x = 5; x <= 7; ++x) board.tiles[x][5] = Tile{kind_gem, 0x0A};
    std::string sidebar_after_escape;
    // The cursor stays where the choosing of a region ended, at (6, 5) after the cut and at (7, 6)
    // after the fill, and the next Down starts from there.
    move_cursor_to(5, 5);
    press({{'r'}, {key_right}, {key_ctrl_x}});             // cut (5..6, 5)
    press({{key_down}, {'r'}, {key_right}, {'f'}});        // fill (6..7, 6) with solid walls
    press({{key_down}, {'r'}, {key_left}, {key_delete}});  // clear (6..7, 7): already empty
    press({{'r'}, {key_escape}});
    then([&] { sidebar_after_escape = text_at(62, 1, 15); });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(board.tiles[5][5].kind, kind_empty);
    EXPECT_EQ(board.tiles[6][5].kind, kind_empty);
    EXPECT_EQ(board.tiles[7][5], (Tile{kind_gem, 0x0A}));
    // The clipboard still holds the two cells that were cut: neither the fill nor the clear writes
    // to it.
    EXPECT_EQ(region_clipboard.width, 2);
    EXPECT_EQ(region_clipboard.tile(0, 0), (Tile{kind_gem, 0x0A}));
    EXPECT_EQ(board.tiles[6][6].kind, kind_solid);
    EXPECT_EQ(board.tiles[7][6].kind, kind_solid);
    EXPECT_EQ(board.tiles[5][6].kind, kind_empty);
    // Escape ended the choosing, not the editor.
    EXPECT_EQ(sidebar_after_escape, "  YEB Editor   ");
}

}  // namespace
}  // namespace yeb
