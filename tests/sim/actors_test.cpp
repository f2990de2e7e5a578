/*
 * Checks the list of actors on the global board together with what must stay in step with it: the
 * tiles under the actors, the screen, the map by cell and the sets by cycle. The tests start with
 * the player as actor 0 at (30, 12); added actors take the indices from 1 up, so actor_count is
 * also the highest index in use. The hand-made cases call one or two operations and read the board
 * back. The two random tests run 3000 operations each, compare the derived structures with a plain
 * walk over the list after every step, and compare again after packing and unpacking the board.
 */
#include "sim/actors.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "sim/rendering.h"
#include "world/packing.h"

#include <cstdlib>
#include <utility>
#include "test_support.h"

namespace yeb {
namespace {

class ActorsTest : public testing::EngineTest {
protected:
    // Fills the list up to index last with plain actors on row 3.
    static void fill_to(int16_t last) {
        // Columns run from 2 to 59 and then a new row starts: index 57 lands on (59, 3), 58 on (2,
        // 4) and 150 on (36, 5). Nothing is added when the list already reaches last.
        for (int16_t i = board.actor_count + 1; i <= last; ++i) {
            add_actor(static_cast<int16_t>(i % 58 + 2), static_cast<int16_t>(3 + i / 58),
                      kind_lion, 0x0C, 2, blank_actor);
        }
    }
};

TEST_F(ActorsTest, AddActorTakesTheTileBelowAndDraws) {
    board.tiles[10][10] = Tile{kind_empty, 0x05};
    add_actor(10, 10, kind_lion, 0x0C, 2, blank_actor);
    ASSERT_EQ(board.actor_count, 1);
    const Actor& lion = board.actors[1];
    EXPECT_EQ(lion.x, 10);
    EXPECT_EQ(lion.cycle, 2);
    EXPECT_EQ(lion.under, (Tile{kind_empty, 0x05}));
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_lion, 0x0C}));
    // Board cells count from 1 and screen cells from 0, so board cell (10, 10) is drawn at (9, 9).
    EXPECT_EQ(screen.at(9, 9), (ScreenCell{0xEA, 0x0C}));
}

TEST_F(ActorsTest, OnWaterTheActorTakesTheWatersBackground) {
    board.tiles[10][10] = Tile{kind_water, 0x9F};
    add_actor(10, 10, kind_bullet, 0x0F, 1, blank_actor);
    // The background is the water's without its top bit: 0x9F gives 0x10, and with the bullet's
    // foreground 0x0F that makes 0x1F. The tile kept under the actor retains all of 0x9F.
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_bullet, 0x1F}));
    EXPECT_EQ(board.actors[1].under, (Tile{kind_water, 0x9F}));
}

TEST_F(ActorsTest, AFullListAcceptsNoMoreActors) {
    fill_to(150);
    ASSERT_EQ(board.actor_count, 150);
    // A known tile on a free cell shows afterwards that the refused call wrote nothing to the
    // board either.
    board.tiles[50][20] = Tile{kind_empty, 0};
    Actor with_text = blank_actor;
    with_text.program = std::make_shared<ProgramText>(ProgramText{'x'});
    with_text.program_len = 1;
    add_actor(50, 20, kind_object, 0x0F, 3, with_text);
    EXPECT_EQ(board.actor_count, 150);
    EXPECT_EQ(board.tiles[50][20], (Tile{kind_empty, 0}));
    // A count of 1 means that the refused call kept no reference to the template's text.
    EXPECT_EQ(with_text.program.use_count(), 1);
}

TEST_F(ActorsTest, AddingCopiesTheTemplatesText) {
    Actor with_text = blank_actor;
    with_text.program = std::make_shared<ProgramText>(ProgramText{'@', 'a'});
    with_text.program_len = 2;
    add_actor(5, 5, kind_object, 0x0F, 3, with_text);
    ASSERT_TRUE(board.actors[1].program);
    // The pointers must differ while the contents agree, so the actor owns a text of its own and
    // does not share the template's.
    EXPECT_NE(board.actors[1].program, with_text.program);
    EXPECT_EQ(*board.actors[1].program, *with_text.program);
}

