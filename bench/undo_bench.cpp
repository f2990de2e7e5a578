// The editor's undo history on full boards: what 200 steps hold in memory,
// what noting one costs, and how long undoing one takes in a world of 101
// full boards.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "editor/board_editor.h"
#include "editor/undo_history.h"
#include "elements/element_table.h"
#include "frontends/headless/headless_backend.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

// A board as full as the editor lets it be: no two cells side by side in a
// row alike, so every cell is a run of its own, and 150 actors after the
// player, a third of them objects with programs of 300 bytes.
void build_full_board(int16_t index) {
    new_board();
    board.title = "Full board " + std::to_string(index);
    for (int16_t y = 1; y <= board_height; ++y) {
        for (int16_t x = 1; x <= board_width; ++x) {
            board.tiles[x][y] =
                (x + y) % 2 == 0 ? Tile{kind_solid, 0x0A} : Tile{kind_breakable, 0x0C};
        }
    }
    board.tiles[30][12] = Tile{kind_player, element_table[kind_player].colour};
    std::string program = "@guard\r";
    while (program.size() < 300) program += "#walk n\r/n/s?i\r#if blocked n #send turn\r";
    program.resize(300);
    for (int i = 0; i < max_actor_index; ++i) {
        const auto x = static_cast<int16_t>(2 + i % 50);
        const auto y = static_cast<int16_t>(3 + (i / 50) * 8);
        Actor actor = blank_actor;
        if (i % 3 == 0) {
            actor.program = std::make_shared<ProgramText>(program.begin(), program.end());
            actor.program_len = static_cast<int16_t>(program.size());
        }
        add_actor(x, y, i % 3 == 0 ? kind_object : kind_lion, 0x0C, 2, actor);
    }
}

size_t heap_in_use() {
    return mallinfo2().uordblks;
}

class EditingSession {
  public:
    // A world of boards 0..last_board, all full; board 1 is edited.
    explicit EditingSession(int16_t last_board) {
        platform::install_backend(&backend_);
        init_screen();
        new_world();
        init_element_table_for_editing();
        world.last_board = last_board;
        for (int16_t index = 0; index <= last_board; ++index) {
            world_state.current_board = index;
            build_full_board(index);
            pack_board();
        }
        unpack_board(1);
        editor_state = EditorState{};
        redraw_editor();
        reset_undo_history();
    }
    ~EditingSession() { platform::install_backend(nullptr); }

    static size_t packed_board_bytes() {
        std::vector<uint8_t> block;
        pack_current_board_into(block);
        return block.size();
    }

  private:
    platform::HeadlessBackend backend_;
};

// One plot on a full board per step, as an author plots cell by cell.
void plot_step(int step) {
    const auto x = static_cast<int16_t>(2 + step % 58);
    const auto y = static_cast<int16_t>(2 + step / 58 % 23);
    board.tiles[x][y] =
        board.tiles[x][y].kind == kind_gem ? Tile{kind_solid, 0x0E} : Tile{kind_gem, 0x0B};
    note_editor_action("plot");
}

// The time per item is what noting one step costs; the counters are what
// the 200 steps hold.
void BM_UndoHistoryOf200StepsOnAFullBoard(benchmark::State& state) {
    EditingSession session(1);
    size_t heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_undo_history();
        const size_t before = heap_in_use();
        state.ResumeTiming();
        for (int step = 0; step < 200; ++step) plot_step(step);
        state.PauseTiming();
        heap = heap_in_use() - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
    state.counters["steps"] = static_cast<double>(undo_steps_available());
    state.counters["board_bytes"] = static_cast<double>(EditingSession::packed_board_bytes());
    state.counters["history_bytes"] = static_cast<double>(undo_history_bytes());
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_UndoHistoryOf200StepsOnAFullBoard)->Unit(benchmark::kMillisecond);

// Ctrl-Z and Ctrl-Y in turn in a world of 101 full boards: restoring the
// world of the step and drawing the editor's screen again.
void BM_UndoOneStepOnAFullWorld(benchmark::State& state) {
    EditingSession session(max_board_index);
    plot_step(0);
    std::string label;
    bool undo = true;
    for (auto _ : state) {
        const bool done = undo ? undo_last_step(label) : redo_next_step(label);
        if (!done) state.SkipWithError("nothing to undo or redo");
        redraw_editor();
        undo = !undo;
    }
    state.counters["boards"] = static_cast<double>(world.last_board + 1);
    state.counters["board_bytes"] = static_cast<double>(EditingSession::packed_board_bytes());
}
BENCHMARK(BM_UndoOneStepOnAFullWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yeb
