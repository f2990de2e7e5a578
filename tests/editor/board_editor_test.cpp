/*
 * Tests the world editor mostly from the outside: keys go in, and the board, the editor's state
 * and the screen are checked. The keys and callbacks of a test are queued first with press and
 * then, and take their turn in that order once run_editor, or a menu called directly, runs. Values
 * that exist only for a moment, such as a prompt, are therefore copied out by a callback between
 * two keys. Board, world and editor state are globals shared with the code under test. Board cells
 * count from 1 and screen cells from 0, so board (10, 10) is screen (9, 9).
 */
#include "editor/board_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_support.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "script/program_reader.h"
#include "sim/actors.h"
#include "sim/rendering.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using testing::EditorTest;
using testing::Key;

// --- Colour rules ----------------------------------------------------------------------

struct ColourCase {
    // Becomes part of the test's name once its spaces are replaced.
    const char* name;
    // The colour from the element table: 0xFF and 0xFE leave the choice to the draw colour, the
    // other values used here are fixed.
    uint8_t element_colour;
    int16_t draw_colour;
    uint8_t placed;
    // Can differ from the placed colour: one with a black background gets a blue one in the menu.
    uint8_t shown_in_menu;
};

// GoogleTest finds this overload by the type of the argument and prints the name instead of the
// raw bytes of the case.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourRuleTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourRuleTest, PlacedAndShownColours) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(placement_colour(c.element_colour, c.draw_colour), c.placed);
    EXPECT_EQ(menu_display_colour(c.element_colour, c.draw_colour), c.shown_in_menu);
}

// A free colour is placed as drawn, 9 as 0x09, and shown with 0x10 added, 0x19. For a background
// colour the draw colour less 8 goes behind white: (9 - 8) * 16 + 15 = 0x1F, and (15 - 8) * 16 +
// 15 = 0x7F. Fixed colours ignore the draw colour, and 0x20 is shown unchanged because it already
// has a background.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourRuleTest,
    ::testing::Values(ColourCase{"free colour blue", 0xFF, 9, 0x09, 0x19},
                      ColourCase{"free colour yellow", 0xFF, 14, 0x0E, 0x1E},
                      ColourCase{"background colour blue", 0xFE, 9, 0x1F, 0x1F},
                      ColourCase{"background colour white", 0xFE, 15, 0x7F, 0x7F},
                      ColourCase{"fixed black background", 0x03, 12, 0x03, 0x13},
                      ColourCase{"fixed with background", 0x20, 12, 0x20, 0x20},
                      ColourCase{"water is fixed", 0xF9, 12, 0xF9, 0xF9}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
        // Parameterised test names may hold only letters, digits and underscores, so the spaces
        // have to go.
        std::string name = info.param.name;
        for (char& c : name) c = c == ' ' ? '_' : c;
        return name;
    });

// --- Placing from the menus -------------------------------------------------------------

struct PlacementCase {
    const char* name;
    // The menu to open: items, creatures or terrain.
    int16_t menu;
    uint8_t key;
    int16_t draw_colour;
    ElementKind kind;
    // The colour expected on the board, after the rules tested above.
    uint8_t colour;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// EditorTest brings the editor, its keys and its screen; WithParamInterface adds only the
// parameter, since a fixture must not inherit from Test twice.
class MenuPlacementTest : public EditorTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(MenuPlacementTest, PlacesThePlainTileAndCopiesIt) {
    const PlacementCase& c = GetParam();
    start_editing();
    editor_state.cursor_x = 10;
    editor_state.cursor_y = 10;
    editor_state.draw_colour = c.draw_colour;
    board.tiles[10][10] = Tile{kind_gem, 0x0A};  // replaced by the placement
    // The key has to be queued before the call, because element_menu waits for it and returns only
    // when it is done.
    press({{c.key}});
    element_menu(c.menu);

    EXPECT_EQ(board.tiles[10][10], (Tile{c.kind, c.colour}));
    // The count leaves out the player, who is actor 0. A plain tile thus leaves it at 0, and the
    // first placed actor has index 1.
    EXPECT_EQ(board.actor_count, 0);
    // The placed tile goes into the copy slot as well, so it can be drawn again at once.
    EXPECT_EQ(editor_state.copy_slot.copy_tile, (Tile{c.kind, c.colour}));
    EXPECT_FALSE(editor_state.copy_slot.copy_has_actor);
    EXPECT_EQ(editor_state.copy_slot.copy_source_x, 10);
    EXPECT_EQ(editor_state.copy_slot.copy_source_y, 10);
    EXPECT_TRUE(editor_state.world_modified);
    EXPECT_EQ(colour_at(9, 9), c.colour);
    // The sidebar is the editor's again.
    EXPECT_EQ(text_at(62, 1, 15), "  YEB Editor   ");
}

// Doors take the draw colour as their background, 9 giving 0x1F, while gems, keys, solids and
// sliders take it as it is. Ammo, torches, energizers, water, forest and ricochets keep their own
// colour; the ricochet stays 0x0A with 9 as the draw colour. Both 'D' and 'd' choose the door.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuPlacementTest,
    ::testing::Values(PlacementCase{"door_blue", category_item, 'D', 9, kind_door, 0x1F},
                      PlacementCase{"door_white", category_item, 'd', 15, kind_door, 0x7F},
                      PlacementCase{"gem_red", category_item, 'G', 12, kind_gem, 0x0C},
                      PlacementCase{"key_purple", category_item, 'K', 13, kind_key, 0x0D},
                      PlacementCase{"ammo_fixed", category_item, 'A', 12, kind_ammo, 0x03},
                      PlacementCase{"torch_fixed", category_item, 'T', 12, kind_torch, 0x06},
                      PlacementCase{"energizer", category_item, 'E', 9, kind_energizer, 0x05},
                      PlacementCase{"water", category_terrain, 'W', 12, kind_water, 0xF9},
                      PlacementCase{"forest", category_terrain, 'F', 12, kind_forest, 0x20},
                      PlacementCase{"solid_green", category_terrain, 'S', 10, kind_solid, 0x0A},
                      PlacementCase{"slider_ew", category_terrain, '2', 11, kind_slider_ew, 0x0B},
                      PlacementCase{"invisible", category_terrain, 'I', 11, kind_invisible, 0x0B},
                      PlacementCase{"ricochet", category_terrain, 'R', 9, kind_ricochet, 0x0A}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(EditorTest, TheItemMenuListsItsKindsUnderTheirHeadings) {
    start_editing();
    // The callback below fills these by reference while the menu is open; afterwards the sidebar
    // is drawn over and could not be read any more.
    std::string heading;
    std::string player_line;
    uint8_t player_key_colour = 0;
    uint8_t ammo_key_colour = 0;
    uint8_t door_glyph_colour = 0;
    std::string conveyors;
    std::string counter_line;
    then([&] {
        heading = text_at(65, 4, 6);
        player_line = text_at(61, 5, 10);
        player_key_colour = colour_at(61, 5);
        ammo_key_colour = colour_at(61, 6);
        // The test leaves the draw colour at its starting value 14, so the door is shown as (14 -
        // 8) * 16 + 15 = 0x6F.
        door_glyph_colour = colour_at(78, 10);
        conveyors = text_at(65, 17, 10);
        counter_line = text_at(61, 19, 11);
    });
    // Without this key the menu would go on waiting; the callback queued before it sees the
    // complete menu.
    press({{key_escape}});
    element_menu(category_item);

    EXPECT_EQ(heading, "Items:");
    EXPECT_EQ(player_line, " Z  Player");
    EXPECT_EQ(player_key_colour, 0x70);  // odd row
    EXPECT_EQ(ammo_key_colour, 0x30);    // even row
    EXPECT_EQ(door_glyph_colour, 0x6F);  // yellow as the background under white
    EXPECT_EQ(conveyors, "Conveyors:");
    EXPECT_EQ(counter_line, " 2  Counter");
    // Escape names no kind: nothing placed.
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_FALSE(editor_state.world_modified);
}

TEST_F(EditorTest, ThePlayerMovesToTheCursorAndNeverOntoItself) {
    start_editing();
    editor_state.cursor_x = 10;
    editor_state.cursor_y = 8;
    // Choosing the player adds no actor: actor 0 is moved, its old cell (30, 12) is emptied, and
    // record and tile must agree afterwards.
    press({{'z'}});
    element_menu(category_item);
    EXPECT_EQ(board.actors[0].x, 10);
    EXPECT_EQ(board.actors[0].y, 8);
    EXPECT_EQ(board.tiles[10][8].kind, kind_player);
    EXPECT_EQ(board.tiles[30][12].kind, kind_empty);

    // On its own cell the placement is refused.
    press({{'Z'}});
    element_menu(category_item);
    // If the cell were cleared for the move first, the player would erase himself; record and tile
    // must both still be there.
    EXPECT_EQ(board.actors[0].x, 10);
    EXPECT_EQ(board.tiles[10][8].kind, kind_player);
}

TEST_F(EditorTest, NoActorIsPlacedWhenTheListIsFull) {
    start_editing();
    // 150 lions fill three rows of 50: i = 0 stands at (2, 15), i = 49 at (51, 15) and i = 149 at
    // (51, 17). They touch neither the player at (30, 12) nor the cell at (10, 10).
    for (int16_t i = 0; i < 150; ++i) {
        add_actor(static_cast<int16_t>(2 + i % 50), static_cast<int16_t>(15 + i / 50), kind_lion,
                  0x0C, 2, blank_actor);
    }
    ASSERT_EQ(board.actor_count, 150);
    editor_state.cursor_x = 10;
    editor_state.cursor_y = 10;
    // The gem shows that a full list is noticed before the cell is erased: a placement that fails
    // later would leave an empty cell.
    board.tiles[10][10] = Tile{kind_gem, 0x0B};
    press({{'L'}});
    element_menu(category_creature);
    EXPECT_EQ(board.actor_count, 150);
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0B}));
}

