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
    // A few keys move through the text and follow a link, then Escape.
    for (uint8_t key : {yeb::key_page_down, yeb::key_down, yeb::key_enter, yeb::key_page_up,
                        yeb::key_escape, yeb::key_escape, yeb::key_escape}) {
        backend.type_key(key);
    }
    for (const char* name : {"GAME", "*DISK", "ABOUT.HLP"}) {
        yeb::show_help_file(name, "Fuzz");
    }
    yeb::fuzzing::drop_keys(backend);
    return 0;
}
