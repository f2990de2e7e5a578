// Fuzz entry point for object programs: the input, cut at its zero bytes into
// program texts (a line feed is read as the carriage return that ends a
// program line, so seeds can be plain text files), is run by a board full of
// objects for a virtual second of play. The objects send each other
// messages, change and put tiles, shoot, walk, bind and show their texts in
// windows, which get Escape. Nothing may read or write outside a text, the
// board or the actor list, and every actor must stay on the board.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "elements/element_table.h"
#include "fuzz_support.h"
#include "frontends/headless/headless_backend.h"
#include "platform/input.h"
#include "sim/actors.h"
#include "sim/play_loop.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace {

using namespace yeb;

constexpr size_t max_input_size = 4096;
constexpr size_t max_program_size = 1024;
constexpr int64_t run_length_us = 1'000'000;

platform::HeadlessBackend* backend = nullptr;

std::vector<ProgramText> program_texts(const uint8_t* data, size_t size) {
    std::vector<ProgramText> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else if (texts.back().size() < max_program_size) {
            texts.back().push_back(data[i] == '\n' ? '\r' : data[i]);
        }
    }
    return texts;
}

// The fresh board of a new world with things to act on round the player,
// and objects on a grid of cells across it, program k on the k-th object.
void build_board(const std::vector<ProgramText>& texts) {
    new_world();
    for (int16_t x = 25; x <= 35; ++x) board.tiles[x][14] = Tile{kind_breakable, 0x0A};
    board.tiles[28][10] = Tile{kind_boulder, 0x07};
    board.tiles[32][10] = Tile{kind_gem, 0x0D};
    board.tiles[30][16] = Tile{kind_water, 0x9F};
    add_actor(20, 20, kind_lion, 0x0C, 2, blank_actor);
    int made = 0;
    for (int16_t y = 3; y <= 23; y += 6) {
        for (int16_t x = 5; x <= 55; x += 10) {
            if (board.tiles[x][y].kind != kind_empty) continue;
            const ProgramText& text = texts[static_cast<size_t>(made) % texts.size()];
            Actor actor = blank_actor;
            actor.param1 = static_cast<uint8_t>(text.empty() ? 1 : text[0]);
            if (!text.empty()) {
                actor.program = std::make_shared<ProgramText>(text);
                actor.program_len = static_cast<int16_t>(text.size());
            }
            add_actor(x, y, kind_object, static_cast<uint8_t>(0x09 + made % 7),
                      element_table[kind_object].cycle, actor);
            ++made;
        }
    }
}

bool board_is_sound() {
    if (board.actor_count < 0 || board.actor_count > max_actor_index) return false;
    if (!in_playfield(board.actors[0].x, board.actors[0].y)) return false;
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        const Actor& actor = board.actors[i];
        if (actor.x >= board_grid_width || actor.y >= board_grid_height) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::HeadlessBackend& headless = fuzzing::start_engine("program");
    backend = &headless;
    if (size > max_input_size) return 0;

    build_board(program_texts(data, size));
    const int64_t end_at = backend->now_us() + run_length_us;
    int64_t next_key_at = backend->now_us() + 100'000;
    // A window an object opens, or a question, gets Escape now and then;
    // after the second the run is ended.
    backend->on_time = [&](int64_t now) {
        if (now >= end_at) game_over = true;
        if (now >= next_key_at) {
            backend->type_key(key_escape);
            next_key_at = now + 100'000;
        }
    };
    play_as_kind = kind_player;
    paused = false;
    first_title_run = false;
    run_game(false);
    backend->on_time = nullptr;
    if (!board_is_sound()) __builtin_trap();
    fuzzing::end_run(*backend);
    return 0;
}
