#include "sim/play_loop.h"

#include <algorithm>

#include "elements/element_table.h"
#include "elements/player.h"
#include "elements/projectiles.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/main_menu.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "sim/transitions.h"
#include "world/high_scores.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {

namespace {

void put_player_tile() {
    const Actor& player = board.actors[0];
    board.tiles[player.x][player.y] = Tile{kind_player, element_table[kind_player].colour};
}

void start_tick_count() {
    current_tick = static_cast<int16_t>(random_int(100));
    current_actor = static_cast<int16_t>(board.actor_count + 1);
}

// One pass while play waits for the player's first move.
void pause_step(bool& pause_blink) {
    Actor& player = board.actors[0];
    if (interval_elapsed(tick_stamp, 25)) pause_blink = !pause_blink;
    const int column = player.x - 1;
    const int row = player.y - 1;
    if (pause_blink) {
        const char glyph = static_cast<char>(element_table[kind_player].glyph);
        write_text_at(column, row, element_table[kind_player].colour, std::string_view(&glyph, 1));
    } else if (board.tiles[player.x][player.y].kind == kind_player) {
        write_text_at(column, row, 0x0F, " ");
    } else {
        draw_tile(player.x, player.y);
    }
    write_text_at(64, 5, 0x1F, "Pausing...");

    read_input();
    if (input_key == key_escape) confirm_end_game();

    if (input_delta_x != 0 || input_delta_y != 0) {
        const int16_t x = static_cast<int16_t>(player.x + input_delta_x);
        const int16_t y = static_cast<int16_t>(player.y + input_delta_y);
        element_at(x, y).touch_handler(x, y, 0, input_delta_x, input_delta_y);
    }
    if ((input_delta_x != 0 || input_delta_y != 0)) {
        const int16_t x = static_cast<int16_t>(player.x + input_delta_x);
        const int16_t y = static_cast<int16_t>(player.y + input_delta_y);
        if (element_at(x, y).walkable) {
            if (board.tiles[player.x][player.y].kind == kind_player) {
                move_actor(0, x, y);
            } else {
                // The player stands on another tile (a passage just arrived
                // through): it stays as it was.
                const int16_t old_x = player.x;
                const int16_t old_y = player.y;
                draw_tile(old_x, old_y);
                player.x = static_cast<uint8_t>(x);
                player.y = static_cast<uint8_t>(y);
                put_player_tile();
                draw_tile(x, y);
                area_effect(x, y, area_redraw);
                area_effect(old_x, old_y, area_redraw);
            }
            paused = false;
            clear_sidebar_row(5);
            start_tick_count();
            world_state.needs_reload = 1;
        }
    }
}

// While paused, nothing changes until a key comes, the blink is due or (once
// per pause at most) the tick test of the loop comes true; sleep until the
// first of these. Waking for the tick keeps the order of a loop that polls:
// a key typed before the tick is due is read by the pause step, and the tick
// restarts the stamp that the blink shares.
void rest_while_paused() {
    int16_t hundredths = hundredths_until_elapsed(tick_stamp, 25);
    if (current_actor > board.actor_count) {
        hundredths = std::min(hundredths, hundredths_until_elapsed(tick_stamp, tick_interval));
    }
    platform::backend().wait_for_key_or(hundredths * 10);
}

}  // namespace

void run_game(bool dissolve_in) {
    draw_sidebar();
    update_sidebar();

    if (first_title_run) {
        // The sidebar names the world to come while the About text shows.
        if (!start_world_name.empty()) {
            clear_sidebar_row(8);
            write_world_name_field(start_world_name.view());
        }
        show_about();
        if (!start_world_name.empty() && !load_world(start_world_name.view(), ".YEB", true)) {
            new_world();
        }
        return_board = world_state.current_board;
        switch_board(0);
        first_title_run = false;
    }

    Actor& player = board.actors[0];
    board.tiles[player.x][player.y] =
        Tile{static_cast<ElementKind>(play_as_kind), element_table[play_as_kind].colour};
    if (play_as_kind == kind_monitor) {
        flash_message(0, "");
        write_text_at(62, 5, 0x1B, "Pick a command:");
    }
    if (dissolve_in) dissolve_board();

    tick_interval = static_cast<int16_t>(game_speed * 2);
    game_over = false;
    start_tick_count();
    bool pause_blink = false;

    while (!game_over) {
        if (paused) {
            pause_step(pause_blink);
        } else if (current_actor <= board.actor_count) {
            const Actor& actor = board.actors[current_actor];
            // A player whose cycle is below 1 (only a damaged world holds one)
            // still takes every turn: otherwise no key would ever be obeyed.
            const int16_t cycle = current_actor == 0 && actor.cycle < 1 ? 1 : actor.cycle;
            if (cycle != 0 && current_actor % cycle == current_tick % cycle) {
                element_at(actor.x, actor.y).tick_handler(current_actor);
            }
            current_actor += 1;
        }
        if (current_actor > board.actor_count && !game_over) {
            if (interval_elapsed(tick_stamp, tick_interval)) {
                current_tick += 1;
                if (current_tick > 420) current_tick = 1;
                current_actor = 0;
                read_input();
            } else if (!paused) {
                // Sleep until the tick is due instead of polling the clock.
                platform::backend().sleep_ms(hundredths_until_elapsed(tick_stamp, tick_interval) * 10);
            }
        }
        if (paused && !game_over && input_key == 0) rest_while_paused();
    }

    stop_sound();
    // A test play from the editor offers no score.
    if (play_as_kind == kind_player && world_state.health <= 0 && !editor_test_play) {
        enter_high_score(world_state.score);
    }
    if (play_as_kind == kind_monitor) clear_sidebar_row(5);
    put_player_tile();
    sound_blocked = false;
}

}  // namespace yeb
