/*
 * Runs the dialogs by which the editor adds, picks and describes boards. The Board Information
 * loop rebuilds its lines from the current board, waits for Enter on one of them and changes the
 * setting that the line number stands for. An exit line goes through the board list, whose closing
 * line leads on to appending a board. Titles come from the unpacked board for the current index
 * and from the packed blocks for the others, so a board must be packed before another becomes
 * current.
 */
#include "editor/board_info.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "editor/board_editor.h"
#include "platform/input.h"
#include "shell/prompts.h"
#include "sim/rendering.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/short_string.h"

namespace yeb {

namespace {

// The labels of the four exits, north, south, west, east: "Board" and an arrow.
constexpr std::array<std::string_view, 4> exit_labels{
    "       Board \x18",
    "       Board \x19",
    "       Board \x1B",
    "       Board \x1A",
};

// The dialog's lines, by number.
enum BoardInfoLine : int16_t {
    // Window lines count from 1, and the dialog decides what Enter does by these numbers alone.
    line_title = 1,
    line_max_shots = 2,
    line_dark = 3,
    line_first_exit = 4,
    line_last_exit = 7,
    line_reenter = 8,
    line_time_limit = 9,
    line_quit = 10,
};

void fill_board_info_lines(TextWindow& window) {
    const BoardSettings& settings = board.settings;
    clear_window_lines(window);
    append_window_line(window, "         Title: " + board.title.str());
    append_window_line(window, "      Can fire: " + std::to_string(settings.max_shots) + " shots.");
    append_window_line(window,
                       " Board is dark: " + std::string(yes_no_text(settings.is_dark != 0)));
    for (size_t d = 0; d < exit_labels.size(); ++d) {
        append_window_line(window, std::string(exit_labels[d]) + ": " +
                                       board_title_of(settings.neighbours[d], true));
    }
    append_window_line(window, "Re-enter when zapped: " +
                                   std::string(yes_no_text(settings.reenter_when_zapped != 0)));
    append_window_line(window,
                       "  Time limit, 0=None: " + std::to_string(settings.time_limit) + " sec.");
    append_window_line(window, "          Quit!");
}

// The number in a digits prompt that starts from old_value; false when the
// text was emptied. Typed text is at most 8 digits, so it fits; a negative
// old value left unchanged reads back as itself.
bool read_number_prompt(std::string_view prompt, std::string_view extension, int32_t old_value,
                        int32_t& value) {
    // The old value is offered as the starting text. value is written only when some text is left,
    // so on false the caller keeps its setting.
    std::string text = std::to_string(old_value);
    prompt_file_name(prompt, extension, text, enter_digits);
    if (text.empty()) return false;
    value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

}  // namespace

// last_board is the highest board index, not a count. Packing comes first because pack_board
// stores under current_board, which the next lines move to the new index.
void add_board() {
    if (world.last_board >= max_board_index) return;
    if (!pack_board()) return;
    world.last_board += 1;
    world_state.current_board = world.last_board;
    world.packed_boards[world.last_board].data.clear();

    new_board();
    redraw_board();
    std::string title;
    do {
        prompt_text_box("Room's Title:", title);
    } while (title.empty());
    board.title = title;
    redraw_board();
}

// The order of the tests matters: "None" wins even when board 0 is current, and the current board
// is answered before its packed block is looked at.
std::string board_title_of(int16_t index, bool none_for_zero) {
    if (index == 0 && none_for_zero) return "None";
    if (index == world_state.current_board) return board.title.str();
    if (index < 0 || index > world.last_board) return "";
    const std::vector<uint8_t>& block = world.packed_boards[index].data;
    // Zero-filled, and the copy is limited to the shorter of block and buffer, so a short or empty
    // block is never read past its end.
    uint8_t stored[title_stored_size]{};
    std::memcpy(stored, block.data(), std::min<size_t>(block.size(), title_stored_size));
    ShortString<50> title;
    title.read_from(stored);
    return title.str();
}

std::string_view yes_no_text(bool value) {
    return value ? "Yes" : "No ";
}

int16_t choose_board(std::string_view title, int16_t current, bool none_for_zero) {
    TextWindow window;
    init_text_window(window);
    window.title = title;
    for (int16_t i = 0; i <= world.last_board; ++i) {
        append_window_line(window, board_title_of(i, none_for_zero));
    }
    append_window_line(window, "Add new board");
    window.current_line = static_cast<int16_t>(current + 1);

    open_window(window);
    run_text_window(window, false, false);
    close_window(window);
    clear_window_lines(window);
    if (window_cancelled) return 0;
    return static_cast<int16_t>(window.current_line - 1);
}

void board_information() {
    TextWindow window;
    init_text_window(window);
    window.title = "Board Information";
    window.current_line = 1;
    fill_board_info_lines(window);
    open_window(window);

    // Refers into the global board, so after add_board it means the new board's settings.
    BoardSettings& settings = board.settings;
    bool done = false;
    bool close_at_end = true;
    while (!done) {
        // Filled again on every pass so that the answer just given shows in its line.
        fill_board_info_lines(window);
        run_text_window(window, false, false);
        // Only Enter acts on a line; Escape (or a shifted arrow) ends the dialog.
        if (input_key != key_enter) break;
        const int16_t line = window.current_line;
        if (line >= line_title && line <= line_reenter) editor_state.world_modified = true;

        if (line == line_title) {
            std::string title;
            prompt_text_box("New title for board:", title);
            board.title = title;
            done = true;
        } else if (line == line_max_shots) {
            int32_t value = 0;
            if (read_number_prompt("Maximum shots?", "", settings.max_shots, value)) {
                // Only the low byte is kept: 300 is stored as 44.
                settings.max_shots = static_cast<uint8_t>(value & 0xFF);
            }
            draw_editor_sidebar();
        } else if (line == line_dark) {
            settings.is_dark = settings.is_dark != 0 ? 0 : 1;
        } else if (line >= line_first_exit && line <= line_last_exit) {
            const size_t d = static_cast<size_t>(line - line_first_exit);
            // The exit is stored before add_board runs, so it is packed with the board it belongs
            // to. With last_board 3 the closing line gives 4, the very index add_board then
            // creates.
            settings.neighbours[d] =
                static_cast<uint8_t>(choose_board(exit_labels[d], settings.neighbours[d], true));
            if (settings.neighbours[d] > world.last_board) add_board();
            // The board is drawn again over the window by the caller.
            close_at_end = false;
            done = true;
        } else if (line == line_reenter) {
            settings.reenter_when_zapped = settings.reenter_when_zapped != 0 ? 0 : 1;
        } else if (line == line_time_limit) {
            int32_t value = 0;
            if (read_number_prompt("Time limit?", " Sec", settings.time_limit, value)) {
                // Only the low 16 bits are kept: 70000 is stored as 4464.
                settings.time_limit = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
            }
            draw_editor_sidebar();
        } else {
            done = true;
        }
    }
    if (close_at_end) close_window(window);
    clear_window_lines(window);
}

}  // namespace yeb
