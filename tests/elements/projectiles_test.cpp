/*
 * Checks bullets, stars, spinning guns and bombs by laying a scene on the shared global board,
 * running an element's tick or touch handler directly, and reading back tiles, actors, screen,
 * score, health and sound. The fixtures build on one another, adding helpers that place a shot,
 * gun or bomb with its parameters set. Removing an actor shifts the numbers after it, so some
 * tests look an actor up again by its cell. Where chance is involved, a test replays the draws
 * from the same random state in the same order. The last test runs the whole game loop instead.
 */
#include "elements/projectiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_table.h"
#include "elements/machinery_support.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_loop.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::Timeline;

constexpr std::string_view ricochet_sound = "\xF9\x01";
constexpr std::string_view bomb_lit_sound = "\x30\x01\x35\x01\x40\x01\x45\x01\x50\x01";
constexpr std::string_view explosion_sound = "\x60\x01\x50\x01\x40\x01\x30\x01\x20\x01\x10\x01";

class ProjectilesTest : public testing::MechanismsTest {
  protected:
    // param1 is the owner, which decides what a bullet may harm. param2 starts at 100, the same
    // lifetime fire_projectile gives a star.
    static int16_t add_shot(ElementKind kind, int16_t x, int16_t y, int16_t step_x, int16_t step_y,
                            uint8_t owner) {
        const int16_t shot = add(x, y, kind, step_x, step_y);
        board.actors[shot].param1 = owner;
        board.actors[shot].param2 = 100;
        return shot;
    }

    // Walks the actor list and not the grid, so a tile without an actor is not counted. The scan
    // starts at 1 because actor 0 is the player.
    static int count_of(ElementKind kind) {
        int count = 0;
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            if (kind_at(board.actors[i].x, board.actors[i].y) == kind) ++count;
        }
        return count;
    }
};

// --- Bullets: bouncing -----------------------------------------------------------------

