/*
 * Runs conveyors, duplicators, blink walls and lines on small boards laid out by hand, and
 * compares the tiles, the actor list, the screen and the sound with expected values. Most tests
 * place tiles and actors, call one tick handler directly and read the globals back, so no game
 * loop runs in between; lines have no actor here and are only drawn. Actor indices are the
 * delicate part: add returns the newest index, but removing an actor moves later ones down, so
 * tests look a machine up again by its cell where that can happen. Layouts and results are written
 * as short strings, one character per cell.
 */
#include "elements/mechanisms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "elements/element_table.h"
#include "elements/machinery_support.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::glyph_of;
using testing::MechanismsTest;

// These sequences are built from literals and end at the first zero byte, so none may appear in
// them.
constexpr std::string_view push_sound = "\x15\x01";
constexpr std::string_view copied_sound = "\x30\x02\x32\x02\x34\x02\x35\x02\x37\x02";
constexpr std::string_view copy_failed_sound = "\x18\x01\x16\x01";

// --- Conveyors -------------------------------------------------------------------------

// The eight neighbours in ring order (south-west, south, south-east, east,
// north-east, north, north-west, west), one character each: digits are
// boulders told apart by their colour, '#' a Normal wall, 'L' a lion, '.'
// Empty.
std::string ring_at(int16_t x, int16_t y) {
    std::string ring;
    for (int i = 0; i < 8; ++i) {
        const Tile tile = board.tiles[x + ring_dx[i]][y + ring_dy[i]];
        // clang-format off
        switch (tile.kind) {
            // The inverse of lay in RotateTest: colour 0x09 reads back as '1' and 0x10 as '8'.
            case kind_boulder: ring += static_cast<char>('0' + tile.colour - 0x08); break;
            case kind_normal: ring += '#'; break;
            case kind_lion: ring += 'L'; break;
            case kind_empty: ring += '.'; break;
            default: ring += '?'; break;
        }
        // clang-format on
    }
    return ring;
}

struct RotateCase {
    const char* name;
    // 1 selects the clockwise conveyor and any other value the counter one. The ring order itself
    // runs counter-clockwise, so a clockwise turn moves contents to the position one lower, and
    // position 0 to 7.
    int16_t direction;
    const char* before;
    const char* after;
};

// Lets gtest print the case by name in a failure instead of as raw bytes.
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.name;
}

class RotateTest : public MechanismsTest, public ::testing::WithParamInterface<RotateCase> {
  protected:
    void lay(int16_t x, int16_t y, std::string_view ring) {
        for (int i = 0; i < 8; ++i) {
            const auto cx = static_cast<int16_t>(x + ring_dx[i]);
            const auto cy = static_cast<int16_t>(y + ring_dy[i]);
            const char c = ring[static_cast<size_t>(i)];
            if (c >= '1' && c <= '8') {
                // Digits give the colours 0x09 to 0x10 and so never 0, which put would take as a
                // request for the kind's own colour.
                put(cx, cy, kind_boulder, static_cast<uint8_t>(0x08 + c - '0'));
            } else if (c == '#') {
                put(cx, cy, kind_normal);
            } else {
                // Empty goes down before the lion is added on top, so the cell beneath the actor
                // holds Empty and not whatever stood there earlier.
                put(cx, cy, kind_empty, 0x01);
                if (c == 'L') add(cx, cy, kind_lion);
            }
        }
    }
};

