/*
 * Walks a player into items, terrain, keys and doors, and checks what the touch leaves behind: the
 * tile, the counters, the sidebar, the message and the queued notes. In most tests a tile goes at
 * (31, 12), a typed key moves the player one turn east, and the helpers then read the shared
 * globals board, world_state and note_queue. The hint test and the first energizer test call the
 * touch handler themselves, so the step arguments and repeated touches are under their control.
 * Sound and message outlive a touch, so tests that repeat one clear what the last touch left if a
 * stale value could pass the check.
 */
#include "elements/items.h"

#include <gtest/gtest.h>

#include <string>

#include "elements/element_table.h"
#include "elements/player.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_support.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

// The player stands at (30, 12) of an empty board, in play; the cell to its
// east is where the tests put what it walks into.
class ItemTest : public testing::PlayTest {
  protected:
    // The silence must come after the base set-up, so that expect_sound compares only what the
    // test queued and a check for no sound starts from a stopped speaker.
    void SetUp() override {
        PlayTest::SetUp();
        stop_sound();
    }
    // One complete turn through the real input path: the key is queued, read_input turns it into a
    // step, and actor 0 acts on it. Swapping the last two calls would let the player act before
    // the key had been read.
    void walk_east() {
        backend.type_key(key_right);
        read_input();
        tick_player(0);
    }
    static Step player_position() { return Step{board.actors[0].x, board.actors[0].y}; }
    // The text alone does not prove that a message is up, so an actor at cell (0, 0) is required
    // too; message_turns reads its count from that same actor.
    static bool message_showing(std::string_view text) {
        return actor_index_at(0, 0) != -1 && board.settings.message.view() == text;
    }
    // Needs a message to be up, because the index of the actor at (0, 0) is used without a check
    // for -1.
    static int16_t message_turns() { return board.actors[actor_index_at(0, 0)].param2; }
    static void expect_sound(int16_t priority, std::string_view notes) {
        EXPECT_TRUE(sound_playing);
        EXPECT_EQ(current_priority, priority);
        EXPECT_EQ(note_queue, notes);
    }
};

// --- Pick-ups and terrain that give way -----------------------------------------------------

struct PickUpCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits or underscores, as gtest demands.
    const char* name;
    ElementKind kind;
    uint8_t colour;
    int16_t priority;
    // Compared as a string_view made from a plain pointer, which ends at the first zero byte, so a
    // sequence listed here must not contain one.
    const char* notes;
    const char* hint;
    // The duration as given before scaling; the test divides it by tick_interval + 1, in whole
    // numbers, to get the turns stored in the message's actor. With a tick_interval of 3, for
    // example, 200 would become 50.
    int16_t hint_duration;
};

// gtest finds this overload through the namespace of the type and prints the case's name in
// failures, where it would otherwise dump the struct's bytes.
void PrintTo(const PickUpCase& c, std::ostream* os) {
    *os << c.name;
}

class PickUpTest : public ItemTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUpTest, ThePlayerTakesItAndStepsIn) {
    const PickUpCase& c = GetParam();
    // A copy taken before the walk, so the counters are checked as differences and not against
    // fixed starting values.
    const WorldState before = world_state;
    put_tile(31, 12, c.kind, c.colour);
    walk_east();

