/*
 * These tests take the player from board to board, over the edges and through passages, and check
 * where it arrives and what is reset on the way. A test builds the other boards with make_board,
 * which returns to the board it came from, then places the player or a passage on the current
 * board and takes one step with walk. That step runs a single player tick without the play loop;
 * the last test uses run_game and a Timeline instead, because the pause after a passage belongs to
 * the loop. After a successful crossing the global board holds the new board, so the checks that
 * follow read that one.
 */
#include "sim/transitions.h"

#include <gtest/gtest.h>

#include <functional>

#include "elements/element_table.h"
#include "elements/player.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_loop.h"
#include "sim/play_support.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

// The expected content of note_queue after a passage. A string_view made from a literal ends at
// the first zero byte, and there is none in this one.
constexpr std::string_view passage_sound =
    "\x30\x01\x34\x01\x37\x01\x31\x01\x35\x01\x38\x01\x32\x01\x36\x01\x39\x01\x33\x01\x37\x01"
    "\x3A\x01\x34\x01\x38\x01\x40\x01";

// Board 0 of a new world is current, in play, the player at (30, 12). Other
// boards are made with make_board; every new board has its player at
// (30, 12) and border walls round the playfield.
class TransitionTest : public testing::PlayTest {
  protected:
    // The current board is packed before new_board overwrites the global board, and unpacked again
    // at the end. In between, arrange runs with the new board current, so place_player and
    // put_passage work inside it too. last_board only ever grows here, so boards may be made in
    // any order.
    static void make_board(int16_t index, const std::function<void()>& arrange) {
        const int16_t back = world_state.current_board;
        ASSERT_TRUE(pack_board());
        if (index > world.last_board) world.last_board = index;
        world_state.current_board = index;
        new_board();
        arrange();
        ASSERT_TRUE(pack_board());
        unpack_board(back);
    }
    // Moves the player to (x, y) of the current board, which it leaves empty.
    static void place_player(int16_t x, int16_t y) {
        Actor& player = board.actors[0];
        // Needs the old coordinates, so it comes before set_actor_position. If the player is
        // already at (x, y), the last line puts its tile back.
        board.tiles[player.x][player.y] = Tile{kind_empty, 0};
        set_actor_position(0, x, y);
        board.tiles[x][y] = Tile{kind_player, 0x1F};
    }
    // The key must be typed before read_input, which turns it into the step that tick_player then
    // carries out for actor 0.
    void walk(uint8_t key) {
        backend.type_key(key);
        read_input();
        tick_player(0);
    }
    static Step player_position() { return Step{board.actors[0].x, board.actors[0].y}; }
    // The text alone is not enough: a message counts as showing only while an actor also stands at
    // (0, 0).
    static bool message_showing(std::string_view text) {
        return actor_index_at(0, 0) != -1 && board.settings.message.view() == text;
    }
};