TEST_F(ActorsTest, RemovalRestoresTheTileAndRenumbers) {
    // Removing 3 moves the old 4, 5 and 6 down to 3, 4 and 5. Links that named the removed actor
    // become -1, and current_actor follows its actor from 5 to 4.
    fill_to(6);
    board.actors[2].follower = 3;
    board.actors[3].leader = 2;
    board.actors[3].follower = 5;
    board.actors[5].leader = 3;
    // The tile and the position are saved first, because after the removal slot 3 holds the old
    // actor 4.
    const Tile under = board.actors[3].under;
    const uint8_t x = board.actors[3].x, y = board.actors[3].y;
    current_actor = 5;
    remove_actor(3);
    EXPECT_EQ(board.actor_count, 5);
    EXPECT_EQ(current_actor, 4);
    EXPECT_EQ(board.tiles[x][y], under);
    EXPECT_EQ(board.actors[2].follower, -1);  // was 3
    EXPECT_EQ(board.actors[4].leader, -1);    // the old 5, whose leader was 3
}

// The index is lowered only when the removed actor lies below the current one. Here 5 stays 5 and
// names the old actor 6, so a caller that removes the actor now running has to adjust the index
// itself.
TEST_F(ActorsTest, RemovingTheCurrentActorKeepsTheIndex) {
    fill_to(6);
    current_actor = 5;
    remove_actor(5);
    EXPECT_EQ(current_actor, 5);
}

TEST_F(ActorsTest, ASharedTextLivesUntilTheLastSharerGoes) {
    fill_to(2);
    auto text = std::make_shared<ProgramText>(ProgramText{'#', 'E', 'N', 'D'});
    std::weak_ptr<ProgramText> watch = text;
    board.actors[1].program = text;
    board.actors[2].program = text;
    // Without this reset the test's own reference would keep the text alive and the last check
    // could not hold.
    text.reset();
    remove_actor(1);
    EXPECT_FALSE(watch.expired());
    // The second sharer moved down from index 2 to 1 with the first removal, hence the same index
    // again.
    remove_actor(1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ActorsTest, ActorIndexAtFindsTheLowestIndex) {
    fill_to(2);
    // Actor 2 moves from (4, 3) onto actor 1's cell (3, 3), so two actors share it. The lookup
    // also tells the player's 0 from -1, which means no actor.
    set_actor_position(2, board.actors[1].x, board.actors[1].y);
    EXPECT_EQ(actor_index_at(board.actors[1].x, board.actors[1].y), 1);
    EXPECT_EQ(actor_index_at(30, 12), 0);
    EXPECT_EQ(actor_index_at(59, 24), -1);
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

class MovementTest : public testing::EngineTest {};

TEST_F(MovementTest, MoversKeepTheirForegroundOnTheDestinationsBackground) {
    board.tiles[10][10] = Tile{kind_water, 0x9F};
    add_actor(10, 10, kind_lion, 0x0C, 2, blank_actor);
    // The lion's foreground 0x0C joins the water's background 0x10.
    EXPECT_EQ(board.tiles[10][10].colour, 0x1C);

    // An empty tile lends no background even when its colour has one: the 0x40 is kept in under,
    // but the lion shows as 0x0C and not 0x4C.
    board.tiles[11][10] = Tile{kind_empty, 0x40};
    move_actor(1, 11, 10);
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_lion, 0x0C}));  // black background
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_water, 0x9F}));  // the water is back
    EXPECT_EQ(board.actors[1].under, (Tile{kind_empty, 0x40}));

    board.tiles[12][10] = Tile{kind_fake, 0x2E};
    move_actor(1, 12, 10);
    // A fake tile does lend its background, so 0x20 and 0x0C give 0x2C.
    EXPECT_EQ(board.tiles[12][10], (Tile{kind_lion, 0x2C}));
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_empty, 0x40}));
}

