#include "sim/actors.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "test_support.h"

namespace yeb {
namespace {

class ActorsTest : public testing::EngineTest {
protected:
    // Fills the list up to index last with plain actors on row 3.
    static void fill_to(int16_t last) {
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
    EXPECT_EQ(screen.at(9, 9), (ScreenCell{0xEA, 0x0C}));
}

TEST_F(ActorsTest, OnWaterTheActorTakesTheWatersBackground) {
    board.tiles[10][10] = Tile{kind_water, 0x9F};
    add_actor(10, 10, kind_bullet, 0x0F, 1, blank_actor);
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_bullet, 0x1F}));
    EXPECT_EQ(board.actors[1].under, (Tile{kind_water, 0x9F}));
}

TEST_F(ActorsTest, AFullListAcceptsNoMoreActors) {
    fill_to(150);
    ASSERT_EQ(board.actor_count, 150);
    board.tiles[50][20] = Tile{kind_empty, 0};
    Actor with_text = blank_actor;
    with_text.program = std::make_shared<ProgramText>(ProgramText{'x'});
    with_text.program_len = 1;
    add_actor(50, 20, kind_object, 0x0F, 3, with_text);
    EXPECT_EQ(board.actor_count, 150);
    EXPECT_EQ(board.tiles[50][20], (Tile{kind_empty, 0}));
    EXPECT_EQ(with_text.program.use_count(), 1);
}

TEST_F(ActorsTest, AddingCopiesTheTemplatesText) {
    Actor with_text = blank_actor;
    with_text.program = std::make_shared<ProgramText>(ProgramText{'@', 'a'});
    with_text.program_len = 2;
    add_actor(5, 5, kind_object, 0x0F, 3, with_text);
    ASSERT_TRUE(board.actors[1].program);
    EXPECT_NE(board.actors[1].program, with_text.program);
    EXPECT_EQ(*board.actors[1].program, *with_text.program);
}

TEST_F(ActorsTest, RemovalRestoresTheTileAndRenumbers) {
    fill_to(6);
    board.actors[2].follower = 3;
    board.actors[3].leader = 2;
    board.actors[3].follower = 5;
    board.actors[5].leader = 3;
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
    text.reset();
    remove_actor(1);
    EXPECT_FALSE(watch.expired());
    remove_actor(1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ActorsTest, ActorIndexAtFindsTheLowestIndex) {
    fill_to(2);
    board.actors[2].x = board.actors[1].x;
    board.actors[2].y = board.actors[1].y;
    EXPECT_EQ(actor_index_at(board.actors[1].x, board.actors[1].y), 1);
    EXPECT_EQ(actor_index_at(30, 12), 0);
    EXPECT_EQ(actor_index_at(59, 24), -1);
}

}  // namespace
}  // namespace yeb