// One kind with a dialog: what is set up, which keys answer the dialog, and the actor expected
// afterwards.
struct ActorPlacementCase {
    const char* name;
    int16_t menu;
    uint8_t key;
    ElementKind kind;
    int16_t draw_colour;
    // Holds, in this order, param1, param2, param3, step_x and step_y. The cases give values for
    // fields the kind does not ask about too, to show that those are not taken over.
    EditorDefaults defaults;
    // One key for each prompt. With too few the dialog would still wait, with too many a key would
    // be left over.
    std::vector<Key> answers;  // accepting each prompt of the dialog
    uint8_t colour;
    // From here on the fields of the new actor, 0 where the kind has no prompt.
    uint8_t param1;
    uint8_t param2;
    uint8_t param3;
    int16_t step_x;
    int16_t step_y;
};

void PrintTo(const ActorPlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class ActorPlacementTest : public EditorTest,
                           public ::testing::WithParamInterface<ActorPlacementCase> {};

TEST_P(ActorPlacementTest, StartsFromTheKindsDefaultsAndOpensItsDialog) {
    const ActorPlacementCase& c = GetParam();
    start_editing();
    editor_state.cursor_x = 10;
    editor_state.cursor_y = 10;
    editor_state.draw_colour = c.draw_colour;
    // The case's defaults replace the kind's own, so the expected numbers depend on nothing but
    // the table below.
    editor_defaults[c.kind] = c.defaults;
    bool dialog_shown = false;
    press({{c.key}});
    // Runs after the menu key and before the answers, while the dialog is open. A find that gives
    // 0 means the line starts with the kind's name; the rest of the 20 characters may be anything.
    then([&] { dialog_shown = text_at(64, 7, 20).find(element_table[c.kind].name.view()) == 0; });
    press(c.answers);
    element_menu(c.menu);

    EXPECT_TRUE(dialog_shown);
    // An ASSERT, because the lines below read actor 1, which exists only if the placement worked.
    ASSERT_EQ(board.actor_count, 1);
    const Actor& actor = board.actors[1];
    EXPECT_EQ(board.tiles[10][10], (Tile{c.kind, c.colour}));
    // The cycle comes from the element table; the editor's defaults have no field for it.
    EXPECT_EQ(actor.cycle, element_table[c.kind].cycle);
    EXPECT_EQ(actor.param1, c.param1);
    EXPECT_EQ(actor.param2, c.param2);
    EXPECT_EQ(actor.param3, c.param3);
    EXPECT_EQ(actor.step_x, c.step_x);
    EXPECT_EQ(actor.step_y, c.step_y);
    // The dialog loaded the new actor into the copy slot.
    EXPECT_TRUE(editor_state.copy_slot.copy_has_actor);
    EXPECT_EQ(editor_state.copy_slot.copy_tile, (Tile{c.kind, c.colour}));
    EXPECT_EQ(editor_state.copy_slot.copy_actor.param1, c.param1);
    EXPECT_TRUE(editor_state.world_modified);
}

// Enter keeps the value a prompt starts with, so the default goes into the actor unchanged.
const Key accept{key_enter};

// The lion takes 6 from {6, 5, 3, 1, 0} and leaves the rest at 0. The tiger answers three prompts
// for two fields and keeps 0x83 whole. The pusher takes only its step, the duplicator param2 and
// its step, and the passage only param3, its destination. A passage is coloured like a door: 9
// gives 0x1F and 15 gives 0x7F.
INSTANTIATE_TEST_SUITE_P(Menus, ActorPlacementTest,
                         ::testing::Values(
                             // Only the fields the kind has a prompt for come from the defaults.
                             ActorPlacementCase{"lion",
                                                category_creature,
                                                'L',
                                                kind_lion,
                                                12,
                                                {6, 5, 3, 1, 0},
                                                {accept},
                                                0x0C,
                                                6,
                                                0,
                                                0,
                                                0,
                                                0},
                             ActorPlacementCase{"tiger_with_stars",
                                                category_creature,
                                                't',
                                                kind_tiger,
                                                12,
                                                {2, 0x83, 3, 1, 0},
                                                {accept, accept, accept},
                                                0x0B,
                                                2,
                                                0x83,
                                                0,
                                                0,
                                                0},
                             ActorPlacementCase{"bear",
                                                category_creature,
                                                'B',
                                                kind_bear,
                                                12,
                                                {8, 4, 0, 0, -1},
                                                {accept},
                                                0x06,
                                                8,
                                                0,
                                                0,
                                                0,
                                                0},
                             ActorPlacementCase{"pusher_in_the_draw_colour",
                                                category_creature,
                                                'P',
                                                kind_pusher,
                                                11,
                                                {4, 4, 0, 1, 0},
                                                {accept},
                                                0x0B,
                                                0,
                                                0,
                                                0,
                                                1,
                                                0},
                             ActorPlacementCase{"duplicator",
                                                category_item,
                                                'U',
                                                kind_duplicator,
                                                12,
                                                {3, 5, 0, 0, 1},
                                                {accept, accept},
                                                0x0F,
                                                0,
                                                5,
                                                0,
                                                0,
                                                1},
                             ActorPlacementCase{"passage_to_board_one",
                                                category_item,
                                                'P',
                                                kind_passage,
                                                9,
                                                {4, 4, 1, 0, -1},
                                                {accept},
                                                0x1F,
                                                0,
                                                0,
                                                1,
                                                0,
                                                0},
                             ActorPlacementCase{"white_passage",
                                                category_item,
                                                'P',
                                                kind_passage,
                                                15,
                                                {4, 4, 1, 0, -1},
                                                {accept},
                                                0x7F,
                                                0,
                                                0,
                                                1,
                                                0,
                                                0}),
                         [](const ::testing::TestParamInfo<ActorPlacementCase>& info) {
                             // These names have no spaces and can be used as they are.
                             return info.param.name;
                         });

struct CancelCase {
    const char* name;
    int16_t menu;
    uint8_t key;
    // The keys that leave the dialog without a finished actor.
    std::vector<Key> answers;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

// Covers the way back: the actor is already on the board while its dialog is open, so cancelling
// has to take it off again.
class CancelledPlacementTest : public EditorTest,
                               public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledPlacementTest, RemovesTheNewActorAndLeavesTheCellErased) {
    const CancelCase& c = GetParam();
    start_editing();
    editor_state.cursor_x = 10;
    editor_state.cursor_y = 10;
    // The gem's colour, 0x0B, is what remains visible of it in the result.
    board.tiles[10][10] = Tile{kind_gem, 0x0B};
    uint8_t object_character = 0;
    press({{c.key}});
    // The newest actor has the index actor_count. It has to be read here, between the menu key and
    // the answers, because it is gone once the dialog is cancelled.
    then([&] { object_character = board.actors[board.actor_count].param1; });
    press(c.answers);
    element_menu(c.menu);
    EXPECT_EQ(board.actor_count, 0);
    // Cancelling does not bring the gem back. The cell was erased before the actor was placed, and
    // erasing changes the kind but keeps the colour.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_empty, 0x0B}));
    EXPECT_FALSE(editor_state.copy_slot.copy_has_actor);
    // For the other cases the value is read too, but it is only fixed for the object.
    if (c.key == 'O') {
        EXPECT_EQ(object_character, 1);  // the smiling face by default
    }
}

// Two ways to cancel: Escape in a dialog, and a choice that means no destination, after which a
// passage has no use.
INSTANTIATE_TEST_SUITE_P(
    Menus, CancelledPlacementTest,
    ::testing::Values(CancelCase{"object_escaped", category_creature, 'O', {{key_escape}}},
                      CancelCase{"lion_escaped", category_creature, 'L', {{key_escape}}},
                      // "None" chosen as the passage's destination.
                      CancelCase{"passage_to_none", category_item, 'P', {{key_up}, {key_enter}}}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(EditorTest, EnterOnAnActorEditsItAndCopiesItForDrawing) {
    // The lion starts with param1 at 2, so the 7 expected below can only come from the dialog.
    add_actor(10, 10, kind_lion, 0x0C, 2, blank_actor);
    board.actors[1].param1 = 2;
    board.tiles[12][10] = Tile{kind_water, 0xF9};
    move_cursor_to(10, 10);
    std::string prompt;
    press({{key_enter}});
    then([&] { prompt = text_at(63, 9, 13); });
    // The scale on the screen starts at 1 and the stored value at 0, so key 8 stores 7.
    press({{'8'}, {key_enter}});                 // intelligence 7
    // Five steps lead from pattern 1 past the other four to number 6, the copy slot.
    press({{'p'}, {'p'}, {'p'}, {'p'}, {'p'}});  // the copy slot
    // The first copy goes onto the empty cell (11, 10), the second onto the water at (12, 10).
    press({{key_right}, {' '}, {key_right}, {' '}});
    // The world has been changed, so q asks whether to save and n declines.
    press({{'q'}, {'n'}});
    run_editor();

    EXPECT_EQ(prompt, "Intelligence?");
    // The edited lion and its two copies.
    ASSERT_EQ(board.actor_count, 3);
    for (int16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(board.tiles[board.actors[i].x][board.actors[i].y].kind, kind_lion);
        EXPECT_EQ(board.actors[i].param1, 7) << i;
    }
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_lion, 0x0C}));
    // Over water the copy is plotted, not erased, and keeps the water under it.
    EXPECT_EQ(board.tiles[12][10], (Tile{kind_lion, 0x7C}));
    EXPECT_EQ(board.actors[actor_index_at(12, 10)].under, (Tile{kind_water, 0xF9}));
}