TEST_P(RotateTest, TheConveyorTurnsTheRunsThatHaveRoom) {
    const RotateCase& c = GetParam();
    const ElementKind conveyor = c.direction == 1 ? kind_clockwise : kind_counter;
    // Added before the ring is laid, so lions from the layout come later in the actor list and
    // leave this index valid.
    const int16_t actor = add(20, 12, conveyor);
    lay(20, 12, c.before);
    // Counted through the actor list, not the tiles, so an actor lost or doubled in the turn shows
    // up even if the ring looks right.
    const int lions = lions_on_board();

    element_table[conveyor].tick_handler(actor);

    EXPECT_EQ(ring_at(20, 12), c.after);
    EXPECT_EQ(lions_on_board(), lions);
    expect_actors_on_their_tiles();
    for (int i = 0; i < 8; ++i) {
        const auto cx = static_cast<int16_t>(20 + ring_dx[i]);
        const auto cy = static_cast<int16_t>(12 + ring_dy[i]);
        const char now = c.after[i];
        if (now == c.before[i]) continue;  // unchanged cells were never drawn
        // The row letters have no digits and write a Normal wall as 'N', so digits are given the
        // boulder's glyph directly and '#' is translated first.
        const uint8_t glyph = now >= '1' && now <= '8' ? 0xFE : glyph_of(now == '#' ? 'N' : now);
        EXPECT_EQ(glyph_on_screen(cx, cy), glyph) << "ring position " << i;
    }
}

// ClockwiseAroundAWall, traced: the 5 at position 7 moves into the gap at 6, the 1 at position 0
// follows into 7, and the 2 moves from 2 to 1. The 3 at position 4 is stopped by the wall at 3,
// and so holds back the 4 behind it, giving ".2.#3451". A full ring turns although it has no gap,
// and the last case carries a lion and a boulder across the point where position 0 meets 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotateTest,
    ::testing::Values(RotateCase{"ClockwiseTurnsAFullRing", 1, "12345678", "23456781"},
                      RotateCase{"CounterTurnsAFullRing", -1, "12345678", "81234567"},
                      RotateCase{"ClockwiseAroundAWall", 1, "1.2#34.5", ".2.#3451"},
                      RotateCase{"CounterAroundAWall", -1, "1.2#34.5", "512#.34."},
                      RotateCase{"ClockwiseALoneBoulder", 1, "1.......", ".......1"},
                      RotateCase{"CounterALoneBoulder", -1, "1.......", ".1......"},
                      RotateCase{"WallsBetweenEveryBoulder", 1, "1#2#3#4#", "1#2#3#4#"},
                      RotateCase{"ALionRidesWithItsActor", 1, "L.......", ".......L"},
                      RotateCase{"AnActorWhereTheRingCloses", 1, "1......L", "......L1"}),
    [](const ::testing::TestParamInfo<RotateCase>& info) { return info.param.name; });

TEST_F(MechanismsTest, TheLionCarriedAroundIsAtItsNewCell) {
    const int16_t conveyor = add(20, 12, kind_counter);
    const int16_t lion = add(21, 12, kind_lion);  // east, ring position 3
    tick_counter(conveyor);
    // The counter conveyor moves contents one ring position up, here from 3 to 4. The actor's own
    // coordinates must follow the tile, or the two would come apart.
    EXPECT_EQ(board.actors[lion].x, 21);  // north-east, position 4
    EXPECT_EQ(board.actors[lion].y, 11);
    EXPECT_EQ(kind_at(21, 12), kind_empty);
    EXPECT_EQ(glyph_on_screen(21, 11), 0xEA);
    EXPECT_EQ(glyph_on_screen(21, 12), ' ');
}

struct ConveyorGlyph {
    ElementKind kind;
    int16_t tick;
    uint8_t glyph;
};

