// What the tools that build worlds from code, and the fuzz targets, start
// with: the engine on a headless backend, as the program starts it, with a
// fresh world.
#pragma once

#include "frontends/headless/headless_backend.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text_window.h"
#include "world/packing.h"

namespace yeb::tools {

inline void start_engine(platform::HeadlessBackend& backend) {
    platform::install_backend(&backend);
    init_screen();
    init_input();
    init_sound();
    seed_random(1);
    set_video_mode(80, 1);
    set_window_geometry(5, 3, 50, 18);
    new_world();
}

}  // namespace yeb::tools
