/*
 * Checks the element table as its initializers build it, in the forms for playing and for editing,
 * along with the editor's default parameters and the messenger's turn. The table, the defaults and
 * the board are globals, so tests first spoil a value and then expect a rebuild or reset to
 * restore it. The messenger tests call its handler directly and read the result from the actor
 * list and the screen.
 */
#include "elements/element_table.h"

#include <gtest/gtest.h>

#include "sim/actors.h"
#include "sim/rendering.h"
#include "test_support.h"

namespace yeb {
namespace {

class ElementTableTest : public testing::EngineTest {};

TEST_F(ElementTableTest, EverySlotIsCallable) {
    init_element_table();
    for (int kind = 0; kind < element_kind_count; ++kind) {
        // Stops at the first empty slot, since the call after the loop goes through such a
        // pointer.
        ASSERT_NE(element_table[kind].draw_handler, nullptr) << kind;
        ASSERT_NE(element_table[kind].tick_handler, nullptr) << kind;
        ASSERT_NE(element_table[kind].touch_handler, nullptr) << kind;
    }
    uint8_t glyph = 0;
    // The handler returns its glyph through the reference, so the 0 set above must be replaced.
    element_table[kind_unused].draw_handler(1, 1, glyph);
    EXPECT_EQ(glyph, '?');
}

TEST_F(ElementTableTest, SampleRowsMatchTheTable) {
    init_element_table();
    const ElementInfo& player = element_table[kind_player];
    EXPECT_EQ(player.glyph, 0x02);
    EXPECT_EQ(player.colour, 0x1F);
    EXPECT_TRUE(player.destructible && player.pushable && player.visible_in_dark);
    EXPECT_FALSE(player.walkable);
    EXPECT_EQ(player.cycle, 1);
    EXPECT_EQ(player.editor_key, 'Z');
    EXPECT_EQ(player.category_title.view(), "Items:");

    const ElementInfo& water = element_table[kind_water];
    EXPECT_EQ(water.colour, 0xF9);
    EXPECT_TRUE(water.placeable_on_top);
    EXPECT_EQ(water.editor_category, category_terrain);

    EXPECT_EQ(element_table[kind_passage].cycle, 0);
    EXPECT_EQ(element_table[kind_segment].score, 3);
    EXPECT_EQ(element_table[kind_spinning_gun].param3_prompt.view(), "Firing type?");
    EXPECT_EQ(element_table[kind_duplicator].param2_prompt.view(), "Duplication rate?;SF");
    EXPECT_TRUE(element_table[kind_text_white].name.empty());
    EXPECT_EQ(element_table[kind_text_white].cycle, -1);
    EXPECT_EQ(element_table[kind_empty].name.view(), "Empty");
    EXPECT_EQ(editor_patterns.count, 5);
    // Index 4 is the last of the five patterns counted above.
    EXPECT_EQ(editor_patterns.kinds[4], kind_line);
}

TEST_F(ElementTableTest, EditingFormShowsInvisibleWallsAndRebuildUndoesChanges) {
    init_element_table_for_editing();
    EXPECT_TRUE(editor_mode);
    EXPECT_EQ(element_table[kind_invisible].glyph, 0xB0);
    // A change to any row must not outlive the switch to play, which fills the table anew.
    element_table[kind_player].glyph = 1;
    init_element_table_for_play();
    EXPECT_FALSE(editor_mode);
    EXPECT_EQ(element_table[kind_invisible].glyph, ' ');
    EXPECT_EQ(element_table[kind_player].glyph, 2);
}

TEST_F(ElementTableTest, EditorDefaults) {
    // Both values are moved off their defaults first; otherwise a reset that did nothing could
    // pass.
    editor_defaults[kind_lion].param1 = 9;
    last_step = Step{1, 0};
    reset_editor_defaults();
    EXPECT_EQ(last_step, (Step{0, 0}));
    EXPECT_EQ(editor_defaults[kind_lion].param1, 4);
    EXPECT_EQ(editor_defaults[kind_lion].step_y, -1);
    EXPECT_EQ(editor_defaults[kind_bear].param1, 8);
    EXPECT_EQ(editor_defaults[kind_object].param1, 1);
}

TEST_F(ElementTableTest, MessengerCyclesColoursAndRemovesItselfWhenDone) {
    add_actor(0, 0, kind_messenger, 0, 1, blank_actor);
    ASSERT_EQ(board.actor_count, 1);
    // The second parameter counts the turns left, so the message is shown on the first turn and
    // taken down on the second.
    board.actors[1].param2 = 2;
    board.settings.message = "Hello";
    // Set past the messenger's index so that both decrements can be seen, taking it from 2 to 0.
    current_actor = 2;

    tick_messenger(1);
    // " Hello " centred: column (60 - 5) / 2 = 27, colour 2 mod 7 + 9.
    EXPECT_EQ(text_at(27, 24, 7), " Hello ");
    EXPECT_EQ(colour_at(28, 24), 11);
    EXPECT_EQ(board.actors[1].param2, 1);

    tick_messenger(1);
    EXPECT_EQ(board.actor_count, 0);
    EXPECT_EQ(current_actor, 0);  // once for the removal, once by the messenger
    EXPECT_TRUE(board.settings.message.empty());
    EXPECT_EQ(glyph_at(28, 24), 0xB2);  // the border wall drawn again
}

TEST_F(ElementTableTest, AMessengerAwayFromTheCornerDoesNothing) {
    // Draws the border first, so the last check can tell an untouched row from one written over.
    redraw_board();
    add_actor(5, 5, kind_messenger, 0, 1, blank_actor);
    // With one turn left, a messenger that acted here would remove itself, which the count would
    // show.
    board.actors[1].param2 = 1;
    board.settings.message = "Hello";
    tick_messenger(1);
    EXPECT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.actors[1].param2, 1);
    EXPECT_EQ(text_at(27, 24, 7), std::string(7, '\xB2'));
}

}  // namespace
}  // namespace yeb