// A bullet at (20, 12) flying east. The cells around it, one character each
// as lay_row writes them.
struct BounceCase {
    const char* name;
    char ahead;   // (21, 12)
    char below;   // (20, 13)
    char above;   // (20, 11)
    char behind;  // (19, 12)
    bool flies_on;
    // The end cell and the step are read only when flies_on is set; rows where the bullet vanishes
    // leave them at 0.
    int16_t end_x;
    int16_t end_y;
    int16_t step_x;
    int16_t step_y;
    // Independent of flies_on: a bullet can bounce and still vanish in the same turn, as in the
    // NotTwice rows.
    bool bounced;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping the struct's bytes.
void PrintTo(const BounceCase& c, std::ostream* os) {
    *os << c.name;
}

class BounceTest : public ProjectilesTest, public ::testing::WithParamInterface<BounceCase> {};

// The bullet tries its own direction first, then one bounce. A ricochet ahead reverses the step,
// (1, 0) to (-1, 0). If something else blocks the way, a ricochet beside the bullet sends it to
// the opposite side, so one at (20, 13) turns it to (0, -1). If the new way is blocked too, the
// bullet is gone.
TEST_P(BounceTest, ABulletBouncesOffRicochetsAtMostOnceATurn) {
    const BounceCase& c = GetParam();
    lay_row(21, 12, 1, 0, std::string(1, c.ahead));
    lay_row(20, 13, 1, 0, std::string(1, c.below));
    lay_row(20, 11, 1, 0, std::string(1, c.above));
    lay_row(19, 12, 1, 0, std::string(1, c.behind));
    const int16_t bullet = add_shot(kind_bullet, 20, 12, 1, 0, owner_player);
    // The tick runs outside the game loop, so the loop's position is set by hand; the test can
    // then see it step back when the bullet is removed.
    current_actor = bullet;

    tick_bullet(bullet);

    if (c.flies_on) {
        EXPECT_EQ(actor_index_at(c.end_x, c.end_y), bullet);
        EXPECT_EQ(kind_at(c.end_x, c.end_y), kind_bullet);
        EXPECT_EQ(board.actors[bullet].step_x, c.step_x);
        EXPECT_EQ(board.actors[bullet].step_y, c.step_y);
        EXPECT_EQ(glyph_on_screen(c.end_x, c.end_y), 0xF8);
        EXPECT_EQ(current_actor, bullet);
    } else {
        EXPECT_EQ(count_of(kind_bullet), 0);
        EXPECT_EQ(current_actor, bullet - 1) << "the actor moved into its place still runs";
    }
    EXPECT_EQ(kind_at(20, 12), kind_empty);
    EXPECT_EQ(glyph_on_screen(20, 12), ' ');
    if (c.bounced) {
        // Checked for vanishing bullets too, since a bounce sounds whether or not the new way is
        // free.
        EXPECT_TRUE(sound_queued(1, ricochet_sound));
    } else {
        EXPECT_FALSE(sound_playing);
    }
}

// In NotTwiceBesideThenAhead the wall makes the bullet use the ricochet at (20, 13) and turn
// north, where the one at (20, 11) blocks it. A second bounce would send it back south, so
// vanishing is the proof that there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BounceTest,
    ::testing::Values(
        BounceCase{"FliesStraightOn", '.', '.', '.', '.', true, 21, 12, 1, 0, false},
        BounceCase{"FliesOverWater", 'W', '.', '.', '.', true, 21, 12, 1, 0, false},
        BounceCase{"StraightBackFromARicochet", 'R', '.', '.', '.', true, 19, 12, -1, 0, true},
        BounceCase{"AwayFromARicochetBelow", 'N', 'R', '.', '.', true, 20, 11, 0, -1, true},
        BounceCase{"AwayFromARicochetAbove", 'N', '.', 'R', '.', true, 20, 13, 0, 1, true},
        BounceCase{"ABlockedBulletVanishes", 'N', '.', '.', '.', false, 0, 0, 0, 0, false},
        BounceCase{"NotTwiceBetweenTwoRicochets", 'R', '.', '.', 'R', false, 0, 0, 0, 0, true},
        BounceCase{"NotTwiceBackThenBeside", 'R', 'R', '.', 'N', false, 0, 0, 0, 0, true},
        BounceCase{"NotTwiceBesideThenAhead", 'N', 'R', 'R', '.', false, 0, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<BounceCase>& info) { return info.param.name; });

// --- Bullets: hitting ----------------------------------------------------------------------

struct HitCase {
    const char* name;
    uint8_t owner;
    ElementKind target;  // at (21, 12), in front of the bullet
    // Tells whether the target's tile still stands; the bullet itself is gone in every row.
    bool survives;
    int16_t score;
    // Health starts at 100 and a bullet that hits the player costs 10, whoever fired it.
    int16_t health;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class HitTest : public ProjectilesTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, WhatABulletHarmsDependsOnWhoFiredIt) {
    const HitCase& c = GetParam();
    // The player is already on the board as actor 0, so it is moved and not added a second time.
    if (c.target == kind_player) {
        move_player_to(21, 12);
    } else if (element_table[c.target].cycle >= 0) {
        // A cycle of 0 or more marks an element that takes turns, so it needs an actor entry
        // besides its tile.
        add(21, 12, c.target);
    } else {
        put(21, 12, c.target);
    }
    // Added after the target, so a target that is an actor holds the lower number. Even when that
    // one is removed as well, current_actor must end at bullet - 1.
    const int16_t bullet = add_shot(kind_bullet, 20, 12, 1, 0, c.owner);
    current_actor = bullet;

    tick_bullet(bullet);

    EXPECT_EQ(kind_at(20, 12), kind_empty) << "the bullet is gone";
    EXPECT_EQ(actor_index_at(20, 12), -1);
    EXPECT_EQ(kind_at(21, 12), c.survives ? c.target : ElementKind{kind_empty});
    EXPECT_EQ(world_state.score, c.score);
    EXPECT_EQ(world_state.health, c.health);
    EXPECT_EQ(current_actor, bullet - 1);
    if (c.score != 0) {
        // Two cells are read, so a score of 1 must show as the digit followed by a blank.
        EXPECT_EQ(text_at(72, 11, 2), std::to_string(c.score) + " ");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"ThePlayersBulletKillsALion", 0, kind_lion, false, 1, 100},
                      HitCase{"AnEnemyBulletStopsAtALion", 1, kind_lion, true, 0, 100},
                      HitCase{"ThePlayersBulletKillsATiger", 0, kind_tiger, false, 2, 100},
                      HitCase{"ThePlayersBulletShootsDownABullet", 0, kind_bullet, false, 0, 100},
                      HitCase{"ThePlayersBulletDestroysAGem", 0, kind_gem, false, 0, 100},
                      HitCase{"AnEnemyBulletLeavesAGem", 1, kind_gem, true, 0, 100},
                      HitCase{"AnEnemyBulletBreaksBreakable", 1, kind_breakable, false, 0, 100},
                      HitCase{"ThePlayersBulletBreaksBreakable", 0, kind_breakable, false, 0, 100},
                      HitCase{"AnEnemyBulletHurtsThePlayer", 1, kind_player, true, 0, 90},
                      HitCase{"ThePlayersOwnBulletHurtsThePlayer", 0, kind_player, true, 0, 90},
                      HitCase{"ABoulderStopsABullet", 0, kind_boulder, true, 0, 100},
                      HitCase{"AStarIsNotHarmed", 0, kind_star, true, 0, 100},
                      HitCase{"AnObjectStopsTheBullet", 0, kind_object, true, 0, 100},
                      HitCase{"AScrollStopsTheBullet", 0, kind_scroll, true, 0, 100}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// --- Stars -------------------------------------------------------------------------------

TEST_F(ProjectilesTest, AStarLivesAHundredTurnsAndMovesFortyNineTimes) {
    // The star starts 55 columns and 21 rows away, more than 49 single steps can cover, so no hit
    // ends its life early.
    move_player_to(58, 24);  // too far to be reached
    // The star appears in the neighbouring cell along the step, 2 + 1 = 3, and not in the cell it
    // is fired from.
    ASSERT_TRUE(fire_projectile(kind_star, 2, 3, 1, 0, owner_enemy));
    const int16_t star = actor_index_at(3, 3);
    ASSERT_GT(star, 0);
    EXPECT_EQ(board.actors[star].param2, 100);
    int moves = 0;
    // param2 drops by one a turn, so turn t leaves 100 - t, and the star moves when that is even:
    // turns 2, 4 and so on to 98 make 49 moves.
    for (int turn = 1; turn <= 99; ++turn) {
        const int16_t x = board.actors[star].x;
        const int16_t y = board.actors[star].y;
        tick_star(star);
        ASSERT_EQ(kind_at(board.actors[star].x, board.actors[star].y), kind_star) << turn;
        if (board.actors[star].x != x || board.actors[star].y != y) {
            ++moves;
            EXPECT_EQ(turn % 2, 0) << "a star moves on every second turn";
            // The star picks its step anew while homing in, and the step it stores must be the one
            // it has just taken.
            EXPECT_EQ(board.actors[star].step_x, board.actors[star].x - x);
            EXPECT_EQ(board.actors[star].step_y, board.actors[star].y - y);
        }
    }
    EXPECT_EQ(moves, 49);
    // Saved before the last tick, because the actor's entry no longer describes the star once it
    // is removed.
    const int16_t x = board.actors[star].x;
    const int16_t y = board.actors[star].y;
    // The hundredth tick brings param2 to 0, which removes the star instead of moving it.
    tick_star(star);
    EXPECT_EQ(count_of(kind_star), 0);
    EXPECT_EQ(kind_at(x, y), kind_empty);
}

// A star at (26, 12) in the player's row, on a turn that moves it; the
// cells (27, 12) to (29, 12) between them.
struct StarCase {
    const char* name;
    const char* between;
    bool energized;
    int16_t star_x;  // -1: gone
    // A star reads as '?' here, having no letter of its own.
    const char* after;
};

void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.name;
}

class StarTest : public ProjectilesTest, public ::testing::WithParamInterface<StarCase> {};

// The player is at (30, 12), so homing in means a step of (1, 0) into (27, 12). What stands there
// is pushed first if it can be, and the star follows when the cell is free or water.
TEST_P(StarTest, AStarHomesInPushingWhatIsInItsWay) {
    const StarCase& c = GetParam();
    lay_row(27, 12, 1, 0, c.between);  // lions listed before the star
    // The star starts without a step, so the direction checked below must come from this tick.
    const int16_t star = add_shot(kind_star, 26, 12, 0, 0, owner_enemy);
    board.actors[star].param2 = 51;  // the next turn is an even one
    if (c.energized) world_state.energizer_ticks = 10;

    tick_star(star);

    if (c.star_x < 0) {
        EXPECT_EQ(count_of(kind_star), 0);
    } else {
        // Looked up by cell, since crushing the lion lowers the star's number.
        const int16_t now = actor_index_at(c.star_x, 12);
        ASSERT_GT(now, 0);
        EXPECT_EQ(kind_at(c.star_x, 12), kind_star);
        EXPECT_EQ(board.actors[now].param2, 50);
        // The step is stored even when a wall stops the star, so IsStoppedByAWall expects 1 with
        // the star still at 26.
        EXPECT_EQ(board.actors[now].step_x, c.energized ? -1 : 1);
        EXPECT_EQ(board.actors[now].step_y, 0);
        EXPECT_EQ(count_of(kind_star), 1);
    }
    EXPECT_EQ(row_at(27, 12, 1, 0, 3), c.after);
    EXPECT_EQ(world_state.health, 100);
    expect_actors_on_their_tiles();
}

// In OLN the boulder at 27 is pushed against the lion at 28, which cannot move because of the wall
// at 29. The lion is crushed, the boulder takes 28 and the star 27, giving ?ON.
INSTANTIATE_TEST_SUITE_P(
    Cases, StarTest,
    ::testing::Values(StarCase{"HomesIn", "...", false, 27, "?.."},
                      StarCase{"PushesABoulderAside", "O..", false, 27, "?O."},
                      StarCase{"CrushesALionAgainstAWall", "OLN", false, 27, "?ON"},
                      StarCase{"IsStoppedByAWall", "N..", false, 26, "N.."},
                      StarCase{"BreaksABreakableWallAndIsGone", "B..", false, -1, "..."},
                      StarCase{"CrossesWater", "W..", false, 27, "?.."},
                      StarCase{"FleesAnEnergizedPlayer", "...", true, 25, "..."}),
    [](const ::testing::TestParamInfo<StarCase>& info) { return info.param.name; });

TEST_F(ProjectilesTest, AStarOnAnOddTurnOnlyTurnsAndShines) {
    const int16_t star = add_shot(kind_star, 27, 12, 0, 0, owner_enemy);
    // 52 drops to 51, an odd count, so the star keeps its cell but is still redrawn, with the
    // glyph for tick 1.
    board.actors[star].param2 = 52;
    current_tick = 1;
    tick_star(star);
    EXPECT_EQ(board.actors[star].x, 27);
    EXPECT_EQ(glyph_on_screen(27, 12), 0x2F);
}

TEST_F(ProjectilesTest, AStarRunningIntoThePlayerHurtsItAndIsGone) {
    const int16_t star = add_shot(kind_star, 29, 12, 0, 0, owner_enemy);
    // 51 drops to 50, a moving turn, and the player is in the next cell: the hit costs 10 health
    // and uses up the star.
    board.actors[star].param2 = 51;
    current_actor = star;
    tick_star(star);
    EXPECT_EQ(count_of(kind_star), 0);
    EXPECT_EQ(world_state.health, 90);
    EXPECT_EQ(kind_at(29, 12), kind_empty);
}

// Drawing has a side effect: each draw_tile advances the colour stored in the tile, so an extra
// draw would shift the whole list. From 0x0E it goes to 0x0F and then wraps to 0x09.
TEST_F(ProjectilesTest, StarsTurnAndFlickerThroughTheBrightColours) {
    const uint8_t glyphs[] = {0xB3, 0x2F, 0xC4, 0x5C};
    // A tile without an actor is enough, because the glyph comes from current_tick and the colour
    // from the tile itself.
    put(10, 5, kind_star, 0x0E);
    const uint8_t colours_after[] = {0x0F, 0x09, 0x0A, 0x0B, 0x0C};
    for (int16_t tick = 0; tick < 5; ++tick) {
        current_tick = static_cast<int16_t>(tick + 4);
        draw_tile(10, 5);
        EXPECT_EQ(glyph_on_screen(10, 5), glyphs[tick % 4]) << "tick " << current_tick;
        EXPECT_EQ(board.tiles[10][5].colour, colours_after[tick]) << "tick " << current_tick;
    }
    board.tiles[10][5].colour = 0x1F;  // over a background: back to the first bright one
    draw_tile(10, 5);
    EXPECT_EQ(board.tiles[10][5].colour, 0x09);
}

// --- Spinning guns -----------------------------------------------------------------------

class SpinningGunTest : public ProjectilesTest {
  protected:
    static int16_t add_gun(int16_t x, int16_t y, uint8_t intelligence, uint8_t rate,
                           bool stars = false) {
        const int16_t gun = add(x, y, kind_spinning_gun);
        board.actors[gun].param1 = intelligence;
        // param2 carries the rate, with 128 added for a gun that fires stars: rate 9 with stars is
        // stored as 137. The sum is an int by promotion, hence the cast.
        board.actors[gun].param2 = static_cast<uint8_t>(rate + (stars ? 128 : 0));
        return gun;
    }
    // The shot the gun fired this turn, or -1: the actor added after the gun.
    static int16_t shot_after(int16_t gun) {
        // New actors go to the end of the list, so the gun must be the last one added before its
        // tick, or another actor would be taken for the shot.
        return board.actor_count > gun ? board.actor_count : int16_t{-1};
    }
};

// The gun stands one column beside the player with full intelligence, so the rate alone holds it
// back. After 60 ticks the next number must equal the one that follows 60 plain draws from the
// same seed: a turn that fails the rate does not go on to draw for the aim.
TEST_F(SpinningGunTest, RateZeroNeverFiresYetDrawsOnceATurn) {
    const int16_t gun = add_gun(31, 5, 9, 0);
    seed_random(77);
    for (int turn = 0; turn < 60; ++turn) tick_spinning_gun(gun);
    EXPECT_EQ(board.actor_count, gun);
    const int after_gun = random_int(1000);
    seed_random(77);
    for (int turn = 0; turn < 60; ++turn) random_int(9);
    EXPECT_EQ(after_gun, random_int(1000));
}

// A draw from random_int(9) is at most 8, so 9 passes both the rate and the aim each time. The
// player at (30, 12) is below the gun, which puts the shot at (31, 6) with step (0, 1).
TEST_F(SpinningGunTest, RateNineAndFullIntelligenceAimsEveryTurn) {
    const int16_t gun = add_gun(31, 5, 9, 9);  // one column beside the player
    for (int turn = 0; turn < 30; ++turn) {
        const uint32_t state = random_seed();
        tick_spinning_gun(gun);
        const int16_t shot = shot_after(gun);
        ASSERT_EQ(shot, actor_index_at(31, 6)) << "turn " << turn;
        EXPECT_EQ(kind_at(31, 6), kind_bullet);
        EXPECT_EQ(board.actors[shot].step_x, 0);
        EXPECT_EQ(board.actors[shot].step_y, 1);
        EXPECT_EQ(board.actors[shot].param1, owner_enemy);
        // Cleared away so that the next turn finds (31, 6) free and the gun last in the list
        // again.
        remove_actor(shot);
        // Two draws: the rate and the aim.
        const uint32_t after = random_seed();
        seed_random(state);
        random_int(9);
        random_int(9);
        EXPECT_EQ(random_seed(), after);
        // Carries on from where the gun left the sequence, so the thirty turns do not repeat the
        // same two draws.
        seed_random(after);
    }
}

// The player stands at (30, 12). A gun up to two columns aside, at 28 or 32, still fires along its
// own column.
struct AimCase {
    const char* name;
    int16_t gun_x;
    int16_t gun_y;
    // Blocks the column shot of a gun above the player, to see whether the row is tried next.
    bool wall_below_gun;
    int16_t shot_x;  // -1: nothing fired
    int16_t shot_y;
    int16_t step_x;
    int16_t step_y;
};

void PrintTo(const AimCase& c, std::ostream* os) {
    *os << c.name;
}

class AimTest : public SpinningGunTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, AnAimedShotGoesAlongAColumnOrRowNearThePlayers) {
    const AimCase& c = GetParam();
    if (c.wall_below_gun) put(c.gun_x, static_cast<int16_t>(c.gun_y + 1), kind_normal);
    const int16_t gun = add_gun(c.gun_x, c.gun_y, 9, 9, true);
    tick_spinning_gun(gun);
    if (c.shot_x < 0) {
        // The gun was added last, so a list that still ends with it means no shot.
        EXPECT_EQ(board.actor_count, gun);
        return;
    }
    const int16_t shot = shot_after(gun);
    ASSERT_EQ(shot, actor_index_at(c.shot_x, c.shot_y));
    EXPECT_EQ(board.actor_count, gun + 1);
    EXPECT_EQ(kind_at(c.shot_x, c.shot_y), kind_star);
    EXPECT_EQ(board.actors[shot].step_x, c.step_x);
    EXPECT_EQ(board.actors[shot].step_y, c.step_y);
    EXPECT_EQ(board.actors[shot].param2, 100);
}

