// What every fuzz target starts with: the engine on a headless backend, in a
// temporary folder of its own, with the screen and text window set up.
//
// The folder lies in memory where the system offers a place there: a target
// writes its input to a file and may save on every run, and on a disk each of
// those saves waits for the disk to confirm it (a few milliseconds, most of a
// run's time).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/backend.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text_window.h"
#include "world/packing.h"
#include "../tools/tool_engine.h"

namespace yeb::fuzzing {

inline std::filesystem::path fuzz_folder(const std::string& folder_tag) {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    return base / ("yeb-fuzz-" + folder_tag + "-" + std::to_string(::getpid()));
}

inline platform::HeadlessBackend& start_engine(const std::string& folder_tag) {
    static platform::HeadlessBackend headless;
    static const std::filesystem::path folder = fuzz_folder(folder_tag);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // The folder goes when the run ends normally (a run that stops at a
    // finding leaves it for a look).
    std::atexit([] {
        std::error_code error;
        std::filesystem::current_path(folder.parent_path(), error);
        std::filesystem::remove_all(folder, error);
    });
    tools::start_engine(headless);
    return headless;
}

inline void write_file(const char* name, const uint8_t* data, size_t size) {
    if (std::FILE* file = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// Ends a run: forgets every key still waiting, so one input cannot leak into
// the next, and the speaker's log, which would otherwise grow over millions
// of runs until the target ran out of memory.
inline void end_run(platform::HeadlessBackend& backend) {
    key_queue.clear();
    while (!backend.keyboard_empty()) backend.next_key_byte();
    backend.clear_speaker_events();
}

}  // namespace yeb::fuzzing
