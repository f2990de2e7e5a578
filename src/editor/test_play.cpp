#include "editor/test_play.h"

#include <optional>
#include <tuple>

#include "editor/board_editor.h"
#include "editor/undo_history.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/play_loop.h"
#include "sim/transitions.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/high_scores.h"

namespace yeb {

namespace {

// What of the editor's a play can change, besides the world and the random
// generator: the world's whole state (its name and the board being edited
// too), the high scores, the hints, the editor's defaults and the play state.
auto play_globals() {
    return std::tie(world_state, high_scores, message_shown, last_step, editor_defaults, debug_mode,
                    current_tick, tick_interval, current_actor, tick_stamp, paused, game_over,
                    play_as_kind, return_board, saved_game_name, loaded_world_file,
                    window_cancelled);
}

// Their values: a tuple of copies.
using PlayGlobals = decltype(std::apply([](auto&... global) { return std::make_tuple(global...); },
                                        play_globals()));

struct KeptEditor {
    WorldSnapshot world;
    PlayGlobals globals;
    uint32_t random_state = 0;
    bool sound_on = true;
};

std::optional<KeptEditor> kept;

KeptEditor keep_editor() {
    return KeptEditor{take_world_snapshot(), play_globals(), random_seed(), sound_enabled};
}

void put_back(const KeptEditor& k) {
    restore_world_snapshot(k.world, k.world.current_board);
    play_globals() = k.globals;
    seed_random(k.random_state);
    sound_enabled = k.sound_on;
}

}  // namespace

void play_from_editor(TestPlayStart start) {
    if (kept) return;
    kept = keep_editor();
    editor_test_play = true;
    init_element_table_for_play();

    const int16_t x = editor_state.cursor_x;
    const int16_t y = editor_state.cursor_y;
    const Actor& player = board.actors[0];
    if (start == TestPlayStart::at_cursor && (player.x != x || player.y != y)) {
        erase_tile_at(x, y);
        move_actor(0, x, y);
    }
    // As the main menu starts a game on a board.
    enter_board();
    play_as_kind = kind_player;
    paused = true;
    run_game(true);
    end_test_play();
}

bool test_play_running() {
    return kept.has_value();
}

void end_test_play() {
    if (!kept) return;
    stop_sound();
    put_back(*kept);
    kept.reset();
    editor_test_play = false;
    init_element_table_for_editing();
    redraw_editor();
    input_key = key_none;
}

}  // namespace yeb
