// A full world for the benchmarks: 101 boards, each with a maze of walls, 60
// creatures and 8 objects whose programs are a few hundred bytes, saved as
// BENCH.YEB in a temporary folder that is current while it lives.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "elements/element_table.h"
#include "frontends/headless/headless_backend.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::benchmarks {

// A board with a maze of walls, 60 creatures and 8 objects whose programs
// are a few hundred bytes each.
inline void build_full_board(int16_t index) {
    // Works on the shared current board and leaves it unpacked, so the caller must pack it before
    // the next board is built.
    new_board();
    board.title = "Board " + std::to_string(index);
    // Walls stand in rows 3, 7, 11, 15, 19 and 23, with a gap in each ninth column. The index
    // shifts the gaps: board 0 has them at x = 9, 18 and so on, board 1 at 8, 17 and so on.
    for (int y = 3; y <= 23; y += 4) {
        for (int x = 2; x <= 59; ++x) {
            if ((x + index) % 9 != 0) board.tiles[x][y] = Tile{kind_solid, 0x02};
        }
    }
    for (int x = 5; x <= 55; x += 10) {
        for (int y = 2; y <= 24; ++y) board.tiles[x][y] = Tile{kind_breakable, 0x0B};
    }
    // Slot 0 stays as new_board left it; the count is raised before use, so the first actor placed
    // here goes into slot 1.
    int16_t count = 0;
    const auto place = [&](uint8_t x, uint8_t y, Tile tile) {
        Actor actor;
        actor.x = x;
        actor.y = y;
        actor.cycle = 2;
        // The tile must be kept before the next line overwrites it.
        actor.under = board.tiles[x][y];
        board.tiles[x][y] = tile;
        board.actors[++count] = actor;
        return count;
    };
    // Since 7 and 58 share no factor, x repeats only after 58 creatures. Creatures 0 and 58 both
    // get x = 2 but rows 4 and 20, so no two share a cell.
    for (int i = 0; i < 60; ++i) {
        const auto x = static_cast<uint8_t>(2 + (i * 7) % 58);
        const auto y = static_cast<uint8_t>(2 + 4 * (i % 6) + 2);
        place(x, y, Tile{i % 2 == 0 ? kind_lion : kind_tiger, static_cast<uint8_t>(0x0C + i % 2)});
    }
    std::string program = "@guard\r";
    while (program.size() < 300) program += "#walk n\r/n/s?i\r#if blocked n #send turn\r";
    // The loop adds 40 bytes eight times to the first 7, giving 327; this tail makes 351.
    program += "#end\r:turn\r#walk s\r#end\r";
    for (int i = 0; i < 8; ++i) {
        const int16_t at = place(static_cast<uint8_t>(10 + 5 * i), 22, Tile{kind_object, 0x0F});
        board.actors[at].program = std::make_shared<ProgramText>(program.begin(), program.end());
        board.actors[at].program_len = static_cast<int16_t>(program.size());
    }
    board.actor_count = count;
}

class FullWorld {
  public:
    // The backend goes in before the screen is set up.
    FullWorld() {
        platform::install_backend(&backend_);
        init_screen();
        seed_random(1);
        folder_ =
            std::filesystem::temp_directory_path() / ("yeb-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);

        new_world();
        world.last_board = max_board_index;
        for (int16_t index = 0; index <= max_board_index; ++index) {
            // pack_board stores the live board under the current index, so the index is set first.
            world_state.current_board = index;
            build_full_board(index);
            pack_board();
        }
        unpack_board(0);
        save_world("BENCH", ".YEB");
        file_size_ = std::filesystem::file_size("BENCH.YEB");
    }
    ~FullWorld() {
        // The working folder is left before it is deleted.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        // The backend is a member and dies after this body, so the platform must let go of it
        // here.
        platform::install_backend(nullptr);
    }
    size_t file_size() const { return file_size_; }

  private:
    platform::HeadlessBackend backend_;
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    size_t file_size_ = 0;
};

}  // namespace yeb::benchmarks