TEST_F(EditorTest, QuestionMarkTakesADebugCommand) {
    std::string sidebar_after;
    press({{'?'}});
    press_text("+debug");
    press({{key_enter}});
    then([&] { sidebar_after = text_at(62, 1, 15); });
    // No answer is queued after q, because the debug command does not change the world and the
    // editor leaves without a question.
    press({{'q'}});
    run_editor();
    EXPECT_TRUE(debug_mode);
    // Flags are numbered from 1, so a result of at least 1 means the flag was found.
    EXPECT_GE(find_flag("DEBUG"), 1);
    EXPECT_EQ(sidebar_after, "  YEB Editor   ");
}

TEST_F(EditorTest, TExportsTheBoardAndBangEditsAHelpFile) {
    // Writing to the board directly does not mark the world as modified, so the q at the end needs
    // no answer.
    board.tiles[10][10] = Tile{kind_gem, 0x0B};
    std::string sidebar_after;
    // Enter takes the first choice, the export, which then asks for a file name.
    press({{'t'}, {key_enter}});  // Export
    press_text("room");
    press({{key_enter}});
    press({{'!'}});
    press_text("notes");
    press({{key_enter}});
    press_text("Hello");
    press({{key_escape}});
    then([&] { sidebar_after = text_at(62, 1, 15); });
    press({{'q'}});
    run_editor();
    // The name typed as "room" is written in capitals, with the extension added.
    EXPECT_TRUE(std::filesystem::exists("ROOM.BRD"));
    // Only the first five bytes are compared, so the line ending the editor writes does not
    // matter.
    EXPECT_EQ(read_file("NOTES.HLP").substr(0, 5), "Hello");
    EXPECT_EQ(sidebar_after, "  YEB Editor   ");
}

// --- Cells, patterns and the copy slot ------------------------------------------------------

