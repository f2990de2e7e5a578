// Writing a full world of 101 boards as text, and reading the text back into
// the world's stored form (what yeb-world decompile and compile do between
// reading and writing their files).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "full_world.h"
#include "platform/files.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

namespace yeb {
namespace {

using benchmarks::FullWorld;

// Needs a living FullWorld, because the file name is relative to the folder that object makes
// current. A failed read is not returned as such; it shows in the number of boards.
StoredWorld stored_full_world() {
    std::vector<uint8_t> bytes;
    platform::read_whole_file("BENCH.YEB", bytes, 16u << 20);
    StoredWorld world;
    std::string where, reason;
    read_stored_world(bytes, world, where, reason);
    return world;
}

void BM_DecompileWorld(benchmark::State& state) {
    FullWorld full_world;
    // Read once before the loop, so that only the writing of the text is timed.
    const StoredWorld world = stored_full_world();
    if (world.boards.size() != max_board_index + 1) state.SkipWithError("the world was not read");
    size_t text_size = 0;
    for (auto _ : state) {
        const std::string text = decompile_world(world);
        text_size = text.size();
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_bytes"] = static_cast<double>(text_size);
}
BENCHMARK(BM_DecompileWorld)->Unit(benchmark::kMillisecond);

// The text is made once, outside the timing. Each pass then times both halves of compiling:
// reading the text into a world and writing that world out as bytes.
void BM_CompileWorld(benchmark::State& state) {
    FullWorld full_world;
    const std::string text = decompile_world(stored_full_world());
    for (auto _ : state) {
        const CompiledWorld compiled = compile_world_text(text);
        if (!compiled.accepted()) state.SkipWithError("the text was refused");
        std::vector<uint8_t> bytes;
        write_stored_world(compiled.world, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CompileWorld)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yeb
