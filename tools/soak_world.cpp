// Builds a large world for tools/kill_soak.sh: 101 boards, each with a
// playfield that packs into many runs and 120 objects carrying programs, about
// 4 MB in all, so that saving it takes long enough to be interrupted.
//
//   make_soak_world FOLDER     writes FOLDER/SOAK.YEB
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "elements/element_table.h"
#include "sim/actors.h"
#include "tool_engine.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

// Runs as one pass over the global engine state: main numbers a board, build_board fills it in
// place, and pack_board stores it before the next one overwrites it. The engine must be started
// first, because every later step works on those globals. Saving comes last, once all boards are
// packed and board 1 is current again.
constexpr int objects_per_board = 120;

// Both numbers go into the name and every text line, so no two objects share a program. The
// longest, for board 100 and object 119, is 15 + 12 + 9 * 31 + 5 = 311 bytes, well within the
// int16_t program_len.
std::string program_of(int board_index, int object) {
    std::string text = "@Keeper" + std::to_string(board_index) + "_" + std::to_string(object) + "\r";
    text += "#end\r:touch\r";
    for (int line = 0; line < 9; ++line) {
        text += "Board " + std::to_string(board_index) + ", keeper " + std::to_string(object) +
                ", line " + std::to_string(line) + ".\r";
    }
    return text + "#end\r";
}

void build_board(int board_index) {
    new_board();
    board.title = "Soak board " + std::to_string(board_index);
    // Colours that change from cell to cell keep every run short.
    for (int y = 2; y <= 24; ++y) {
        for (int x = 2; x <= 59; ++x) {
            if ((x + y) % 3 == 0) {
                board.tiles[x][y] = Tile{kind_forest, static_cast<uint8_t>(0x20 + (x * y) % 7)};
            }
        }
    }
    // Must follow the forest loop, which covers this cell: (30 + 12) % 3 is 0.
    board.tiles[30][12] = Tile{kind_player, element_table[kind_player].colour};
    board.tiles[31][12] = Tile{kind_empty, 0};
    int placed = 0;
    // The grid has 11 rows and 11 columns, 121 cells, so the cap leaves out only the last, (54,
    // 23). Its rows are odd and so miss the player's row 12.
    for (int y = 3; y <= 23 && placed < objects_per_board; y += 2) {
        for (int x = 4; x <= 57 && placed < objects_per_board; x += 5) {
            if (board.tiles[x][y].kind == kind_player) continue;
            const std::string text = program_of(board_index, placed);
            Actor actor = blank_actor;
            actor.param1 = 2;
            actor.program = std::make_shared<ProgramText>(text.begin(), text.end());
            actor.program_len = static_cast<int16_t>(text.size());
            // Some grid cells hold forest, such as (4, 5), so the cell is emptied before the actor
            // goes in.
            board.tiles[x][y] = Tile{kind_empty, 0};
            add_actor(static_cast<int16_t>(x), static_cast<int16_t>(y), kind_object, 0x0E,
                      element_table[kind_object].cycle, actor);
            ++placed;
        }
    }
}

}  // namespace
}  // namespace yeb

int main(int argc, char** argv) {
    using namespace yeb;
    if (argc != 2) {
        std::fputs("usage: make_soak_world FOLDER\n", stderr);
        return 2;
    }
    platform::HeadlessBackend backend;
    tools::start_engine(backend);
    for (int16_t index = 0; index <= max_board_index; ++index) {
        // pack_board takes no index, so the board's number is set here beforehand.
        world.last_board = index;
        world_state.current_board = index;
        build_board(index);
        if (!pack_board()) return 1;
    }
    world_state.world_name = "SOAK";
    world_state.current_board = 1;
    unpack_board(1);
    // save_world gets a bare name, so the working directory is changed first; if that fails, no
    // save is tried.
    if (::chdir(argv[1]) != 0 || !save_world("SOAK", ".YEB")) {
        std::fprintf(stderr, "make_soak_world: cannot write SOAK.YEB in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