// Both kinds run through four glyphs, so Clockwise repeats after 4 * 3 = 12 ticks and Counter
// after 4 * 2 = 8. Clockwise at tick 2 still shows its first glyph, because 2 / 3 is 0 in whole
// numbers.
TEST_F(MechanismsTest, ConveyorsSpinAtTheirKindsPace) {
    // Clockwise changes every 3 ticks, Counter every 2, the other way round.
    const ConveyorGlyph cases[] = {
        {kind_clockwise, 0, 0xB3}, {kind_clockwise, 2, 0xB3}, {kind_clockwise, 3, 0x2F},
        {kind_clockwise, 6, 0xC4}, {kind_clockwise, 9, 0x5C}, {kind_clockwise, 12, 0xB3},
        {kind_counter, 0, 0x5C},   {kind_counter, 1, 0x5C},   {kind_counter, 2, 0xC4},
        {kind_counter, 4, 0x2F},   {kind_counter, 6, 0xB3},   {kind_counter, 8, 0x5C},
    };
    const int16_t clockwise = add(10, 5, kind_clockwise);
    const int16_t counter = add(20, 5, kind_counter);
    board.actors[clockwise].cycle = 1;  // the actor's own cycle does not matter
    for (const ConveyorGlyph& c : cases) {
        // The glyph follows the global tick and not the number of calls, which is why the cases
        // can jump between ticks.
        current_tick = c.tick;
        const bool is_clockwise = c.kind == kind_clockwise;
        element_table[c.kind].tick_handler(is_clockwise ? clockwise : counter);
        EXPECT_EQ(glyph_on_screen(is_clockwise ? 10 : 20, 5), c.glyph)
            << element_table[c.kind].name.view() << " at tick " << c.tick;
    }
}

// --- Duplicators -----------------------------------------------------------------------

// The duplicator stands at (20, 12) with its source to the west.
class DuplicatorTest : public MechanismsTest {
  protected:
    // Places the machine part-way through its growth: phase 0 is the start and phase 5 makes the
    // very next turn the copying one. The step of (-1, 0) points at the source, so the copy comes
    // out at (21, 12). Called after a row is laid, it gives the duplicator a higher index than any
    // lion in that row.
    int16_t add_duplicator(uint8_t phase, uint8_t rate) {
        put(20, 12, kind_empty, 0x01);
        const int16_t duplicator = add(20, 12, kind_duplicator, -1, 0);
        board.actors[duplicator].param1 = phase;
        board.actors[duplicator].param2 = rate;
        return duplicator;
    }
};

struct CopyCase {
    const char* name;
    const char* row;  // source, the duplicator's cell, the copy's cell, beyond
    const char* after;
    // Chooses the sound expected and whether the copy's cell is checked on the screen. It is also
    // true where the cell ends up Empty, as with an Empty source or the player, since those turns
    // still sound like a success.
    bool copied;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyTest : public DuplicatorTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, TheSixthTurnCopiesTheSourceToTheOtherSide) {
    const CopyCase& c = GetParam();
    lay_row(19, 12, 1, 0, c.row);
    const int16_t duplicator = add_duplicator(5, 4);
    // Taken from the expected row, so a copied lion must bring a second actor and a crushed one
    // must take its actor away.
    const int lions = static_cast<int>(std::count(c.after, c.after + strlen(c.after), 'L'));

    tick_duplicator(actor_index_at(20, 12));

    EXPECT_EQ(row_at(19, 12, 1, 0, strlen(c.after)), c.after);
    EXPECT_EQ(lions_on_board(), lions);
    expect_actors_on_their_tiles();
    EXPECT_TRUE(sound_queued(3, c.copied ? copied_sound : copy_failed_sound));
    // Looked up again because the turn can shorten the actor list. In CrushingBeyondToMakeRoom the
    // lion is listed before the duplicator, and its removal moves the duplicator from index 2 to
    // 1, hence the check for at most the old index.
    const int16_t now = actor_index_at(20, 12);
    ASSERT_GE(now, 0);
    EXPECT_LE(now, duplicator);
    EXPECT_EQ(board.actors[now].param1, 0);
    EXPECT_EQ(board.actors[now].cycle, 15) << "rate 4";
    EXPECT_EQ(glyph_on_screen(20, 12), 0xFA);
    if (c.copied && glyph_of(c.after[2]) != 0) {
        EXPECT_EQ(glyph_on_screen(21, 12), glyph_of(c.after[2]));
    }
}

