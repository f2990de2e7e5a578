/*
 * Runs the creatures' tick and touch handlers on a small prepared board and checks where the
 * creature ends up, what tile it leaves and what it costs the player. A typical test places an
 * actor, seeds the random generator, calls one handler and compares. Where the outcome hangs on a
 * draw, the test makes the same draws itself, then seeds again with the same number before the
 * real call, so both see one sequence. The board, the world state and the sound queue are globals,
 * so loops over seeds remove their actors before the next round. The last test runs the whole game
 * loop instead of a single handler.
 */
#include "elements/creatures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "elements/player.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_loop.h"
#include "sim/play_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::Timeline;

// The view takes its length by scanning for a zero byte, so this form holds the whole sequence
// only because no byte in it is zero.
constexpr std::string_view destroyed_sound = "\x40\x01\x10\x01\x50\x01\x30\x01";

// The player stands at (30, 12) of an empty board, in play.
class CreatureTest : public testing::PlayTest {
  protected:
    // Returns the new actor's index, which is the count after the call because add_actor appends
    // to the list. The index holds only until an actor before it is removed, since later actors
    // then move up one place. Colour and cycle come from the element table.
    static int16_t add(int16_t x, int16_t y, ElementKind kind, uint8_t param1 = 0,
                       uint8_t param2 = 0) {
        Actor actor = blank_actor;
        actor.param1 = param1;
        actor.param2 = param2;
        add_actor(x, y, kind, element_table[kind].colour, element_table[kind].cycle, actor);
        return board.actor_count;
    }
    static Step position(int16_t i) { return Step{board.actors[i].x, board.actors[i].y}; }
    // Counts columns plus rows, so one step along either axis changes it by exactly one. From (24,
    // 7) to the player at (30, 12) it is 6 + 5 = 11.
    static int distance_to_player(int16_t i) {
        return std::abs(board.actors[i].x - board.actors[0].x) +
               std::abs(board.actors[i].y - board.actors[0].y);
    }
    // Starts at 1 to leave out the player in slot 0. An actor holds no kind of its own, so the
    // kind is read from the tile under it; a tile without an actor is not counted.
    static int count_of(ElementKind kind) {
        int count = 0;
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            if (board.tiles[board.actors[i].x][board.actors[i].y].kind == kind) ++count;
        }
        return count;
    }
    // Overwrites whatever stands on the four sides, so a test that wants a way out has to open it
    // after this call.
    static void box_in(int16_t x, int16_t y, ElementKind wall = kind_normal) {
        for (int d = 0; d < 4; ++d) put_tile(x + direction_dx[d], y + direction_dy[d], wall, 0x0E);
    }
};

// --- Lions and sharks ------------------------------------------------------------------

struct SeekCase {
    const char* name;
    ElementKind kind;
    Step start;
    bool energized;
    int distance_change;  // of the creature's distance to the player, every turn
};

// GoogleTest finds this overload through the namespace of the argument and prints the case by name
// in failure messages instead of dumping its bytes.
void PrintTo(const SeekCase& c, std::ostream* os) {
    *os << c.name;
}

class SeekTest : public CreatureTest, public ::testing::WithParamInterface<SeekCase> {};

// An intelligence of 9 is at least as large as any draw from 0 to 9, so the creature seeks on each
// turn and the result cannot depend on the seed. Forty seeds check that whichever axis is picked,
// the distance changes by the same amount.
TEST_P(SeekTest, IntelligenceNineAlwaysStepsTowardThePlayerOrAwayWhenEnergized) {
    const SeekCase& c = GetParam();
    if (c.kind == kind_shark) {
        for (int16_t x = 1; x <= board_width; ++x) {
            for (int16_t y = 1; y <= board_height; ++y) {
                // Only empty cells are flooded, which keeps the player's own tile in place.
                if (board.tiles[x][y].kind == kind_empty) put_tile(x, y, kind_water, 0x19);
            }
        }
    }
    world_state.energizer_ticks = c.energized ? 30 : 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const int16_t creature = add(c.start.x, c.start.y, c.kind, 9);
        const int before = distance_to_player(creature);
        seed_random(seed);
        // Calling through the table lets one test body serve lions, tigers and sharks, and also
        // checks that the table holds the right handler for the kind.
        element_table[c.kind].tick_handler(creature);
        EXPECT_EQ(distance_to_player(creature) - before, c.distance_change) << "seed " << seed;
        // Frees the start cell and the list slot, so the next seed begins from the same board.
        remove_actor(creature);
    }
}

// The tiger starts 10 columns and 8 rows from the player, too far from both lines to shoot, so no
// bullet is left behind when the loop removes only the tiger itself.
INSTANTIATE_TEST_SUITE_P(
    Beasts, SeekTest,
    ::testing::Values(SeekCase{"LionInTheRow", kind_lion, {20, 12}, false, -1},
                      SeekCase{"LionInTheColumn", kind_lion, {30, 4}, false, -1},
                      SeekCase{"LionOffBoth", kind_lion, {24, 7}, false, -1},
                      SeekCase{"LionFleeing", kind_lion, {24, 7}, true, 1},
                      SeekCase{"TigerOffBoth", kind_tiger, {40, 20}, false, -1},
                      SeekCase{"SharkInWater", kind_shark, {40, 20}, false, -1},
                      SeekCase{"SharkFleeing", kind_shark, {40, 20}, true, 1}),
    [](const ::testing::TestParamInfo<SeekCase>& info) { return info.param.name; });