TEST_F(EditorTest, PreparingTheCellErasesAnythingButThePlayer) {
    start_editing();
    board.tiles[10][10] = Tile{kind_gem, 0x0B};
    board.tiles[11][10] = Tile{kind_water, 0xF9};
    // For a lion, preparing the cell has to remove the actor's record as well as its tile.
    add_actor(12, 10, kind_lion, 0x0C, 2, blank_actor);

    EXPECT_TRUE(prepare_cell(10, 10));
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_TRUE(prepare_cell(11, 10));
    EXPECT_EQ(board.tiles[11][10].kind, kind_water);  // stays under what comes next
    EXPECT_TRUE(prepare_cell(12, 10));
    EXPECT_EQ(board.actor_count, 0);
    EXPECT_EQ(board.tiles[12][10].kind, kind_empty);

    // The result false tells the caller not to place anything; tile and actor 0 are untouched.
    EXPECT_FALSE(prepare_cell(30, 12));
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_TRUE(editor_state.world_modified);
}

TEST_F(EditorTest, PlottingACopiedActorCopiesItsRecordAndKeepsWaterUnder) {
    start_editing();
    // The number after the last pattern stands for the copy slot.
    editor_state.pattern_index = editor_patterns.count + 1;
    editor_state.copy_slot.copy_has_actor = true;
    editor_state.copy_slot.copy_tile = Tile{kind_lion, 0x0C};
    // Setting cycle and param1 on a blank record shows that the whole record is copied and not
    // built anew from the kind.
    editor_state.copy_slot.copy_actor = blank_actor;
    editor_state.copy_slot.copy_actor.cycle = 2;
    editor_state.copy_slot.copy_actor.param1 = 7;
    board.tiles[10][10] = Tile{kind_water, 0xF9};

    plot_at(10, 10);
    ASSERT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.actors[1].param1, 7);
    EXPECT_EQ(board.actors[1].cycle, 2);
    // The tile under the actor is remembered, so the water can come back when the lion leaves the
    // cell.
    EXPECT_EQ(board.actors[1].under, (Tile{kind_water, 0xF9}));
    // The lion's own colour is 0x0C; the 7 in the upper half agrees with the water's 0xF9 without
    // its top bit, 0xF9 & 0x70 = 0x70.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_lion, 0x7C}));

    // Plotting again replaces the actor rather than stacking a second one.
    plot_at(10, 10);
    EXPECT_EQ(board.actor_count, 1);
    // The player's cell refuses.
    plot_at(30, 12);
    EXPECT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
}

TEST_F(EditorTest, PatternsPlotInTheDrawColourAndTheCopySlotPlotsItsTile) {
    start_editing();
    // The patterns in their order on the sidebar; pattern i is expected[i - 1].
    const ElementKind expected[] = {kind_solid, kind_normal, kind_breakable, kind_empty, kind_line};
    editor_state.draw_colour = 11;
    for (int16_t i = 1; i <= 5; ++i) {
        editor_state.pattern_index = i;
        // A gem in another colour stands in each cell first, so that even the fourth pattern,
        // which is empty, has something to change.
        board.tiles[10][static_cast<int16_t>(2 + i)] = Tile{kind_gem, 0x0C};
        plot_at(10, static_cast<int16_t>(2 + i));
        // Plotting the empty pattern writes the draw colour, 0x0B, whereas erasing a cell would
        // keep the gem's 0x0C.
        EXPECT_EQ(board.tiles[10][2 + i], (Tile{expected[i - 1], 0x0B})) << "pattern " << i;
    }
    // With five patterns, 6 is the copy slot. Its tile keeps its own colour and ignores the draw
    // colour.
    editor_state.pattern_index = 6;
    editor_state.copy_slot.copy_tile = Tile{kind_forest, 0x20};
    plot_at(12, 12);
    EXPECT_EQ(board.tiles[12][12], (Tile{kind_forest, 0x20}));
}

TEST_F(EditorTest, TheSidebarShowsCommandsSwatchesPatternsAndTheCopySlot) {
    start_editing();
    editor_state.copy_slot.copy_tile = Tile{kind_gem, 0x0C};
    draw_editor_sidebar();
    draw_mode_indicator();
    EXPECT_EQ(text_at(62, 1, 15), "  YEB Editor   ");
    EXPECT_EQ(colour_at(62, 1), 0x70);
    EXPECT_EQ(text_at(61, 4, 17), " L  Load  H  Help");
    EXPECT_EQ(text_at(61, 19, 10), " C  Color:");
    for (int k = 9; k <= 15; ++k) {
        // Each colour stands in column 61 plus its number, so 9 to 15 take columns 70 to 76.
        EXPECT_EQ(glyph_at(61 + k, 22), 0xDB);
        EXPECT_EQ(colour_at(61 + k, 22), k);
    }
    // The same order as the patterns themselves: solid, normal, breakable, empty, line. They take
    // columns 62 to 66, and the copy slot follows in 67.
    const uint8_t pattern_glyphs[] = {0xDB, 0xB2, 0xB1, 0x20, 0xCE};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(glyph_at(61 + i, 22), pattern_glyphs[i - 1]);
        EXPECT_EQ(colour_at(61 + i, 22), 0x0F);
    }
    EXPECT_EQ(glyph_at(67, 22), 0x04);
    EXPECT_EQ(colour_at(67, 22), 0x0C);
    EXPECT_EQ(text_at(61, 24, 18), " Mode: Drawing off");
    EXPECT_EQ(text_at(72, 19, 6), "Yellow");
    // Two arrows in row 21 mark the choice: pattern 1 in column 61 + 1 = 62, and colour 14 in
    // column 61 + 14 = 75.
    EXPECT_EQ(glyph_at(62, 21), 0x1F);  // over pattern 1
    EXPECT_EQ(glyph_at(75, 21), 0x1F);  // over colour 14
}

TEST_F(EditorTest, TheEditorScreenShowsTheBoardTitleOnTop) {
    start_editing();
    redraw_editor();
    EXPECT_EQ(text_at(27, 0, 6), " Work ");
    EXPECT_EQ(colour_at(27, 0), 0x70);
    // A board without a title is shown as Untitled.
    board.title = "";
    redraw_editor();
    EXPECT_EQ(text_at(26, 0, 10), " Untitled ");
}

// --- Flood fill ------------------------------------------------------------------------

class FloodFillTest : public EditorTest {
  protected:
    // The base fixture has to be set up first, because start_editing and the board depend on it.
    void SetUp() override {
        EditorTest::SetUp();
        start_editing();
        // A box of yellow walls around x 11..19, y 6..9.
        for (int16_t x = 10; x <= 20; ++x) {
            // The box reaches from (10, 5) to (20, 10), walls included. Inside are 9 * 4 = 36
            // cells, and the wall has 11 * 2 + 4 * 2 = 30.
            board.tiles[x][5] = Tile{kind_normal, 0x0E};
            board.tiles[x][10] = Tile{kind_normal, 0x0E};
        }
        for (int16_t y = 5; y <= 10; ++y) {
            board.tiles[10][y] = Tile{kind_normal, 0x0E};
            board.tiles[20][y] = Tile{kind_normal, 0x0E};
        }
    }
    // Both corners belong to the counted area.
    static int count_kind(ElementKind kind, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) count += board.tiles[x][y].kind == kind ? 1 : 0;
        }
        return count;
    }
};