// CrushingBeyondToMakeRoom, traced: the gem needs the boulder's cell, the boulder is pushed into
// the lion's, and the lion is crushed against the wall, so "G.OLN" becomes "G?GON". In
// BlockedByARowThatCannotMove nothing behind the boulder gives way, so the row stays and the
// failure sound is queued. The '?' is the duplicator, which has no row character.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyTest,
    ::testing::Values(CopyCase{"ATile", "G...", "G?G.", true},
                      CopyCase{"ALionWithItsActor", "L...", "L?L.", true},
                      CopyCase{"EmptyOverEmpty", "....", ".?..", true},
                      CopyCase{"PushingTheWayClear", "G.O.", "G?GO", true},
                      CopyCase{"CrushingBeyondToMakeRoom", "G.OLN", "G?GON", true},
                      CopyCase{"BlockedByAWall", "G.N.", "G?N.", false},
                      CopyCase{"BlockedByARowThatCannotMove", "G.ON", "G?ON", false},
                      CopyCase{"ThePlayerIsNeverCopied", "@...", "@?..", true}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST_F(DuplicatorTest, ACopiedObjectCarriesItsOwnCopyOfTheProgram) {
    Actor object = blank_actor;
    object.param1 = 0x41;
    object.param2 = 1;
    object.param3 = 7;
    object.step_x = 0;
    object.step_y = 1;
    object.program = std::make_shared<ProgramText>(ProgramText{'@', 'b', 'o', 'b', '\r'});
    object.program_len = 5;
    // Set part-way into the program, so that the copy's position of 0 below shows that it starts
    // from the beginning and does not carry on from here.
    object.program_pos = 3;
    put(19, 12, kind_empty, 0x01);
    add_actor(19, 12, kind_object, 0x0D, 5, object);
    // Read straight after the add, while the object is still the last in the list; the duplicator
    // added next does not disturb it.
    const int16_t source = board.actor_count;
    add_duplicator(5, 4);

    tick_duplicator(actor_index_at(20, 12));

    const int16_t copy = actor_index_at(21, 12);
    // Rules out both -1, for no actor at all, and 0, which is the player; the checks below would
    // read the wrong actor otherwise.
    ASSERT_GT(copy, 0);
    EXPECT_EQ(board.tiles[21][12], (Tile{kind_object, 0x0D}));
    const Actor& made = board.actors[copy];
    EXPECT_EQ(made.param1, 0x41);
    EXPECT_EQ(made.param2, 1);
    EXPECT_EQ(made.param3, 7);
    EXPECT_EQ(made.step_y, 1);
    EXPECT_EQ(made.cycle, 5);
    EXPECT_EQ(made.program_len, 5);
    EXPECT_EQ(made.program_pos, 0);
    ASSERT_TRUE(made.program);
    // Equal text behind different pointers: the copy owns its program, so a change to one object's
    // text cannot reach the other's.
    EXPECT_EQ(*made.program, *board.actors[source].program);
    EXPECT_NE(made.program, board.actors[source].program);
}

TEST_F(DuplicatorTest, ItGrowsForFiveTurnsAndCopiesOnTheSixth) {
    put(19, 12, kind_gem);
    const int16_t duplicator = add_duplicator(0, 4);
    const uint8_t glyphs[] = {0xFA, 0xF9, 0xF8, 'o', 'O', 0xFA};
    for (int turn = 0; turn < 6; ++turn) {
        // Checked before the tick, so even in the sixth pass the cell must still be Empty; the gem
        // may appear only in that pass's tick and is looked for after the loop.
        EXPECT_EQ(kind_at(21, 12), kind_empty) << "turn " << turn;
        tick_duplicator(duplicator);
        EXPECT_EQ(glyph_on_screen(20, 12), glyphs[turn]) << "turn " << turn;
    }
    EXPECT_EQ(kind_at(21, 12), kind_gem);
}

TEST_F(DuplicatorTest, TheRateSetsTheCycle) {
    // The three pairs fit (9 - rate) * 3: rate 0 gives 27, 4 gives 15 and 8 gives 3, so a higher
    // rate means a shorter wait between turns.
    const uint8_t rates[] = {0, 4, 8};
    const int16_t cycles[] = {27, 15, 3};
    for (int i = 0; i < 3; ++i) {
        const int16_t duplicator = add_duplicator(0, rates[i]);
        tick_duplicator(duplicator);
        EXPECT_EQ(board.actors[duplicator].cycle, cycles[i]) << "rate " << int{rates[i]};
        // Removed so that the next pass can put a fresh duplicator in the same cell without two
        // actors sharing it.
        remove_actor(duplicator);
    }
}

// Records the touch that the duplicator makes on the player's behalf.
struct TouchSeen {
    int calls = 0;
    int16_t x = 0;
    int16_t y = 0;
    // Starts at -1 because 0 is a real answer, the player's index.
    int16_t toucher = -1;
};
// Global because a touch handler is a plain function with nowhere to carry test state; a test must
// reset it before use, or calls would go on from an earlier count.
TouchSeen touch_seen;

// Stands in for a real touch handler. Zeroing the step through its references lets the test see
// whose variables the caller passed in.
void record_touch(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y) {
    touch_seen = TouchSeen{touch_seen.calls + 1, x, y, toucher};
    step_x = 0;
    step_y = 0;
}

TEST_F(DuplicatorTest, ThePlayerOnTheCopysSideTouchesTheSourceInstead) {
    touch_seen = TouchSeen{};
    // Replaces the handler through the table, which is where the duplicator must look it up for
    // the touch to be recorded.
    element_table[kind_ammo].touch_handler = record_touch;
    put(19, 12, kind_ammo);
    move_player_to(21, 12);
    add_duplicator(5, 4);
    input_delta_x = -1;
    input_delta_y = 0;

    tick_duplicator(actor_index_at(20, 12));

    EXPECT_EQ(touch_seen.calls, 1);
    EXPECT_EQ(touch_seen.x, 19);
    EXPECT_EQ(touch_seen.y, 12);
    EXPECT_EQ(touch_seen.toucher, 0);
    // The delta was -1 before the turn, so 0 shows that the duplicator handed over the input
    // variables themselves and not copies of them.
    EXPECT_EQ(input_delta_x, 0) << "the player's own step is passed on";
    EXPECT_EQ(kind_at(21, 12), kind_player);
    // The recorder takes nothing, so the ammo is still there, and the player was neither pushed
    // nor overwritten by a copy.
    EXPECT_EQ(kind_at(19, 12), kind_ammo);
    EXPECT_EQ(board.actors[actor_index_at(20, 12)].param1, 0);
}

TEST_F(DuplicatorTest, ABoulderSourceTouchedWithoutAStepStays) {
    put(19, 12, kind_boulder);
    move_player_to(21, 12);
    add_duplicator(5, 4);
    // With both deltas at 0 the push has no direction: the boulder stays where it is, yet the push
    // sound is queued all the same.
    input_delta_x = 0;
    input_delta_y = 0;
    tick_duplicator(actor_index_at(20, 12));
    EXPECT_EQ(kind_at(19, 12), kind_boulder);
    EXPECT_EQ(board.actors[0].x, 21);
    EXPECT_TRUE(sound_queued(2, push_sound));
}

// --- Blink walls -----------------------------------------------------------------------

class BlinkWallTest : public MechanismsTest {
  protected:
    void SetUp() override {
        MechanismsTest::SetUp();
        // The fixture's player starts at (30, 12), in the very row that the default wall fires
        // along, and would be caught by the ray.
        move_player_to(30, 20);  // out of the rays' way
    }
    // A wall at (10, 12) firing east, in light red.
    int16_t add_wall(uint8_t start, uint8_t period, int16_t step_x = 1, int16_t step_y = 0,
                     int16_t x = 10, int16_t y = 12) {
        // The colour is given explicitly because the ray takes it over: ray_at compares the whole
        // tile, so a ray of any other colour does not count.
        const int16_t wall = add(x, y, kind_blink_wall, step_x, step_y, 0x0C);
        board.actors[wall].param1 = start;
        board.actors[wall].param2 = period;
        return wall;
    }
    static bool ray_at(int16_t x, int16_t y, ElementKind ray = kind_blink_ray_horizontal) {
        return board.tiles[x][y] == Tile{ray, 0x0C};
    }
};

struct BlinkTiming {
    const char* name;
    uint8_t start;
    uint8_t period;
    const char* ray_after_each_turn;  // X: the ray stands, .: it does not
};

void PrintTo(const BlinkTiming& c, std::ostream* os) {
    *os << c.name;
}

class BlinkTimingTest : public BlinkWallTest, public ::testing::WithParamInterface<BlinkTiming> {};

TEST_P(BlinkTimingTest, TheWallFiresAndWithdrawsByItsStartAndPeriod) {
    const BlinkTiming& c = GetParam();
    const int16_t wall = add_wall(c.start, c.period);
    std::string seen;
    for (size_t turn = 0; turn < strlen(c.ray_after_each_turn); ++turn) {
        // The cell next to the wall stands for the whole ray, as it is the first to be filled and
        // the first to be cleared.
        tick_blink_wall(wall);
        seen += ray_at(11, 12) ? 'X' : '.';
    }
    EXPECT_EQ(seen, c.ray_after_each_turn);
}

// A wall waits start turns, then its ray stands for period + 1 turns and is gone for as many. With
// start 2 and period 1 that is two turns of waiting, two with the ray and two without, or
// "..XX..XX"; with both at 0 the ray changes on every turn.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkTimingTest,
                         ::testing::Values(BlinkTiming{"StartZeroPeriodZero", 0, 0, "X.X.X."},
                                           BlinkTiming{"StartZeroPeriodFour", 0, 4, "XXXXX.....X"},
                                           BlinkTiming{"StartTwoPeriodOne", 2, 1, "..XX..XX"},
                                           BlinkTiming{"StartOnePeriodTwo", 1, 2, ".XXX...XXX"}),
                         [](const ::testing::TestParamInfo<BlinkTiming>& info) {
                             return info.param.name;
                         });