TEST_F(CreatureTest, ALionSeeksWhenItsIntelligenceReachesTheFirstDrawElseWandersAtRandom) {
    int seeking_turns = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const int16_t lion = add(24, 7, kind_lion, 3);
        // The same draws, made in the order the lion makes them.
        seed_random(seed);
        // With an intelligence of 3 the draws 0 to 3 lead to seeking, four out of ten. This draw
        // must come first, because the direction functions below go on from the same random
        // sequence.
        const bool seeks = 3 >= random_int(10);
        int16_t dx = 0;
        int16_t dy = 0;
        if (seeks) {
            seek_player_direction(24, 7, dx, dy);
        } else {
            random_direction(dx, dy);
        }
        seeking_turns += seeks ? 1 : 0;
        // Rewinds the generator, so that the lion sees the very draws used above for the
        // expectation.
        seed_random(seed);
        tick_lion(lion);
        // The direction can be added without a check for obstacles because the cells around (24,
        // 7) are empty.
        EXPECT_EQ(position(lion),
                  (Step{static_cast<int16_t>(24 + dx), static_cast<int16_t>(7 + dy)}))
            << "seed " << seed;
        remove_actor(lion);
    }
    // These two bounds make sure that the seeds covered both branches; with only one of them
    // taken, the comparison above would prove half of the rule.
    EXPECT_GT(seeking_turns, 0);
    EXPECT_LT(seeking_turns, 60);
}

TEST_F(CreatureTest, ALionBlockedByAWallStaysAndOneNextToThePlayerAttacks) {
    // The lion shares the player's row, so with an intelligence of 9 it can only want to go east,
    // into the wall placed next.
    const int16_t blocked = add(10, 12, kind_lion, 9);
    put_tile(11, 12, kind_normal, 0x0E);
    tick_lion(blocked);
    EXPECT_EQ(position(blocked), (Step{10, 12}));

    const int16_t biting = add(31, 12, kind_lion, 9);
    // The blocked lion is still in the list at a lower index, so removing the biting one does not
    // shift it.
    tick_lion(biting);
    EXPECT_EQ(actor_index_at(31, 12), -1) << "the lion dies";
    EXPECT_EQ(board.tiles[31][12].kind, kind_empty);
    // A bite costs 10 of the 100 health the player starts with.
    EXPECT_EQ(world_state.health, 90);
}

TEST_F(CreatureTest, ASharkNeverLeavesWater) {
    const int16_t shark = add(40, 20, kind_shark, 9);
    // There is no water on the board yet, so each direction the shark can draw is closed to it.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        seed_random(seed);
        tick_shark(shark);
        EXPECT_EQ(position(shark), (Step{40, 20}));
    }
    put_tile(39, 20, kind_water, 0x19);
    // From (40, 20) a step toward the player goes west or north, and only the west cell is water.
    // A turn that picks north is lost, hence up to 20 tries, and the loop ends as soon as the
    // shark has moved.
    for (uint32_t seed = 1; seed <= 20 && position(shark).x == 40; ++seed) {
        seed_random(seed);
        tick_shark(shark);
    }
    EXPECT_EQ(position(shark), (Step{39, 20})) << "the one step into water";
}

// --- Tigers ------------------------------------------------------------------------------

TEST_F(CreatureTest, ATigerWithFiringRateZeroTriesOnlyWhenTheFirstDrawIsZero) {
    int tries = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        // The tiger stands in the player's column, seven rows above, so a try to fire always finds
        // a line. That makes the number of bullets equal to the decision under test.
        const int16_t tiger = add(30, 5, kind_tiger, 0, 0);
        seed_random(seed);
        // Firing is the tiger's first draw, made before those for its movement, so a single draw
        // here is enough to predict it.
        const bool tries_to_fire = random_int(10) == 0;
        tries += tries_to_fire ? 1 : 0;
        seed_random(seed);
        tick_tiger(tiger);
        EXPECT_EQ(count_of(kind_bullet), tries_to_fire ? 1 : 0) << "seed " << seed;
        while (board.actor_count > 0) remove_actor(board.actor_count);
    }
    // Without one successful try in the 80 seeds, the test would pass for a tiger that never
    // fires.
    EXPECT_GT(tries, 0);
}

// The shot's kind and step are compared only when a shot is found, so the cases that hold fire can
// leave them zero.
struct ShotCase {
    const char* name;
    Step tiger;
    // The low seven bits are the firing rate and the top bit selects stars, so 128 + 27 fires
    // stars at a rate of 27.
    uint8_t param2;
    bool fires;
    ElementKind shot_kind;
    Step shot_step;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

class TigerShotTest : public CreatureTest, public ::testing::WithParamInterface<ShotCase> {};

// A tiger at (32, 5) is two columns off and shoots down toward row 12; at (33, 5) it is three
// columns and seven rows off and holds fire even at the highest rate, 127. At (32, 14) both lines
// are within two, and the vertical one wins, giving a single shot.
TEST_P(TigerShotTest, ShootsAlongItsRowOrColumnWhenThePlayerIsWithinTwo) {
    const ShotCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const int16_t tiger = add(c.tiger.x, c.tiger.y, kind_tiger, 0, c.param2);
        seed_random(seed);
        tick_tiger(tiger);
        int shots = 0;
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            const Actor& actor = board.actors[i];
            const ElementKind kind = board.tiles[actor.x][actor.y].kind;
            // The tiger itself is in the list too, so everything but bullets and stars is passed
            // over.
            if (kind != kind_bullet && kind != kind_star) continue;
            ++shots;
            EXPECT_EQ(kind, c.shot_kind);
            // The shot is measured from the tiger's start cell, not from its present one, since
            // the tiger may have moved after firing in the same turn.
            EXPECT_EQ(position(i), (Step{static_cast<int16_t>(c.tiger.x + c.shot_step.x),
                                         static_cast<int16_t>(c.tiger.y + c.shot_step.y)}));
            EXPECT_EQ((Step{actor.step_x, actor.step_y}), c.shot_step);
            EXPECT_EQ(actor.param1, 1) << "an enemy's shot";
        }
        // The checks inside the loop say nothing when no shot exists, so the count is what catches
        // a missing or a second one.
        EXPECT_EQ(shots, c.fires ? 1 : 0) << "seed " << seed;
        while (board.actor_count > 0) remove_actor(board.actor_count);
    }
}

