#include "world/world_files.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "platform/attributes.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "shell/startup.h"
#include "sim/rendering.h"
#include "text/notice.h"
#include "text/text_files.h"
#include "world/data_model.h"
#include "world/high_scores.h"
#include "world/packing.h"

namespace yeb {

namespace {

constexpr int max_name_length = 50;
constexpr int current_world_state_offset = 4;
constexpr int older_world_state_offset = 2;

constexpr uint8_t sidebar_text_colour = white_on_blue;
constexpr uint8_t sidebar_notice_colour = yellow_on_blue;

// The error window's lines; a line starting with "$" is a heading.
const std::vector<std::string> io_error_lines = {
    "$DOS Error: ",
    "",
    "This may be caused by missing",
    "YEB files or a bad disk.  If",
    "you are trying to save a game,",
    "your disk may be full -- try",
    "using a blank, formatted disk",
    "for saving the game!",
};

// In place of the explanation when a file could not be written because it
// or its folder is read-only.
const std::vector<std::string> read_only_lines = {
    "$DOS Error: ",
    "",
    "The file cannot be written:",
    "it or its folder is read-only.",
    "The file on disk is unchanged.",
};

// Tells the user that a file was refused, where (the header or a board) and
// why. Nothing has been changed when this is shown.
void show_damaged_world(std::string_view file_name, std::string_view where,
                        std::string_view reason) {
    std::vector<std::string> lines;
    append_notice_text(lines, std::string(file_name) + " cannot be loaded.");
    lines.emplace_back();
    lines.push_back(std::string(where) + " is damaged:");
    append_notice_text(lines, std::string(reason) + ".");
    lines.emplace_back();
    lines.emplace_back("The world in memory is unchanged.");
    show_notice("Damaged world", lines);
}

std::string board_label(int16_t index) {
    return "Board " + std::to_string(index);
}

// A world read from a file and checked, not yet in place.
struct StagedWorld {
    int16_t last_board = 0;
    WorldState state;
    std::array<std::vector<uint8_t>, max_board_index + 1> blocks;
};

// Reads and checks the header. Every refusal has been shown to the user when
// this returns false.
bool read_header(platform::File& file, const std::string& file_name, bool title_only,
                 StagedWorld& staged) {
    if (pack_buffer.size() < world_header_size) pack_buffer.resize(world_header_size);
    platform::read_block(file, pack_buffer.data(), world_header_size);
    if (check_io_error("Loading " + file_name)) return false;

    std::string reason;
    const HeaderLayout layout =
        read_world_header(pack_buffer.data(), staged.last_board, staged.state, reason);
    if (layout == HeaderLayout::newer_version) {
        write_text_at(63, 5, sidebar_notice_colour, "You need a newer");
        write_text_at(63, 6, sidebar_notice_colour, " version of YEB!");
        return false;
    }
    if (layout == HeaderLayout::damaged) {
        show_damaged_world(file_name, "The header", reason);
        return false;
    }

    if (title_only) {
        staged.last_board = 0;
        staged.state.current_board = 0;
        staged.state.needs_reload = 1;
    }
    return true;
}

// Reads and checks boards 0..last_board, turning the spinner before each.
bool read_boards(platform::File& file, const std::string& file_name, StagedWorld& staged) {
    int16_t frame = 0;
    for (int16_t i = 0; i <= staged.last_board; ++i) {
        load_progress_step(frame);
        uint8_t size_bytes[2];
        if (!platform::read_block(file, size_bytes, sizeof size_bytes)) {
            platform::take_io_result();
            show_damaged_world(file_name, board_label(i), "the file ends before this board");
            return false;
        }
        std::vector<uint8_t>& block = staged.blocks[i];
        block.resize(get_uint16(size_bytes));
        if (!platform::read_block(file, block.data(), block.size())) {
            platform::take_io_result();
            show_damaged_world(file_name, board_label(i), "the file ends inside this board");
            return false;
        }
        std::string reason;
        if (!check_packed_board(block, reason)) {
            show_damaged_world(file_name, board_label(i), reason);
            return false;
        }
    }
    return true;
}

// Replaces the world in memory with a checked one. The current board's
// program texts are let go by unpacking over it, so the old board need not
// be packed first.
void install_world(StagedWorld& staged) {
    world.last_board = staged.last_board;
    for (size_t i = 0; i < world.packed_boards.size(); ++i) {
        world.packed_boards[i].data = std::move(staged.blocks[i]);
    }
    world_state = staged.state;
    unpack_board(world_state.current_board);
}

// Writes the header and every board; false at the first write that failed,
// whose code is left for the error window.
bool write_world(platform::File& file) {
    if (pack_buffer.size() < world_header_size) pack_buffer.resize(world_header_size);
    std::fill(pack_buffer.begin(), pack_buffer.begin() + world_header_size, 0);
    put_int16(&pack_buffer[0], world_format_marker);
    put_int16(&pack_buffer[2], world.last_board);
    serialise_world_state(world_state, &pack_buffer[current_world_state_offset]);
    if (!platform::write_block(file, pack_buffer.data(), world_header_size)) return false;

    for (int16_t i = 0; i <= world.last_board; ++i) {
        const PackedBoard& slot = world.packed_boards[i];
        uint8_t size_bytes[2];
        put_uint16(size_bytes, slot.size());
        if (!platform::write_block(file, size_bytes, sizeof size_bytes) ||
            !platform::write_block(file, slot.data.data(), slot.data.size())) {
            return false;
        }
    }
    return true;
}

// After a save, whether it worked or not: the board packed for saving is
// unpacked again and the "Saving..." text goes.
void finish_save() {
    unpack_board(world_state.current_board);
    clear_sidebar_row(5);
}

}  // namespace

HeaderLayout read_world_header(const uint8_t* header, int16_t& last_board, WorldState& state,
                               std::string& reason) {
    const int16_t marker = get_int16(header);
    if (marker < world_format_marker) return HeaderLayout::newer_version;
    const HeaderLayout layout =
        marker == world_format_marker ? HeaderLayout::current : HeaderLayout::older;
    last_board = layout == HeaderLayout::current ? get_int16(header + 2) : marker;
    deserialise_world_state(header + world_state_offset(layout), state);

    if (last_board < 0 || last_board > max_board_index) {
        reason = "the last board is " + std::to_string(last_board) + " (0 to 100 allowed)";
        return HeaderLayout::damaged;
    }
    // A board to play on that the file does not hold can only come from
    // damage; guessing another board would put the player somewhere the
    // author never meant.
    const int16_t current = state.current_board;
    if (current < 0 || current > last_board) {
        reason = "the board in play is " + std::to_string(current) + "; boards run 0 to " +
                 std::to_string(last_board);
        return HeaderLayout::damaged;
    }
    return layout;
}

int world_state_offset(HeaderLayout layout) {
    return layout == HeaderLayout::older ? older_world_state_offset : current_world_state_offset;
}

bool read_stored_world(std::span<const uint8_t> file, StoredWorld& stored, std::string& where,
                       std::string& reason) {
    where = "The header";
    if (file.size() < world_header_size) {
        reason = "the file is shorter than its header";
        return false;
    }
    int16_t last_board = 0;
    const HeaderLayout layout = read_world_header(file.data(), last_board, stored.state, reason);
    if (layout == HeaderLayout::newer_version) {
        reason = "it comes from a newer version of YEB";
        return false;
    }
    if (layout == HeaderLayout::damaged) return false;
    stored.older_header = layout == HeaderLayout::older;
    const size_t state_end = static_cast<size_t>(world_state_offset(layout)) + world_state_stored_size;
    stored.header_padding.assign(file.begin() + static_cast<std::ptrdiff_t>(state_end),
                                 file.begin() + world_header_size);

    stored.boards.assign(static_cast<size_t>(last_board) + 1, StoredBoard{});
    size_t at = world_header_size;
    for (int16_t i = 0; i <= last_board; ++i) {
        where = board_label(i);
        if (at + 2 > file.size()) {
            reason = "the file ends before this board";
            return false;
        }
        const size_t size = get_uint16(file.data() + at);
        at += 2;
        if (at + size > file.size()) {
            reason = "the file ends inside this board";
            return false;
        }
        if (!read_stored_board(file.subspan(at, size), stored.boards[static_cast<size_t>(i)], reason)) {
            return false;
        }
        at += size;
    }
    stored.tail.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return true;
}

void write_stored_world(const StoredWorld& stored, std::vector<uint8_t>& out) {
    out.assign(world_header_size, 0);
    const auto last_board = static_cast<int16_t>(stored.boards.size() - 1);
    const HeaderLayout layout = stored.older_header ? HeaderLayout::older : HeaderLayout::current;
    if (stored.older_header) {
        put_int16(&out[0], last_board);
    } else {
        put_int16(&out[0], world_format_marker);
        put_int16(&out[2], last_board);
    }
    const size_t state_at = static_cast<size_t>(world_state_offset(layout));
    serialise_world_state(stored.state, &out[state_at]);
    const size_t padding_at = state_at + world_state_stored_size;
    std::copy_n(stored.header_padding.begin(),
                std::min(stored.header_padding.size(), out.size() - padding_at),
                out.begin() + static_cast<std::ptrdiff_t>(padding_at));
    std::vector<uint8_t> block;
    for (const StoredBoard& board_parts : stored.boards) {
        write_stored_board(board_parts, block);
        uint8_t size_bytes[2];
        put_uint16(size_bytes, static_cast<uint16_t>(block.size()));
        out.insert(out.end(), size_bytes, size_bytes + 2);
        out.insert(out.end(), block.begin(), block.end());
    }
    out.insert(out.end(), stored.tail.begin(), stored.tail.end());
}

bool check_io_error(std::string_view doing) {
    const bool read_only =
        platform::io_result_from_writing() && platform::peek_io_result() == platform::io_access_denied;
    const std::string what_went_wrong = platform::io_result_text();
    const int16_t code = platform::take_io_result();
    if (code == platform::io_ok) return false;
    const std::vector<std::string>& explanation = read_only ? read_only_lines : io_error_lines;
    std::vector<std::string> lines = {explanation.front()};
    append_notice_text(lines, std::string(doing) + ": " + what_went_wrong);
    // The window opens on the line naming the file, so that every line shows.
    const auto naming_line = static_cast<int16_t>(lines.size());
    lines.insert(lines.end(), explanation.begin() + 1, explanation.end());
    TextWindow window;
    init_text_window(window);
    window.title = "Error # " + std::to_string(code);
    for (const std::string& line : lines) append_window_line(window, line);
    window.current_line = naming_line;
    open_window(window);
    run_text_window(window, false, false);
    close_window(window);
    clear_window_lines(window);
    return true;
}

bool choose_world(std::string_view ext) {
    TextWindow window;
    init_text_window(window);
    window.title = ext == world_file_extension ? "YEB Worlds" : "Saved Games";

    // What each line stands for: the base name of its file. The worlds of the
    // table come first, in its order and by their titles; the rest by name.
    struct Listed {
        int table_row;  // world_table_count for a file the table does not name
        std::string upper_base;
        std::string base;
    };
    std::vector<Listed> files;
    for (const std::string& file_name : platform::find_files(ext)) {
        const std::string base =
            file_name.substr(0, file_name.size() - std::min<size_t>(file_name.size(), 4));
        Listed file{world_table_count, upper_case_copy(base), base};
        for (int i = 0; i < world_table_count; ++i) {
            if (upper_case_copy(world_table[i].file_name.view()) == file.upper_base) {
                file.table_row = i;
            }
        }
        files.push_back(std::move(file));
    }
    platform::take_io_result();
    std::sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) {
        return std::tie(a.table_row, a.upper_base, a.base) <
               std::tie(b.table_row, b.upper_base, b.base);
    });
    std::vector<std::string> base_names;
    for (const Listed& file : files) {
        append_window_line(window, file.table_row < world_table_count
                                       ? world_table[file.table_row].display_line.view()
                                       : std::string_view(file.base));
        base_names.push_back(file.base);
    }
    std::vector<std::string> listed;
    for (int i = 1; i <= window.line_count; ++i) listed.push_back(window.line(i).str());
    append_window_line(window, "Exit");

    open_window(window);
    run_text_window(window, false, false);
    close_window(window);

    bool loaded = false;
    const int chosen = window.current_line;
    if (!window_cancelled && chosen >= 1 && chosen < window.line_count) {
        // The file behind the line; only where the window no longer shows the
        // listing is the name read from the line, up to its first space.
        const std::string_view line = window.line(chosen).view();
        std::string name(line.substr(0, line.find(' ')));
        const size_t index = static_cast<size_t>(chosen - 1);
        if (index < listed.size() && listed[index] == line) name = base_names[index];
        loaded = load_world(name, ext, false);
        fill_in_cell_order(0xDB, 0x44);
    }
    clear_window_lines(window);
    return loaded;
}