TEST_F(BlinkWallTest, TheRayRunsToTheFirstObstacleAndIsWithdrawnWhole) {
    const int16_t wall = add_wall(0, 0);
    tick_blink_wall(wall);
    for (int16_t x = 11; x <= 59; ++x) ASSERT_TRUE(ray_at(x, 12)) << x;
    // The ray ends at x = 59 because the border at 60 is an obstacle, and the border must come
    // through unharmed.
    EXPECT_EQ(board.tiles[60][12], border_wall_tile);
    EXPECT_EQ(glyph_on_screen(11, 12), 0xCD);
    EXPECT_EQ(colour_on_screen(59, 12), 0x0C);
    EXPECT_EQ(glyph_on_screen(10, 12), 0xCE);

    // With a period of 0 the second turn already withdraws the ray.
    tick_blink_wall(wall);
    for (int16_t x = 11; x <= 59; ++x) ASSERT_EQ(kind_at(x, 12), kind_empty) << x;
    EXPECT_EQ(board.tiles[11][12].colour, 0x0C) << "only the kind is cleared";
    EXPECT_EQ(glyph_on_screen(35, 12), ' ');
}

TEST_F(BlinkWallTest, AVerticalRay) {
    const int16_t wall = add_wall(0, 0, 0, 1, 20, 3);
    tick_blink_wall(wall);
    // The wall stands at (20, 3), so the ray begins at y = 4 and must reach the bottom row, 24.
    for (int16_t y = 4; y <= 24; ++y) ASSERT_TRUE(ray_at(20, y, kind_blink_ray_vertical)) << y;
    EXPECT_EQ(glyph_on_screen(20, 4), 0xBA);
}

