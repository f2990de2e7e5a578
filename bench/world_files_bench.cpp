// Loading, saving, packing and unpacking a full world of 101 boards, each
// with walls, creatures and a few objects with programs, in a temporary folder.
#include <benchmark/benchmark.h>

#include "full_world.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using benchmarks::FullWorld;

void BM_LoadWorld(benchmark::State& state) {
    FullWorld world_files;
    for (auto _ : state) {
        if (!load_world("BENCH", ".YEB", false)) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world_files.file_size()));
    state.counters["file_bytes"] = static_cast<double>(world_files.file_size());
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

void BM_LoadTitleOnly(benchmark::State& state) {
    FullWorld world_files;
    for (auto _ : state) {
        if (!load_world("BENCH", ".YEB", true)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadTitleOnly)->Unit(benchmark::kMicrosecond);

// Includes flushing the new file to disk before it replaces the old one.
void BM_SaveWorld(benchmark::State& state) {
    FullWorld world_files;
    for (auto _ : state) {
        if (!save_world("BENCH", ".YEB")) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world_files.file_size()));
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
// Packing the current board into its slot, as every board switch does.
void BM_PackBoard(benchmark::State& state) {
    FullWorld world_files;
    for (auto _ : state) {
        if (!pack_board()) state.SkipWithError("pack failed");
    }
    state.counters["packed_bytes"] = static_cast<double>(world.packed_boards[0].size());
}
BENCHMARK(BM_PackBoard)->Unit(benchmark::kMicrosecond);

void BM_UnpackBoard(benchmark::State& state) {
    FullWorld world_files;
    for (auto _ : state) unpack_board(1);
}
BENCHMARK(BM_UnpackBoard)->Unit(benchmark::kMicrosecond);

}  // namespace yeb