TEST_F(FloodFillTest, FillsTheEnclosedEmptyAreaWhateverItsColourBytes) {
    // An empty cell with an unusual colour byte lies in the way; empty cells count as the same
    // whatever their colour, so the fill must not go round it.
    board.tiles[15][8] = Tile{kind_empty, 0x33};
    // The last argument is the tile to be replaced, here the one at the starting cell. Pattern and
    // colour are still the first ones, solid and 14.
    flood_fill(12, 7, board.tiles[12][7]);
    // All 36 cells inside the box.
    EXPECT_EQ(count_kind(kind_solid, 11, 6, 19, 9), 9 * 4);
    EXPECT_EQ(board.tiles[15][8], (Tile{kind_solid, 0x0E}));
    EXPECT_EQ(count_kind(kind_normal, 10, 5, 20, 10), 11 * 2 + 4 * 2);  // the box stands
    EXPECT_EQ(board.tiles[25][7].kind, kind_empty);                     // outside
    EXPECT_EQ(board.tiles[9][7].kind, kind_empty);
}

TEST_F(FloodFillTest, AWallFillFollowsOnlyCellsOfTheTargetColour) {
    editor_state.pattern_index = 3;  // breakable
    editor_state.draw_colour = 9;
    // The odd brick breaks the ring in one place only. The fill runs from the corner in both
    // directions, so it still reaches the 29 other bricks and stops on either side of this one.
    board.tiles[20][7] = Tile{kind_normal, 0x0C};  // a red brick in the box's side
    flood_fill(10, 5, board.tiles[10][5]);
    EXPECT_EQ(count_kind(kind_breakable, 10, 5, 20, 10), 11 * 2 + 4 * 2 - 1);
    EXPECT_EQ(board.tiles[20][7], (Tile{kind_normal, 0x0C}));
    EXPECT_EQ(board.tiles[10][5], (Tile{kind_breakable, 0x09}));
    // The playfield's own yellow border walls do not touch the box.
    EXPECT_EQ(board.tiles[1][1], border_wall_tile);
}

TEST_F(FloodFillTest, APlotThatChangesNothingDoesNotSpread) {
    // The player's cell refuses the plot.
    set_actor_position(0, 15, 7);
    // set_actor_position changes only the actor's record, so both tiles are set by hand to keep
    // board and record in agreement.
    board.tiles[30][12] = Tile{kind_empty, 0};
    board.tiles[15][7] = Tile{kind_player, 0x1F};
    flood_fill(15, 7, board.tiles[15][7]);
    // The refused plot leaves the starting cell as it was, so no neighbour is visited and nothing
    // turns solid.
    EXPECT_EQ(count_kind(kind_solid, 1, 1, 60, 25), 0);

    // The same pattern over its own kind and colour.
    editor_state.pattern_index = 2;
    // Pattern 2 in colour 14 gives exactly the tile that is already there. Since a replaced cell
    // would still match the target, spreading only from changed cells is what lets the fill end.
    flood_fill(10, 5, board.tiles[10][5]);
    EXPECT_EQ(count_kind(kind_normal, 10, 5, 20, 10), 11 * 2 + 4 * 2);
    EXPECT_EQ(board.tiles[11][6].kind, kind_empty);
}

TEST_F(FloodFillTest, ACopiedActorFillsUntilTheListIsFull) {
    // The copy slot is chosen as the pattern, so each filled cell needs an actor of its own.
    editor_state.pattern_index = editor_patterns.count + 1;
    editor_state.copy_slot.copy_has_actor = true;
    editor_state.copy_slot.copy_tile = Tile{kind_lion, 0x0C};
    editor_state.copy_slot.copy_actor = blank_actor;
    editor_state.copy_slot.copy_actor.cycle = 2;
    flood_fill(40, 15, board.tiles[40][15]);
    // The open area has far more than 150 cells. Once the list is full a plot changes nothing, and
    // the fill runs out of cells to go on from.
    EXPECT_EQ(board.actor_count, 150);
    EXPECT_EQ(count_kind(kind_lion, 1, 1, 60, 25), 150);
}

TEST_F(FloodFillTest, TheWholeOpenBoardAroundTheBoxFillsCompletely) {
    // The frontier of an open board stays well below the queue's 256 cells.
    flood_fill(40, 15, board.tiles[40][15]);
    // Inside the border lie 58 * 23 = 1334 cells; less the 11 * 6 = 66 of the box and the player's
    // one, 1267 are left.
    const int outside_open = 58 * 23 - 11 * 6 - 1;  // less the box and the player
    EXPECT_EQ(count_kind(kind_solid, 2, 2, 59, 24), outside_open);
    // The fill must not pass the walls, not even at the corners of the box.
    EXPECT_EQ(count_kind(kind_solid, 11, 6, 19, 9), 0);
    EXPECT_EQ(board.tiles[1][1], border_wall_tile);
}

// --- The editor's loop ---------------------------------------------------------------------

TEST_F(EditorTest, TheCursorStaysInsideTheBoard) {
    std::vector<int16_t> seen;
    // Used twice, so seen holds x and y of the first corner and then those of the opposite one.
    const auto note = [&] {
        seen.push_back(editor_state.cursor_x);
        seen.push_back(editor_state.cursor_y);
    };
    // The cursor starts on the player at (30, 12). 29 steps left and 11 up would reach (1, 1); the
    // two extra ones in each direction press against the edge.
    for (int i = 0; i < 31; ++i) press({{key_left}});
    for (int i = 0; i < 13; ++i) press({{key_up}});
    then(note);
    // From (1, 1), 59 steps right and 24 down would do; again two more are pressed.
    for (int i = 0; i < 61; ++i) press({{key_right}});
    for (int i = 0; i < 26; ++i) press({{key_down}});
    then(note);
    press({{'q'}});
    run_editor();
    EXPECT_EQ(seen, (std::vector<int16_t>{1, 1, 60, 25}));
    // Moving alone changes nothing, so q leaves without asking.
    EXPECT_FALSE(editor_state.world_modified);
}

struct SpaceCase {
    const char* name;
    // The cell to the right of the player before and after one press of the space bar.
    Tile before;
    Tile after;
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
    *os << c.name;
}