TEST_F(BlinkWallTest, TheRayDestroysWhatIsDestructibleAndStopsAtTheRest) {
    lay_row(11, 12, 1, 0, ".G.LO.");
    const int16_t wall = add_wall(0, 0);
    tick_blink_wall(wall);
    // The gem at 12 and the lion at 14 are swept away, and the boulder at 15 stops the ray before
    // the Empty cell at 16. The lion was listed before the wall, so its removal shifts the wall's
    // index; this test takes no second turn with the old one.
    for (int16_t x = 11; x <= 14; ++x) EXPECT_TRUE(ray_at(x, 12)) << x;
    EXPECT_EQ(row_at(15, 12, 1, 0, 2), "O.");
    EXPECT_EQ(lions_on_board(), 0);
}

TEST_F(BlinkWallTest, WithdrawingStopsAtARayOfAnotherColour) {
    const int16_t wall = add_wall(0, 0);
    tick_blink_wall(wall);
    // Breaks the ray at its third cell. Withdrawing clears cells only while they match the wall's
    // own ray in kind and colour, so 11 and 12 are emptied, 13 is kept, and 14 is never reached
    // although it would match.
    board.tiles[13][12].colour = 0x0B;
    tick_blink_wall(wall);
    EXPECT_EQ(kind_at(11, 12), kind_empty);
    EXPECT_EQ(kind_at(12, 12), kind_empty);
    EXPECT_EQ(board.tiles[13][12], (Tile{kind_blink_ray_horizontal, 0x0B}));
    EXPECT_TRUE(ray_at(14, 12));
}

