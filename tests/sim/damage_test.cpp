/*
 * Checks what hits and shots do to the player, to creatures and to plain tiles, including the
 * effects on health, score, pause state and the running actor's index. DamageTest sets up the
 * sound and the tick interval before each test and hands the timer back afterwards. Its tests call
 * damage_actor, damage_at, attack or flash_message directly, while FireTest runs fire_projectile
 * over a table of targets and owners. Effects are read from the global board and world_state,
 * which begin with the player at (30, 12) and 100 health.
 */
#include "sim/damage.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "test_support.h"

namespace yeb {
namespace {

class DamageTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // The base fixture goes first so that the values set below are not overwritten by it;
        // TearDown undoes the steps in reverse order.
        EngineTest::SetUp();
        init_sound();
        play_as_kind = kind_player;
        tick_interval = 8;
    }
    void TearDown() override {
        restore_timer_interrupt();
        EngineTest::TearDown();
    }
    static int16_t add(int16_t x, int16_t y, ElementKind kind) {
        add_actor(x, y, kind, element_table[kind].colour, element_table[kind].cycle, blank_actor);
        // The new actor is the last in the list, so the count is its index. This holds only while
        // the list has room, since a full list adds nothing.
        return board.actor_count;
    }
};

TEST_F(DamageTest, APlayerAt10HealthDies) {
    world_state.health = 10;
    world_state.board_time = 7;
    // A hit costs 10 health, so this one leaves exactly 0. The second hit below must not take it
    // under 0.
    damage_actor(0);
    EXPECT_EQ(world_state.health, 0);
    EXPECT_EQ(board.settings.message.view(), "Ouch!");
    EXPECT_EQ(world_state.board_time, 7);  // not reset
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_TRUE(sound_playing);
    damage_actor(0);  // nothing more once dead
    EXPECT_EQ(world_state.health, 0);
}

TEST_F(DamageTest, AHurtPlayerTurnsGreyAndLosesTheBoardTime) {
    world_state.board_time = 7;
    damage_actor(0);
    EXPECT_EQ(world_state.health, 90);
    // A hit that the player survives resets the board time, unlike the fatal one.
    EXPECT_EQ(world_state.board_time, 0);
    EXPECT_EQ(board.tiles[30][12].colour, 0x7F);
    EXPECT_FALSE(paused);
}

TEST_F(DamageTest, ReenterWhenZappedPutsThePlayerBackAndPauses) {
    board.settings.reenter_when_zapped = 1;
    board.settings.entry_x = 5;
    board.settings.entry_y = 6;
    damage_actor(0);
    EXPECT_EQ(board.actors[0].x, 5);
    EXPECT_EQ(board.actors[0].y, 6);
    // The cell the player left is emptied although the entry cell gets no player tile, so until
    // the next move the player exists there only as actor 0.
    EXPECT_EQ(board.tiles[30][12].kind, kind_empty);
    EXPECT_NE(board.tiles[5][6].kind, kind_player);  // no tile is written there
    EXPECT_TRUE(paused);
}

TEST_F(DamageTest, ABoardWithoutAReentryPointLeavesAZappedPlayerInPlace) {
    // (0, 0): the point of a board that was never entered, as the title
    // board of every world is.
    board.settings.reenter_when_zapped = 1;
    board.settings.entry_x = 0;
    board.settings.entry_y = 0;
    const Tile player_tile = board.tiles[30][12];
    damage_actor(0);
    EXPECT_EQ(world_state.health, 90);
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_EQ(board.actors[0].y, 12);
    // Only the kind is compared, because the hit recolours the player's tile.
    EXPECT_EQ(board.tiles[30][12].kind, player_tile.kind);
    EXPECT_FALSE(paused);
}

TEST_F(DamageTest, EnergizedPlayerAndLions) {
    const int16_t lion = add(31, 12, kind_lion);
    world_state.energizer_ticks = 10;
    // The arguments are the attacker's index and the cell attacked. The lion is removed and scores
    // 1, and the energizer spares the player's health.
    attack(0, 31, 12);  // the player runs into the lion
    EXPECT_EQ(world_state.score, 1);
    EXPECT_EQ(world_state.health, 100);
    EXPECT_EQ(board.actor_count, lion - 1);

    const int16_t second = add(31, 12, kind_lion);
    attack(second, 30, 12);  // a lion runs into the energized player
    EXPECT_EQ(board.actor_count, second - 1);
    EXPECT_EQ(world_state.score, 2);
    EXPECT_EQ(world_state.health, 100);

    world_state.energizer_ticks = 0;
    const int16_t third = add(31, 12, kind_lion);
    // The attacker must be the running actor here, since attack then lowers current_actor by one
    // to make up for the list closing up behind it; remove_actor alone leaves that index as it is.
    current_actor = third;
    attack(third, 30, 12);
    EXPECT_EQ(board.tiles[31][12].kind, kind_empty);  // the lion is gone
    EXPECT_EQ(world_state.health, 90);
    EXPECT_EQ(current_actor, third - 1);  // the actor moved into its place still runs
}

