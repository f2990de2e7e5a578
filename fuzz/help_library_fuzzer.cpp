// Fuzz entry point for the resource library and help texts: any bytes as
// YEB.DAT (and as a help file on disk) must load as some lines or none, and
// show in the window, without reading out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "text/text_files.h"
#include "text/text_window.h"

namespace {

yeb::platform::HeadlessBackend* backend = nullptr;

bool start_engine() {
    static yeb::platform::HeadlessBackend headless;
    backend = &headless;
    yeb::platform::install_backend(backend);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("yeb-fuzz-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    yeb::init_screen();
    yeb::init_input();
    yeb::set_video_mode(80, 1);
    yeb::set_window_geometry(5, 3, 50, 18);
    return true;
}

void write(const char* name, const uint8_t* data, size_t size) {
    if (std::FILE* file = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start_engine();
    (void)started;
    if (size > 1 << 18) return 0;
    write("YEB.DAT", data, size);
    write("DISK.HLP", data, size);
    yeb::init_text_files();
    yeb::resource_library_name = "YEB.DAT";
    // A few keys move through the text and follow a link, then Escape.
    for (uint8_t key : {yeb::key_page_down, yeb::key_down, yeb::key_enter, yeb::key_page_up,
                        yeb::key_escape, yeb::key_escape, yeb::key_escape}) {
        backend->type_key(key);
    }
    for (const char* name : {"GAME", "*DISK", "ABOUT.HLP"}) {
        yeb::show_help_file(name, "Fuzz");
    }
    yeb::key_queue.clear();
    while (!backend->keyboard_empty()) backend->next_key_byte();
    return 0;
}