// (31, 11) is near both the player's column and row. With the cell below free the shot goes down;
// with a wall there the row is tried and the shot goes west to (30, 11). From (31, 5) the row is
// seven away, so the same wall leaves nothing to fire.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimTest,
    ::testing::Values(AimCase{"DownAColumnTwoAside", 32, 5, false, 32, 6, 0, 1},
                      AimCase{"UpAColumn", 28, 20, false, 28, 19, 0, -1},
                      AimCase{"AlongARowOneAside", 10, 13, false, 11, 13, 1, 0},
                      AimCase{"AlongTheSameRow", 50, 12, false, 49, 12, -1, 0},
                      AimCase{"TheColumnFirstWhenBothAreNear", 31, 11, false, 31, 12, 0, 1},
                      AimCase{"TheRowWhenTheColumnShotIsBlocked", 31, 11, true, 30, 11, -1, 0},
                      AimCase{"NothingWhenTheColumnShotIsBlockedFarFromTheRow", 31, 5, true, -1, 0,
                              0, 0},
                      AimCase{"NothingFarFromBoth", 10, 5, false, -1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AimCase>& info) { return info.param.name; });

// An intelligence of 0 aims only on a draw of 0, one turn in nine. From (10, 5), 20 columns and 7
// rows off, an aimed shot has no line to use, so such a turn fires nothing.
TEST_F(SpinningGunTest, WithoutIntelligenceItMostlyFiresAnywhere) {
    const int16_t gun = add_gun(10, 5, 0, 9);  // far from the player's row and column
    int shots = 0;
    for (int turn = 0; turn < 40; ++turn) {
        // The expected shot, from the same draws: rate, aim, then a direction.
        const uint32_t state = random_seed();
        // The value of the rate draw does not matter at rate 9, but it must be taken to keep the
        // later draws in step.
        random_int(9);
        const bool aimed = 0 >= random_int(9);
        int16_t dx = 0;
        int16_t dy = 0;
        if (!aimed) random_direction(dx, dy);
        // Rewound so that the gun makes the very draws just looked at.
        seed_random(state);

        tick_spinning_gun(gun);
        const int16_t shot = shot_after(gun);
        if (aimed) {
            EXPECT_EQ(shot, -1) << "turn " << turn;
            continue;
        }
        ASSERT_GT(shot, 0) << "turn " << turn;
        ++shots;
        EXPECT_EQ(board.actors[shot].x, 10 + dx);
        EXPECT_EQ(board.actors[shot].y, 5 + dy);
        EXPECT_EQ(board.actors[shot].step_x, dx);
        EXPECT_EQ(board.actors[shot].step_y, dy);
        remove_actor(shot);
    }
    // Eight turns in nine should fire, about 35 of 40; the limit of 25 leaves room for chance.
    EXPECT_GT(shots, 25);
}