TEST_F(DamageTest, DamageAtEmptiesATileWithoutActor) {
    board.tiles[10][10] = Tile{kind_gem, 0x0C};
    damage_at(10, 10);
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_empty, 0x0C}));
}

// One shot and its expected outcome. The owner is 0 for the player and 1 for an enemy. fired is
// the returned value, which is also true when the target is hit at once and no bullet appears, so
// adds_shot is separate. For the player as target, target_destroyed means lost health.
struct ShotCase {
    const char* name;
    ElementKind target;
    uint8_t owner;
    int16_t energizer;
    bool fired;
    bool adds_shot;
    bool target_destroyed;
};

// Lets the test library print the case's name in a failure instead of its raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class FireTest : public DamageTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(FireTest, PointBlankAndOpenShots) {
    const ShotCase& c = GetParam();
    world_state.energizer_ticks = c.energizer;
    // The shooter stands at (20, 12), the target at (21, 12); the player is
    // moved there when the target is the player.
    if (c.target == kind_player) {
        board.tiles[30][12] = Tile{kind_empty, 0};
        // Only the actor's position is set by this call as used here; the tiles of the old and the
        // new cell are written by hand around it.
        set_actor_position(0, 21, 12);
        board.tiles[21][12] = Tile{kind_player, 0x1F};
    } else if (element_table[c.target].cycle >= 0) {
        // A kind with a cycle of 0 or more gets an actor as well as a tile; the other kinds are
        // placed as a bare tile.
        add(21, 12, c.target);
    } else {
        board.tiles[21][12] = Tile{c.target, 0x0E};
    }
    EXPECT_EQ(fire_projectile(kind_bullet, 20, 12, 1, 0, c.owner), c.fired);
    const int16_t shot_index = actor_index_at(21, 12);
    const bool shot_added = board.tiles[21][12].kind == kind_bullet;
    EXPECT_EQ(shot_added, c.adds_shot);
    if (shot_added) {
        // The index is used only once the tile shows a bullet, as otherwise it may be -1 or belong
        // to the target.
        const Actor& shot = board.actors[shot_index];
        EXPECT_EQ(shot.param1, c.owner);
        EXPECT_EQ(shot.step_x, 1);
        EXPECT_EQ(shot.param2, 100);
        EXPECT_EQ(shot.under.kind, c.target);
    } else if (c.target != kind_player) {
        EXPECT_EQ(board.tiles[21][12].kind == c.target, !c.target_destroyed);
    } else {
        EXPECT_EQ(world_state.health < 100, c.target_destroyed);
    }
}

// The cases pair up to show who may hit what: an enemy's shot breaks a breakable but spares a
// lion, and it hurts the player only without the energizer. The function at the end turns each
// case's name into the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FireTest,
    ::testing::Values(ShotCase{"IntoEmpty", kind_empty, 0, 0, true, true, false},
                      ShotCase{"IntoWater", kind_water, 1, 0, true, true, false},
                      ShotCase{"BreakableAlwaysBreaks", kind_breakable, 1, 0, true, false, true},
                      ShotCase{"PlayerShotKillsLion", kind_lion, 0, 0, true, false, true},
                      ShotCase{"EnemyShotSparesLion", kind_lion, 1, 0, false, false, false},
                      ShotCase{"EnemyShotHurtsPlayer", kind_player, 1, 0, true, false, true},
                      ShotCase{"EnergizedPlayerIsSafe", kind_player, 1, 5, false, false, false},
                      ShotCase{"NormalWallStops", kind_normal, 0, 0, false, false, false}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

TEST_F(DamageTest, FlashMessageTurns) {
    tick_interval = 8;
    flash_message(200, "Hello");
    // The messenger is an actor at (0, 0), outside the visible board, and is found by that cell.
    const int16_t messenger = actor_index_at(0, 0);
    ASSERT_GT(messenger, 0);
    // The time becomes a number of turns: 200 / (8 + 1) is 22 in whole numbers.
    EXPECT_EQ(board.actors[messenger].param2, 22);
    EXPECT_EQ(board.settings.message.view(), "Hello");
    flash_message(100, "");
    // The second call must have removed the first messenger, or the lookup would still find it.
    EXPECT_EQ(actor_index_at(0, 0), -1);
}

}  // namespace
}  // namespace yeb