struct RayPlayerCase {
    const char* name;
    int16_t step_x;
    int16_t step_y;
    // The side tried first is north of a horizontal ray and east of a vertical one; the second is
    // the opposite side.
    bool first_side_taken;
    bool second_side_taken;
    int16_t player_dx;  // where the player ends, from the cell in the ray
    int16_t player_dy;
    // 90 is one hit of 10 from a full 100; 0 means that the player had no way out and died.
    int16_t health;
};

void PrintTo(const RayPlayerCase& c, std::ostream* os) {
    *os << c.name;
}

class RayPlayerTest : public BlinkWallTest, public ::testing::WithParamInterface<RayPlayerCase> {};

TEST_P(RayPlayerTest, APlayerInTheRaysPathStepsAsideOrDies) {
    const RayPlayerCase& c = GetParam();
    // The player five cells along the ray; the sides to try, first and second.
    const auto wall_x = static_cast<int16_t>(c.step_x != 0 ? 10 : 20);
    const auto wall_y = static_cast<int16_t>(c.step_x != 0 ? 12 : 3);
    // Five cells out: (15, 12) for the horizontal wall at (10, 12), and (20, 8) for the vertical
    // one at (20, 3).
    const auto px = static_cast<int16_t>(wall_x + 5 * c.step_x);
    const auto py = static_cast<int16_t>(wall_y + 5 * c.step_y);
    const bool horizontal = c.step_x != 0;
    move_player_to(px, py);
    if (c.first_side_taken) put(horizontal ? px : px + 1, horizontal ? py - 1 : py, kind_normal);
    if (c.second_side_taken) put(horizontal ? px : px - 1, horizontal ? py + 1 : py, kind_normal);
    const int16_t wall = add_wall(0, 0, c.step_x, c.step_y, wall_x, wall_y);
    const ElementKind ray = horizontal ? kind_blink_ray_horizontal : kind_blink_ray_vertical;

    tick_blink_wall(wall);

    EXPECT_EQ(board.actors[0].x, px + c.player_dx);
    EXPECT_EQ(board.actors[0].y, py + c.player_dy);
    EXPECT_EQ(world_state.health, c.health);
    const bool survived = c.health > 0;
    // A player who steps aside frees the cell and the ray fills it. One who is hemmed in stays
    // there and stops the ray, so neither this cell nor the next holds it.
    EXPECT_EQ(ray_at(px, py, ray), survived);
    const auto beyond_x = static_cast<int16_t>(px + c.step_x);
    const auto beyond_y = static_cast<int16_t>(py + c.step_y);
    EXPECT_EQ(ray_at(beyond_x, beyond_y, ray), survived)
        << "the ray goes on past a player who left";
    // The cell just before the player has the ray in all cases, which shows that the wall did fire
    // even when the player died.
    EXPECT_TRUE(
        ray_at(static_cast<int16_t>(px - c.step_x), static_cast<int16_t>(py - c.step_y), ray));
}