// The case needs no position: the cursor starts on the player, and one step to the right reaches
// the cell.
class SpaceTest : public EditorTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceTest, SpacePlotsOnEmptyAndErasesAnythingElse) {
    const SpaceCase& c = GetParam();
    // Set before run_editor starts, so the editor finds the cell in this state.
    board.tiles[31][12] = c.before;
    press({{key_right}, {' '}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(board.tiles[31][12], c.after);
}

// Only the kind is erased; the old colour stays in the cell. Water is erased here as well,
// although prepare_cell leaves it in place for something that is about to stand on it.
INSTANTIATE_TEST_SUITE_P(
    Cells, SpaceTest,
    ::testing::Values(SpaceCase{"empty_takes_the_pattern", {kind_empty, 0}, {kind_solid, 0x0E}},
                      SpaceCase{"a_gem_is_erased", {kind_gem, 0x0B}, {kind_empty, 0x0B}},
                      SpaceCase{"water_is_erased", {kind_water, 0xF9}, {kind_empty, 0xF9}},
                      SpaceCase{"a_wall_is_erased", {kind_normal, 0x0E}, {kind_empty, 0x0E}}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return info.param.name; });

TEST_F(EditorTest, SpaceOnThePlayerDoesNothing) {
    // The space falls on the player's cell, where the cursor starts.
    press({{' '}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_EQ(board.actors[0].x, 30);
}

TEST_F(EditorTest, ShiftWithArrowsPaintsATrailFromTheStartingCell) {
    move_cursor_to(10, 10);
    // The second value of a key says that Shift is held.
    press({{key_right, true}, {key_right, true}, {key_right, true}, {'q'}, {'n'}});
    run_editor();
    // Each step paints the cell it leaves, not the one it enters: three steps from 10 paint 10, 11
    // and 12, while the cursor ends on 13, still empty.
    for (int16_t x = 10; x <= 12; ++x) EXPECT_EQ(board.tiles[x][10].kind, kind_solid) << x;
    EXPECT_EQ(board.tiles[13][10].kind, kind_empty);
    EXPECT_EQ(editor_state.cursor_x, 13);
}

TEST_F(EditorTest, DrawModePlotsWhereverTheCursorGoes) {
    move_cursor_to(10, 10);
    std::string mode_text;
    uint8_t mode_colour = 0;
    // Turning the mode on plots at the cursor at once, so cell 10 is painted before the first
    // step.
    press({{key_tab}});
    then([&] {
        mode_text = text_at(68, 24, 11);
        mode_colour = colour_at(68, 24);
    });
    // Three steps paint 11, 12 and 13. The second Tab ends the mode, so the fourth step leaves 14
    // empty.
    press({{key_right}, {key_right}, {key_right}, {key_tab}, {key_right}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(mode_text, "Drawing on ");
    EXPECT_EQ(mode_colour, 0x9E);
    for (int16_t x = 10; x <= 13; ++x) EXPECT_EQ(board.tiles[x][10].kind, kind_solid) << x;
    EXPECT_EQ(board.tiles[14][10].kind, kind_empty);
    EXPECT_EQ(editor_state.draw_mode, DrawMode::off);
}

TEST_F(EditorTest, PAndCCycleThePatternAndTheColour) {
    std::vector<int16_t> patterns;
    std::vector<int16_t> colours;
    std::vector<std::string> colour_names;
    std::vector<int> pattern_markers;
    // Six presses go once round: five patterns, the copy slot and back to the first.
    for (int i = 0; i < 6; ++i) {
        press({{'p'}});
        then([&] {
            patterns.push_back(editor_state.pattern_index);
            // Each marker found adds its position as a decimal digit. A single one at pattern 3
            // gives 3; an old one left at 2 would give 23, so the expected numbers also prove that
            // the previous marker was wiped.
            int markers = 0;
            for (int column = 62; column <= 67; ++column) {
                if (glyph_at(column, 21) == 0x1F) markers = markers * 10 + (column - 61);
            }
            pattern_markers.push_back(markers);
        });
    }
    for (int i = 0; i < 3; ++i) {
        press({{'C'}});
        then([&] {
            colours.push_back(editor_state.draw_colour);
            // Seven characters are read although the names are shorter, so letters left over from
            // a longer name would be noticed.
            colour_names.push_back(text_at(72, 19, 7));
        });
    }
    press({{'q'}});
    run_editor();
    EXPECT_EQ(patterns, (std::vector<int16_t>{2, 3, 4, 5, 6, 1}));
    EXPECT_EQ(pattern_markers, (std::vector<int>{2, 3, 4, 5, 6, 1}));
    // The colour starts at 14, goes on to 15 and then back to 9, the first one offered.
    EXPECT_EQ(colours, (std::vector<int16_t>{15, 9, 10}));
    EXPECT_EQ(colour_names, (std::vector<std::string>{"White  ", "Blue   ", "Green  "}));
}

TEST_F(EditorTest, EnterCopiesATileThatTheCopySlotThenPlots) {
    board.tiles[10][10] = Tile{kind_gem, 0x0D};
    move_cursor_to(10, 10);
    // Enter on a plain tile only copies it. Five presses of p choose the copy slot, and the space
    // bar plots the gem one cell further right.
    press({{key_enter}, {'p'}, {'p'}, {'p'}, {'p'}, {'p'}, {key_right}, {' '}, {'`'}});
    uint8_t slot_glyph = 0;
    uint8_t slot_colour = 0;
    then([&] {
        slot_glyph = glyph_at(67, 22);
        slot_colour = colour_at(67, 22);
    });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_gem, 0x0D}));
    // The cell copied from keeps its gem.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0D}));
    EXPECT_EQ(slot_glyph, 0x04);
    EXPECT_EQ(slot_colour, 0x0D);
}

TEST_F(EditorTest, TheCursorBlinksAsACrossTwoPhasesInThree) {
    board.tiles[10][10] = Tile{kind_gem, 0x0D};
    move_cursor_to(10, 10);
    int crosses = 0;
    int gems = 0;
    // Takes 30 samples, 5 apart, at fixed times instead of between keys, because the blinking goes
    // on while no key arrives.
    for (int i = 0; i < 30; ++i) {
        timeline->at(next_key_time + 5 * i, [&] {
            if (glyph_at(9, 9) == 0xC5 && colour_at(9, 9) == 0x0F) ++crosses;
            if (glyph_at(9, 9) == 0x04 && colour_at(9, 9) == 0x0D) ++gems;
        });
    }
    // Moves the next key behind the last sample, which lies at 5 * 29 = 145, so the editor is
    // still open for all of them.
    next_key_time += 5 * 30;
    press({{'q'}});
    run_editor();
    // Each sample has to show one or the other; a third picture would make the sum smaller.
    EXPECT_EQ(crosses + gems, 30);
    // Two thirds of 30 would be 20. The margin of 5 on both sides allows for the samples not
    // falling evenly on the phases.
    EXPECT_GE(crosses, 15);
    EXPECT_LE(crosses, 25);
}

// --- Text entry ------------------------------------------------------------------------

TEST_F(EditorTest, TypedTextBecomesTextTilesInTheDrawColour) {
    move_cursor_to(10, 10);
    press({{'c'}, {'c'}});  // 14 -> 15 -> 9, blue
    press({{key_f4}});
    // The four letters go into cells 10 to 13 and leave the cursor on 14; Backspace then returns
    // to 13.
    press_text("Hi!Q");
    press({{key_backspace}, {key_enter}, {key_right}, {'q'}, {'n'}});
    run_editor();
    // A text tile keeps its character in the colour byte, so its colour has to be told by its
    // kind.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_text_blue, 'H'}));
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_text_blue, 'i'}));
    EXPECT_EQ(board.tiles[12][10], (Tile{kind_text_blue, '!'}));
    // Backspace took back the Q: the cell is erased and the cursor is on it.
    EXPECT_EQ(board.tiles[13][10].kind, kind_empty);
    EXPECT_EQ(editor_state.cursor_x, 14);  // moved on once after Enter ended the entry
    EXPECT_EQ(editor_state.draw_mode, DrawMode::off);
}

TEST_F(EditorTest, TextAtTheLastColumnKeepsOverwritingThatCell) {
    // Starts one cell before the last column, so the second letter already reaches it.
    move_cursor_to(59, 3);
    press({{key_f4}});
    press_text("abc");
    press({{key_escape}, {'q'}, {'n'}});
    run_editor();
    // With draw colour 14 the letters are of the brown text kind. "a" fills 59, "b" goes into 60,
    // where the cursor cannot move on, and "c" replaces it.
    EXPECT_EQ(board.tiles[59][3], (Tile{kind_text_brown, 'a'}));
    EXPECT_EQ(board.tiles[60][3], (Tile{kind_text_brown, 'c'}));
    EXPECT_EQ(editor_state.cursor_x, 60);
}

