// Fuzz entry point for a single packed board (the body of world files and
// board files): a block that passes the check must unpack and pack again
// without reading out of bounds, and a block that fails it must say why.
#include <cstdint>
#include <span>
#include <string>

#include "platform/backend.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace {

bool start_engine() {
    static yeb::platform::HeadlessBackend headless;
    yeb::platform::install_backend(&headless);
    yeb::init_screen();
    yeb::init_input();
    yeb::new_world();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start_engine();
    (void)started;
    if (size > 65535) return 0;
    std::string reason;
    const std::span<const uint8_t> block(data, size);
    if (!yeb::check_packed_board(block, reason)) {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    yeb::world.packed_boards[0].data.assign(data, data + size);
    yeb::world_state.current_board = 0;
    yeb::unpack_board(0);
    std::vector<uint8_t> again;
    yeb::pack_current_board_into(again);
    std::string second_reason;
    if (!yeb::check_packed_board(again, second_reason)) __builtin_trap();
    return 0;
}
