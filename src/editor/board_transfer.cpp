#include "editor/board_transfer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/attributes.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "text/notice.h"
#include "text/text_editor.h"
#include "text/text_files.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {

namespace {

constexpr uint8_t choice_import = 0;
constexpr uint8_t choice_export = 1;

void show_damaged_board_file(const std::string& file_name, std::string_view reason) {
    std::vector<std::string> lines;
    append_notice_text(lines, file_name + " cannot be imported.");
    lines.emplace_back();
    lines.emplace_back("The board file is damaged:");
    append_notice_text(lines, std::string(reason) + ".");
    lines.emplace_back();
    lines.emplace_back("The board in memory is unchanged.");
    show_notice("Damaged board file", lines);
}

// Asks for the board file's name; false when the question was left with
// Escape or an empty name.
bool ask_board_file_name(std::string_view prompt) {
    std::string name = board_file_name.str();
    prompt_file_name(prompt, board_file_extension, name, enter_file_name);
    board_file_name = name;
    return input_key != key_escape && !name.empty();
}

// Reads the whole board from the open file and checks it. A failure has been
// shown to the user when this returns false.
bool read_checked_board(platform::File& file, const std::string& file_name,
                        std::vector<uint8_t>& block) {
    uint8_t size_bytes[2];
    if (!platform::read_block(file, size_bytes, sizeof size_bytes)) {
        platform::take_io_result();
        show_damaged_board_file(file_name, "the file ends before the size of its board");
        return false;
    }
    block.resize(get_uint16(size_bytes));
    if (!platform::read_block(file, block.data(), block.size())) {
        platform::take_io_result();
        show_damaged_board_file(file_name, "the file ends inside its board");
        return false;
    }
    std::string reason;
    if (!check_packed_board(block, reason)) {
        show_damaged_board_file(file_name, reason);
        return false;
    }
    return true;
}

// Replaces the current board by the one in a board file. The old board is
// given up only once the new one has been read whole and checked; unpacking
// over it lets go of its program texts.
bool import_board() {
    if (!ask_board_file_name("Import board")) return false;
    const std::string file_name = board_file_name.str() + std::string(board_file_extension);
    platform::File file;
    platform::open_for_reading(file_name, file);
    if (check_io_error("Importing " + file_name)) return false;

    std::vector<uint8_t> block;
    const bool read = read_checked_board(file, file_name, block);
    platform::close_file(file);
    if (!read) return false;

    world.packed_boards[world_state.current_board].data = std::move(block);
    unpack_board(world_state.current_board);
    board.settings.neighbours = {0, 0, 0, 0};
    return true;
}

// Writes the current board to a board file. The board is packed for writing
// and unpacked again whatever happens; an earlier file is replaced only once
// every byte has been written.
void export_board() {
    if (!ask_board_file_name("Export board")) return;
    const std::string file_name = board_file_name.str() + std::string(board_file_extension);
    platform::File file;
    const std::string doing = "Exporting " + file_name;
    platform::begin_replace(file_name, file);
    if (check_io_error(doing)) return;

    // A board too large to store has been reported and stays unpacked.
    if (!pack_board()) {
        platform::abort_replace(file);
        return;
    }
    const std::vector<uint8_t>& block = world.packed_boards[world_state.current_board].data;
    uint8_t size_bytes[2];
    put_uint16(size_bytes, static_cast<uint16_t>(block.size()));
    const bool written = platform::write_block(file, size_bytes, sizeof size_bytes) &&
                         platform::write_block(file, block.data(), block.size());
    unpack_board(world_state.current_board);

    // Giving up leaves the failed write's code for the error window.
    if (written) {
        platform::commit_replace(file);
    } else {
        platform::abort_replace(file);
    }
    check_io_error(doing);
}

}  // namespace

bool transfer_board() {
    uint8_t choice = choice_export;
    choose_option(true, 3, "Transfer board:", "Import Export", choice);
    if (input_key == key_escape) return false;
    if (choice == choice_import) return import_board();
    export_board();
    return false;
}

void show_text_editor_keys(TextWindow& window, int start_line) {
    clear_sidebar_body();
    write_text_at(61, 4, black_on_cyan, " Return ");
    write_text_at(64, 5, white_on_blue, " Insert line");
    write_text_at(61, 7, black_on_grey, " Ctrl-Y ");
    write_text_at(64, 8, white_on_blue, " Delete line");
    write_text_at(61, 10, black_on_cyan, " Cursor keys ");
    write_text_at(64, 11, white_on_blue, " Move cursor");
    write_text_at(61, 13, black_on_grey, " Insert ");
    write_text_at(64, 14, white_on_blue, " Insert mode: ");
    write_text_at(61, 16, black_on_cyan, " Delete ");
    write_text_at(64, 17, white_on_blue, " Delete char");
    write_text_at(61, 19, black_on_grey, " Escape ");
    write_text_at(64, 20, white_on_blue, " Exit editor");
    edit_text(window, start_line);
}

void edit_help_file() {
    std::string name;
    prompt_file_name("File to edit", help_file_extension, name, enter_file_name);
    if (name.empty()) return;
    const std::string file_name = name + std::string(help_file_extension);

    TextWindow window;
    load_window_text("*" + file_name, window);
    window.title = "Editing " + name;
    open_window(window);
    show_text_editor_keys(window);

    if (!save_window_text(file_name, window)) {
        show_notice("Not saved", {file_name + " could not be written.",
                                  "The file on disk is as it was before."});
    }
    clear_window_lines(window);
    close_window(window);
}

}  // namespace yeb
