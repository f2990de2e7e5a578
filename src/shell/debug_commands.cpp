#include "shell/debug_commands.h"

#include <string>

#include "platform/attributes.h"
#include "platform/sound.h"
#include "script/language.h"
#include "script/program_reader.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "text/text_files.h"
#include "world/data_model.h"

namespace yeb {

namespace {

constexpr int command_length_limit = 11;

int16_t plus(int16_t value, int amount) {
    return static_cast<int16_t>(value + amount);
}

// Empties the four cells next to the player, destroying what stands there;
// the edge ring around the playfield is left alone.
void zap_around_player() {
    const Actor& player = board.actors[0];
    for (int direction = 0; direction < 4; ++direction) {
        const auto x = static_cast<int16_t>(player.x + direction_dx[direction]);
        const auto y = static_cast<int16_t>(player.y + direction_dy[direction]);
        if (x < 1 || x > board_width || y < 1 || y > board_height) continue;
        damage_at(x, y);
        board.tiles[x][y].kind = kind_empty;
        draw_tile(x, y);
    }
}

// Carries out a command word; sign is false when the word came after "-".
void run_command_word(const std::string& word, bool sign) {
    WorldState& state = world_state;
    if (word == "HEALTH") {
        state.health = plus(state.health, 50);
    } else if (word == "AMMO") {
        state.ammo = plus(state.ammo, 5);
    } else if (word == "KEYS") {
        for (int k = 1; k <= 7; ++k) state.keys[k] = 1;
    } else if (word == "TORCHES") {
        state.torches = plus(state.torches, 3);
    } else if (word == "TIME") {
        // Counted even without a time limit; it shows once a limit applies.
        state.board_time = plus(state.board_time, -30);
    } else if (word == "GEMS") {
        state.gems = plus(state.gems, 5);
    } else if (word == "DARK") {
        board.settings.is_dark = sign ? 1 : 0;
        redraw_board();
    } else if (word == "ZAP") {
        zap_around_player();
    }
}

}  // namespace

void debug_command() {
    std::string text;
    clear_sidebar_row(4);
    clear_sidebar_row(5);
    enter_text(63, 5, yellow_on_blue, white_on_black, command_length_limit, enter_any, text);
    text = upper_case_copy(text);

    // A sign sets or clears the flag named by the rest, which is then also
    // read as a command word: "+HEALTH" both sets a flag and adds health.
    bool sign = true;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '+';
        text.erase(0, 1);
        if (sign) {
            set_flag(text);
        } else {
            clear_flag(text);
        }
    }
    debug_mode = find_flag(debug_flag) != -1;

    run_command_word(text, sign);

    queue_sound(10, "\x1B\x04");
    clear_sidebar_row(4);
    clear_sidebar_row(5);
    update_sidebar();
}

}  // namespace yeb