// The player is at (30, 12); a firing rate of 27 or more tries on every turn.
INSTANTIATE_TEST_SUITE_P(
    Lines, TigerShotTest,
    ::testing::Values(
        ShotCase{"TwoColumnsOffShootsDown", {32, 5}, 27, true, kind_bullet, {0, 1}},
        ShotCase{"SameColumnShootsUp", {30, 20}, 60, true, kind_bullet, {0, -1}},
        ShotCase{"ThreeColumnsOffHoldsFire", {33, 5}, 127, false, 0, {}},
        ShotCase{"TwoRowsOffShootsEast", {20, 14}, 27, true, kind_bullet, {1, 0}},
        ShotCase{"OneRowOffShootsWest", {50, 11}, 27, true, kind_bullet, {-1, 0}},
        ShotCase{"ThreeRowsOffHoldsFire", {20, 15}, 127, false, 0, {}},
        ShotCase{"WithinTwoBothWaysFiresOnceVertically", {32, 14}, 27, true, kind_bullet, {0, -1}},
        ShotCase{"TopBitFiresStars", {30, 5}, 128 + 27, true, kind_star, {0, 1}}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

TEST_F(CreatureTest, ATigerShootingThePlayerPointBlankStillTakesItsOwnTurn) {
    // The "Ouch!" replaces a messenger that stood before the tiger in the
    // list, so the tiger moves up one place; it then bites as itself.
    flash_message(200, "old news");
    // A rate of 27 and an intelligence of 9 make both the shot and the bite certain, so no seed is
    // needed. The messenger holds index 1 and the tiger gets 2.
    const int16_t tiger = add(30, 13, kind_tiger, 9, 27);
    // Once the messenger is removed, this lion slides into index 2, the number the tiger was
    // called with. A handler that kept using the old number would move the lion in the tiger's
    // stead.
    add(10, 20, kind_lion, 0);
    tick_tiger(tiger);
    // The shot and the bite cost 10 each, so 100 goes down to 80.
    EXPECT_EQ(world_state.health, 80) << "shot, then bitten";
    EXPECT_EQ(board.settings.message.view(), "Ouch!");
    EXPECT_EQ(actor_index_at(30, 13), -1) << "the tiger died biting";
    EXPECT_EQ(board.tiles[10][20].kind, kind_lion) << "the lion after it had no turn";
}

// --- Ruffians ------------------------------------------------------------------------------

TEST_F(CreatureTest, ARuffianWithRestingTimeNineNeverSetsOffOnceRestingNorStopsOnceMoving) {
    // The ruffian changes between rest and motion when its resting time plus 8 is at most a draw
    // from 0 to 16. With 9 the sum is 17, which no draw reaches.
    const int16_t resting = add(10, 20, kind_ruffian, 4, 9);
    // Twenty steps east take it from column 32 to column 52 along row 3, inside the board and
    // clear of the player's column 30 and row 12, where it could change its way.
    const int16_t moving = add(32, 3, kind_ruffian, 0, 9);
    board.actors[moving].step_x = 1;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        seed_random(seed);
        tick_ruffian(resting);
        tick_ruffian(moving);
        EXPECT_EQ((Step{board.actors[resting].step_x, board.actors[resting].step_y}), (Step{0, 0}));
        EXPECT_EQ(position(resting), (Step{10, 20}));
        EXPECT_EQ(position(moving), (Step{static_cast<int16_t>(32 + seed), 3}));
    }
}

TEST_F(CreatureTest, ARestingRuffianChoosesAWayWithoutMovingAndAWallStopsAMovingOne) {
    const int16_t ruffian = add(10, 20, kind_ruffian, 9, 0);
    int turns = 0;
    // No seed is set, so the number of resting turns is open. The limit of 50 turns makes a
    // ruffian that never sets off fail the assertion below instead of looping forever.
    while (board.actors[ruffian].step_x == 0 && board.actors[ruffian].step_y == 0 && turns < 50) {
        tick_ruffian(ruffian);
        ++turns;
        EXPECT_EQ(position(ruffian), (Step{10, 20})) << "resting turns never move";
    }
    const Step way{board.actors[ruffian].step_x, board.actors[ruffian].step_y};
    // This has to stop the test: with a zero step the wall would be put on top of the ruffian's
    // own cell.
    ASSERT_NE(way, (Step{0, 0}));
    put_tile(static_cast<int16_t>(10 + way.x), static_cast<int16_t>(20 + way.y), kind_normal, 0x0E);
    // Not in the player's row or column: the way is kept and runs into the wall.
    tick_ruffian(ruffian);
    EXPECT_EQ(position(ruffian), (Step{10, 20}));
    // Hitting the wall clears the step, which puts the ruffian back at rest.
    EXPECT_EQ((Step{board.actors[ruffian].step_x, board.actors[ruffian].step_y}), (Step{0, 0}));
}

// The ruffian's draws in their order, for a ruffian away from the player's
// row and column: resting, R(17) decides on setting off and R(9) on seeking;
// moving, R(17) after the step decides on resting.
TEST_F(CreatureTest, ARuffianSetsOffAndStopsAsItsDrawsDecide) {
    int set_off = 0;
    int stopped = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const int16_t ruffian = add(10, 20, kind_ruffian, 4, 1);
        seed_random(seed);
        Step expected{0, 0};
        // With a resting time of 1 the draws 9 to 16 set it off, eight out of seventeen.
        if (1 + 8 <= random_int(17)) {
            // This draw is made only when the ruffian sets off; drawing it in either case would
            // shift the sequence for the directions. An intelligence of 4 seeks on 0 to 4, five
            // out of nine.
            if (4 >= random_int(9)) {
                seek_player_direction(10, 20, expected.x, expected.y);
            } else {
                random_direction(expected.x, expected.y);
            }
        }
        // Counts by direction, not by the draw, so a zero direction would count as not having set
        // off.
        set_off += expected == Step{0, 0} ? 0 : 1;
        seed_random(seed);
        tick_ruffian(ruffian);
        Actor& actor = board.actors[ruffian];
        EXPECT_EQ((Step{actor.step_x, actor.step_y}), expected) << "seed " << seed;
        EXPECT_EQ(position(ruffian), (Step{10, 20}));

        // Overrides whatever way was chosen above, so the second half starts with a ruffian moving
        // north in each round.
        actor.step_x = 0;
        actor.step_y = -1;
        seed_random(seed);
        const bool rests = 1 + 8 <= random_int(17);
        stopped += rests ? 1 : 0;
        seed_random(seed);
        tick_ruffian(ruffian);
        // The step comes before the draw, so the ruffian has moved to row 19 even on the turn that
        // puts it to rest.
        EXPECT_EQ(position(ruffian), (Step{10, 19}));
        EXPECT_EQ((Step{actor.step_x, actor.step_y}), (rests ? Step{0, 0} : Step{0, -1}))
            << "seed " << seed;
        remove_actor(ruffian);
    }
    // Both outcomes of both draws must have turned up among the 60 seeds.
    EXPECT_GT(set_off, 0);
    EXPECT_LT(set_off, 60);
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 60);
}