    EXPECT_EQ(player_position(), (Step{31, 12}));
    // The player's own tile now fills the cell, so what became of the item has to be read from the
    // tile the actor keeps beneath it.
    EXPECT_EQ(board.actors[0].under, (Tile{kind_empty, c.colour})) << "emptied, colour kept";
    expect_sound(c.priority, c.notes);
    EXPECT_TRUE(message_showing(c.hint)) << board.settings.message.view();
    EXPECT_EQ(message_turns(), c.hint_duration / (tick_interval + 1));
    switch (c.kind) {
        case kind_ammo:
            EXPECT_EQ(world_state.ammo, before.ammo + 5);
            // The sidebar checks, unlike the differences, rely on a fresh world's values: ammo 0 +
            // 5 here, and further down health 100 + 1 and score 0 + 10.
            EXPECT_EQ(text_at(72, 8, 2), "5 ");
            break;
        case kind_torch:
            EXPECT_EQ(world_state.torches, before.torches + 1);
            EXPECT_EQ(text_at(72, 9, 2), "1 ");
            break;
        case kind_gem:
            EXPECT_EQ(world_state.gems, before.gems + 1);
            EXPECT_EQ(world_state.health, before.health + 1);
            EXPECT_EQ(world_state.score, before.score + 10);
            EXPECT_EQ(text_at(72, 7, 4), "101 ");
            EXPECT_EQ(text_at(72, 11, 3), "10 ");
            break;
        // Only Forest gets here: it gives way like a pick-up but must leave these counters alone.
        default:
            EXPECT_EQ(world_state.ammo, before.ammo);
            EXPECT_EQ(world_state.gems, before.gems);
            EXPECT_EQ(world_state.torches, before.torches);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PickUpTest,
    ::testing::Values(PickUpCase{"Ammo", kind_ammo, 0x03, 2, "\x30\x01\x31\x01\x32\x01",
                                 "Ammunition - 5 shots per container.", 200},
                      PickUpCase{"Gem", kind_gem, 0x0D, 2, "\x40\x01\x37\x01\x34\x01\x30\x01",
                                 "Gems give you Health!", 200},
                      PickUpCase{"Torch", kind_torch, 0x06, 3, "\x30\x01\x39\x01\x34\x02",
                                 "Torch - used for lighting in the underground.", 200},
                      PickUpCase{"Forest", kind_forest, 0x20, 3, "\x39\x01",
                                 "A path is cleared through the forest.", 200}),
    [](const ::testing::TestParamInfo<PickUpCase>& info) { return info.param.name; });

TEST_F(ItemTest, AGemsHealthHasNoUpperLimit) {
    // 300 is above both the 100 a fresh world starts with and the 255 that fits in a byte, so a
    // cap at either would show up as a result other than 301.
    world_state.health = 300;
    put_tile(31, 12, kind_gem, 0x0A);
    walk_east();
    EXPECT_EQ(world_state.health, 301);
}

TEST_F(ItemTest, ThePlayerWalksOntoAFakeWall) {
    put_tile(31, 12, kind_fake, 0x0A);
    walk_east();
    EXPECT_EQ(player_position(), (Step{31, 12}));
    // Unlike a pick-up, the fake wall is not emptied: it stays beneath the player with its kind
    // and colour.
    EXPECT_EQ(board.actors[0].under, (Tile{kind_fake, 0x0A}));
    EXPECT_TRUE(message_showing("A fake wall - secret passage!"));
    EXPECT_EQ(message_turns(), 150 / (tick_interval + 1));
    EXPECT_FALSE(sound_playing);
}

// --- One-time hints ------------------------------------------------------------------------

struct HintCase {
    const char* name;
    ElementKind kind;
    uint8_t colour;
    const char* text;
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemHintTest : public ItemTest, public ::testing::WithParamInterface<HintCase> {};

// The hint must show on the first touch in a world and stay away on the second, so the expected
// run over both worlds is yes, no, yes, no.
TEST_P(ItemHintTest, ShowsOncePerNewWorld) {
    const HintCase& c = GetParam();
    int16_t step_x = 1;
    int16_t step_y = 0;
    for (int world_number = 0; world_number < 2; ++world_number) {
        for (int touch = 0; touch < 2; ++touch) {
            // Laid again for each touch, since the touch before may have used the tile up.
            put_tile(31, 12, c.kind, c.colour);
            element_table[c.kind].touch_handler(31, 12, 0, step_x, step_y);
            EXPECT_EQ(message_showing(c.text), touch == 0)
                << "world " << world_number << ", touch " << touch;
            // Takes the message down; otherwise the first touch's hint would still be showing when
            // the second touch is checked.
            flash_message(0, "");
        }
        // Starting a new world makes the hints due again, which the second pass of the outer loop
        // proves.
        new_world();
        draw_sidebar();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, ItemHintTest,
    ::testing::Values(
        HintCase{"Ammo", kind_ammo, 0x03, "Ammunition - 5 shots per container."},
        HintCase{"Torch", kind_torch, 0x06, "Torch - used for lighting in the underground."},
        HintCase{"Gem", kind_gem, 0x0A, "Gems give you Health!"},
        HintCase{"Forest", kind_forest, 0x20, "A path is cleared through the forest."},
        HintCase{"Fake", kind_fake, 0x0A, "A fake wall - secret passage!"},
        HintCase{"Energizer", kind_energizer, 0x05, "Energizer - You are invincible"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

// --- Keys and doors ------------------------------------------------------------------------

struct ColourCase {
    uint8_t key_colour;
    uint8_t door_colour;
    // In these cases it equals the low three bits of the key's colour and the high half of the
    // door's: key 0x0C gives 4 and door 0x4F gives 4, which is Red. It also picks the slot in keys
    // and the sidebar column, 71 + 4 = 75 for Red.
    int index;
    const char* name;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyColourTest : public ItemTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(KeyColourTest, AKeyOpensTheDoorOnTheBackgroundOfItsColour) {
    const ColourCase& c = GetParam();
    put_tile(31, 12, kind_key, c.key_colour);
    put_tile(32, 12, kind_door, c.door_colour);
    walk_east();
    EXPECT_EQ(world_state.keys[c.index], 1);
    EXPECT_TRUE(message_showing("You now have the " + std::string(c.name) + " key."));
    EXPECT_EQ(glyph_at(71 + c.index, 12), element_table[kind_key].glyph) << "in the sidebar";
    expect_sound(2,
                 "\x40\x01\x44\x01\x47\x01\x40\x01\x44\x01\x47\x01\x40\x01\x44\x01\x47\x01"
                 "\x50\x02");
    EXPECT_EQ(player_position(), (Step{31, 12}));

    // Drops the key's tune so that the next expect_sound sees the door's notes alone.
    stop_sound();
    walk_east();
    // Opening a door spends the key, so the slot goes back to 0 and its sidebar column to a blank.
    EXPECT_EQ(world_state.keys[c.index], 0) << "used up";
    EXPECT_TRUE(message_showing("The " + std::string(c.name) + " door is now open."));
    EXPECT_EQ(glyph_at(71 + c.index, 12), ' ');
    expect_sound(3, "\x30\x01\x37\x01\x3B\x01\x30\x01\x37\x01\x3B\x01\x40\x04");
    EXPECT_EQ(player_position(), (Step{32, 12}));
    EXPECT_EQ(board.actors[0].under, (Tile{kind_empty, c.door_colour}));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, KeyColourTest,
    ::testing::Values(ColourCase{0x09, 0x1F, 1, "Blue"}, ColourCase{0x02, 0x2F, 2, "Green"},
                      ColourCase{0x0B, 0x3F, 3, "Cyan"}, ColourCase{0x0C, 0x4F, 4, "Red"},
                      ColourCase{0x0D, 0x5F, 5, "Purple"}, ColourCase{0x0E, 0x6F, 6, "Yellow"},
                      ColourCase{0x0F, 0x7F, 7, "White"}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_F(ItemTest, AKeyOfAHeldColourStaysAndSaysSoEveryTime) {
    // Slot 4 is Red, matching key colour 0x0C, whose low three bits are 4.
    world_state.keys[4] = 1;
    put_tile(31, 12, kind_key, 0x0C);
    for (int touch = 0; touch < 2; ++touch) {
        stop_sound();
        walk_east();
        EXPECT_TRUE(message_showing("You already have a Red key!")) << "touch " << touch;
        expect_sound(2, "\x30\x02\x20\x02");
        EXPECT_EQ(board.tiles[31][12], (Tile{kind_key, 0x0C}));
        EXPECT_EQ(player_position(), (Step{30, 12}));
    }
}

TEST_F(ItemTest, ASecondDoorOfTheSameColourNeedsASecondKey) {
    world_state.keys[2] = 1;
    put_tile(31, 12, kind_door, 0x2F);
    put_tile(32, 12, kind_door, 0x2F);
    walk_east();
    // An assertion and not an expectation, because the loop below only means something if the
    // first door took the single key and let the player through to stand beside the second.
    ASSERT_EQ(player_position(), (Step{31, 12}));
    for (int touch = 0; touch < 2; ++touch) {
        stop_sound();
        walk_east();
        EXPECT_TRUE(message_showing("The Green door is locked!")) << "touch " << touch;
        expect_sound(3, "\x17\x01\x10\x01");
        EXPECT_EQ(player_position(), (Step{31, 12}));
        EXPECT_EQ(board.tiles[32][12], (Tile{kind_door, 0x2F}));
    }
}

TEST_F(ItemTest, ColourIndexZeroHasNoKeyTheKeyCannotBeTakenAndTheDoorStaysLocked) {
    world_state.keys[0] = 1;  // not a key of the world; never consulted
    // The low three bits of 0x08 are 0, and so are those of 0x8, the high half of the door colour
    // 0x8F used below. Both therefore lead to slot 0, which is set to 1 to show that it opens
    // nothing.
    put_tile(31, 12, kind_key, 0x08);
    walk_east();
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_key, 0x08}));
    EXPECT_EQ(player_position(), (Step{30, 12}));
    EXPECT_EQ(actor_index_at(0, 0), -1) << "no message";
    EXPECT_FALSE(sound_playing);

    put_tile(31, 12, kind_door, 0x8F);
    walk_east();
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_door, 0x8F}));
    EXPECT_EQ(player_position(), (Step{30, 12}));
    EXPECT_TRUE(message_showing("The door is locked!"));
    expect_sound(3, "\x17\x01\x10\x01");
}

// --- Walls and water that block ----------------------------------------------------------

TEST_F(ItemTest, AnInvisibleWallBecomesANormalWallAtTheFirstTouchAndBlocks) {
    put_tile(31, 12, kind_invisible, 0x0B);
    for (int touch = 0; touch < 2; ++touch) {
        stop_sound();
        walk_east();
        // The touch changes the kind and keeps the colour, so on the second pass the player meets
        // a Normal wall, which blocks in silence.
        EXPECT_EQ(board.tiles[31][12], (Tile{kind_normal, 0x0B}));
        // Screen cells count from 0 and board cells from 1, so board cell (31, 12) is drawn at
        // (30, 11).
        EXPECT_EQ(glyph_at(30, 11), element_table[kind_normal].glyph);
        EXPECT_EQ(colour_at(30, 11), 0x0B);
        EXPECT_EQ(player_position(), (Step{30, 12}));
        if (touch == 0) {
            EXPECT_TRUE(message_showing("You are blocked by an invisible wall."));
            EXPECT_EQ(message_turns(), 100 / (tick_interval + 1));
            expect_sound(3, "\x12\x01\x10\x01");
        } else {
            EXPECT_FALSE(sound_playing) << "now an ordinary wall";
        }
    }
}

TEST_F(ItemTest, WaterBlocksWithItsMessageEveryTime) {
    put_tile(31, 12, kind_water, 0x19);
    for (int touch = 0; touch < 2; ++touch) {
        stop_sound();
        // Clears the previous touch's message, so the second pass can succeed only if water
        // announces itself again.
        flash_message(0, "");
        walk_east();
        EXPECT_TRUE(message_showing("Your way is blocked by water.")) << "touch " << touch;
        EXPECT_EQ(message_turns(), 100 / (tick_interval + 1));
        expect_sound(3, "\x40\x01\x50\x01");
        EXPECT_EQ(player_position(), (Step{30, 12}));
        EXPECT_EQ(board.tiles[31][12], (Tile{kind_water, 0x19}));
    }
}

// --- The energizer ------------------------------------------------------------------------

TEST_F(ItemTest, AnEnergizerStartsOrRestartsTheCountAt75WithItsTune) {
    // Starting from 10 tells a restart from an extension: the count must be 75, not 85.
    for (int16_t ticks_before : {0, 10}) {
        world_state.energizer_ticks = ticks_before;
        put_tile(31, 12, kind_energizer, 0x05);
        stop_sound();
        int16_t step_x = 1;
        int16_t step_y = 0;
        touch_energizer(31, 12, 0, step_x, step_y);
        EXPECT_EQ(world_state.energizer_ticks, 75) << ticks_before;
        EXPECT_EQ(board.tiles[31][12], (Tile{kind_empty, 0x05}));
        EXPECT_EQ(glyph_at(30, 11), ' ') << "drawn empty";
        // The handler leaves the step as it was, which is what lets the player go on into the
        // emptied cell.
        EXPECT_EQ((Step{step_x, step_y}), (Step{1, 0}));
        EXPECT_EQ(current_priority, 9);
        // Seven phrases of eight two-byte notes make 7 * 16 = 112 bytes. It must hold before the
        // slices below, as substr throws when it starts past the end. The first phrase differs
        // from the other six only in its opening note.
        ASSERT_EQ(note_queue.size(), 112u);
        EXPECT_EQ(note_queue.substr(0, 16),
                  "\x20\x03\x23\x03\x24\x03\x25\x03\x35\x03\x25\x03\x23\x03\x20\x03");
        for (int phrase = 1; phrase < 7; ++phrase) {
            EXPECT_EQ(note_queue.substr(phrase * 16, 16),
                      "\x30\x03\x23\x03\x24\x03\x25\x03\x35\x03\x25\x03\x23\x03\x20\x03")
                << phrase;
        }
    }
}

TEST_F(ItemTest, ThePlayerStepsOntoTheEnergizersCellAndIsEnergized) {
    put_tile(31, 12, kind_energizer, 0x05);
    walk_east();
    EXPECT_EQ(player_position(), (Step{31, 12}));
    // Only that the count is running matters here, after a whole player turn; the exact 75 is
    // checked straight after the handler in the test above.
    EXPECT_GT(world_state.energizer_ticks, 0);
    EXPECT_TRUE(message_showing("Energizer - You are invincible"));
}

}  // namespace
}  // namespace yeb