TEST_F(MovementTest, ThePlayerKeepsItsExactColour) {
    board.tiles[30][12].colour = 0x7F;
    board.tiles[31][12] = Tile{kind_fake, 0x2E};
    move_actor(0, 31, 12);
    // By the rule for other movers the result would be 0x2F; the player's 0x7F passes over
    // unchanged, background included.
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_player, 0x7F}));
    EXPECT_EQ(screen.at(30, 11), (ScreenCell{0x02, 0x7F}));
}

TEST_F(MovementTest, AOneStepMoveInTheDarkRedrawsOnlyTheCellsWhoseLightChanges) {
    board.settings.is_dark = 1;
    world_state.torch_ticks = 100;
    redraw_board();
    // Mark every cell; the move must rewrite exactly those entering or
    // leaving the light, besides the two cells of the move.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 60; ++x) screen.at(x, y) = ScreenCell{'#', 0x01};
    }
    move_actor(0, 31, 12);
    int rewritten = 0;
    for (int cy = 1; cy <= 25; ++cy) {
        for (int cx = 1; cx <= 60; ++cx) {
            // A cell still showing '#' counts as untouched, which relies on no drawn cell using
            // that character.
            const bool changed = screen.at(cx - 1, cy - 1).character != '#';
            // The two cells of the move are expected by themselves, since the player's step
            // changes their content whether or not their light changes.
            const bool moved = (cx == 31 || cx == 30) && cy == 12;
            const bool expected = moved || torch_lights(31, 12, cx, cy) != torch_lights(30, 12, cx, cy);
            ASSERT_EQ(changed, expected) << cx << "," << cy;
            rewritten += changed;
        }
    }
    // More than the two moved cells must have been rewritten; otherwise the loop would also pass
    // if the light never reached a changing cell.
    EXPECT_GT(rewritten, 2);
}

TEST_F(MovementTest, EraseTileAt) {
    add_actor(5, 5, kind_lion, 0x0C, 2, blank_actor);
    // True is returned for a removed actor, for a wall turned into an empty tile of the same
    // colour, and for water left as it is. The player's cell gives false and stays untouched.
    EXPECT_TRUE(erase_tile_at(5, 5));
    EXPECT_EQ(board.actor_count, 0);
    board.tiles[6][5] = Tile{kind_normal, 0x0E};
    EXPECT_TRUE(erase_tile_at(6, 5));
    EXPECT_EQ(board.tiles[6][5], (Tile{kind_empty, 0x0E}));
    board.tiles[7][5] = Tile{kind_water, 0x9F};
    EXPECT_TRUE(erase_tile_at(7, 5));
    EXPECT_EQ(board.tiles[7][5].kind, kind_water);  // placeable tiles stay
    EXPECT_FALSE(erase_tile_at(30, 12));
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
}

TEST_F(MovementTest, RandomDirectionFavoursEastAndWest) {
    int counts[3][3] = {};
    for (int i = 0; i < 6000; ++i) {
        // The 9s are no valid step, so an output the call failed to write breaks the check on the
        // next line.
        int16_t dx = 9, dy = 9;
        random_direction(dx, dy);
        ASSERT_EQ(std::abs(dx) + std::abs(dy), 1);
        ++counts[dx + 1][dy + 1];
    }
    // East and west each take a third of the 6000 draws, north and south a sixth each. The
    // standard deviations are about 37 and 29, so the tolerances of 200 and 150 lie more than five
    // of them away.
    EXPECT_NEAR(counts[0][1], 2000, 200);  // west
    EXPECT_NEAR(counts[2][1], 2000, 200);  // east
    EXPECT_NEAR(counts[1][0], 1000, 150);  // north
    EXPECT_NEAR(counts[1][2], 1000, 150);  // south
}

