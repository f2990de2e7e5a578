// Fuzz entry point for high-score files: any bytes must load into a list that
// can be listed, take a new score and be saved - never read out of bounds.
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
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/high_scores.h"
#include "world/packing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static yeb::platform::HeadlessBackend& backend = [] () -> yeb::platform::HeadlessBackend& {
        yeb::platform::HeadlessBackend& started = yeb::fuzzing::start_engine("hi");
        yeb::world_state.world_name = "FUZZ";
        return started;
    }();
    if (size > 1 << 16) return 0;

    yeb::fuzzing::write_file("FUZZ.HI", data, size);
    yeb::load_high_scores();
    yeb::TextWindow window;
    yeb::fill_high_score_list(window);
    yeb::clear_window_lines(window);
    // A name for the score, and keys for any window shown on the way.
    backend.type_text("FUZZER\r");
    for (int i = 0; i < 4; ++i) backend.type_key(yeb::key_escape);
    const auto score = static_cast<int16_t>(size > 1 ? data[0] | (data[1] << 8) : 1);
    yeb::enter_high_score(score);
    yeb::fuzzing::end_run(backend);
    return 0;
}