// --- Board edges ------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    uint8_t key;
    Step start;  // next to the edge, with the border wall there taken away
    // Index into board.settings.neighbours: 0 north, 1 south, 2 west, 3 east.
    int neighbour;
    Step arrival;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class EdgeTest : public TransitionTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, ThePlayerArrivesOnTheOppositeEdgeOfTheNeighbour) {
    const EdgeCase& c = GetParam();
    make_board(2, [&] {
        // A new board has walls round its playfield, so the arrival cell must be opened or the
        // player would be sent back.
        board.tiles[c.arrival.x][c.arrival.y] = Tile{kind_empty, 0};
        board.tiles[5][5] = Tile{kind_solid, 0x0C};
    });
    world.last_board = 2;
    board.settings.neighbours[c.neighbour] = 2;
    place_player(c.start.x, c.start.y);
    // Any value but 0 would do; it makes the reset to 0 visible.
    world_state.board_time = 33;

    walk(c.key);

    EXPECT_EQ(world_state.current_board, 2);
    EXPECT_EQ(player_position(), c.arrival);
    EXPECT_EQ(board.tiles[c.arrival.x][c.arrival.y].kind, kind_player);
    EXPECT_EQ(board.tiles[30][12].kind, kind_empty) << "left from where it stood on this board";
    EXPECT_EQ(input_delta_x, 0) << "the step is used up";
    EXPECT_EQ(input_delta_y, 0);
    EXPECT_EQ(world_state.board_time, 0);
    EXPECT_EQ(board.settings.entry_x, c.arrival.x);
    EXPECT_EQ(board.settings.entry_y, c.arrival.y);
    // Screen positions count from 0, so (4, 4) shows the solid placed at board cell (5, 5).
    EXPECT_EQ(glyph_at(4, 4), element_table[kind_solid].glyph) << "the new board is shown";
    EXPECT_EQ(colour_at(4, 4), 0x0C);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// An edge crossing keeps the other coordinate: leaving west from (1, 8) arrives at (60, 8).
INSTANTIATE_TEST_SUITE_P(
    Directions, EdgeTest,
    ::testing::Values(EdgeCase{"NorthAtColumn17", key_up, {17, 1}, 0, {17, 25}},
                      EdgeCase{"South", key_down, {44, 25}, 1, {44, 1}},
                      EdgeCase{"West", key_left, {1, 8}, 2, {60, 8}},
                      EdgeCase{"East", key_right, {60, 20}, 3, {1, 20}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST_F(TransitionTest, AnEdgeWithoutANeighbourIsAWall) {
    make_board(1, [] { board.tiles[17][25] = Tile{kind_empty, 0}; });
    place_player(17, 1);
    // Board 1 is open at (17, 25), so looking up the wrong direction would let the player in there
    // and change current_board.
    board.settings.neighbours = {0, 1, 1, 1};
    // Were the 0 taken for board 0, this board's own bottom row would let
    // the player in.
    board.tiles[17][25] = Tile{kind_empty, 0};
    walk(key_up);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_EQ(player_position(), (Step{17, 1}));
    EXPECT_EQ(board.tiles[17][1].kind, kind_player);
}

TEST_F(TransitionTest, ABlockedArrivalCellSendsThePlayerBack) {
    make_board(1, [] { board.tiles[17][25] = Tile{kind_solid, 0x0E}; });
    place_player(17, 1);
    board.settings.neighbours[0] = 1;
    // A marker that is no part of a new board, to show that the board's content survives the
    // failed crossing.
    board.tiles[40][5] = Tile{kind_gem, 0x0A};
    walk(key_up);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_EQ(player_position(), (Step{17, 1}));
    EXPECT_EQ(board.tiles[17][1].kind, kind_player);
    EXPECT_EQ(board.tiles[40][5], (Tile{kind_gem, 0x0A})) << "the board comes back unchanged";
    EXPECT_EQ(board.settings.neighbours[0], 1);
}

// The gem is touched as in an ordinary step and leaves its cell free, which lets the player in.
// The message is kept in the board's settings, so it must show on the board entered.
TEST_F(TransitionTest, AnItemAtTheArrivalCellIsTakenAndThePlayerEnters) {
    make_board(1, [] { board.tiles[17][25] = Tile{kind_gem, 0x0B}; });
    place_player(17, 1);
    board.settings.neighbours[0] = 1;
    walk(key_up);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(player_position(), (Step{17, 25}));
    EXPECT_EQ(world_state.gems, 1);
    EXPECT_EQ(world_state.score, 10);
    EXPECT_TRUE(message_showing("Gems give you Health!"));
}

// Unlike the gem, a door that does not open stays in its cell, so the crossing is undone as it is
// for a solid.
TEST_F(TransitionTest, ALockedDoorAtTheArrivalCellSendsThePlayerBack) {
    make_board(1, [] { board.tiles[17][25] = Tile{kind_door, 0x1F}; });
    place_player(17, 1);
    board.settings.neighbours[0] = 1;
    walk(key_up);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_EQ(player_position(), (Step{17, 1}));
}

TEST_F(TransitionTest, TheDarkRoomNoticeShowsOnceUntilTheHintsAreReset) {
    // Board 2, dark, lies north of board 1.
    make_board(1, [] {
        board.settings.neighbours[0] = 2;
        place_player(17, 1);
    });
    make_board(2, [] {
        board.settings.is_dark = 1;
        board.settings.neighbours[1] = 1;
        board.tiles[17][25] = Tile{kind_empty, 0};
    });
    // make_board leaves board 0 current, so the walk has to be started on board 1, whose player
    // waits at (17, 1).
    ASSERT_TRUE(switch_board(1));
    const char* notice = "Room is dark - you need to light a torch!";
    for (int visit = 0; visit < 3; ++visit) {
        if (visit == 2) reset_first_time_messages();
        walk(key_up);
        ASSERT_EQ(world_state.current_board, 2);
        // The notice is expected on visit 0, not on visit 1, and again on visit 2, after the
        // reset.
        EXPECT_EQ(message_showing(notice), visit != 1) << "visit " << visit;
        // Message text and actor belong to the board and would be stored with it, so a notice left
        // standing on visit 0 could still be found on visit 1.
        flash_message(0, "");
        walk(key_down);
        ASSERT_EQ(world_state.current_board, 1) << "visit " << visit;
        EXPECT_EQ(player_position(), (Step{17, 1}));
        EXPECT_EQ(actor_index_at(0, 0), -1) << "a board that is not dark has no notice";
    }
}

// --- Passages ------------------------------------------------------------------------------

class PassageTest : public TransitionTest {
  protected:
    // A passage on (x, y) of the current board, of the colour, leading to
    // the destination board.
    static void put_passage(int16_t x, int16_t y, uint8_t colour, uint8_t destination) {
        Actor actor = blank_actor;
        actor.param3 = destination;
        add_actor(x, y, kind_passage, colour, 0, actor);
    }
};

// Three passages have the colour 0x1F, and (40, 20) is the last of them going column by column
// from the left, each column from top to bottom. The two further right have other colours and must
// not be chosen.
TEST_F(PassageTest, ThePlayerArrivesOnTheLastPassageOfTheSameColour) {
    make_board(1, [] {
        put_passage(10, 5, 0x1F, 0);
        put_passage(40, 3, 0x1F, 0);
        put_passage(40, 20, 0x1F, 0);
        put_passage(50, 10, 0x2F, 0);  // another colour
        // Differs from 0x1F in the low digit alone, so the whole colour byte has to match.
        board.tiles[55][22] = Tile{kind_passage, 0x1E};
    });
    put_passage(31, 12, 0x1F, 1);
    world_state.board_time = 12;
    walk(key_right);

    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(player_position(), (Step{40, 20}));
    EXPECT_EQ(board.tiles[40][20], (Tile{kind_passage, 0x1F})) << "it stands on the passage";
    EXPECT_EQ(board.tiles[30][12], (Tile{kind_empty, 0})) << "where it last was on this board";
    EXPECT_TRUE(paused);
    EXPECT_EQ(input_delta_x, 0);
    EXPECT_EQ(input_delta_y, 0);
    EXPECT_EQ(current_priority, 4);
    EXPECT_EQ(note_queue, passage_sound);
    EXPECT_EQ(world_state.board_time, 0);
    EXPECT_EQ(board.settings.entry_x, 40);
    EXPECT_EQ(board.settings.entry_y, 20);
    EXPECT_EQ(glyph_at(39, 19), element_table[kind_passage].glyph);
}

// (45, 20) is added first and (12, 24) lies in a lower row, so neither the order of adding nor the
// row alone decides: the rightmost column wins, then the lower cell in it.
TEST_F(PassageTest, WithTwoMatchesInOneColumnTheLowerWins) {
    make_board(1, [] {
        put_passage(45, 20, 0x3F, 0);
        put_passage(45, 4, 0x3F, 0);
        put_passage(12, 24, 0x3F, 0);
    });
    put_passage(31, 12, 0x3F, 1);
    walk(key_right);
    EXPECT_EQ(player_position(), (Step{45, 20}));
}

TEST_F(PassageTest, WithoutAMatchThePlayerStaysWhereItWasOnAnEmptyCell) {
    make_board(1, [] {
        put_passage(10, 5, 0x2F, 0);
        board.tiles[30][12] = Tile{kind_empty, 0};
        // Away from the usual (30, 12), so that the result shows the position stored with the
        // arrival board and not the one the player left.
        set_actor_position(0, 22, 7);
        board.tiles[22][7] = Tile{kind_player, 0x1F};
    });
    put_passage(31, 12, 0x1F, 1);
    walk(key_right);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(player_position(), (Step{22, 7}));
    // The player's own tile is cleared on arrival even when no passage matches; only its actor
    // marks the place.
    EXPECT_EQ(board.tiles[22][7], (Tile{kind_empty, 0}));
    EXPECT_TRUE(paused);
}

TEST_F(PassageTest, InPlayTheFirstStepAfterArrivingLeavesThePassageInPlace) {
    make_board(1, [] { put_passage(40, 20, 0x5F, 0); });
    put_passage(31, 12, 0x5F, 1);
    // Times count from this construction, and the Timeline must live through run_game, since its
    // destructor takes its handlers off the backend.
    testing::Timeline timeline(backend);
    timeline.key_at(20, key_right);  // into the passage
    timeline.key_at(100, key_left);  // ends the pause on the other side
    // Ends the loop once both keys have had time to act.
    timeline.at(200, [] { game_over = true; });
    run_game(false);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(player_position(), (Step{39, 20}));
    EXPECT_EQ(board.tiles[40][20], (Tile{kind_passage, 0x5F}));
    EXPECT_FALSE(paused);
}

}  // namespace
}  // namespace yeb