TEST_F(CreatureTest, AMovingRuffianAttacksThePlayerInItsWay) {
    // The resting time of 9 keeps the ruffian from stopping between its two turns, the first up to
    // column 29 and the second into the player.
    const int16_t ruffian = add(28, 12, kind_ruffian, 0, 9);
    board.actors[ruffian].step_x = 1;
    tick_ruffian(ruffian);
    EXPECT_EQ(position(ruffian), (Step{29, 12}));
    tick_ruffian(ruffian);
    EXPECT_EQ(actor_index_at(29, 12), -1);
    EXPECT_EQ(world_state.health, 90);
}

// --- Bears ------------------------------------------------------------------------------

struct BearCase {
    const char* name;
    uint8_t sensitivity;
    Step start;
    Step end;
};

void PrintTo(const BearCase& c, std::ostream* os) {
    *os << c.name;
}

class BearTest : public CreatureTest, public ::testing::WithParamInterface<BearCase> {};

// The reach is 8 minus the sensitivity, counted in rows or columns. With 0, a bear at (25, 4) is
// eight rows off and steps east; at (22, 2) it is ten rows but eight columns off and steps south.
// A sensitivity of 9 gives a reach of -1, which even a distance of 0 exceeds.
TEST_P(BearTest, MovesWhenThePlayerIsNearItsRowOrColumn) {
    const BearCase& c = GetParam();
    // Both rounds expect the same end cell: unlike a lion, a bear goes on approaching while the
    // player is energized.
    for (bool energized : {false, true}) {
        world_state.energizer_ticks = energized ? 20 : 0;
        const int16_t bear = add(c.start.x, c.start.y, kind_bear, c.sensitivity);
        tick_bear(bear);
        EXPECT_EQ(position(bear), c.end) << (energized ? "energized: never flees" : "");
        remove_actor(bear);
    }
}

// The player is at (30, 12); a sensitivity of 8 leaves a reach of 0.
INSTANTIATE_TEST_SUITE_P(
    Reach, BearTest,
    ::testing::Values(BearCase{"EightInTheRow", 8, {20, 12}, {21, 12}},
                      BearCase{"EightInTheColumnMovesVertically", 8, {30, 4}, {30, 5}},
                      BearCase{"EightOffBothWaits", 8, {29, 11}, {29, 11}},
                      BearCase{"ZeroWithinEightRows", 0, {25, 4}, {26, 4}},
                      BearCase{"ZeroWithinEightColumnsOnly", 0, {22, 2}, {22, 3}},
                      BearCase{"ZeroFarAwayWaits", 0, {50, 2}, {50, 2}},
                      BearCase{"SensitivityAboveEightNeverMoves", 9, {20, 12}, {20, 12}}),
    [](const ::testing::TestParamInfo<BearCase>& info) { return info.param.name; });

