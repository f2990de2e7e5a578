/*
 * Plays out one turn of the player from the pending input, and ends the title screen on a key.
 * tick_player first sets the player's look and handles death, then either shoots or walks, then
 * obeys a command key, and last counts down torch, energizer and board time. The helpers share the
 * input globals: shoot, walk and the death branch change the direction, and several commands
 * overwrite input_key, so the order of these steps matters. last_step carries the aim from one
 * turn to the next.
 */
#include "elements/player.h"

#include "elements/element_table.h"
#include "elements/projectiles.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/debug_commands.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "text/text_files.h"
#include "world/world_files.h"

namespace yeb {

namespace {

constexpr int step_click_hz = 110;

// The flag belongs to the caller and is set on first use, so a hint stays silent until something
// else clears its flag.
void flash_hint(bool& shown, std::string_view text) {
    if (shown) return;
    flash_message(200, text);
    shown = true;
}

// Counts along the actor list, with actor_count itself as the last index, and takes a bullet as
// the player's by the owner in param1.
int count_player_bullets() {
    int count = 0;
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        const Actor& actor = board.actors[i];
        if (board.tiles[actor.x][actor.y].kind == kind_bullet && actor.param1 == owner_player) ++count;
    }
    return count;
}

// Shift with a direction aims anew; otherwise the shot follows last_step, and with no step taken
// yet nothing is fired.
void shoot(int16_t x, int16_t y) {
    if (input_shift_held && (input_delta_x != 0 || input_delta_y != 0)) {
        last_step = Step{input_delta_x, input_delta_y};
    }
    if (last_step.x == 0 && last_step.y == 0) return;
    if (board.settings.max_shots == 0) {
        flash_hint(message_shown.no_shooting, "Can't shoot in this place!");
    } else if (world_state.ammo == 0) {
        flash_hint(message_shown.no_ammo, "You don't have any ammo!");
    } else if (count_player_bullets() < board.settings.max_shots &&
               fire_projectile(kind_bullet, x, y, last_step.x, last_step.y, owner_player)) {
        // Ammo is spent only when fire_projectile reports success. Clearing the direction then
        // keeps the same key press from also being used as a step.
        world_state.ammo = static_cast<int16_t>(world_state.ammo - 1);
        update_sidebar();
        queue_sound(2, "\x40\x01\x30\x01\x20\x01");
        input_delta_x = 0;
        input_delta_y = 0;
    }
}

// Through the sound module, which keeps the click apart from the tick
// handler's own speaker changes.
void speaker_click(bool on) {
    // A queued sound that is playing keeps the speaker to itself.
    if (!sound_enabled || sound_playing) return;
    if (on) {
        speaker_on(step_click_hz);
    } else {
        speaker_off();
    }
}

void walk(int16_t x, int16_t y) {
    // Set before the touch, so walking against a wall still turns the aim.
    last_step = Step{input_delta_x, input_delta_y};
    const int16_t tx = static_cast<int16_t>(x + input_delta_x);
    const int16_t ty = static_cast<int16_t>(y + input_delta_y);
    // The handler gets the direction by reference and may change it: touch_transporter zeroes it,
    // which ends the walk here. The target is therefore worked out again below, and tested for
    // walkability after the touch, because a pushed tile may just have left the cell.
    element_at(tx, ty).touch_handler(tx, ty, 0, input_delta_x, input_delta_y);
    if (input_delta_x == 0 && input_delta_y == 0) return;
    const int16_t nx = static_cast<int16_t>(x + input_delta_x);
    const int16_t ny = static_cast<int16_t>(y + input_delta_y);
    speaker_click(true);
    const bool walkable = element_at(nx, ny).walkable;
    speaker_click(false);
    // The move goes to actor 0 even when another "Player" actor is ticking.
    if (walkable) move_actor(0, nx, ny);
}

void light_torch(int16_t x, int16_t y) {
    if (world_state.torch_ticks > 0) return;
    if (world_state.torches > 0) {
        if (board.settings.is_dark) {
            world_state.torches = static_cast<int16_t>(world_state.torches - 1);
            // Set before the redraw, so the cells are drawn with the torch already burning.
            world_state.torch_ticks = 200;
            area_effect(x, y, area_redraw);
            update_sidebar();
        } else {
            flash_hint(message_shown.room_not_dark, "Don't need torch - room is not dark!");
        }
    } else {
        flash_hint(message_shown.no_torches, "You don't have any torches!");
    }
}

void command_key(int16_t x, int16_t y) {
    switch (upper_case(input_key)) {
        case 'T':
            light_torch(x, y);
            break;
        case key_escape:
        case 'Q':
            confirm_end_game();
            break;
        case 'S':
            // A test play from the editor leaves nothing behind.
            if (editor_test_play) {
                flash_message(200, "No saved games in a test play");
            } else {
                save_world_prompt("Save game:", saved_game_name, ".SAV");
            }
            break;
        case 'P':
            // A dead player cannot pause.
            if (world_state.health > 0) paused = true;
            break;
        case 'B':
            sound_enabled = !sound_enabled;
            stop_sound();
            update_sidebar();
            input_key = ' ';
            break;
        case 'H':
            show_help_file("GAME.HLP", "Playing YEB");
            break;
        case '?':
            debug_command();
            input_key = 0;
            break;
        default:
            break;
    }
}

}  // namespace

