/*
 * Tests what moves other things: pushable tiles, pushers and transporters. Scenes are strings with
 * one letter a cell, laid from a given cell along the direction of movement and read back the same
 * way, so one table of before and after rows serves eastward and northward moves alike. A touch
 * handler gets the toucher's step by reference, and the tests check what is left of it: a push
 * keeps it, a transporter sets it to zero. Other tests feed steps that leave the grid, or let the
 * game loop drive a pusher to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "elements/element_table.h"
#include "elements/machinery_support.h"
#include "elements/mechanisms.h"
#include "elements/player.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/play_loop.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::glyph_of;
using testing::MechanismsTest;
using testing::Timeline;

constexpr std::string_view push_sound = "\x15\x01";
constexpr std::string_view transport_sound =
    "\x30\x01\x42\x01\x34\x01\x46\x01\x38\x01\x4A\x01\x40\x01\x52\x01";
constexpr std::string_view actor_destroyed_sound = "\x40\x01\x10\x01\x50\x01\x30\x01";

// --- Pushing -------------------------------------------------------------------------

// The sound queued last: the push itself, or a louder one that drowns it.
enum class Heard { push, transport, crushed_actor };

struct PushCase {
    const char* name;
    const char* row;  // from (20, 12) along the push
    // The step of the push is also the direction in which both rows are laid and read.
    int16_t dx;
    int16_t dy;
    const char* after;
    Heard heard;
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class PushTest : public MechanismsTest, public ::testing::WithParamInterface<PushCase> {};

// With room at its end the row moves as a whole. Without it, the last thing is crushed if it can
// be and the rest moves up: OLN becomes .ON, while OAN stays because ammo cannot be destroyed.
TEST_P(PushTest, TouchingPushesTheRowOrCrushesItsEnd) {
    const PushCase& c = GetParam();
    lay_row(20, 12, c.dx, c.dy, c.row);
    // The number of lions that must remain comes from the expected row: 1 for .OL, 0 for .ON.
    const int lions_left = static_cast<int>(std::count(c.after, c.after + strlen(c.after), 'L'));
    int16_t step_x = c.dx;
    int16_t step_y = c.dy;

    touch_pushable(20, 12, 0, step_x, step_y);

    EXPECT_EQ(row_at(20, 12, c.dx, c.dy, strlen(c.after)), c.after);
    EXPECT_EQ(lions_on_board(), lions_left);
    expect_actors_on_their_tiles();
    expect_changed_cells_drawn(20, 12, c.dx, c.dy, c.row, c.after);
    EXPECT_EQ(step_x, c.dx) << "the toucher's step is kept";
    EXPECT_EQ(step_y, c.dy);
    // The push sounds even when nothing moved.
    switch (c.heard) {
        case Heard::push:
            EXPECT_TRUE(sound_queued(2, push_sound));
            break;
        case Heard::transport:
            EXPECT_TRUE(sound_queued(3, transport_sound));
            break;
        case Heard::crushed_actor:
            EXPECT_TRUE(sound_queued(3, actor_destroyed_sound));
            break;
    }
}

// Steps along an axis, not the letters inside the rows: there 'E' is a slider and 'N' a wall. A
// step of N leads to smaller y, so its row runs upwards from (20, 12).
constexpr int16_t E = 1, N = -1;

// An S slider moves north and south only, so pushed east it holds the row like a wall, while OSS.
// pushed north moves as one. In O>. the boulder passes through the transporter, which keeps its
// cell, giving .>O.
INSTANTIATE_TEST_SUITE_P(
    Cases, PushTest,
    ::testing::Values(PushCase{"ABoulderIntoTheOpen", "O.", E, 0, ".O", Heard::push},
                      PushCase{"ARowOfBouldersMovesAsAWhole", "OOO.", E, 0, ".OOO", Heard::push},
                      PushCase{"ARowAgainstAWallStays", "OOON", E, 0, "OOON", Heard::push},
                      PushCase{"ALionWithRoomIsPushedAlong", "OL.", E, 0, ".OL", Heard::push},
                      PushCase{"ALionThatCannotMoveIsCrushed", "OLN", E, 0, ".ON",
                               Heard::crushed_actor},
                      PushCase{"TheEndOfARowIsCrushed", "OOGN", E, 0, ".OON", Heard::push},
                      PushCase{"AmmoIsNotDestructible", "OAN", E, 0, "OAN", Heard::push},
                      PushCase{"BreakableNeitherMovesNorBreaks", "OB.", E, 0, "OB.", Heard::push},
                      PushCase{"SliderEWAlongItsAxis", "E.", E, 0, ".E", Heard::push},
                      PushCase{"SliderEWAcross", "E.", 0, N, "E.", Heard::push},
                      PushCase{"SliderNSAlongItsAxis", "S.", 0, N, ".S", Heard::push},
                      PushCase{"SliderNSAcross", "S.", E, 0, "S.", Heard::push},
                      PushCase{"ASliderAcrossTheRowBlocksIt", "OS.", E, 0, "OS.", Heard::push},
                      PushCase{"ASliderAlongTheRowMovesWithIt", "OSS.", 0, N, ".OSS", Heard::push},
                      PushCase{"ThePlayerIsPushedAlong", "O@.", E, 0, ".O@", Heard::push},
                      PushCase{"ThePlayerIsNeverCrushed", "O@N", E, 0, "O@N", Heard::push},
                      PushCase{"IntoATransporter", "O>.", E, 0, ".>O", Heard::transport},
                      PushCase{"IntoATransporterFacingBack", "O<.", E, 0, "O<.", Heard::push}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

// A lion between the boulder and the wall would be crushed; the player in the same spot blocks the
// push and loses nothing.
TEST_F(MechanismsTest, ThePushedPlayerKeepsItsHealthAndPlace) {
    lay_row(20, 12, 1, 0, "O@N");
    push_tile(20, 12, 1, 0);
    EXPECT_EQ(board.actors[0].x, 21);
    EXPECT_EQ(world_state.health, 100);
}

// A step of (0, 0) makes the pushed cell its own neighbour, so the push must come to nothing and
// return.
TEST_F(MechanismsTest, APushWithoutAStepChangesNothing) {
    lay_row(20, 12, 1, 0, "OO.");
    int16_t step_x = 0;
    int16_t step_y = 0;
    touch_pushable(20, 12, 0, step_x, step_y);
    EXPECT_EQ(row_at(20, 12, 1, 0, 3), "OO.");
}

TEST_F(MechanismsTest, ThePlayerWalksIntoTheCellOfTheBoulderItPushes) {
    lay_row(31, 12, 1, 0, "OO.");
    // tick_player works from the input state, so the key has to be typed and read before the tick.
    backend.type_key(key_right);
    read_input();
    tick_player(0);
    EXPECT_EQ(row_at(30, 12, 1, 0, 4), ".@OO");
    EXPECT_EQ(glyph_on_screen(31, 12), 0x02);
    EXPECT_EQ(glyph_on_screen(33, 12), 0xFE);
}

// A plain tile leaves its own colour on the empty cell behind it, 0x0B here, and the target's 0x03
// is lost. An actor gives back the tile it stood on instead, so the lion leaves 0x05.
TEST_F(MechanismsTest, MoveTileLeavesThePlainTilesColourBehind) {
    put(20, 12, kind_gem, 0x0B);
    board.tiles[21][12] = Tile{kind_empty, 0x03};
    board.tiles[20][13] = Tile{kind_empty, 0x05};
    move_tile(20, 12, 21, 12);
    EXPECT_EQ(board.tiles[21][12], (Tile{kind_gem, 0x0B}));
    EXPECT_EQ(board.tiles[20][12], (Tile{kind_empty, 0x0B}));
    EXPECT_EQ(glyph_on_screen(21, 12), 0x04);

    const int16_t lion = add(20, 13, kind_lion);
    move_tile(20, 13, 21, 13);
    EXPECT_EQ(board.actors[lion].x, 21);
    EXPECT_EQ(board.tiles[20][13], (Tile{kind_empty, 0x05}));  // the tile it stood on
}

// --- Pushers ---------------------------------------------------------------------------

TEST_F(MechanismsTest, APusherShovesTheRowAndFollows) {
    const int16_t pusher = add(20, 12, kind_pusher, 1, 0);
    lay_row(21, 12, 1, 0, "OO.");
    // One tick does both: the row moves first, which frees (21, 12), and then the pusher steps in.
    // It reads as '?' below, having no letter of its own.
    tick_pusher(pusher);
    EXPECT_EQ(row_at(20, 12, 1, 0, 4), ".?OO");
    EXPECT_EQ(board.actors[pusher].x, 21);
    EXPECT_EQ(glyph_on_screen(21, 12), 0x10);
    EXPECT_EQ(glyph_on_screen(20, 12), ' ');
    EXPECT_TRUE(sound_queued(2, push_sound));
}

TEST_F(MechanismsTest, ABlockedPusherStaysSilent) {
    const int16_t pusher = add(20, 12, kind_pusher, 1, 0);
    lay_row(21, 12, 1, 0, "ON");
    tick_pusher(pusher);
    EXPECT_EQ(row_at(21, 12, 1, 0, 2), "ON");
    EXPECT_EQ(board.actors[pusher].x, 20);
    // touch_pushable sounds even when nothing moves, but a blocked pusher must not, or it would be
    // heard on every turn it stays stuck.
    EXPECT_FALSE(sound_playing);
}

TEST_F(MechanismsTest, PushersInALineFacingTheSameWayMoveOnTheFrontOnesTurn) {
    const int16_t turned = add(18, 12, kind_pusher, -1, 0);  // behind them, facing away
    const int16_t last = add(19, 12, kind_pusher, 1, 0);
    const int16_t middle = add(20, 12, kind_pusher, 1, 0);
    const int16_t front = add(21, 12, kind_pusher, 1, 0);
    lay_row(22, 12, 1, 0, "O.");
    // Ticking the front pusher is enough: those lined up behind it with the same step follow in
    // the same call. The one at (18, 12) has step (-1, 0) and is not taken along.
    tick_pusher(front);
    EXPECT_EQ(board.actors[front].x, 22);
    EXPECT_EQ(board.actors[middle].x, 21);
    EXPECT_EQ(board.actors[last].x, 20);
    EXPECT_EQ(board.actors[turned].x, 18);
    EXPECT_EQ(kind_at(23, 12), kind_boulder);
    EXPECT_EQ(kind_at(19, 12), kind_empty);
}

TEST_F(MechanismsTest, APusherThatCrushesAnEarlierActorStillMovesItself) {
    // The lion listed before the pusher is crushed by the push; the pusher
    // is found again under its new number.
    lay_row(22, 12, 1, 0, "LN");
    // Added after the lion, so it has the higher number and drops by one when the lion is removed
    // in the middle of its tick.
    const int16_t pusher = add(20, 12, kind_pusher, 1, 0);
    lay_row(21, 12, 1, 0, "O");
    tick_pusher(pusher);
    EXPECT_EQ(row_at(20, 12, 1, 0, 4), ".?ON");
    EXPECT_EQ(actor_index_at(21, 12), pusher - 1);
}

struct StepGlyph {
    int16_t step_x;
    int16_t step_y;
    uint8_t glyph;
};

TEST_F(MechanismsTest, APusherPointsWhereItPushes) {
    const StepGlyph cases[] = {{1, 0, 0x10}, {-1, 0, 0x11}, {0, -1, 0x1E}, {0, 1, 0x1F}};
    int16_t x = 10;
    for (const StepGlyph& c : cases) {
        // add draws the cell with its step already set, so the glyph can be read without a tick.
        add(x, 5, kind_pusher, c.step_x, c.step_y);
        EXPECT_EQ(glyph_on_screen(x, 5), c.glyph) << c.step_x << "," << c.step_y;
        x = static_cast<int16_t>(x + 2);
    }
}

// --- Transporters ----------------------------------------------------------------------

struct TransportCase {
    const char* name;
    const char* row;  // from the player's cell (30, 12) along the step
    int16_t dx;
    int16_t dy;
    const char* after;
};

void PrintTo(const TransportCase& c, std::ostream* os) {
    *os << c.name;
}

class TransportTest : public MechanismsTest, public ::testing::WithParamInterface<TransportCase> {};

// The handler moves the player itself and then zeroes the step; with the step left in place, the
// caller would move the player once more.
TEST_P(TransportTest, ThePlayerTouchingATransporterIsSentThrough) {
    const TransportCase& c = GetParam();
    lay_row(30, 12, c.dx, c.dy, c.row);
    int16_t step_x = c.dx;
    int16_t step_y = c.dy;
    const auto tx = static_cast<int16_t>(30 + c.dx);
    const auto ty = static_cast<int16_t>(12 + c.dy);

    element_at(tx, ty).touch_handler(tx, ty, 0, step_x, step_y);

    EXPECT_EQ(row_at(30, 12, c.dx, c.dy, strlen(c.after)), c.after);
    EXPECT_EQ(step_x, 0) << "the toucher does not walk on";
    EXPECT_EQ(step_y, 0);
    // A row that reads the same before and after means there was no way through, and then no sound
    // is made either.
    const bool moved = std::string_view(c.row) != c.after;
    if (moved) {
        EXPECT_TRUE(sound_queued(3, transport_sound));
        const Actor& player = board.actors[0];
        EXPECT_EQ(kind_at(player.x, player.y), kind_player);
        EXPECT_EQ(glyph_on_screen(player.x, player.y), 0x02);
        EXPECT_EQ(glyph_on_screen(30, 12), ' ');
    } else {
        EXPECT_FALSE(sound_playing);
        EXPECT_EQ(board.actors[0].x, 30);
    }
}

// The cell beyond the transporter is tried first, then the one right behind each further
// transporter facing back. In @>N<N<. the first < has a wall behind it, so the search goes on to
// the second and delivers at x = 36. In @>N<N. no other < follows, and the free cell behind the
// wall does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportTest,
    ::testing::Values(TransportCase{"DeliversJustBeyond", "@>.", 1, 0, ".>@"},
                      TransportCase{"DeliversNorth", "@^.", 0, -1, ".^@"},
                      TransportCase{"OnlyThingsMovingItsWay", "@<.", 1, 0, "@<."},
                      TransportCase{"PushesWhatBlocksTheExit", "@>O.", 1, 0, ".>@O"},
                      TransportCase{"BehindTheFarTransporterFacingBack", "@>N<.", 1, 0, ".>N<@"},
                      TransportCase{"NotBehindOneFacingTheSameWay", "@>N>.", 1, 0, "@>N>."},
                      TransportCase{"NowhereWithoutOneFacingBack", "@>N..", 1, 0, "@>N.."},
                      TransportCase{"OverBlockedCellsToTheFarOne", "@>NN<.", 1, 0, ".>NN<@"},
                      TransportCase{"OneFacingBackForEachTry", "@>N<N<.", 1, 0, ".>N<N<@"},
                      TransportCase{"OnlyTheCellRightBeyondOneCounts", "@>N<N.", 1, 0, "@>N<N."}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

// Goes the whole way through tick_player: it must respect the zeroed step, so the player ends at
// (32, 12) and walks no further.
TEST_F(MechanismsTest, ThePlayerWalkingIntoATransporterComesOutBeyondIt) {
    lay_row(31, 12, 1, 0, ">.");
    backend.type_key(key_right);
    read_input();
    tick_player(0);
    EXPECT_EQ(row_at(30, 12, 1, 0, 3), ".>@");
}

TEST_F(MechanismsTest, ATransporterWithoutAStepNeverEndsItsSearch) {
    // Reached with no step (the duplicator passes the player's idle input):
    // nothing is sent anywhere, and the call returns.
    const int16_t transporter = add(31, 12, kind_transporter, 0, 0);
    // Equal to the transporter's own step of (0, 0), so the call is not turned away for facing the
    // wrong way.
    int16_t step_x = 0;
    int16_t step_y = 0;
    touch_transporter(31, 12, 0, step_x, step_y);
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_EQ(board.actors[transporter].x, 31);
}

struct TransporterGlyph {
    int16_t step_x;
    int16_t step_y;
    int16_t cycle;
    int16_t tick;
    uint8_t glyph;
};

// The phase is tick / cycle, modulo 4. With a cycle of 2, tick 6 gives phase 3 and tick 8 is back
// at 0; with a cycle of 3, tick 3 gives phase 1.
TEST_F(MechanismsTest, TransportersAnimateByTheirOwnCycle) {
    const TransporterGlyph cases[] = {
        {0, -1, 2, 0, '^'}, {0, -1, 2, 2, '~'}, {0, -1, 2, 4, '^'},  {0, -1, 2, 6, '-'},
        {0, -1, 2, 8, '^'}, {0, 1, 2, 0, 'v'},  {0, 1, 2, 2, '_'},   {0, 1, 2, 6, '-'},
        {-1, 0, 2, 0, '('}, {-1, 0, 2, 2, '<'}, {-1, 0, 2, 6, 0xB3}, {1, 0, 2, 0, ')'},
        {1, 0, 2, 2, '>'},  {1, 0, 2, 4, ')'},  {1, 0, 2, 6, 0xB3},  {1, 0, 1, 1, '>'},
        {1, 0, 3, 3, '>'},  {1, 0, 0, 6, ')'},  // a cycle of 0 shows the first phase
    };
    for (const TransporterGlyph& c : cases) {
        const int16_t transporter = add(10, 5, kind_transporter, c.step_x, c.step_y);
        board.actors[transporter].cycle = c.cycle;
        current_tick = c.tick;
        tick_transporter(transporter);
        EXPECT_EQ(glyph_on_screen(10, 5), c.glyph)
            << "step " << c.step_x << "," << c.step_y << " cycle " << c.cycle << " tick " << c.tick;
        remove_actor(transporter);
    }
}

// --- Steps from a damaged file ---------------------------------------------------------

TEST_F(MechanismsTest, StepsOfManyCellsNeverReachPastTheGrid) {
    // Each actor's step points past the east edge; what lies off the grid
    // counts as board edge, so nothing moves or appears.
    const int16_t pusher = add(58, 3, kind_pusher, 5, 0);
    // The exit would be at 58 + 5 = 63, past the last column, 60.
    const int16_t transporter = add(58, 5, kind_transporter, 5, 0);
    const int16_t duplicator = add(58, 7, kind_duplicator, -5, 0);
    board.actors[duplicator].param1 = 5;
    const int16_t wall = add(58, 9, kind_blink_wall, 7, 0, 0x0C);
    put(53, 5, kind_boulder);
    // Copied once the scene is laid, so a tile written by any of the calls below shows up as a
    // difference.
    const Board before = board;

    tick_pusher(pusher);
    int16_t step_x = 5;
    int16_t step_y = 0;
    touch_transporter(58, 5, 0, step_x, step_y);
    // 53 + 5 = 58 is the transporter's cell, so the boulder is pushed into a transporter whose
    // exit is off the grid. The step is assigned again because a transporter zeroes it; an
    // assignment yields the variable itself, so it can still bind to the reference parameter.
    touch_pushable(53, 5, 0, step_x = 5, step_y = 0);
    tick_duplicator(duplicator);
    tick_blink_wall(wall);

    // The scan covers the full grid from 0, so the rim around the playing field is compared too.
    for (int16_t x = 0; x < board_grid_width; ++x) {
        for (int16_t y = 0; y < board_grid_height; ++y) {
            ASSERT_EQ(board.tiles[x][y], before.tiles[x][y]) << x << "," << y;
        }
    }
    EXPECT_EQ(board.actors[pusher].x, 58);
    EXPECT_EQ(board.actors[transporter].x, 58);
}

// --- In play ---------------------------------------------------------------------------

TEST_F(MechanismsTest, InPlayAPusherDrivesABoulderToTheWall) {
    const int16_t pusher = add(50, 5, kind_pusher, 1, 0);
    put(51, 5, kind_boulder);
    Timeline timeline(backend);
    // Setting game_over ends the run. By then the pusher must have made its eight moves, from 50
    // to 58, and be stuck behind the boulder, which the wall in column 60 stops at 59.
    timeline.at(400, [] { game_over = true; });
    play_as_kind = kind_player;
    run_game(false);
    EXPECT_EQ(kind_at(59, 5), kind_boulder);
    EXPECT_EQ(board.actors[pusher].x, 58);
    EXPECT_EQ(glyph_on_screen(58, 5), 0x10);
    EXPECT_EQ(glyph_on_screen(59, 5), 0xFE);
}

}  // namespace
}  // namespace yeb