TEST_F(CreatureTest, ABearDiesOnABreakableWallAndDestroysItButLeavesOtherWalls) {
    // Being in the player's row satisfies even a reach of 0, so the bear heads east into (21, 12)
    // on both turns.
    const int16_t bear = add(20, 12, kind_bear, 8);
    put_tile(21, 12, kind_normal, 0x0E);
    tick_bear(bear);
    EXPECT_EQ(position(bear), (Step{20, 12}));

    put_tile(21, 12, kind_breakable, 0x0E);
    // Empties the queue, so that what it holds afterwards comes from the bear's turn alone.
    stop_sound();
    tick_bear(bear);
    EXPECT_EQ(actor_index_at(20, 12), -1);
    EXPECT_EQ(board.tiles[20][12].kind, kind_empty);
    EXPECT_EQ(board.tiles[21][12].kind, kind_empty);
    EXPECT_EQ(note_queue, destroyed_sound);
    // The bear dies on the wall, not on the player, so no health is lost.
    EXPECT_EQ(world_state.health, 100);
}

// --- Slimes ------------------------------------------------------------------------------

TEST_F(CreatureTest, ASlimeWaitsItsMovementSpeedThenSpreadsToAllFourSides) {
    const Actor template_slime = [] {
        Actor actor = blank_actor;
        actor.param2 = 2;
        return actor;
    }();
    // Goes around add to give the slime a colour and a cycle of its own; the checks on the
    // offspring can then tell copied values from the table's defaults.
    add_actor(20, 10, kind_slime, 0x0A, 3, template_slime);
    const int16_t slime = board.actor_count;
    tick_slime(slime);
    tick_slime(slime);
    // The first parameter counts the turns waited, up to the speed in the second. With a speed of
    // 2, two turns only count and the third spreads and starts again from 0.
    EXPECT_EQ(board.actors[slime].param1, 2);
    EXPECT_EQ(board.actor_count, 1) << "waiting";
    EXPECT_EQ(position(slime), (Step{20, 10}));

    tick_slime(slime);
    EXPECT_EQ(board.actors[slime].param1, 0);
    // The slime itself takes the first open side and keeps its index; the other open sides get new
    // actors.
    EXPECT_EQ(position(slime), (Step{20, 9})) << "north first";
    EXPECT_EQ(board.tiles[20][10], (Tile{kind_breakable, 0x0A}));
    // Screen positions count from 0 and board cells from 1, so cell (20, 10) is drawn at (19, 9).
    // This checks that the wall reached the screen as well as the board.
    EXPECT_EQ(glyph_at(19, 9), element_table[kind_breakable].glyph);
    // One slime has become four. The loop below indexes the new actors, so it must not run with
    // fewer.
    ASSERT_EQ(board.actor_count, 4);
    // The new slimes are appended in the order south, west, east, which fixes their indexes as 2,
    // 3 and 4.
    const Step spawned[] = {{20, 11}, {19, 10}, {21, 10}};
    for (int n = 0; n < 3; ++n) {
        const int16_t i = static_cast<int16_t>(2 + n);
        EXPECT_EQ(position(i), spawned[n]);
        EXPECT_EQ(board.tiles[spawned[n].x][spawned[n].y], (Tile{kind_slime, 0x0A}));
        EXPECT_EQ(board.actors[i].param2, 2);
        EXPECT_EQ(board.actors[i].param1, 0);
        EXPECT_EQ(board.actors[i].cycle, 3);
    }
}

TEST_F(CreatureTest, ASlimeWithOneWayOutMovesAndOneBoxedInBecomesAWall) {
    // A speed of 0 means no waiting, so a single turn shows the result.
    const int16_t mover = add(20, 10, kind_slime);
    board.tiles[20][10].colour = 0x0C;
    box_in(20, 10);
    // Opens the east side again after box_in has closed all four.
    put_tile(21, 10, kind_empty, 0);
    tick_slime(mover);
    EXPECT_EQ(position(mover), (Step{21, 10}));
    // With one way out the slime only moves; new actors appear from the second open side on.
    EXPECT_EQ(board.actor_count, 1);

    const int16_t boxed = add(40, 10, kind_slime);
    board.tiles[40][10].colour = 0x0D;
    box_in(40, 10);
    tick_slime(boxed);
    EXPECT_EQ(actor_index_at(40, 10), -1);
    // The wall takes the slime's own colour, set by hand above because add uses the table's.
    EXPECT_EQ(board.tiles[40][10], (Tile{kind_breakable, 0x0D}));
    EXPECT_EQ(glyph_at(39, 9), element_table[kind_breakable].glyph);
}

TEST_F(CreatureTest, TouchingASlimeKillsItAndLeavesABreakableWallThatBlocks) {
    add(31, 12, kind_slime);
    board.tiles[31][12].colour = 0x0B;
    backend.type_key(key_right);
    read_input();
    // Reaches the touch handler by the path used in play: the typed key becomes the player's step,
    // and the player's turn then touches the cell ahead.
    tick_player(0);
    EXPECT_EQ(actor_index_at(31, 12), -1);
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_breakable, 0x0B}));
    EXPECT_EQ(board.actors[0].x, 30) << "the wall blocks the player";
    EXPECT_EQ(world_state.health, 100);
}

TEST_F(CreatureTest, ASlimeTileWithoutAnActorStillTurnsIntoAWall) {
    // Only the tile is placed, so the handler finds no actor at this cell and has to manage
    // without one.
    put_tile(31, 12, kind_slime, 0x0B);
    stop_sound();
    int16_t step_x = 1;
    int16_t step_y = 0;
    // The step is handed over in variables the handler could change; it must leave them as they
    // were.
    touch_slime(31, 12, 0, step_x, step_y);
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_breakable, 0x0B}));
    EXPECT_EQ(current_priority, 2);
    EXPECT_EQ(note_queue, "\x20\x01\x23\x01");
    EXPECT_EQ((Step{step_x, step_y}), (Step{1, 0}));
}

