// The performance suite's driver: builds the stress worlds from code and
// plays them on the headless backend for a stretch of virtual time.
//
//   yeb_stress list                     the worlds, one "NAME description" a line
//   yeb_stress write FOLDER             writes NAME.YEB of every world into FOLDER
//   yeb_stress play NAME SECONDS [--count-turns]
//       plays the world's board for SECONDS of virtual time and prints what
//       the run did: the actor turns taken (with --count-turns), the real
//       time, the peak memory, the final random state and a hash of the
//       screen, of the sound and of the board as packed at the end.
//   yeb_stress files NAME               loads, saves and switches the boards
//       of the world once each (the runs the suite counts instructions of)
//
// Instruction counts come from running "play" under callgrind with
// collection toggled on measured_play() alone (tools/perf.sh); the turn
// count comes from a run of its own with --count-turns, which wraps every
// tick handler in a counter. The runs are deterministic, so the two agree.
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_table.h"
#include "frontends/headless/headless_backend.h"
#include "frontends/headless/screen_dump.h"
#include "perf/stress_worlds.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/startup.h"
#include "sim/play_loop.h"
#include "sim/rendering.h"
#include "text/text_files.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::perf {

namespace {

platform::HeadlessBackend headless;

// The start-up of the program, without its menu: the same modules, screen,
// window geometry, cell order and game speed.
void start_engine() {
    platform::install_backend(&headless);
    init_screen();
    init_sound();
    init_input();
    init_text_files();
    seed_random(1);
    set_up_screen_and_buffers();
    game_speed = 4;
    build_cell_order();
    new_world();
    init_element_table_for_play();
    first_title_run = false;
}

// --- Counting turns -------------------------------------------------------------

uint64_t turns = 0;
std::array<TickHandler, element_kind_count> real_tick_handlers{};

template <int kind>
void counted_tick(int16_t actor_index) {
    ++turns;
    real_tick_handlers[kind](actor_index);
}

template <int... kinds>
void wrap_tick_handlers(std::integer_sequence<int, kinds...>) {
    ((real_tick_handlers[kinds] = element_table[kinds].tick_handler,
      element_table[kinds].tick_handler = counted_tick<kinds>),
     ...);
}

// --- Hashes of what a run shows and leaves -------------------------------------

uint64_t fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 14695981039346656037ull) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t screen_hash() {
    const std::vector<uint8_t> cells = platform::screen_cell_bytes(screen);
    return fnv1a(cells.data(), cells.size());
}

uint64_t sound_hash() {
    uint64_t hash = fnv1a(nullptr, 0);
    for (const platform::SpeakerEvent& event : headless.speaker_events()) {
        const int64_t values[2] = {event.time_us, event.frequency_hz};
        hash = fnv1a(reinterpret_cast<const uint8_t*>(values), sizeof values, hash);
    }
    return hash;
}

uint64_t board_hash() {
    std::vector<uint8_t> packed;
    pack_current_board_into(packed);
    return fnv1a(packed.data(), packed.size());
}

// --- The measured stretch ---------------------------------------------------------

// Plays the current board until the virtual clock has moved on by seconds.
// The one function the suite counts instructions in.
[[gnu::noinline]] void measured_play(int64_t seconds) {
    const int64_t deadline_us = headless.now_us() + seconds * 1'000'000;
    headless.on_time = [deadline_us](int64_t now_us) {
        if (now_us >= deadline_us) game_over = true;
    };
    run_game(false);
    headless.on_time = nullptr;
}

int play(const std::string& name, int64_t seconds, bool count_turns) {
    start_engine();
    if (!build_stress_world(name)) {
        std::fprintf(stderr, "yeb_stress: no world named %s\n", name.c_str());
        return 2;
    }
    redraw_board();
    if (count_turns) wrap_tick_handlers(std::make_integer_sequence<int, element_kind_count>{});
    play_as_kind = kind_player;
    paused = false;

    const auto start = std::chrono::steady_clock::now();
    measured_play(seconds);
    const auto end = std::chrono::steady_clock::now();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (count_turns) std::printf("turns %llu\n", static_cast<unsigned long long>(turns));
    std::printf("real_ms %.1f\n", std::chrono::duration<double, std::milli>(end - start).count());
    std::printf("peak_kib %ld\n", usage.ru_maxrss);
    std::printf("actors %d\n", board.actor_count);
    std::printf("random %u\n", random_seed());
    std::printf("screen %016llx\n", static_cast<unsigned long long>(screen_hash()));
    std::printf("sound %016llx %zu\n", static_cast<unsigned long long>(sound_hash()),
                headless.speaker_events().size());
    std::printf("board %016llx\n", static_cast<unsigned long long>(board_hash()));
    restore_timer_interrupt();
    return 0;
}

// --- World files ----------------------------------------------------------------------

[[gnu::noinline]] bool measured_save(const std::string& name) {
    return save_world(name, ".YEB");
}
[[gnu::noinline]] bool measured_load(const std::string& name) {
    return load_world(name, ".YEB", false);
}
[[gnu::noinline]] bool measured_switch(int16_t index) {
    return switch_board(index);
}

int files(const std::string& name) {
    start_engine();
    if (!build_stress_world(name)) {
        std::fprintf(stderr, "yeb_stress: no world named %s\n", name.c_str());
        return 2;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("yeb-stress-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool saved = measured_save(name);
    const bool loaded = saved && measured_load(name);
    const bool switched = loaded && measured_switch(2) && measured_switch(1);
    std::printf("file_bytes %ju\n",
                static_cast<uintmax_t>(saved ? std::filesystem::file_size(name + ".YEB") : 0));
    std::printf("board %016llx\n", static_cast<unsigned long long>(board_hash()));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    restore_timer_interrupt();
    if (!switched) {
        std::fprintf(stderr, "yeb_stress: saving, loading or switching %s failed\n", name.c_str());
        return 1;
    }
    return 0;
}

int write_all(const std::string& folder) {
    start_engine();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const StressWorld& world_entry : stress_worlds()) {
        build_stress_world(world_entry.name);
        if (!save_world(world_entry.name, ".YEB")) {
            std::fprintf(stderr, "yeb_stress: cannot write %s.YEB\n", world_entry.name.c_str());
            return 1;
        }
    }
    std::filesystem::current_path(previous);
    restore_timer_interrupt();
    return 0;
}

int usage() {
    std::fputs(
        "usage: yeb_stress list\n"
        "       yeb_stress write FOLDER\n"
        "       yeb_stress play NAME SECONDS [--count-turns]\n"
        "       yeb_stress files NAME\n",
        stderr);
    return 2;
}

}  // namespace

}  // namespace yeb::perf

int main(int argc, char** argv) {
    using namespace yeb::perf;
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && words[0] == "list") {
        for (const StressWorld& world : stress_worlds())
            std::printf("%s %s\n", world.name.c_str(), world.description.c_str());
        return 0;
    }
    if (words.size() == 2 && words[0] == "write") return write_all(words[1]);
    if (words.size() == 2 && words[0] == "files") return files(words[1]);
    if ((words.size() == 3 || words.size() == 4) && words[0] == "play") {
        const bool count = words.size() == 4 && words[3] == "--count-turns";
        if (words.size() == 4 && !count) return usage();
        return play(words[1], std::atoll(words[2].c_str()), count);
    }
    return usage();
}