TEST_F(EditorTest, TextIsNotTypedOverThePlayer) {
    // The cursor still stands on the player at (30, 12), where text entry begins.
    press({{key_f4}});
    press_text("x");
    press({{key_enter}, {'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    // A refused letter does not move the cursor either.
    EXPECT_EQ(editor_state.cursor_x, 30);
}

// --- The element table while editing ------------------------------------------------------

TEST_F(EditorTest, InvisibleWallsAreShadedWhileEditingAndHiddenAfterwards) {
    board.tiles[10][10] = Tile{kind_invisible, 0x0B};
    // A dark board would hide both tiles if the editor drew it as the game does.
    board.settings.is_dark = 1;
    board.tiles[12][10] = Tile{kind_gem, 0x0C};
    uint8_t invisible_glyph = 0;
    uint8_t gem_glyph = 0;
    press({{'`'}});
    // Read while the editor runs, since the element table goes back to its playing state at the
    // end.
    then([&] {
        invisible_glyph = glyph_at(9, 9);
        gem_glyph = glyph_at(11, 9);
    });
    press({{'q'}});
    run_editor();
    EXPECT_EQ(invisible_glyph, 0xB0);
    EXPECT_EQ(gem_glyph, 0x04);  // a dark board is drawn lit
    EXPECT_FALSE(editor_mode);
    // Leaving the editor has to undo its change to the shared element table, or invisible walls
    // would show in play.
    EXPECT_EQ(element_table[kind_invisible].glyph, ' ');
    // The editor no longer lights the board, so the darkness is turned off to see the wall's own
    // glyph.
    board.settings.is_dark = 0;
    draw_tile(10, 10);
    EXPECT_EQ(glyph_at(9, 9), ' ');
    // The key that closed the editor must not be left over for the code that runs next.
    EXPECT_EQ(input_key, 0);
}

// --- Board commands ----------------------------------------------------------------------

TEST_F(EditorTest, ZClearsTheBoardOnlyWhenAskedYes) {
    board.tiles[10][10] = Tile{kind_gem, 0x0C};
    add_actor(12, 12, kind_lion, 0x0C, 2, blank_actor);
    std::string question;
    press({{'z'}});
    then([&] { question = text_at(63, 5, 13); });
    press({{'n'}});
    // Starts at -1, which no count can be, so a callback that never ran would be noticed.
    int16_t actors_after_no = -1;
    then([&] { actors_after_no = board.actor_count; });
    // The second try uses the capital letter and answers yes.
    press({{'Z'}, {'y'}, {'q'}});
    run_editor();
    EXPECT_EQ(question, "Clear board? ");
    EXPECT_EQ(actors_after_no, 1);
    EXPECT_EQ(board.actor_count, 0);
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_EQ(board.tiles[12][12].kind, kind_empty);
    // The cleared board is not wholly empty: it has its player in the starting place again.
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    // Only the board's content is cleared; it remains board 1 of the world.
    EXPECT_EQ(world_state.current_board, 1);
}

TEST_F(EditorTest, NStartsANewWorldThatIsStillEditedWithShadedInvisibleWalls) {
    std::string question;
    press({{'n'}});
    then([&] { question = text_at(63, 5, 16); });
    press({{'y'}});
    uint8_t invisible_glyph = 0;
    // The wall is placed after the new world exists, because anything put on the board earlier is
    // lost with the old one.
    then([&] {
        board.tiles[10][10] = Tile{kind_invisible, 0x0B};
        draw_tile(10, 10);
        invisible_glyph = glyph_at(9, 9);
    });
    press({{'q'}, {'n'}});
    run_editor();
    EXPECT_EQ(question, "Make new world? ");
    // A new world has only its title board, number 0.
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(board.title, "Title screen");
    // Making a new world must not bring back the playing state of the element table, or the wall
    // would be drawn as a blank.
    EXPECT_EQ(invisible_glyph, 0xB0);
}

TEST_F(EditorTest, QOnAModifiedWorldAsksToSaveAndEscapeStays) {
    move_cursor_to(10, 10);
    std::string question;
    bool still_running = false;
    // The plotted cell marks the world as modified; without it q would leave at once.
    press({{' '}, {'q'}});
    then([&] { question = text_at(63, 5, 12); });
    press({{key_escape}});
    // Shows that Escape at the question cancels the request to leave.
    then([&] { still_running = !editor_state.leave_requested; });
    // The second Escape is pressed on the board and asks to leave just like q; n then leaves
    // without saving.
    press({{key_left}, {' '}, {key_escape}, {'n'}});
    run_editor();
    EXPECT_EQ(question, "Save first? ");
    EXPECT_TRUE(still_running);
    EXPECT_EQ(board.tiles[9][10].kind, kind_solid);  // the editor went on
}

TEST_F(EditorTest, BSwitchesBoardsAndCanAddOne) {
    std::string list_title;
    press({{'b'}});
    then([&] { list_title = text_at(23, 4, 13); });
    // The list opens on the current board, 1, so one step up is board 0.
    press({{key_up}, {key_enter}});  // board 0
    int16_t after_first = -1;
    std::string top_row;
    then([&] {
        after_first = world_state.current_board;
        top_row = text_at(23, 0, 14);
    });
    press({{'b'}, {key_escape}});  // the list left: no change
    // Also starts at a value no board has, so that 0 proves the callback ran.
    int16_t after_escape = -1;
    then([&] { after_escape = world_state.current_board; });
    // From board 0 two steps down pass board 1 and reach the entry that adds a board. It asks for
    // a yes and then for a title.
    press({{'B'}, {key_down}, {key_down}, {key_enter}, {'y'}});
    press_text("Cellar");
    press({{key_enter}, {'q'}});
    run_editor();
    EXPECT_EQ(list_title, "Switch boards");
    EXPECT_EQ(after_first, 0);
    EXPECT_EQ(top_row, " Title screen ");
    EXPECT_EQ(after_escape, 0);
    // The new board becomes the last one, 2, and is opened at once.
    EXPECT_EQ(world.last_board, 2);
    EXPECT_EQ(world_state.current_board, 2);
    EXPECT_EQ(board.title, "Cellar");
}

// --- Worlds ---------------------------------------------------------------------------------

TEST_F(EditorTest, SSavesTheWorldUnderTheNameTyped) {
    move_cursor_to(10, 10);
    // F1 opens the item menu and g places a gem at the cursor, which gives the save something to
    // keep.
    press({{key_f1}, {'g'}, {'s'}});
    std::string prompt;
    then([&] { prompt = text_at(64, 3, 11); });
    press_text("castle");
    press({{key_enter}});
    // Starts as true, so only the callback can make it false.
    bool modified_after_save = true;
    then([&] { modified_after_save = editor_state.world_modified; });
    // The save has cleared the modified mark, so q asks nothing.
    press({{'q'}});
    run_editor();
    EXPECT_EQ(prompt, "Save world:");
    EXPECT_FALSE(modified_after_save);
    // The name is turned into capitals and becomes both the file's name and the world's own.
    EXPECT_EQ(loaded_world_file, "CASTLE");
    EXPECT_EQ(world_state.world_name, "CASTLE");

    // Replaces everything in memory, so what the checks below find can only come from the file.
    new_world();
    ASSERT_TRUE(load_world("CASTLE", ".YEB", false));
    EXPECT_EQ(world.last_board, 1);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.title, "Work");
    // The gem was placed in the starting draw colour, 14.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0E}));
}

class EditorLoadTest : public EditorTest {
  protected:
    // Writes OTHER.YEB: one board besides the title board, with a gem at
    // (5, 5), current on it.
    void write_other_world(std::string_view flag) {
        // The title board is packed while it is still the current one. Only then does the world
        // move on to board 1, which is made and filled in its place.
        new_world();
        ASSERT_TRUE(pack_board());
        world.last_board = 1;
        world_state.current_board = 1;
        new_board();
        board.title = "Other";
        board.tiles[5][5] = Tile{kind_gem, 0x0A};
        // The editor refuses a world that carries the flag HIDDEN; an empty string leaves the slot
        // free.
        world_state.flags[1] = flag;
        world_state.world_name = "OTHER";
        ASSERT_TRUE(save_world("OTHER", ".YEB"));
        // The editor starts from a world of its own.
        new_world();
        // The same steps again for the editor's own world, so that a test can tell Work from Other
        // by title and gem.
        ASSERT_TRUE(pack_board());
        world.last_board = 1;
        world_state.current_board = 1;
        new_board();
        board.title = "Work";
        ASSERT_TRUE(pack_board());
    }
};

TEST_F(EditorLoadTest, LLoadsAWorldToEdit) {
    write_other_world("");
    // l opens the list of worlds and Enter takes the entry it opens on.
    press({{'l'}, {key_enter}, {'q'}});
    run_editor();
    EXPECT_EQ(loaded_world_file, "OTHER");
    EXPECT_EQ(board.title, "Other");
    EXPECT_EQ(board.tiles[5][5], (Tile{kind_gem, 0x0A}));
    // A world just loaded counts as unchanged, so q leaves without a question.
    EXPECT_FALSE(editor_state.world_modified);
}

TEST_F(EditorLoadTest, AHiddenWorldIsRefusedUnlessDebugging) {
    write_other_world("HIDDEN");
    std::string refusal_1;
    std::string refusal_2;
    press({{'l'}, {key_enter}});
    // The refusal stays only for a while, so it is read directly after the choice.
    then([&] {
        refusal_1 = text_at(63, 4, 12);
        refusal_2 = text_at(63, 5, 8);
    });
    // The message holds the editor up for a time; the pause lets q arrive after it.
    next_key_time += 250;
    press({{'q'}});
    run_editor();
    EXPECT_EQ(refusal_1, "Can not edit");
    EXPECT_EQ(refusal_2, "  OTHER!");
    // The refused world does not stay loaded, and the one edited before does not come back either:
    // the editor goes on with a new world.
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(board.title, "Title screen");
    EXPECT_EQ(world_state.world_name, "");
}

TEST_F(EditorLoadTest, DebugModeEditsAHiddenWorld) {
    write_other_world("HIDDEN");
    // Debug mode lifts the refusal for the very same file.
    debug_mode = true;
    press({{'l'}, {key_enter}, {'q'}});
    run_editor();
    EXPECT_EQ(board.title, "Other");
    EXPECT_EQ(board.tiles[5][5], (Tile{kind_gem, 0x0A}));
}

struct FreshWorldCase {
    const char* name;
    // Not 0 when the world in memory is not fit to be edited as it is.
    uint8_t needs_reload;
    // Goes into one of the world's flags before the editor starts.
    const char* flag;
};

void PrintTo(const FreshWorldCase& c, std::ostream* os) {
    *os << c.name;
}

class FreshWorldTest : public EditorTest, public ::testing::WithParamInterface<FreshWorldCase> {};

TEST_P(FreshWorldTest, TheEditorStartsOnAFreshWorldThatGetsBoardOneAtOnce) {
    const FreshWorldCase& c = GetParam();
    world_state.needs_reload = c.needs_reload;
    // Slot 3 here, slot 1 in the tests above: the mark counts wherever it stands in the list.
    world_state.flags[3] = c.flag;
    // The gem belongs to the old world and has to be gone afterwards.
    board.tiles[10][10] = Tile{kind_gem, 0x0C};
    press({{key_enter}});  // an empty title is asked again
    press_text("Hall");
    press({{key_enter}, {'q'}});
    run_editor();
    // A new world alone would have only board 0. The editor adds board 1 right away and asks for
    // its title, which is why the keys begin with a title and not with a command.
    EXPECT_EQ(world.last_board, 1);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.title, "Hall");
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    // Both reasons for starting afresh are cleared, so the new world can be edited, and saved,
    // like any other.
    EXPECT_EQ(world_state.needs_reload, 0);
    EXPECT_EQ(world_state.flags[3], "");
}

// Each case has only one of the two reasons, so each has to be enough alone.
INSTANTIATE_TEST_SUITE_P(Worlds, FreshWorldTest,
                         ::testing::Values(FreshWorldCase{"partly_loaded_or_played", 1, ""},
                                           FreshWorldCase{"hidden_from_editing", 0, "HIDDEN"}),
                         [](const ::testing::TestParamInfo<FreshWorldCase>& info) {
                             return info.param.name;
                         });

TEST_F(EditorTest, HShowsTheEditorHelp) {
    // The help is read from a file in the current folder, which the test has to supply itself.
    write_file("EDITOR.HLP", "Placing things\r\nDrawing\r\n");
    std::string title;
    press({{'h'}});
    then([&] { title = text_at(21, 4, 17); });
    press({{key_escape}, {'q'}});
    run_editor();
    // The window's title belongs to the command; it does not come from the text of the file.
    EXPECT_EQ(title, "World editor help");
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

// Calls the recovery save directly, without the editor's loop, and therefore sets up the editor's
// state by hand.
class EditorRecoveryTest : public testing::FolderTest {};

TEST_F(EditorRecoveryTest, UnsavedChangesAreSavedUnderAFreeRecoveryName) {
    // An empty name means that nothing was written.
    EXPECT_EQ(save_editor_recovery(), "");  // not editing
    // Turns the editing state on, so the next call is decided by the modified mark alone.
    init_element_table_for_editing();
    editor_state = EditorState{};
    EXPECT_EQ(save_editor_recovery(), "");  // nothing changed
    board.tiles[5][5] = Tile{kind_gem, 0x0C};
    editor_state.world_modified = true;
    EXPECT_EQ(save_editor_recovery(), "RECOVER0.YEB");
    // A successful save clears the mark, so a second call would write nothing; the test sets it
    // again to get another file.
    EXPECT_FALSE(editor_state.world_modified);
    editor_state.world_modified = true;
    // The number goes up until the name is free, RECOVER0.YEB being taken by now.
    EXPECT_EQ(save_editor_recovery(), "RECOVER1.YEB");  // the first one is kept
    ASSERT_TRUE(load_world("RECOVER0", ".YEB", false));
    EXPECT_EQ(board.tiles[5][5], (Tile{kind_gem, 0x0C}));
}

}  // namespace
}  // namespace yeb