// VerticalStepsWest, traced: the player is at (20, 8), a wall fills (21, 8) to the east, so the
// player ends at (19, 8), an offset of (-1, 0), with health 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayPlayerTest,
    ::testing::Values(RayPlayerCase{"HorizontalStepsUp", 1, 0, false, false, 0, -1, 90},
                      RayPlayerCase{"HorizontalStepsDown", 1, 0, true, false, 0, 1, 90},
                      RayPlayerCase{"HorizontalBothSidesTaken", 1, 0, true, true, 0, 0, 0},
                      RayPlayerCase{"VerticalStepsEast", 0, 1, false, false, 1, 0, 90},
                      RayPlayerCase{"VerticalStepsWest", 0, 1, true, false, -1, 0, 90},
                      RayPlayerCase{"VerticalBothSidesTaken", 0, 1, true, true, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RayPlayerCase>& info) { return info.param.name; });

TEST_F(BlinkWallTest, AWallRenumberedByTheOuchMessageKeepsItsCount) {
    // A message showing, listed before the wall: the hurt player's "Ouch!"
    // replaces it, and the wall moves down the list.
    flash_message(200, "first");
    move_player_to(15, 12);
    const int16_t wall = add_wall(0, 3);
    // Listed straight after the wall, so once the old message is removed this lion takes over the
    // index that the wall was called with.
    const int16_t other = add(40, 20, kind_lion);
    tick_blink_wall(wall);
    EXPECT_EQ(world_state.health, 90);
    const int16_t now = actor_index_at(10, 12);
    EXPECT_EQ(now, wall - 1);
    // The count after firing is the period plus one, 3 + 1 = 4, and it must be stored in the wall
    // at its new index. Had the old index been used, the count would have landed in the lion,
    // whose param3 is therefore checked to be 0.
    EXPECT_EQ(board.actors[now].param3, 4);
    EXPECT_EQ(board.actors[other - 1].param3, 0);
}

// --- Lines -----------------------------------------------------------------------------

struct LineCase {
    const char* name;
    int16_t x;
    int16_t y;
    int neighbours;  // lines placed: 1 north, 2 south, 4 west, 8 east
    // Depends on which of the four sides are joined, with the edge of the board counting as a
    // line. The corner case at (1, 1) places no neighbours and still joins north and west.
    uint8_t glyph;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineTest : public MechanismsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, ALineJoinsTheLinesAndTheEdgeBesideIt) {
    const LineCase& c = GetParam();
    put(c.x, c.y, kind_line);
    for (int direction = 0; direction < 4; ++direction) {
        // Bit n of neighbours stands for entry n of the direction tables, so 10 = 2 + 8 places
        // lines to the south and the east.
        if ((c.neighbours & (1 << direction)) != 0) {
            put(static_cast<int16_t>(c.x + direction_dx[direction]),
                static_cast<int16_t>(c.y + direction_dy[direction]), kind_line);
        }
    }
    // The glyph is worked out from the surrounding tiles at the moment of drawing, so the
    // neighbours have to be in place first.
    draw_tile(c.x, c.y);
    EXPECT_EQ(glyph_on_screen(c.x, c.y), c.glyph);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTest,
                         ::testing::Values(LineCase{"Alone", 10, 10, 0, 0xF9},
                                           LineCase{"North", 10, 10, 1, 0xD0},
                                           LineCase{"NorthAndSouth", 10, 10, 3, 0xBA},
                                           LineCase{"WestAndEast", 10, 10, 12, 0xCD},
                                           LineCase{"SouthAndEast", 10, 10, 10, 0xC9},
                                           LineCase{"AllFour", 10, 10, 15, 0xCE},
                                           LineCase{"TheEastEdge", 60, 10, 0, 0xC6},
                                           LineCase{"TheNorthWestCorner", 1, 1, 0, 0xBC}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace yeb
