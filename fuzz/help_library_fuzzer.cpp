// Fuzz entry point for the resource library and help texts: any bytes as
// YEB.DAT (and as a help file on disk) must load as some lines or none, and
// show in the window, without reading out of bounds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "text/text_files.h"
#include "text/text_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static yeb::platform::HeadlessBackend& backend = yeb::fuzzing::start_engine("help");
    if (size > 1 << 18) return 0;
    yeb::fuzzing::write_file("YEB.DAT", data, size);
    yeb::fuzzing::write_file("DISK.HLP", data, size);
    yeb::init_text_files();
    yeb::resource_library_name = "YEB.DAT";
    // Every way a text is found reads the input; one of them (picked by the
    // input) is shown, where a few keys move through it and follow a link.
    // Opening and closing a window costs the same whatever the text, so it
    // is done once.
    const char* const names[] = {"GAME", "*DISK", "ABOUT.HLP"};
    for (const char* name : names) {
        yeb::TextWindow window;
        yeb::load_window_text(name, window);
        yeb::clear_window_lines(window);
    }
    for (uint8_t key : {yeb::key_page_down, yeb::key_down, yeb::key_enter, yeb::key_page_up,
                        yeb::key_escape, yeb::key_escape, yeb::key_escape}) {
        backend.type_key(key);
    }
    yeb::show_help_file(names[size > 0 ? data[0] % 3 : 0], "Fuzz");
    yeb::fuzzing::end_run(backend);
    return 0;
}
