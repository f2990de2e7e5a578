/*
 * Checks the packed form of a board, a byte block of title, tile runs, settings, actor count and
 * actors with their programs, along with the packing, unpacking and checking built on it. The
 * tests work on the globals board, world and world_state: they change the unpacked board, pack it,
 * then read the bytes by offset or unpack them again. Packing stores into the slot of the current
 * board, so a test that moves to another board packs first and changes current_board afterwards.
 * Damaged blocks are made by editing a good one, and the check must give a fitting reason.
 */
#include "world/packing.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "platform/input.h"
#include "test_support.h"

namespace yeb {
namespace {

using testing::EngineTest;

// Some tests read a board titled "Title screen" without making it, so they depend on the base
// fixture starting from a fresh world.
class PackingTest : public EngineTest {};

// Offsets of the parts of a packed board with R run records.
constexpr size_t runs_offset = 51;
// The title takes 51 bytes and a run takes 3 (count, kind, colour), so 49 runs put the settings at
// 51 + 147 = 198.
size_t settings_offset(size_t runs) { return 51 + 3 * runs; }
// 139 is the 51 title bytes, 86 bytes of settings and the 2-byte actor count; with 49 runs the
// player's record starts at 286.
size_t actors_offset(size_t runs) { return 139 + 3 * runs; }

// The size is 51 + 49 * 3 + 88 + 33 = 319. Runs cross row ends, so two outer runs, 23 floor rows
// and 22 wall pairs between them make 47, and the player splitting a row adds 2.
TEST_F(PackingTest, NewBoardPacksInto319Bytes) {
    new_board();
    std::vector<uint8_t> packed;
    pack_current_board_into(packed);
    ASSERT_EQ(packed.size(), 319u);
    // 61 walls, then 58 floor and 2 walls per row, the player splitting row
    // 12, and 61 walls at the end: 49 runs.
    EXPECT_EQ(packed[runs_offset + 0], 61);
    EXPECT_EQ(packed[runs_offset + 1], kind_normal);
    EXPECT_EQ(packed[runs_offset + 2], 0x0E);
    EXPECT_EQ(packed[runs_offset + 3], 58);
    EXPECT_EQ(packed[runs_offset + 4], kind_empty);
    // The count leaves out the player, so a board with one stored record has 0 here.
    EXPECT_EQ(get_int16(&packed[settings_offset(49) + 86]), 0);  // actor count
    EXPECT_EQ(packed[settings_offset(49)], 255);                  // max_shots
    EXPECT_EQ(packed[actors_offset(49)], 30);                     // player x
    EXPECT_EQ(packed[actors_offset(49) + 1], 12);                 // player y
}

// A run's count is one byte, so 300 equal cells need two runs, 255 + 45.
TEST_F(PackingTest, LongRunsSplitAt255) {
    new_board();
    // 300 cells of one tile from (1, 1) on: all of row 1..4 and 60 of row 5.
    for (int cell = 0; cell < 300; ++cell) board.tiles[cell % 60 + 1][cell / 60 + 1] = Tile{kind_water, 0x9F};
    // Cell 300 lies at (1, 6), right after the water. Its different kind ends the second run at 45
    // and gives a third run of 1.
    board.tiles[1][6] = Tile{kind_solid, 0x01};
    std::vector<uint8_t> packed;
    pack_current_board_into(packed);
    EXPECT_EQ(packed[runs_offset + 0], 255);
    EXPECT_EQ(packed[runs_offset + 1], kind_water);
    EXPECT_EQ(packed[runs_offset + 3], 45);
    EXPECT_EQ(packed[runs_offset + 4], kind_water);
    EXPECT_EQ(packed[runs_offset + 6], 1);
    EXPECT_EQ(packed[runs_offset + 7], kind_solid);
}

TEST_F(PackingTest, AStoredCountOfZeroFills256Cells) {
    // Hand-built block: 0 x Forest (256 cells), then 255 + 255 + 255 + 255 +
    // 224 cells of Empty: 1500 cells in all.
    std::vector<uint8_t> block(51, 0);
    // The packer splits runs at 255 and so gives no example of a 0 count; the block has to be
    // written by hand.
    const uint8_t runs[] = {0, kind_forest, 0x20, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 224, 0, 0};
    block.insert(block.end(), std::begin(runs), std::end(runs));
    // Settings, actor count and the player's record stay zero apart from the player's place, which
    // the check wants inside the edge.
    std::vector<uint8_t> rest(86 + 2 + 33, 0);
    rest[86 + 2] = 30;  // player x
    rest[86 + 3] = 12;
    block.insert(block.end(), rest.begin(), rest.end());
    std::string reason;
    ASSERT_TRUE(check_packed_board(block, reason)) << reason;

    world.packed_boards[0].data = block;
    unpack_board(0);
    int forest = 0;
    for (int cell = 0; cell < 1500; ++cell) {
        if (board.tiles[cell % 60 + 1][cell / 60 + 1].kind == kind_forest) ++forest;
    }
    EXPECT_EQ(forest, 256);
    // 255 / 60 = 4 and 255 % 60 = 15 give row 5 and column 16, since cells count from 0 and the
    // stored tiles from 1.
    EXPECT_EQ(board.tiles[16][5].kind, kind_forest);  // cell 255: (16, 5)
    EXPECT_EQ(board.tiles[17][5].kind, kind_empty);   // cell 256
}

// A positive length is followed by that many text bytes; -n says that the text is the one of actor
// n. Actor 5 stores -2, and actor 7, which shares with both 2 and 5, stores -5.
TEST_F(PackingTest, SharedTextIsStoredOnceUnderTheHighestEarlierSharer) {
    new_board();
    auto text = std::make_shared<ProgramText>(ProgramText{'@', 'x', '\r'});
    for (int i = 1; i <= 7; ++i) {
        Actor actor;
        actor.x = static_cast<uint8_t>(10 + i);
        actor.y = 5;
        board.actors[i] = actor;
        board.tiles[10 + i][5] = Tile{kind_object, 0x0F};
    }
    board.actor_count = 7;
    for (int i : {2, 5, 7}) {
        board.actors[i].program = text;
        board.actors[i].program_len = 3;
    }
    // Drops the test's own reference, which leaves the three actors as the owners of the text.
    text.reset();

    std::vector<uint8_t> packed;
    // Packing into a separate vector leaves the texts with the actors, so pack_board can still
    // store them afterwards.
    pack_current_board_into(packed);
    ASSERT_TRUE(pack_board());
    // Read back the stored program lengths.
    const size_t runs = (packed.size() - 139 - 8 * 33 - 3) / 3;
    // The run count is what remains after 139 fixed bytes, 8 records of 33 and 3 text bytes, at 3
    // bytes a run.
    const size_t first_actor = actors_offset(runs);
    std::vector<int16_t> lengths;
    size_t at = first_actor;
    for (int i = 0; i <= 7; ++i) {
        const int16_t length = get_int16(&packed[at + 23]);
        lengths.push_back(length);
        // Text bytes follow their record directly, so a positive length pushes the next record
        // back; zero and negative lengths add nothing.
        at += 33 + (length > 0 ? length : 0);
    }
    EXPECT_EQ(at, packed.size());
    EXPECT_EQ(lengths, (std::vector<int16_t>{0, 0, 3, 0, 0, -2, 0, -5}));

    unpack_board(0);
    ASSERT_TRUE(board.actors[2].program);
    // The pointers are compared because sharing has to come back as one text, not as equal copies.
    EXPECT_EQ(board.actors[2].program, board.actors[5].program);
    EXPECT_EQ(board.actors[5].program, board.actors[7].program);
    EXPECT_EQ(board.actors[7].program_len, 3);
    EXPECT_EQ(*board.actors[7].program, (ProgramText{'@', 'x', '\r'}));
}

TEST_F(PackingTest, PackingReleasesTextsAndUnpackingRestoresTheBoard) {
    board.tiles[5][5] = Tile{kind_gem, 0x0C};
    board.actors[0].reserved[3] = 0x99;
    board.settings.reserved[15] = 0x42;
    ASSERT_TRUE(pack_board());
    const std::vector<uint8_t> first = world.packed_boards[0].data;
    // Overwrites the gem in memory, so it can come back only from the block.
    board.tiles[5][5] = Tile{};
    unpack_board(0);
    EXPECT_EQ(board.tiles[5][5], (Tile{kind_gem, 0x0C}));
    EXPECT_EQ(board.actors[0].reserved[3], 0x99);
    EXPECT_EQ(board.settings.reserved[15], 0x42);
    EXPECT_EQ(board.title.view(), "Title screen");
    // The edge ring is never stored and always holds the edge tile.
    for (int x = 0; x < 62; ++x) {
        EXPECT_EQ(board.tiles[x][0], board_edge_tile);
        EXPECT_EQ(board.tiles[x][26], board_edge_tile);
    }
    for (int y = 0; y < 27; ++y) {
        EXPECT_EQ(board.tiles[0][y], board_edge_tile);
        EXPECT_EQ(board.tiles[61][y], board_edge_tile);
    }
    ASSERT_TRUE(pack_board());
    // Packing the unpacked board again must give the same bytes, the reserved ones included.
    EXPECT_EQ(world.packed_boards[0].data, first);
}

TEST_F(PackingTest, UnpackingBeyondTheLastBoardReloadsTheCurrentOne) {
    board.tiles[7][7] = Tile{kind_ammo, 0x03};
    ASSERT_TRUE(pack_board());
    board.tiles[7][7] = Tile{};
    // There is no board 5, so current_board stays 0 and its stored block is unpacked, which undoes
    // the change to (7, 7).
    unpack_board(5);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_EQ(board.tiles[7][7].kind, kind_ammo);
}

TEST_F(PackingTest, SwitchingBoardsPutsThePlayerTileBackAndKeepsEachBoard) {
    // Board 0 has to be stored while current_board is still 0, because new_board below overwrites
    // the unpacked board.
    ASSERT_TRUE(pack_board());
    world.last_board = 1;
    new_board();
    world_state.current_board = 1;
    board.title = "Second";
    // The player of a new board stands at (30, 12), so the monitor covers the player tile that
    // switching has to restore.
    board.tiles[30][12] = Tile{kind_monitor, 0x07};
    ASSERT_TRUE(switch_board(0));
    EXPECT_EQ(board.title.view(), "Title screen");
    ASSERT_TRUE(switch_board(1));
    EXPECT_EQ(board.title.view(), "Second");
    EXPECT_EQ(board.tiles[30][12], (Tile{kind_player, 0x1F}));
}

// The size field has 16 bits and so ends at 65535; three texts of 30000 bytes go beyond it.
TEST_F(PackingTest, ABoardTooLargeForItsSizeFieldIsRefusedAndKept) {
    const std::vector<uint8_t> stored_before = world.packed_boards[0].data;
    auto big = std::make_shared<ProgramText>(30000, 'x');
    for (int i = 1; i <= 3; ++i) {
        board.actors[i] = Actor{};
        board.actors[i].x = static_cast<uint8_t>(i + 2);
        board.actors[i].y = 3;
        // Each actor gets its own copy. One shared text would be stored once and the block would
        // fit.
        board.actors[i].program = std::make_shared<ProgramText>(*big);
        board.actors[i].program_len = 30000;
    }
    board.actor_count = 3;
    backend.type_key(key_enter);  // acknowledges the notice
    EXPECT_FALSE(switch_board(0));
    EXPECT_EQ(world.packed_boards[0].data, stored_before);
    // The board stays unpacked with its texts.
    EXPECT_EQ(board.actor_count, 3);
    ASSERT_TRUE(board.actors[3].program);
    EXPECT_EQ(board.actors[3].program_len, 30000);
}

struct DamagedBlock {
    // Also becomes part of the test's name, where GoogleTest takes letters, digits and
    // underscores.
    const char* name;
    void (*damage)(std::vector<uint8_t>& block);
    const char* reason_part;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const DamagedBlock& c, std::ostream* os) { *os << c.name; }

class CheckPackedBoardTest : public EngineTest, public ::testing::WithParamInterface<DamagedBlock> {};

// The block is checked before the damage too, so a refusal afterwards can come only from the edit.
TEST_P(CheckPackedBoardTest, RefusesDamage) {
    // A board with one object carrying a text of 4 bytes.
    board.actors[1] = Actor{};
    board.actors[1].x = 10;
    board.actors[1].y = 10;
    board.actors[1].program = std::make_shared<ProgramText>(ProgramText{'#', 'E', 'N', 'D'});
    board.actors[1].program_len = 4;
    board.actors[2] = Actor{};
    board.actors[2].x = 11;
    board.actors[2].y = 10;
    board.actor_count = 2;
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    std::string reason;
    ASSERT_TRUE(check_packed_board(block, reason)) << reason;

    GetParam().damage(block);
    EXPECT_FALSE(check_packed_board(block, reason));
    EXPECT_NE(reason.find(GetParam().reason_part), std::string::npos) << reason;
}


// From the actor count, 2 bytes and the player's 33 lead to actor 1, with its program length at +
// 23 and the kind under it at + 15. A cut to 60 bytes leaves three runs, at most 768 of the 1500
// cells. Taking 40 bytes off the end removes actor 2 (33), the text (4) and 3 bytes of actor 1.
// ShareForward writes -2 into actor 2 itself, which is not an earlier actor.
INSTANTIATE_TEST_SUITE_P(
    Damage, CheckPackedBoardTest,
    ::testing::Values(
        DamagedBlock{"TruncatedInRuns", [](std::vector<uint8_t>& b) { b.resize(60); }, "tiles"},
        DamagedBlock{"TruncatedInActors", [](std::vector<uint8_t>& b) { b.resize(b.size() - 40); }, "actor"},
        DamagedBlock{"Count151", [](std::vector<uint8_t>& b) { put_int16(&b[testing::actor_count_offset(b)], 151); }, "151"},
        DamagedBlock{"CountMinus2", [](std::vector<uint8_t>& b) { put_int16(&b[testing::actor_count_offset(b)], -2); }, "-2"},
        DamagedBlock{"ProgramPastTheEnd",
                     [](std::vector<uint8_t>& b) { put_int16(&b[testing::actor_count_offset(b) + 2 + 33 + 23], 500); },
                     "program"},
        DamagedBlock{"ShareForward",
                     [](std::vector<uint8_t>& b) { put_int16(&b[testing::actor_count_offset(b) + 2 + 33 + 33 + 4 + 23], -2); },
                     "later"},
        DamagedBlock{"UnknownKindInARun", [](std::vector<uint8_t>& b) { b[51 + 1] = 54; }, "unknown kind 54"},
        DamagedBlock{"UnknownKindUnderAnActor",
                     [](std::vector<uint8_t>& b) { b[testing::actor_count_offset(b) + 2 + 33 + 15] = 200; },
                     "unknown kind 200"},
        DamagedBlock{"PlayerOnTheEdge", [](std::vector<uint8_t>& b) { b[testing::actor_count_offset(b) + 2] = 0; },
                     "player stands outside"},
        DamagedBlock{"ActorOutsideTheGrid",
                     [](std::vector<uint8_t>& b) { b[testing::actor_count_offset(b) + 2 + 33] = 62; }, "outside"}),
    [](const ::testing::TestParamInfo<DamagedBlock>& info) { return std::string(info.param.name); });

// Guards against a check that is too strict: these values are unusual but must pass.
TEST_F(PackingTest, CheckAcceptsWhatTheFormatAllows) {
    // A messenger at (0, 0) over the edge it was put on, reserved bytes with
    // content, odd parameters.
    board.actors[1] = Actor{};
    board.actors[1].under = board_edge_tile;
    board.actors[1].cycle = -7;
    board.actors[1].param2 = 255;
    board.actors[1].reserved = {9, 9, 9, 9, 9, 9, 9, 9};
    board.actor_count = 1;
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    std::string reason;
    EXPECT_TRUE(check_packed_board(block, reason)) << reason;
}

TEST_F(PackingTest, NewWorldHasOneTitledBoardAndFreshState) {
    world_state.health = 3;
    world_state.keys[4] = 1;
    world_state.flags[2] = "X";
    message_shown.gem = true;
    new_world();
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(world_state.health, 100);
    EXPECT_FALSE(world_state.keys[4]);
    EXPECT_TRUE(world_state.flags[2].empty());
    EXPECT_FALSE(message_shown.gem);
    EXPECT_EQ(board.title.view(), "Title screen");
    // Board 0's block was stored before the title was set.
    EXPECT_EQ(world.packed_boards[0].data.size(), 319u);
    // The title begins with its length, 0 for the empty title stored here.
    EXPECT_EQ(world.packed_boards[0].data[0], 0);
}

}  // namespace
}  // namespace yeb
