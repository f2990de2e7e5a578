#include "editor/test_play.h"

#include <array>
#include <optional>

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

// Everything of the editor's that a play can change.
struct KeptEditor {
    WorldSnapshot world;
    WorldState state;  // whole: the name and the board being edited too
    std::array<HighScoreEntry, high_score_count + 1> scores{};
    MessageShown hints;
    Step step;
    std::array<EditorDefaults, element_kind_count> defaults{};
    uint32_t random_state = 0;
    bool sound_on = true;
    bool debug = false;
    int16_t tick = 0;
    int16_t interval = 0;
    int16_t actor = 0;
    int16_t stamp = 0;
    bool was_paused = false;
    bool over = false;
    int16_t kind_played = kind_player;
    int16_t board_to_return = 0;
    ShortString<50> saved_game;
    ShortString<50> loaded_file;
    bool cancelled = false;
};

std::optional<KeptEditor> kept;

KeptEditor keep_editor() {
    KeptEditor k;
    k.world = take_world_snapshot();
    k.state = world_state;
    k.scores = high_scores;
    k.hints = message_shown;
    k.step = last_step;
    k.defaults = editor_defaults;
    k.random_state = random_seed();
    k.sound_on = sound_enabled;
    k.debug = debug_mode;
    k.tick = current_tick;
    k.interval = tick_interval;
    k.actor = current_actor;
    k.stamp = tick_stamp;
    k.was_paused = paused;
    k.over = game_over;
    k.kind_played = play_as_kind;
    k.board_to_return = return_board;
    k.saved_game = saved_game_name;
    k.loaded_file = loaded_world_file;
    k.cancelled = window_cancelled;
    return k;
}

void put_back(const KeptEditor& k) {
    restore_world_snapshot(k.world, k.world.current_board);
    world_state = k.state;
    high_scores = k.scores;
    message_shown = k.hints;
    last_step = k.step;
    editor_defaults = k.defaults;
    seed_random(k.random_state);
    sound_enabled = k.sound_on;
    debug_mode = k.debug;
    current_tick = k.tick;
    tick_interval = k.interval;
    current_actor = k.actor;
    tick_stamp = k.stamp;
    paused = k.was_paused;
    game_over = k.over;
    play_as_kind = k.kind_played;
    return_board = k.board_to_return;
    saved_game_name = k.saved_game;
    loaded_world_file = k.loaded_file;
    window_cancelled = k.cancelled;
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
