/*
 * Alternates between a live title run on board 0 and play proper until quit_requested is set.
 * main_menu calls run_game with play_as_kind set to kind_monitor, passes the key that ended the
 * run to act_on_menu_key, and starts a second run as kind_player when that returns true.
 * return_board remembers the board play starts on, because each pass of the outer loop switches to
 * board 0.
 */
#include "shell/main_menu.h"

#include "editor/board_editor.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "shell/debug_commands.h"
#include "shell/prompts.h"
#include "sim/play_loop.h"
#include "sim/transitions.h"
#include "text/text_files.h"
#include "world/data_model.h"
#include "world/high_scores.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {

namespace {

// Acts on the key that ended a title-screen run; true when it chose to play.
// redraw is set when the title screen must show board 0 afresh.
bool act_on_menu_key(bool& redraw) {
    bool start_play = false;
    switch (upper_case(input_key)) {
        case 'W':
            if (choose_world(".YEB")) {
                return_board = world_state.current_board;
                redraw = true;
            }
            break;
        case 'P':
            // When a reload is due, play starts only if reload_world returns true; otherwise the
            // title run resumes. In debug mode the world is played on as it stands.
            if (world_state.needs_reload && !debug_mode) {
                start_play = reload_world();
                return_board = world_state.current_board;
            } else {
                start_play = true;
            }
            if (start_play) {
                switch_board(return_board);
                enter_board();
            }
            break;
        case 'A':
            show_about();
            break;
        case 'E':
            if (editor_enabled) {
                run_editor();
                return_board = world_state.current_board;
                redraw = true;
            }
            break;
        case 'S':
            choose_number(true, 66, 21, "Game speed:;FS", game_speed);
            input_key = 0;
            break;
        case 'R':
            // A saved game goes straight to its own board, without the enter_board call that P
            // makes.
            if (choose_world(".SAV")) {
                return_board = world_state.current_board;
                switch_board(return_board);
                start_play = true;
            }
            break;
        case 'H':
            load_high_scores();
            show_high_scores();
            break;
        case '|':
            debug_command();
            break;
        case key_escape:
        case 'Q':
            quit_requested = ask_yes_no("Quit YEB? ");
            break;
        default:
            break;
    }
    return start_play;
}

}  // namespace

void show_about() {
    show_help_file("ABOUT.HLP", "About YEB...");
}

void main_menu() {
    quit_requested = false;
    first_title_run = true;
    return_board = 0;
    bool redraw = true;
    do {
        switch_board(0);
        do {
            play_as_kind = kind_monitor;
            paused = false;
            run_game(redraw);
            // Cleared before the key is acted on, so that only a newly chosen world, the editor or
            // a finished game sets it again and leads back to switch_board(0). The About text or
            // the high scores resume the title run in place.
            redraw = false;
            if (act_on_menu_key(redraw)) {
                play_as_kind = kind_player;
                paused = true;
                run_game(true);
                redraw = true;
            }
        } while (!redraw && !quit_requested);
    } while (!quit_requested);
}

}  // namespace yeb