void tick_player(int16_t actor_index) {
    const Actor& player = board.actors[actor_index];
    const int16_t x = player.x;
    const int16_t y = player.y;
    ElementInfo& player_info = element_table[kind_player];
    Tile& tile = board.tiles[x][y];

    if (world_state.energizer_ticks > 0) {
        player_info.glyph = player_info.glyph == 2 ? 1 : 2;
        // Odd ticks give white on black; even ticks run through the backgrounds. Tick 8 gives (8 %
        // 7 + 1) * 16 + 15 = 47, or 0x2F.
        tile.colour = current_tick % 2 != 0
                          ? 0x0F
                          : static_cast<uint8_t>((current_tick % 7 + 1) * 16 + 0x0F);
        draw_tile(x, y);
    } else if (tile.colour != 0x1F || player_info.glyph != 2) {
        tile.colour = 0x1F;
        player_info.glyph = 2;
        draw_tile(x, y);
    }

    if (world_state.health <= 0) {
        input_delta_x = 0;
        input_delta_y = 0;
        input_shift_held = false;
        // Put up only while no actor is found at (0, 0), so it is not repeated every turn.
        if (actor_index_at(0, 0) == -1) flash_message(32000, " Game over  -  Press ESCAPE");
        tick_interval = 0;
        sound_blocked = true;
    }

    // Shooting comes before walking, so Shift with a direction fires without taking a step.
    if (input_shift_held || input_key == key_space) {
        shoot(x, y);
    } else if (input_delta_x != 0 || input_delta_y != 0) {
        walk(x, y);
    }

    command_key(player.x, player.y);

    // The torch and the energizer act around where the player is now.
    if (world_state.torch_ticks > 0) {
        world_state.torch_ticks = static_cast<int16_t>(world_state.torch_ticks - 1);
        if (world_state.torch_ticks <= 0) {
            area_effect(player.x, player.y, area_redraw);
            queue_sound(3, "\x30\x01\x20\x01\x10\x01");
        }
        // Starting from 200, this holds at 160, 120, 80, 40 and 0, so the sidebar also changes
        // when the torch goes out.
        if (world_state.torch_ticks % 40 == 0) update_sidebar();
    }

    if (world_state.energizer_ticks > 0) {
        world_state.energizer_ticks = static_cast<int16_t>(world_state.energizer_ticks - 1);
        if (world_state.energizer_ticks == 10) {
            queue_sound(9, "\x20\x03\x1A\x03\x17\x03\x16\x03\x15\x03\x13\x03\x10\x03");
        } else if (world_state.energizer_ticks <= 0) {
            // Only the colour is restored here; the glyph may still be 1 until the next turn puts
            // back 2.
            board.tiles[player.x][player.y].colour = player_info.colour;
            draw_tile(player.x, player.y);
        }
    }

    if (board.settings.time_limit > 0 && world_state.health > 0 &&
        interval_elapsed(world_state.board_time_stamp, 100)) {
        world_state.board_time = static_cast<int16_t>(world_state.board_time + 1);
        // With a limit of 60 the warning comes at 50, 60 itself does no harm, and 61 damages actor
        // 0.
        if (world_state.board_time == board.settings.time_limit - 10) {
            flash_message(200, "Running out of time!");
            queue_sound(3, "\x40\x06\x45\x06\x40\x06\x35\x06\x40\x06\x45\x06\x40\x0A");
        } else if (world_state.board_time > board.settings.time_limit) {
            damage_actor(0);
        }
        update_sidebar();
    }
}

void confirm_end_game() {
    // A test play from the editor ends at once: nothing of it is kept anyway.
    if (editor_test_play) {
        game_over = true;
        if (world_state.health <= 0) redraw_playfield_border();
    } else if (world_state.health > 0) {
        game_over = ask_yes_no("End this game? ");
        // Escape counts as a no, whatever the question returned.
        if (input_key == key_escape) game_over = false;
    } else {
        game_over = true;
        redraw_playfield_border();
    }
    // Cleared so that the key which answered is not read again as a command.
    input_key = 0;
}

// input_key is left as it is, so the key that ended the title screen can still be read afterwards.
void tick_monitor(int16_t) {
    switch (upper_case(input_key)) {
        case key_escape:
        case 'A':
        case 'E':
        case 'H':
        case 'N':
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
        case 'W':
        case '|':
            game_over = true;
            break;
        default:
            break;
    }
}

}  // namespace yeb