// --- Centipedes ------------------------------------------------------------------------------

class CentipedeTest : public CreatureTest {
  protected:
    // A head at the first cell followed by segments at the others, linked.
    static std::vector<int16_t> centipede(std::initializer_list<Step> cells, uint8_t intelligence,
                                          uint8_t deviance, Step step) {
        std::vector<int16_t> chain;
        for (const Step& cell : cells) {
            chain.push_back(add(cell.x, cell.y, chain.empty() ? kind_head : kind_segment,
                                intelligence, deviance));
        }
        // The links need a second pass because a segment's follower has no index until the whole
        // chain has been added. An index of -1 stands for no neighbour, at the front as leader and
        // at the end as follower.
        for (size_t n = 0; n < chain.size(); ++n) {
            board.actors[chain[n]].leader = n == 0 ? -1 : chain[n - 1];
            board.actors[chain[n]].follower = n + 1 < chain.size() ? chain[n + 1] : -1;
        }
        // Only the head gets a step; the segments receive theirs as the head's turn pulls them
        // along.
        board.actors[chain[0]].step_x = step.x;
        board.actors[chain[0]].step_y = step.y;
        return chain;
    }
    static ElementKind kind_under(int16_t i) {
        return board.tiles[board.actors[i].x][board.actors[i].y].kind;
    }
};

TEST_F(CentipedeTest, AMovingHeadPullsItsSegmentsIntoTheCellsAhead) {
    const auto chain = centipede({{10, 5}, {9, 5}, {8, 5}}, 0, 0, {1, 0});
    // One call moves the whole chain, each segment into the cell the one before it has left, so
    // only the last cell, (8, 5), becomes empty.
    tick_centipede_head(chain[0]);
    EXPECT_EQ(position(chain[0]), (Step{11, 5}));
    EXPECT_EQ(position(chain[1]), (Step{10, 5}));
    EXPECT_EQ(position(chain[2]), (Step{9, 5}));
    EXPECT_EQ(board.tiles[8][5].kind, kind_empty);
    EXPECT_EQ((Step{board.actors[chain[2]].step_x, board.actors[chain[2]].step_y}), (Step{1, 0}));
}

TEST_F(CentipedeTest, AStuckHeadBecomesTheTailAndTheLastSegmentTheHead) {
    // The segments lie on the east side, so with the three walls below they complete the
    // enclosure: the head's own body shuts the way back.
    const auto chain = centipede({{10, 5}, {11, 5}, {12, 5}}, 0, 0, {-1, 0});
    put_tile(9, 5, kind_normal, 0x0E);
    put_tile(10, 4, kind_normal, 0x0E);
    put_tile(10, 6, kind_normal, 0x0E);
    tick_centipede_head(chain[0]);
    EXPECT_EQ(position(chain[0]), (Step{10, 5})) << "nothing moves";
    EXPECT_EQ(position(chain[1]), (Step{11, 5}));
    EXPECT_EQ(position(chain[2]), (Step{12, 5}));
    // Turning round changes only tile kinds and links; the actors keep their cells and indexes.
    // The chain 0, 1, 2 is then read as 2, 1, 0.
    EXPECT_EQ(kind_under(chain[0]), kind_segment);
    EXPECT_EQ(kind_under(chain[1]), kind_segment);
    EXPECT_EQ(kind_under(chain[2]), kind_head);
    EXPECT_EQ(board.actors[chain[2]].follower, chain[1]);
    EXPECT_EQ(board.actors[chain[1]].follower, chain[0]);
    EXPECT_EQ(board.actors[chain[0]].follower, -1);
    EXPECT_EQ(board.actors[chain[0]].leader, chain[1]);
    EXPECT_EQ(board.actors[chain[1]].leader, chain[2]);

    // The new head leads the chain away east on its turn.
    board.actors[chain[2]].step_x = 1;
    tick_centipede_head(chain[2]);
    EXPECT_EQ(position(chain[2]), (Step{13, 5}));
    EXPECT_EQ(position(chain[1]), (Step{12, 5}));
    EXPECT_EQ(position(chain[0]), (Step{11, 5}));
}

TEST_F(CentipedeTest, AHeadTurnsAsideBeforeTurningBack) {
    // Blocked ahead (west), a lone head turns north or south, as the second
    // of the two side draws says (after the draw for its deviance); with
    // both sides walled as well it goes back east.
    put_tile(9, 5, kind_normal, 0x0E);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const int16_t head = add(10, 5, kind_head, 0, 0);
        board.actors[head].step_x = -1;
        seed_random(seed);
        // The results of these two draws are not needed, but they must be made so that the next
        // one matches the head's third draw.
        random_int(10);
        random_int(2);
        // Maps a draw of 0 or 1 to -1 or 1. A draw of 1 sends the head north to row 4, and a 0
        // sends it south to row 6.
        const int r2 = 2 * random_int(2) - 1;
        seed_random(seed);
        tick_centipede_head(head);
        EXPECT_EQ(position(head), (Step{10, static_cast<int16_t>(5 - r2)})) << "seed " << seed;
        remove_actor(head);
    }

    const int16_t boxed = add(40, 5, kind_head, 0, 0);
    board.actors[boxed].step_x = -1;
    put_tile(39, 5, kind_normal, 0x0E);
    put_tile(40, 4, kind_normal, 0x0E);
    put_tile(40, 6, kind_normal, 0x0E);
    // Three sides are walled, so east, back the way it came, is the only cell left.
    tick_centipede_head(boxed);
    EXPECT_EQ(position(boxed), (Step{41, 5}));
}