// Four directions of two ticks make a full turn in eight, so ticks 16 and 24 show the same glyph.
// Starting at a multiple of 8 lines the table up with the first direction, and rate 0 keeps the
// gun from firing.
TEST_F(SpinningGunTest, TheGunTurnsTwoTicksToEachDirection) {
    const uint8_t glyphs[] = {0x18, 0x18, 0x1A, 0x1A, 0x19, 0x19, 0x1B, 0x1B, 0x18};
    const int16_t gun = add_gun(10, 5, 0, 0);
    for (int16_t tick = 0; tick < 9; ++tick) {
        current_tick = static_cast<int16_t>(tick + 16);
        tick_spinning_gun(gun);
        EXPECT_EQ(glyph_on_screen(10, 5), glyphs[tick]) << "tick " << current_tick;
    }
}

// --- Bombs -------------------------------------------------------------------------------

class BombTest : public ProjectilesTest {
  protected:
    // The base set-up has to run first, since it is its player that is moved here.
    void SetUp() override {
        ProjectilesTest::SetUp();
        move_player_to(55, 22);  // out of the blast
    }
    static int16_t add_bomb(int16_t x, int16_t y, uint8_t countdown) {
        const int16_t bomb = add(x, y, kind_bomb);
        board.actors[bomb].param1 = countdown;
        // The countdown decides the glyph and is set after add has drawn the cell, so the bomb is
        // drawn again.
        draw_tile(x, y);
        return bomb;
    }
    // The blast is wider than it is tall: seven columns aside gives 49 and is in, four rows gives
    // 32 and is in, five rows gives 50 and is out. Cells off the 60 by 25 board never count.
    static bool in_blast(int16_t x, int16_t y, int16_t cx, int16_t cy) {
        const int dx = cx - x;
        const int dy = cy - y;
        return cx >= 1 && cx <= 60 && cy >= 1 && cy <= 25 && dx * dx + 2 * dy * dy < 50;
    }
};

