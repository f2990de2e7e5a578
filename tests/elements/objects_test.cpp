/*
 * Places actors with small programs on a board, calls the tick and touch handlers of objects and
 * scrolls one turn at a time, and checks what changed. Most programs report through flags: a label
 * followed by a #set line leaves a flag behind only if the message reached that label and a later
 * tick ran it. No game loop runs here, so the tests choose the order of turns themselves. A
 * message sent by a touch, a hit or a blocked step only moves the program position, and the
 * object's next tick does the work.
 */
#include "elements/objects.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "elements/projectiles.h"
#include "platform/sound.h"
#include "script/program_reader.h"
#include "script/script_support.h"
#include "sim/damage.h"
#include "sim/rendering.h"

namespace yeb {
namespace {

using testing::ScriptTest;

class ObjectsTest : public ScriptTest {
  protected:
    // Programs write flag names in lower case, but they are looked up here in upper case: "#set
    // thud" is found as "THUD". A negative index from find_flag means the flag is not set.
    static bool flag_set(const char* name) { return find_flag(name) >= 0; }
    // Goes through the element table, as a mover would. The step is passed by reference and a
    // handler may cancel it, so it starts as (1, 0) to make a change visible.
    static void touch(int16_t x, int16_t y) {
        int16_t step_x = 1;
        int16_t step_y = 0;
        element_at(x, y).touch_handler(x, y, 0, step_x, step_y);
        EXPECT_EQ(step_x, 1);  // the toucher's step is left alone
        EXPECT_EQ(step_y, 0);
    }
};

// The tests below mostly call tick_object and tick_scroll directly; this one ties those functions
// to the table rows through which other code reaches them.
TEST_F(ObjectsTest, TheTableRowsHoldTheHandlers) {
    EXPECT_EQ(element_table[kind_object].tick_handler, tick_object);
    EXPECT_EQ(element_table[kind_object].touch_handler, touch_object);
    EXPECT_EQ(element_table[kind_object].draw_handler, draw_object);
    EXPECT_EQ(element_table[kind_scroll].tick_handler, tick_scroll);
    EXPECT_EQ(element_table[kind_scroll].touch_handler, touch_scroll);
}

TEST_F(ObjectsTest, AnObjectIsDrawnWithItsCharacter) {
    add_object(10, 10, "", 'A');
    draw_tile(10, 10);
    // Board squares count from 1 and screen cells from 0, so square (10, 10) is drawn at cell (9,
    // 9).
    EXPECT_EQ(glyph_at(9, 9), 'A');
    uint8_t glyph = 0;
    board.tiles[12][10] = Tile{kind_object, 0x0F};  // no actor stands there
    draw_object(12, 10, glyph);
    EXPECT_EQ(glyph, element_table[kind_object].glyph);
}

TEST_F(ObjectsTest, TheTickRunsTheProgramOnlyWhileItRuns) {
    const int16_t object = add_object(10, 10, "#give score 1\r");
    tick_object(object);
    EXPECT_EQ(world_state.score, 1);
    // A position of -1 marks a stopped program. The second tick must therefore leave the score at
    // 1 instead of running the line again.
    EXPECT_EQ(actor(object).program_pos, -1);
    tick_object(object);
    EXPECT_EQ(world_state.score, 1);
}

TEST_F(ObjectsTest, AWalkingObjectMovesEachTickAndHearsThudWhenBlocked) {
    // The program runs before the step within a tick. The blocked third tick therefore only places
    // the program at :thud, and the fourth runs it, sets the flag and walks west from 59 to 58.
    const int16_t object = add_object(57, 10, "#walk e\r#end\r:thud\r#set thud\r#walk w\r");
    tick_object(object);  // sets the step and walks it in the same turn
    EXPECT_EQ(actor(object).x, 58);
    tick_object(object);
    EXPECT_EQ(actor(object).x, 59);
    tick_object(object);  // the border wall at x = 60
    EXPECT_EQ(actor(object).x, 59);
    EXPECT_EQ(actor(object).step_x, 1);  // the step is kept
    EXPECT_GE(actor(object).program_pos, 0);
    tick_object(object);  // the THUD label turns it round
    EXPECT_TRUE(flag_set("THUD"));
    EXPECT_EQ(actor(object).x, 58);
}

TEST_F(ObjectsTest, ALockedObjectHearsNoThudOrTouch) {
    const int16_t object =
        add_object(59, 10, "#lock\r#walk e\r#end\r:thud\r#set thud\r:touch\r#set touch\r");
    // The object starts beside the wall at x = 60, so its very first tick already bumps. The later
    // ticks would run the :thud or :touch lines if the lock had let a message in.
    tick_object(object);
    tick_object(object);
    touch(59, 10);
    tick_object(object);
    EXPECT_FALSE(flag_set("THUD"));
    EXPECT_FALSE(flag_set("TOUCH"));
}

TEST_F(ObjectsTest, ATouchedObjectJumpsToItsTouchLabel) {
    const int16_t object = add_object(31, 12, "#end\r:touch\rOuch.\r");
    tick_object(object);
    touch(31, 12);
    // Counting from 0, "#end" fills positions 0 to 3, so 4 is the line end just before ":touch".
    // The program resumes there and passes over the label to reach the text.
    EXPECT_EQ(actor(object).program_pos, 4);
    tick_object(object);
    EXPECT_EQ(flashed(), "Ouch.");
}

TEST_F(ObjectsTest, ADyingObjectDoesNotWalkAnotherActor) {
    // Removing an actor shifts the later ones down, so after #die the index belongs to the next
    // object. Both have a step of 1: a tick that went on to walk its index would move the wrong
    // object from 20 to 21.
    const int16_t dying = add_object(10, 10, "#die\r");
    actor(dying).step_x = 1;
    const int16_t next = add_object(20, 10, "#end\r");
    actor(next).step_x = 1;
    tick_object(dying);
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_EQ(actor(dying).x, 20);  // the next object moved into its index, and stayed put
}

TEST_F(ObjectsTest, TakingAnEnergizerCallsEveryObject) {
    const int16_t listening = add_object(10, 10, "#end\r:energize\r#set charged\r");
    const int16_t locked = add_object(12, 10, "#lock\r#end\r:energize\r#set locked\r");
    const int16_t deaf = add_object(14, 10, "#end\r");
    // One tick each brings the programs to their #end and puts the lock in force before the
    // message is sent.
    for (int16_t i : {listening, locked, deaf}) tick_object(i);
    board.tiles[31][12] = Tile{kind_energizer, element_table[kind_energizer].colour};
    touch(31, 12);
    for (int16_t i : {listening, locked, deaf}) tick_object(i);
    EXPECT_TRUE(flag_set("CHARGED"));
    EXPECT_FALSE(flag_set("LOCKED"));  // a lock refuses the player's message too
    EXPECT_EQ(actor(deaf).program_pos, -1);
}

TEST_F(ObjectsTest, ShotAndBombedObjectsHearOfIt) {
    const int16_t target =
        add_object(12, 10, "#end\r:shot\r#set shot\r#end\r:bombed\r#set bombed\r");
    const int16_t locked = add_object(12, 14, "#lock\r#end\r:bombed\r#set locked\r");
    for (int16_t i : {target, locked}) tick_object(i);
    add_actor(11, 10, kind_bullet, 0x0F, 1, blank_actor);
    const int16_t bullet = board.actor_count;
    // The bullet at x = 11 heads east into the target at x = 12. It was added last, so its removal
    // leaves the indexes of the two objects unchanged.
    board.actors[bullet].step_x = 1;
    board.actors[bullet].param1 = owner_enemy;
    current_actor = bullet;
    element_at(11, 10).tick_handler(bullet);
    EXPECT_EQ(board.tiles[11][10].kind, kind_empty);  // the bullet is gone
    // The shot must be handled before the explosion, because :bombed would move the program on
    // before "#set shot" had run.
    tick_object(target);
    EXPECT_TRUE(flag_set("SHOT"));

    // The centre (12, 12) lies two rows from both objects, so the one blast reaches the target and
    // the locked object alike.
    area_effect(12, 12, area_explode);
    EXPECT_EQ(board.tiles[12][10].kind, kind_object);  // an object is not destructible
    for (int16_t i : {target, locked}) tick_object(i);
    EXPECT_TRUE(flag_set("BOMBED"));
    EXPECT_FALSE(flag_set("LOCKED"));
}

TEST_F(ObjectsTest, AScrollCyclesThroughTheBrightColours) {
    const int16_t scroll = add_program_actor(10, 10, kind_scroll, "Hi");
    // The colour goes up by one each tick and wraps from 0x0F to 0x09, not to 0. Starting at 0x09,
    // the seventh tick is back at 0x09 and the eighth gives 0x0A again.
    const uint8_t expected[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x09, 0x0A};
    board.tiles[10][10].colour = 0x09;
    for (uint8_t colour : expected) {
        tick_scroll(scroll);
        EXPECT_EQ(board.tiles[10][10].colour, colour);
        EXPECT_EQ(colour_at(9, 9) & 0x0F, colour);
    }
}

TEST_F(ObjectsTest, ATouchedScrollShowsItsTextAndGoes) {
    // The gem is laid first so that the scroll is put on top of it and has something to give back
    // when it goes.
    board.tiles[10][10] = Tile{kind_gem, 0x0A};
    const int16_t scroll = add_program_actor(10, 10, kind_scroll, "#give gems 2\rRead me.\r");
    actor(scroll).program_pos = -1;  // the scroll always reads from the start
    touch(10, 10);
    EXPECT_EQ(flashed(), "Read me.");
    EXPECT_EQ(world_state.gems, 2);
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0A}));  // what lay beneath
    EXPECT_EQ(actor_index_at(10, 10), -1);
    EXPECT_EQ(current_priority, 2);
    EXPECT_EQ(note_queue, parse_music("c-c+d-d+e-e+f-f+g-g"));
}

TEST_F(ObjectsTest, AScrollThatBecomesATileLeavesIt) {
    add_program_actor(10, 10, kind_scroll, "#become red boulder\r");
    touch(10, 10);
    // The program has already replaced the scroll, so its usual removal must not put the old floor
    // back over the new boulder.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_boulder, 0x0C}));
    EXPECT_EQ(board.actor_count, 0);
}

}  // namespace
}  // namespace yeb