struct HeadWayCase {
    const char* name;
    Step start;
    uint8_t intelligence;
    uint8_t deviance;
    Step way_before;
    Step way_after;  // for every draw
};

void PrintTo(const HeadWayCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadWayTest : public CentipedeTest, public ::testing::WithParamInterface<HeadWayCase> {};

// Intelligence 10 always turns toward the player once in line, and 0 never does, so one expected
// way fits all 30 seeds. At (20, 20) the head shares neither row nor column with the player and
// keeps its way even with 10.
TEST_P(HeadWayTest, TheHeadTurnsTowardThePlayerAsItsIntelligenceAllows) {
    const HeadWayCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const int16_t head = add(c.start.x, c.start.y, kind_head, c.intelligence, c.deviance);
        board.actors[head].step_x = c.way_before.x;
        board.actors[head].step_y = c.way_before.y;
        seed_random(seed);
        tick_centipede_head(head);
        EXPECT_EQ((Step{board.actors[head].step_x, board.actors[head].step_y}), c.way_after)
            << "seed " << seed;
        remove_actor(head);
    }
}

// The player is at (30, 12).
INSTANTIATE_TEST_SUITE_P(
    Ways, HeadWayTest,
    ::testing::Values(HeadWayCase{"IntelligenceTenInTheRow", {20, 12}, 10, 0, {0, -1}, {1, 0}},
                      HeadWayCase{"IntelligenceTenInTheColumn", {30, 20}, 10, 0, {1, 0}, {0, -1}},
                      HeadWayCase{"IntelligenceZeroKeepsItsWay", {20, 12}, 0, 0, {0, -1}, {0, -1}},
                      HeadWayCase{"IntelligenceZeroInTheColumn", {30, 20}, 0, 0, {1, 0}, {1, 0}},
                      HeadWayCase{"IntelligenceTenOffBoth", {20, 20}, 10, 0, {0, -1}, {0, -1}}),
    [](const ::testing::TestParamInfo<HeadWayCase>& info) { return info.param.name; });

TEST_F(CentipedeTest, AHeadBitingThePlayerDiesAndItsFirstSegmentLeadsOn) {
    // The chain bends: the head faces east, its segments lie below it.
    const auto chain = centipede({{29, 12}, {29, 13}, {29, 14}}, 0, 0, {1, 0});
    tick_centipede_head(chain[0]);
    EXPECT_EQ(world_state.health, 90);
    EXPECT_EQ(actor_index_at(29, 12), -1);
    EXPECT_EQ(board.tiles[29][12].kind, kind_empty);
    // The head was removed, so its segments moved up one place in the list.
    const int16_t new_head = actor_index_at(29, 13);
    // Rules out both -1, for no actor, and 0, the player, before the index is used below.
    ASSERT_GT(new_head, 0);
    EXPECT_EQ(board.tiles[29][13].kind, kind_head);
    EXPECT_EQ(glyph_at(28, 12), element_table[kind_head].glyph) << "drawn";
    EXPECT_EQ(board.actors[new_head].leader, -1);
    EXPECT_EQ((Step{board.actors[new_head].step_x, board.actors[new_head].step_y}), (Step{1, 0}))
        << "the head's way";
    EXPECT_EQ(board.tiles[29][14].kind, kind_segment);
    // Links are list indexes, so the removal has to renumber them as well. The follower must be
    // the index the last segment has now, not the one it was created with.
    EXPECT_EQ(board.actors[new_head].follower, actor_index_at(29, 14));
}

TEST_F(CentipedeTest, ALooseSegmentBecomesAHeadOnItsSecondTurn) {
    const int16_t segment = add(10, 5, kind_segment);
    tick_centipede_segment(segment);
    EXPECT_EQ(kind_under(segment), kind_segment);
    // A leader of -1 marks a segment as loose, and -2 marks one that has already waited a turn;
    // the next turn makes it a head.
    EXPECT_EQ(board.actors[segment].leader, -2);
    tick_centipede_segment(segment);
    EXPECT_EQ(kind_under(segment), kind_head);

    // A segment with a leader stays what it is.
    const auto chain = centipede({{20, 5}, {21, 5}}, 0, 0, {-1, 0});
    // Three turns are one more than a loose segment needs to turn into a head.
    for (int turn = 0; turn < 3; ++turn) tick_centipede_segment(chain[1]);
    EXPECT_EQ(kind_under(chain[1]), kind_segment);
}