void load_progress_step(int16_t& frame) {
    static constexpr std::array<uint8_t, 8> colours = {0x14, 0x1C, 0x15, 0x1D,
                                                       0x16, 0x1E, 0x17, 0x1F};
    static constexpr char spokes[] = {'|', '/', '-', '\\'};
    const int k = ((frame % 8) + 8) % 8;
    std::string text = "....";
    // Frames 1..4 carry an asterisk from the fourth dot back to the first.
    if (k >= 1 && k <= 4) text[4 - k] = '*';
    text += spokes[k % 4];
    write_text_at(69, 5, colours[k], text);
    frame = static_cast<int16_t>((k + 1) % 8);
}

bool load_world(std::string_view name, std::string_view ext, bool title_only) {
    const std::string base(name.substr(0, max_name_length));
    const std::string file_name = base + std::string(ext);
    clear_sidebar_row(4);
    clear_sidebar_row(5);
    write_text_at(62, 5, sidebar_text_colour, "Loading.....");

    platform::File file;
    platform::open_for_reading(file_name, file);
    if (check_io_error("Loading " + file_name)) return false;

    // The whole file is read and checked before the world in memory is
    // touched, so every refusal leaves the previous world as it was.
    StagedWorld staged;
    const bool read =
        read_header(file, file_name, title_only, staged) && read_boards(file, file_name, staged);
    platform::close_file(file);
    if (!read) return false;

    install_world(staged);
    loaded_world_file = base;
    // A saved game knows its world only by the name stored in it, which
    // must name a file here.
    if (ext == world_file_extension) {
        world_file_to_reload = base;
    } else {
        const std::string_view world_name = world_state.world_name.view();
        world_file_to_reload = platform::is_plain_file_name(world_name) ? world_name : "";
    }
    load_high_scores();
    clear_sidebar_row(5);
    return true;
}