TEST_F(BombTest, TouchingABombLightsIt) {
    const int16_t bomb = add_bomb(31, 12, 0);
    EXPECT_EQ(glyph_on_screen(31, 12), 0x0B);
    int16_t step_x = 1;
    int16_t step_y = 0;
    // Called through the element table and not by name, so the bomb's entry in it is tested as
    // well.
    element_at(31, 12).touch_handler(31, 12, 0, step_x, step_y);
    EXPECT_EQ(board.actors[bomb].param1, 9);
    EXPECT_EQ(board.actors[bomb].x, 31) << "it stays and blocks the toucher";
    EXPECT_EQ(glyph_on_screen(31, 12), '9');
    EXPECT_EQ(board.settings.message.view(), "Bomb activated!");
    // Showing the message also leaves an actor at (0, 0), outside the playing field.
    EXPECT_NE(actor_index_at(0, 0), -1);
    EXPECT_TRUE(sound_queued(4, bomb_lit_sound));
    EXPECT_EQ(step_x, 1);
}

// The same handler that lights a bomb with count 0 pushes one with count 5, and the push does not
// change the count.
TEST_F(BombTest, TouchingALitBombPushesItWhereThereIsRoom) {
    const int16_t bomb = add_bomb(31, 12, 5);
    int16_t step_x = 1;
    int16_t step_y = 0;
    touch_bomb(31, 12, 0, step_x, step_y);
    EXPECT_EQ(board.actors[bomb].x, 32);
    EXPECT_EQ(kind_at(32, 12), kind_bomb);
    EXPECT_EQ(kind_at(31, 12), kind_empty);
    EXPECT_EQ(glyph_on_screen(32, 12), '5');
    EXPECT_EQ(board.actors[bomb].param1, 5);

    put(33, 12, kind_normal);
    touch_bomb(32, 12, 0, step_x, step_y);
    EXPECT_EQ(board.actors[bomb].x, 32);
}

