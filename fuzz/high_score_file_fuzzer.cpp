// Fuzz entry point for high-score files: any bytes must load into a list that
// can be listed, take a new score and be saved - never read out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/high_scores.h"
#include "world/packing.h"

namespace {

yeb::platform::HeadlessBackend* backend = nullptr;

bool start_engine() {
    static yeb::platform::HeadlessBackend headless;
    backend = &headless;
    yeb::platform::install_backend(backend);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("yeb-fuzz-hi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    yeb::init_screen();
    yeb::init_input();
    yeb::set_video_mode(80, 1);
    yeb::set_window_geometry(5, 3, 50, 18);
    yeb::seed_random(1);
    yeb::new_world();
    yeb::world_state.world_name = "FUZZ";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start_engine();
    (void)started;
    if (size > 1 << 16) return 0;

    if (std::FILE* file = std::fopen("FUZZ.HI", "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    yeb::load_high_scores();
    yeb::TextWindow window;
    yeb::fill_high_score_list(window);
    yeb::clear_window_lines(window);
    // A name for the score, and keys for any window shown on the way.
    backend->type_text("FUZZER\r");
    for (int i = 0; i < 4; ++i) backend->type_key(yeb::key_escape);
    const auto score = static_cast<int16_t>(size > 1 ? data[0] | (data[1] << 8) : 1);
    yeb::enter_high_score(score);
    yeb::key_queue.clear();
    while (!backend->keyboard_empty()) backend->next_key_byte();
    return 0;
}