TEST_F(MovementTest, SeekingThePlayer) {
    // In the player's row: always horizontal, toward the player.
    for (int i = 0; i < 50; ++i) {
        // Repeated calls catch a step that depends on a random choice of axis, which a single call
        // could miss.
        int16_t dx = 0, dy = 0;
        seek_player_direction(10, 12, dx, dy);
        ASSERT_EQ(dx, 1);
        ASSERT_EQ(dy, 0);
    }
    // In the player's column: dx is 0, so the step is vertical.
    for (int i = 0; i < 50; ++i) {
        int16_t dx = 0, dy = 0;
        seek_player_direction(30, 20, dx, dy);
        ASSERT_EQ(dx, 0);
        ASSERT_EQ(dy, -1);
    }
    // Energized: away from the player.
    world_state.energizer_ticks = 5;
    int16_t dx = 0, dy = 0;
    seek_player_direction(10, 12, dx, dy);
    EXPECT_EQ(dx, -1);
    // On the player's own cell: no step.
    seek_player_direction(30, 12, dx, dy);
    // The outputs still held -1 and 0 from the call before, so dx at 0 shows that the call writes
    // them even when there is no step.
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(Arithmetic, SignAndAbsoluteDifference) {
    EXPECT_EQ(sign_of(5), 1);
    EXPECT_EQ(sign_of(-3), -1);
    EXPECT_EQ(sign_of(0), 0);
    EXPECT_EQ(abs_diff(3, 7), 4);
    EXPECT_EQ(abs_diff(7, 3), 4);
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

class RemovalGuardTest : public testing::EngineTest {};

TEST_F(RemovalGuardTest, ThePlayerAndIndicesOutsideTheListAreNeverRemoved) {
    add_actor(5, 5, kind_lion, 0x0C, 2, blank_actor);
    // With one added actor the valid indices for removal are just 1: 0 is the player, -1 lies
    // below the list, 2 is one past its end and 151 is beyond the full list's last index of 150.
    for (const int16_t i : {0, -1, 2, 151}) remove_actor(i);
    EXPECT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.actors[0].x, 30);
}

// The map by cell must name, after any mix of the operations, the same actor
// as a search of the list: the lowest index on the cell, or none. Cells are
// drawn from a small area so that actors often share one.
TEST_F(ActorsTest, TheMapByCellAlwaysMatchesASearchOfTheList) {
    // A fixed seed repeats the same sequence of operations, so a failing step number can be
    // reached again.
    std::srand(11);
    const auto random_cell = [] {
        // Six columns by four rows give 24 cells, x from 20 to 25 and y from 8 to 11.
        return std::pair<int16_t, int16_t>(static_cast<int16_t>(20 + std::rand() % 6),
                                           static_cast<int16_t>(8 + std::rand() % 4));
    };
    const auto search = [](int16_t x, int16_t y) -> int16_t {
        // The search starts at 0 because the player may be moved into the area and must then win
        // over the other actors there.
        for (int16_t i = 0; i <= board.actor_count; ++i) {
            if (board.actors[i].x == x && board.actors[i].y == y) return i;
        }
        return -1;
    };
    for (int step = 0; step < 3000; ++step) {
        const auto [x, y] = random_cell();
        switch (std::rand() % 4) {
            case 0:
                add_actor(x, y, kind_lion, 0x0C, 2, blank_actor);
                break;
            case 1:
                // An empty list would make the remainder divide by zero; adding 1 keeps the player
                // out of the draw.
                if (board.actor_count > 0)
                    remove_actor(static_cast<int16_t>(1 + std::rand() % board.actor_count));
                break;
            case 2:
                move_actor(static_cast<int16_t>(std::rand() % (board.actor_count + 1)), x, y);
                break;
            default:
                set_actor_position(static_cast<int16_t>(std::rand() % (board.actor_count + 1)), x,
                                   y);
                break;
        }
        // The window is one cell wider on each side than the drawn area, so entries written to a
        // neighbouring cell are caught as well.
        for (int16_t cx = 19; cx <= 26; ++cx) {
            for (int16_t cy = 7; cy <= 12; ++cy) {
                ASSERT_EQ(actor_index_at(cx, cy), search(cx, cy)) << "after step " << step;
            }
        }
    }
    // Unpacking makes the map anew from the stored list.
    ASSERT_TRUE(pack_board());
    unpack_board(world_state.current_board);
    for (int16_t cx = 19; cx <= 26; ++cx) {
        for (int16_t cy = 7; cy <= 12; ++cy) EXPECT_EQ(actor_index_at(cx, cy), search(cx, cy));
    }
}

// The sets by cycle must hold, after any mix of the operations, each actor
// in the set of its cycle (set 0 for a cycle beyond 32 or below 0, none for
// cycle 0) and nothing else, and each change must count. The list is kept
// near full, so that the last of the three words of indices is used too.
TEST_F(ActorsTest, TheSetsByCycleAlwaysMatchTheList) {
    std::srand(5);
    // 32 is the last cycle with a set of its own and 33 the first without one, while 0 and -3
    // cover the two cases below 1.
    constexpr int16_t cycles[] = {1, 2, 3, 7, 32, 33, 100, 0, -3, 2, 1};
    const auto check = [](int step) {
        CycleSets::Bits expected[CycleSets::listed + 1]{};
        for (int16_t i = 0; i <= board.actor_count; ++i) {
            const int cycle = board.actors[i].cycle;
            if (cycle == 0) continue;
            const int set = cycle >= 1 && cycle <= CycleSets::listed ? cycle : 0;
            // Each word holds 64 indices: actor 130 is bit 2 of word 2, and the highest index,
            // 150, is bit 22 of it.
            expected[set][static_cast<size_t>(i / 64)] |= uint64_t{1} << (i % 64);
        }
        for (int set = 0; set <= CycleSets::listed; ++set) {
            ASSERT_EQ(board.cycle_sets.members[static_cast<size_t>(set)], expected[set])
                << "set " << set << " after step " << step;
            // Bit n of in_use must be set exactly when set n has a member, so emptying a set has
            // to clear its bit.
            const bool used = (expected[set][0] | expected[set][1] | expected[set][2]) != 0;
            ASSERT_EQ((board.cycle_sets.in_use >> set) & 1, used ? 1u : 0u) << "set " << set;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t version = board.cycle_sets.version;
        const int16_t cycle = cycles[std::rand() % std::size(cycles)];
        bool changes = true;
        switch (std::rand() % 3) {
            case 0:
                // This is read before the call, since a full list refuses the actor and then no
                // new version is required.
                changes = board.actor_count < max_actor_index;
                add_actor(static_cast<int16_t>(2 + std::rand() % 50), static_cast<int16_t>(2 + std::rand() % 20),
                          kind_lion, 0x0C, cycle, blank_actor);
                break;
            case 1:
                // Removal waits until more than 120 actors exist, which lets the list grow past
                // index 127 into the third word.
                if (board.actor_count > 120) {
                    remove_actor(static_cast<int16_t>(1 + std::rand() % board.actor_count));
                } else {
                    changes = false;
                }
                break;
            default:
                // Setting the cycle an actor already has must also change the version, because
                // changes stays true here. Index 0 is drawn too, so the player's cycle varies like
                // the others.
                set_actor_cycle(static_cast<int16_t>(std::rand() % (board.actor_count + 1)), cycle);
                break;
        }
        if (changes) {
            ASSERT_NE(board.cycle_sets.version, version) << "step " << step;
        }
        check(step);
    }
    ASSERT_TRUE(pack_board());
    unpack_board(world_state.current_board);
    check(-1);
}

}  // namespace
}  // namespace yeb