// Nine ticks in all: seven show the counts 8 to 2, the eighth reaches 1 and explodes, the ninth
// reaches 0 and clears up.
TEST_F(BombTest, ALitBombCountsDownExplodesAtOneAndClearsUpAtZero) {
    const int16_t bomb = add_bomb(20, 12, 9);
    put(27, 12, kind_empty, 0x03);  // at the blast's edge
    for (uint8_t count = 8; count >= 2; --count) {
        // Silenced before the tick, so that a sound found afterwards belongs to this one.
        stop_sound();
        tick_bomb(bomb);
        EXPECT_EQ(glyph_on_screen(20, 12), '0' + count);
        EXPECT_TRUE(sound_queued(1, count % 2 == 0 ? "\xF8\x01" : "\xF5\x01")) << int{count};
        EXPECT_EQ(kind_at(21, 12), kind_empty);
    }
    stop_sound();
    tick_bomb(bomb);
    EXPECT_EQ(board.actors[bomb].param1, 1);
    // A count of 1 does not show as a digit; the bomb has the glyph of an unlit one again.
    EXPECT_EQ(glyph_on_screen(20, 12), 0x0B);
    EXPECT_TRUE(sound_queued(1, explosion_sound));
    EXPECT_EQ(kind_at(20, 12), kind_bomb) << "the bomb survives its own blast";
    EXPECT_EQ(kind_at(27, 12), kind_breakable);
    EXPECT_EQ(glyph_on_screen(27, 12), 0xB1);

    stop_sound();
    tick_bomb(bomb);
    EXPECT_EQ(count_of(kind_bomb), 0);
    // The area is larger than the blast, which spans columns 13 to 27 and rows 8 to 16, so stray
    // rubble just outside would be found too.
    for (int16_t cx = 11; cx <= 29; ++cx) {
        for (int16_t cy = 6; cy <= 18; ++cy)
            ASSERT_EQ(kind_at(cx, cy), kind_empty) << cx << "," << cy;
    }
    EXPECT_EQ(glyph_on_screen(27, 12), ' ');
    EXPECT_FALSE(sound_playing);
}