TEST_F(CentipedeTest, AChainPicksUpLooseSegmentsBehindAndBesideTheCellItsTailLeaves) {
    const auto chain = centipede({{10, 5}}, 3, 0, {1, 0});
    const int16_t behind = add(9, 5, kind_segment);
    // Beside the cell that segment leaves: first one that has a leader, so
    // it is passed over, then one waiting to become a head, still loose.
    const int16_t led = add(9, 4, kind_segment);
    // Any real index as leader marks the segment as taken, even though the head does not name it
    // as its follower.
    board.actors[led].leader = chain[0];
    const int16_t beside = add(9, 6, kind_segment);
    board.actors[beside].leader = -2;

    // The head goes to (11, 5) and finds the segment behind it, which moves to (10, 5). That one
    // leaves (9, 5), looks beside it, skips the led segment at (9, 4) and takes the one at (9, 6).
    tick_centipede_head(chain[0]);
    EXPECT_EQ(position(chain[0]), (Step{11, 5}));
    EXPECT_EQ(board.actors[chain[0]].follower, behind);
    EXPECT_EQ(position(behind), (Step{10, 5}));
    EXPECT_EQ(board.actors[behind].leader, chain[0]);
    EXPECT_EQ(board.actors[behind].param1, 3) << "takes the head's intelligence";
    EXPECT_EQ(board.actors[behind].follower, beside);
    EXPECT_EQ(position(beside), (Step{9, 5}));
    EXPECT_EQ(board.actors[beside].leader, behind);
    EXPECT_EQ(board.actors[beside].follower, -1);
    EXPECT_EQ(position(led), (Step{9, 4}));
}

TEST_F(CentipedeTest, OfTwoLooseSegmentsBesideTheLeftCellTheOneOnTheFirstSideIsTaken) {
    // Moving east from (10, 5): the cells beside it are (10, 4), then (10, 6).
    const auto chain = centipede({{10, 5}}, 0, 0, {1, 0});
    const int16_t north = add(10, 4, kind_segment);
    const int16_t south = add(10, 6, kind_segment);
    tick_centipede_head(chain[0]);
    EXPECT_EQ(board.actors[chain[0]].follower, north);
    EXPECT_EQ(position(north), (Step{10, 5}));
    EXPECT_EQ(position(south), (Step{10, 6}));
    // The segment not chosen remains loose, so another chain could still take it.
    EXPECT_EQ(board.actors[south].leader, -1);
}

TEST_F(CentipedeTest, DamagedLinksNeitherHangNorReachOutsideTheList) {
    const auto chain = centipede({{10, 5}, {9, 5}}, 0, 0, {1, 0});
    board.actors[chain[1]].follower = chain[0];  // a circle
    // With the tail naming the head as its follower, a walk along the links has no end of its own;
    // the test passes this point only if the handler stops by itself.
    tick_centipede_head(chain[0]);
    const int16_t far_head = add(30, 20, kind_head);
    // Only three actors follow the player in the list, so 140 names none of them.
    board.actors[far_head].follower = 140;
    // From column 30 the step would lead to column 70, while the board is 60 wide.
    board.actors[far_head].step_x = 40;  // beyond the grid
    tick_centipede_head(far_head);
    EXPECT_EQ(board.actor_count, 3);
}

// --- Touching creatures ------------------------------------------------------------------------

struct TouchCase {
    const char* name;
    ElementKind kind;
    bool energized;
    // Health and score are the totals after the touch, from a start of 100 and 0.
    int16_t health;
    int16_t score;
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchCreatureTest : public CreatureTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchCreatureTest, ThePlayerAttacksAndWalksIntoTheCellItLeaves) {
    const TouchCase& c = GetParam();
    world_state.energizer_ticks = c.energized ? 20 : 0;
    add(31, 12, c.kind);
    backend.type_key(key_right);
    read_input();
    tick_player(0);
    // The creature is gone and the player has entered its cell within the same turn, unlike with a
    // slime, where a wall remains.
    EXPECT_EQ(actor_index_at(31, 12), 0) << "the player stands there now";
    // An injury shows a message, whose messenger is an actor at (0, 0). It is the only one allowed
    // to remain beside the player.
    EXPECT_EQ(board.actor_count, actor_index_at(0, 0) == -1 ? 0 : 1);
    EXPECT_EQ(world_state.health, c.health);
    EXPECT_EQ(world_state.score, c.score);
}

// An energized player loses no health and earns the creature's score, such as 3 for a segment;
// otherwise the creature dies too, but for 10 health and no points.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TouchCreatureTest,
    ::testing::Values(TouchCase{"Lion", kind_lion, false, 90, 0},
                      TouchCase{"LionEnergized", kind_lion, true, 100, 1},
                      TouchCase{"Tiger", kind_tiger, false, 90, 0},
                      TouchCase{"Ruffian", kind_ruffian, false, 90, 0},
                      TouchCase{"BearEnergized", kind_bear, true, 100, 1},
                      TouchCase{"Head", kind_head, false, 90, 0},
                      TouchCase{"SegmentEnergized", kind_segment, true, 100, 3},
                      TouchCase{"Bullet", kind_bullet, false, 90, 0},
                      TouchCase{"Star", kind_star, false, 90, 0}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

// --- In play ----------------------------------------------------------------------------

TEST_F(CreatureTest, InPlayAClearHeadedLionHuntsThePlayerDown) {
    // In the player's row, the lion needs nine steps from column 20 to column 29 and bites on the
    // turn after.
    add(20, 12, kind_lion, 9);
    Timeline timeline(backend);
    timeline.watch([] {
        if (world_state.health < 100) game_over = true;
    });
    // Ends the game if the lion never arrives, so a failure shows up in the checks below instead
    // of as a hang.
    timeline.at(1000, [] { game_over = true; });
    run_game(false);
    EXPECT_EQ(world_state.health, 90);
    // Shows that the bite ended the game and not the time limit.
    EXPECT_LT(timeline.now_hundredths(), 1000);
    EXPECT_EQ(actor_index_at(29, 12), -1);
}

}  // namespace
}  // namespace yeb