bool reload_world() {
    if (world_file_to_reload.empty()) {
        const std::string_view world_name = world_state.world_name.view();
        std::vector<std::string> lines;
        if (world_name.empty()) {
            lines.emplace_back("This world has no file to be loaded from.");
        } else {
            lines.emplace_back("The world's name");
            std::string quoted(1, '"');
            quoted.append(world_name).push_back('"');
            lines.push_back(quoted);
            lines.emplace_back("names no file in this folder.");
        }
        lines.emplace_back();
        lines.emplace_back("Choose a world with W to play it.");
        show_notice("World not loaded", lines);
        return false;
    }
    return load_world(world_file_to_reload.view(), world_file_extension, false);
}

bool save_world(std::string_view name, std::string_view ext) {
    // A board too large to store has been reported by pack_board and stays
    // unpacked; saving its stale block would lose the player's changes.
    if (!pack_board()) return false;
    write_text_at(63, 5, sidebar_text_colour, "Saving...");

    const std::string file_name = std::string(name.substr(0, max_name_length)) + std::string(ext);
    const std::string doing = "Saving " + file_name;
    platform::File file;
    platform::begin_replace(file_name, file);
    if (check_io_error(doing)) {
        finish_save();
        return false;
    }
    // The partial file goes before the error window shows, so that it is
    // gone even if the program ends while the window is open.
    if (write_world(file)) {
        platform::commit_replace(file);
    } else {
        platform::abort_replace(file);
    }
    const bool saved = !check_io_error(doing);
    finish_save();
    return saved;
}

void save_world_prompt(std::string_view prompt, ShortString<50>& default_name, std::string_view ext) {
    std::string name = default_name.str();
    prompt_file_name(prompt, ext, name, enter_file_name);
    if (input_key == key_escape || name.empty()) return;
    default_name = name;
    if (ext == world_file_extension) {
        world_state.world_name = name;
        world_file_to_reload = name;
    }
    save_world(name, ext);
}

void program_to_lines(int16_t actor_index, TextWindow& window) {
    clear_window_lines(window);
    const Actor& actor = board.actors[actor_index];
    if (actor.program_len <= 0 || !actor.program) return;
    const ProgramText& text = *actor.program;
    const size_t length = std::min(static_cast<size_t>(actor.program_len), text.size());
    std::string line;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            append_window_line(window, line);
            line.clear();
        } else {
            line += static_cast<char>(text[i]);
        }
    }
    // A last line without its carriage return is kept too: it is turned back
    // into the program with one, so editing never loses it.
    if (!line.empty()) append_window_line(window, line);
}

}  // namespace yeb
