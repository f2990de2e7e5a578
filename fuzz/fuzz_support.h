// What every fuzz target starts with: the engine on a headless backend, in a
// temporary folder of its own, with the screen and text window set up.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text_window.h"
#include "world/packing.h"

namespace yeb::fuzzing {

inline platform::HeadlessBackend& start_engine(const std::string& folder_tag) {
    static platform::HeadlessBackend headless;
    platform::install_backend(&headless);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("yeb-fuzz-" + folder_tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    init_screen();
    init_input();
    set_video_mode(80, 1);
    set_window_geometry(5, 3, 50, 18);
    seed_random(1);
    init_sound();
    new_world();
    return headless;
}

inline void write_file(const char* name, const uint8_t* data, size_t size) {
    if (std::FILE* file = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// Forgets every key still waiting, so one input cannot leak into the next.
inline void drop_keys(platform::HeadlessBackend& backend) {
    key_queue.clear();
    while (!backend.keyboard_empty()) backend.next_key_byte();
}

}  // namespace yeb::fuzzing
