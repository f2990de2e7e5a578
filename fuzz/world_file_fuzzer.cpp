// Fuzz entry point for world files and saved games: any bytes handed to the
// loader must be refused with a message or loaded into a world that can be
// played, switched through and saved - never read out of bounds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/play_loop.h"
#include "sim/rendering.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace {

yeb::platform::HeadlessBackend* backend = nullptr;

// Runs the current board for a moment of virtual time as the title screen
// does, every actor taking its turns; then the run is ended, and Escape
// answers any window or question an object has opened meanwhile. (The
// harness ends the run itself: a world may give the player so long a cycle
// that the title screen takes minutes to notice a key.)
void run_board_briefly() {
    const int64_t end_at = backend->now_us() + 500'000;
    int64_t next_key_at = end_at;
    backend->on_time = [&](int64_t now) {
        if (now >= next_key_at) {
            yeb::game_over = true;
            backend->type_key(yeb::key_escape);
            next_key_at = now + 50'000;
        }
    };
    yeb::play_as_kind = yeb::kind_monitor;
    yeb::paused = false;
    yeb::first_title_run = false;
    yeb::run_game(false);
    backend->on_time = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static yeb::platform::HeadlessBackend& headless = yeb::fuzzing::start_engine("world");
    backend = &headless;
    if (size > 1 << 20) return 0;

    yeb::fuzzing::write_file("FUZZ.YEB", data, size);
    // Any window or notice the loader shows is answered at once.
    for (int i = 0; i < 8; ++i) backend->type_key(yeb::key_escape);
    const bool loaded = yeb::load_world("FUZZ", ".YEB", size > 0 && (data[0] & 1));
    if (loaded) {
        for (int16_t board_index = 0; board_index <= yeb::world.last_board; ++board_index) {
            yeb::switch_board(board_index);
            yeb::redraw_board();
            run_board_briefly();
        }
        yeb::save_world("FUZZOUT", ".YEB");
    }
    yeb::fuzzing::end_run(*backend);
    return 0;
}