// With a count of 2 the first tick sets off the blast and the second clears it. Gems, the lion,
// the star and empty cells turn to rubble, while the walls, the bomb and the player keep their
// cells.
TEST_F(BombTest, TheBlastLeavesRubbleOfRandomBrightColoursAndSparesWalls) {
    const int16_t x = 20;
    const int16_t y = 12;
    put(21, 12, kind_normal);
    put(20, 13, kind_solid);
    // Already breakable, but inside the blast, so it is repainted with a drawn colour like the
    // rest of the rubble.
    put(19, 12, kind_breakable, 0x0E);
    put(22, 12, kind_gem);
    put(26, 15, kind_gem);              // just outside
    put(28, 12, kind_breakable, 0x0E);  // outside
    add(20, 10, kind_lion);
    add_shot(kind_star, 18, 11, 0, 0, owner_enemy);
    move_player_to(24, 12);
    const int16_t bomb = add_bomb(x, y, 2);

    // Taken right before the blast, so that its draws can be repeated below.
    const uint32_t state = random_seed();
    tick_bomb(bomb);

    EXPECT_EQ(kind_at(21, 12), kind_normal);
    EXPECT_EQ(kind_at(20, 13), kind_solid);
    EXPECT_EQ(kind_at(20, 12), kind_bomb);
    EXPECT_EQ(kind_at(24, 12), kind_player);
    EXPECT_EQ(world_state.health, 90);
    EXPECT_EQ(count_of(kind_lion), 0);
    EXPECT_EQ(count_of(kind_star), 0);
    EXPECT_EQ(kind_at(26, 15), kind_gem);
    EXPECT_EQ(board.tiles[28][12], (Tile{kind_breakable, 0x0E}));
    // These cover the things the blast replaced and its rim: (25, 15) gives 25 + 18 = 43 and is
    // in, while the gem at (26, 15) gives 36 + 18 = 54 and is out.
    const std::pair<int16_t, int16_t> rubble_cells[] = {{19, 12}, {22, 12}, {20, 10}, {18, 11},
                                                        {27, 12}, {20, 16}, {25, 15}, {13, 12}};
    for (const auto& [cx, cy] : rubble_cells) {
        EXPECT_EQ(kind_at(cx, cy), kind_breakable) << cx << "," << cy;
    }
    EXPECT_EQ(kind_at(20, 17), kind_empty) << "just outside";
    EXPECT_EQ(kind_at(12, 12), kind_empty) << "just outside";

    // One draw per cell of rubble, columns outside and rows inside.
    seed_random(state);
    int rubble = 0;
    for (int16_t cx = x - 9; cx <= x + 9; ++cx) {
        for (int16_t cy = y - 6; cy <= y + 6; ++cy) {
            // Spared cells are skipped without a draw; a draw for one of them would shift the
            // colours of the cells after it.
            if (!in_blast(x, y, cx, cy) || kind_at(cx, cy) != kind_breakable) continue;
            const int expected = random_int(7) + 9;
            ASSERT_EQ(board.tiles[cx][cy].colour, expected) << cx << "," << cy;
            ASSERT_EQ(colour_on_screen(cx, cy), expected) << cx << "," << cy;
            ++rubble;
        }
    }
    // The blast covers 107 cells; the bomb, two walls and the player keep theirs, which leaves
    // 103.
    EXPECT_GT(rubble, 100);

    // The lion and the star were listed before the bomb.
    ASSERT_EQ(actor_index_at(x, y), bomb - 2);
    tick_bomb(actor_index_at(x, y));
    for (int16_t cx = x - 9; cx <= x + 9; ++cx) {
        for (int16_t cy = y - 6; cy <= y + 6; ++cy) {
            if (in_blast(x, y, cx, cy)) {
                // Tests for rubble and not for emptiness, since the walls and the player still
                // stand here.
                ASSERT_NE(kind_at(cx, cy), kind_breakable) << cx << "," << cy;
            }
        }
    }
    EXPECT_EQ(board.tiles[19][12].kind, kind_empty);
    EXPECT_EQ(board.tiles[28][12], (Tile{kind_breakable, 0x0E})) << "outside the blast";
    EXPECT_EQ(kind_at(21, 12), kind_normal);
}

// Clearing up changes the kind alone, so the cell keeps its drawn colour as an empty tile.
TEST_F(BombTest, RubbleClearedKeepsItsColour) {
    const int16_t bomb = add_bomb(20, 12, 2);
    tick_bomb(bomb);
    const uint8_t colour = board.tiles[22][12].colour;
    tick_bomb(bomb);
    EXPECT_EQ(board.tiles[22][12], (Tile{kind_empty, colour}));
}

// --- In play -----------------------------------------------------------------------------

TEST_F(ProjectilesTest, InPlayAGunShootsThePlayerAndTheBulletFlies) {
    put(30, 3, kind_empty);
    const int16_t gun = add(30, 3, kind_spinning_gun);
    board.actors[gun].param1 = 9;
    board.actors[gun].param2 = 9;
    put(30, 10, kind_normal);  // the shots stop here, short of the player
    Timeline timeline(backend);
    std::vector<int> bullets_seen;
    // Sampled while the game runs, since a look at the end could not tell how many bullets were in
    // flight at once.
    timeline.watch([&] { bullets_seen.push_back(count_of(kind_bullet)); });
    timeline.at(200, [] { game_over = true; });
    play_as_kind = kind_player;
    run_game(false);
    EXPECT_EQ(world_state.health, 100);
    // More than one bullet at a time shows that the gun fires again while an earlier shot is still
    // moving.
    EXPECT_GT(*std::max_element(bullets_seen.begin(), bullets_seen.end()), 1);
    // Every bullet is between the gun and the wall.
    for (int16_t i = 1; i <= board.actor_count; ++i) {
        const Actor& actor = board.actors[i];
        if (kind_at(actor.x, actor.y) != kind_bullet) continue;
        EXPECT_EQ(actor.x, 30);
        EXPECT_GT(actor.y, 3);
        EXPECT_LT(actor.y, 10);
    }
}

}  // namespace
}  // namespace yeb
