#include "text/text_window.h"

#include <cstdint>

#include <algorithm>

#include "platform/attributes.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "text/text_files.h"

namespace yeb {

// --- Window geometry -----------------------------------------------------------

int16_t window_x = 5;
int16_t window_y = 3;
int16_t window_width = 50;
int16_t window_height = 18;

namespace {

constexpr size_t frame_piece_limit = 80;

std::string limited(std::string piece) {
    if (piece.size() > frame_piece_limit) piece.resize(frame_piece_limit);
    return piece;
}

}  // namespace

WindowFrame build_window_frame(int16_t width) {
    // The inner rows are five cells narrower than the window. Capping them at
    // 80 keeps every piece within one screen row, whatever the width.
    const size_t inner = static_cast<size_t>(std::clamp<int>(width - 5, 0, 80));
    const std::string blank_row(inner, ' ');
    const std::string rule(inner, '\xCD');

    WindowFrame frame;
    frame.blank_row = blank_row;
    frame.rule = rule;
    frame.top_border = limited("\xC6\xD1" + rule + "\xD1\xB5");
    frame.bottom_border = limited("\xC6\xCF" + rule + "\xCF\xB5");
    frame.title_separator = limited(" \xC6" + rule + "\xB5 ");
    frame.side_row = limited(" \xB3" + blank_row + "\xB3 ");

    frame.current_line_row = blank_row;
    if (!frame.current_line_row.empty()) {
        frame.current_line_row.front() = '\xAF';
        frame.current_line_row.back() = '\xAE';
    }

    // A dot at the 1-based positions (W mod 5) div 2 + 5 i for i = 1 .. W div 5;
    // those past the row's end are dropped.
    frame.end_of_text_row = blank_row;
    const int first_offset = (width % 5) / 2;
    for (int i = 1; i <= width / 5; ++i) {
        const int position = first_offset + 5 * i;
        if (position >= 1 && position <= static_cast<int>(inner)) {
            frame.end_of_text_row[position - 1] = '\x07';
        }
    }
    return frame;
}

// Built for the start-up geometry, so the frame always matches the globals.
WindowFrame window_frame = build_window_frame(50);

void set_window_geometry(int16_t x, int16_t y, int16_t width, int16_t height) {
    window_x = x;
    window_y = y;
    window_width = width;
    window_height = height;
    window_frame = build_window_frame(width);
}

void init_text_window(TextWindow& window) {
    window.line_count = 0;
    window.current_line = 1;
    window.file_name = "";
}

void append_window_line(TextWindow& window, std::string_view text) {
    // Lines beyond what a 16-bit count can number are dropped.
    if (window.line_count == INT16_MAX) return;
    window.lines.resize(static_cast<size_t>(window.line_count));
    window.lines.emplace_back(text);
    window.line_count += 1;
}

void clear_window_lines(TextWindow& window) {
    window.lines.clear();
    window.lines.shrink_to_fit();
    window.line_count = 0;
    window.file_name = "";
}

// --- Showing and running the window ------------------------------------------------

bool window_cancelled = false;
const char* const print_file_name = "PRINTED.TXT";

namespace {

constexpr uint8_t frame_colour = white_on_black;
constexpr uint8_t text_colour = yellow_on_blue;
constexpr uint8_t bright_text_colour = white_on_blue;
constexpr uint8_t link_arrow_colour = 0x1D;  // light magenta on blue
constexpr uint8_t marker_row_colour = 0x1C;  // light red on blue
constexpr uint8_t hint_colour = 0x1A;        // light green on blue

constexpr int open_step_ms = 25;
constexpr int close_step_ms = 18;
// The window waits for nothing but keys; between polls it sleeps this long
// unless a key comes first.
constexpr int idle_wait_ms = 100;
constexpr int label_length = 20;
constexpr int print_indent = 10;
constexpr int print_width = 80;

const char* const select_hint = "\xaePress ENTER to select this\xaf";
const char* const more_info_hint = "\xaePress ENTER for more info\xaf";

// The part of the saved area a window covers, kept within its buffers.
int saved_cells() {
    return std::clamp<int>(window_width, 0, screen_width);
}
int saved_rows() {
    return std::clamp<int>(window_height + 1, 0, screen_height);
}

// Writes text from column, keeping only the characters that fall in the
// columns left .. right - 1 of the row.
void write_clipped(int column, int row, uint8_t colour, std::string_view text, int left,
                   int right) {
    if (column < left) {
        const size_t dropped = static_cast<size_t>(left - column);
        if (dropped >= text.size()) return;
        text.remove_prefix(dropped);
        column = left;
    }
    if (column >= right) return;
    text = text.substr(0, static_cast<size_t>(right - column));
    write_text_at(column, row, colour, text);
}

// The inner area: the columns between the frame's side lines.
int inner_left() {
    return window_x + 2;
}
int inner_right() {
    return window_x + 2 + static_cast<int>(window_frame.blank_row.size());
}

void write_inside(int column, int row, uint8_t colour, std::string_view text) {
    write_clipped(column, row, colour, text, inner_left(), inner_right());
}

void put_saved_row(const TextWindow& window, int k) {
    if (k < 0 || k >= saved_rows()) return;
    // copy_screen_cells takes a writable buffer for both directions.
    std::array<uint8_t, saved_row_size> row{};
    if (static_cast<size_t>(k) < window.saved_screen.size())
        row = window.saved_screen[static_cast<size_t>(k)];
    copy_screen_cells(window_x, window_y + k, saved_cells(), row.data(), true);
}

bool has_line(const TextWindow& window, int index) {
    return index >= 1 && index <= window.line_count &&
           index <= static_cast<int>(window.lines.size());
}

bool is_link(const TextWindow& window, int index) {
    return has_line(window, index) && !window.line(index).empty() && window.line(index)[1] == '!';
}

// The characters after the first ";", or the whole text when it has none.
std::string_view after_semicolon(std::string_view text) {
    const size_t semicolon = text.find(';');
    return semicolon == std::string_view::npos ? text : text.substr(semicolon + 1);
}

// A link's label: what lies between the "!" and the first ";" (the whole rest
// without one), cut to 20 characters.
std::string link_label(std::string_view line) {
    std::string_view rest = line.substr(1);
    rest = rest.substr(0, rest.find(';'));
    return std::string(rest.substr(0, label_length));
}

// The first line that begins with ":" and the label, letter case aside; 0 when
// there is none.
int find_label_line(const TextWindow& window, std::string_view label) {
    std::string search(1, ':');
    search.append(label.substr(0, label_length - 1));
    search = upper_case_copy(search);
    for (int i = 1; i <= window.line_count && has_line(window, i); ++i) {
        const std::string_view line = window.line(i).view();
        if (line.size() >= search.size() &&
            upper_case_copy(line.substr(0, search.size())) == search) {
            return i;
        }
    }
    return 0;
}

// A line as printed, or nothing when it has no printed form.
std::string printed_line(std::string_view line) {
    if (line.empty()) return "";
    switch (line.front()) {
        case '$': {
            const std::string_view text = line.substr(1);
            const int indent = (print_width - static_cast<int>(text.size())) / 2;
            return std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + std::string(text);
        }
        case '!':
        case ':': {
            const size_t semicolon = line.find(';');
            return semicolon == std::string_view::npos ? ""
                                                       : std::string(line.substr(semicolon + 1));
        }
        default:
            return std::string(print_indent, ' ') + std::string(line);
    }
}

}  // namespace

void open_window(TextWindow& window) {
    window.saved_screen.resize(screen_height);
    for (int k = 0; k < saved_rows(); ++k) {
        copy_screen_cells(window_x, window_y + k, saved_cells(),
                          window.saved_screen[static_cast<size_t>(k)].data(), false);
    }
    const WindowFrame& frame = window_frame;
    for (int n = window_height / 2; n >= 0; --n) {
        write_text_at(window_x, window_y + n + 1, frame_colour, frame.side_row);
        write_text_at(window_x, window_y + window_height - n - 1, frame_colour, frame.side_row);
        write_text_at(window_x, window_y + n, frame_colour, frame.top_border);
        write_text_at(window_x, window_y + window_height - n, frame_colour, frame.bottom_border);
        platform::backend().delay_ms(open_step_ms);
    }
    write_text_at(window_x, window_y + 2, frame_colour, frame.title_separator);
    draw_window_title(text_colour, window.title.view());
}

void close_window(const TextWindow& window) {
    const WindowFrame& frame = window_frame;
    for (int i = 0; i <= window_height / 2; ++i) {
        write_text_at(window_x, window_y + i, frame_colour, frame.top_border);
        write_text_at(window_x, window_y + window_height - i, frame_colour, frame.bottom_border);
        platform::backend().delay_ms(close_step_ms);
        put_saved_row(window, i);
        put_saved_row(window, window_height - i);
    }
}

void draw_window_title(uint8_t colour, std::string_view text) {
    const int row = window_y + 1;
    write_text_at(window_x + 2, row, colour, window_frame.blank_row);
    write_inside(window_x + (window_width - static_cast<int>(text.size())) / 2, row, colour, text);
}

void draw_window_line(const TextWindow& window, int index, bool raw, bool hints) {
    const int row = window_y + index - window.current_line + window_height / 2 + 1;
    const int left = window_x + 2;
    if (index == window.current_line) {
        write_text_at(left, row, marker_row_colour, window_frame.current_line_row);
    } else {
        write_text_at(left, row, text_colour, window_frame.blank_row);
    }

    if (!has_line(window, index)) {
        if (index == 0 || index == window.line_count + 1) {
            write_text_at(left, row, text_colour, window_frame.end_of_text_row);
        } else if (index == -4 && hints) {
            write_inside(left, row, hint_colour, "   Use            to view text,");
            write_inside(window_x + 9, row, bright_text_colour, "\x18 \x19, Enter");
        } else if (index == -3 && hints) {
            write_inside(window_x + 3, row, hint_colour, "                 to print.");
            write_inside(window_x + 14, row, bright_text_colour, "Alt-P");
        }
        return;
    }

    const std::string_view line = window.line(index).view();
    if (raw) {
        // Raw lines are the text editor's: shown whole as far as the window
        // reaches, never past the area it saved.
        write_clipped(window_x + 4, row, text_colour, line, window_x, window_x + saved_cells());
        return;
    }
    std::string_view shown = line;
    uint8_t colour = text_colour;
    int column = window_x + 4;
    if (!line.empty()) {
        switch (line.front()) {
            case '!':
                shown = after_semicolon(line);
                write_inside(window_x + 6, row, link_arrow_colour, "\x10");
                column = window_x + 9;
                colour = bright_text_colour;
                break;
            case ':':
                shown = after_semicolon(line);
                colour = bright_text_colour;
                break;
            case '$':
                shown = line.substr(1);
                colour = bright_text_colour;
                // Centred on the length of the whole line, "$" included.
                column = window_x + (window_width - static_cast<int>(line.size())) / 2;
                break;
            default:
                break;
        }
    }
    write_inside(column, row, colour, shown);
}

void draw_window_body(const TextWindow& window, bool raw, bool hints) {
    const int first = window.current_line - window_height / 2 + 2;
    for (int i = 0; i <= window_height - 4; ++i) draw_window_line(window, first + i, raw, hints);
    draw_window_title(text_colour, window.title.view());
}

namespace {

constexpr int wheel_lines_per_notch = 3;

// What the mouse asks of the window. A click on a line of the text makes it
// the current line; a click on a link, or on the line already current, also
// acts as Enter on it (input_key becomes Enter). The wheel scrolls. Returns
// the line to move to.
int follow_mouse(TextWindow& window, bool hints) {
    const platform::MouseEvent& mouse = input_mouse;
    if (mouse.action == platform::MouseAction::wheel) {
        return window.current_line + mouse.wheel_steps * wheel_lines_per_notch;
    }
    const bool on_body = mouse.row >= window_y + 3 && mouse.row <= window_y + window_height - 1 &&
                         mouse.column >= window_x && mouse.column < window_x + window_width;
    if (mouse.action != platform::MouseAction::press || !on_body) return window.current_line;
    const int line = window.current_line + mouse.row - (window_y + window_height / 2 + 1);
    if (!has_line(window, line)) return window.current_line;
    if (line != window.current_line && !is_link(window, line)) return line;
    if (line != window.current_line) {
        window.current_line = static_cast<int16_t>(line);
        draw_window_body(window, false, hints);
    }
    input_key = key_enter;
    return line;
}

}  // namespace

void run_text_window(TextWindow& window, bool selection_mode, bool hints) {
    window_cancelled = false;
    window.selected_label = "";
    draw_window_body(window, false, hints);
    const int page = window_height - 4;

    do {
        read_input();
        if (!input_came()) {
            platform::backend().wait_for_key_or(idle_wait_ms);
            continue;
        }

        int target = follow_mouse(window, hints);
        if (input_delta_y != 0) {
            target = window.current_line + input_delta_y;
        } else if (input_shift_held || input_key == key_enter) {
            if (is_link(window, window.current_line)) {
                std::string label = link_label(window.line(window.current_line).view());
                if (!label.empty() && label.front() == '-') {
                    label.erase(0, 1);
                    clear_window_lines(window);
                    load_window_text(label, window);
                    if (window.line_count == 0) return;
                    hints = true;
                    target = window.current_line;
                    draw_window_body(window, false, hints);
                    input_key = 0;
                    input_shift_held = false;
                } else if (selection_mode) {
                    window.selected_label = label;
                } else if (const int label_line = find_label_line(window, label); label_line > 0) {
                    target = label_line;
                    input_key = 0;
                    input_shift_held = false;
                }
                // A label the text does not hold ends the window as Enter does.
            }
        } else if (input_key == key_page_up) {
            target = window.current_line - page;
        } else if (input_key == key_page_down) {
            target = window.current_line + page;
        } else if (input_key == key_alt_p) {
            print_window_text(window);
        }

        if (target < 1) {
            target = 1;
        } else if (target > window.line_count) {
            target = window.line_count;
        }

        if (target != window.current_line) {
            window.current_line = static_cast<int16_t>(target);
            draw_window_body(window, false, hints);
            if (is_link(window, window.current_line)) {
                draw_window_title(text_colour, selection_mode ? select_hint : more_info_hint);
            }
        }
    } while (input_key != key_escape && input_key != key_enter && !input_shift_held);

    if (input_key == key_escape) {
        input_key = 0;
        window_cancelled = true;
    }
}

void print_window_text(const TextWindow& window) {
    platform::File printer;
    if (platform::open_for_appending(print_file_name, printer)) {
        bool written = true;
        for (int i = 1; i <= window.line_count && has_line(window, i) && written; ++i) {
            written = platform::write_text_line(printer, printed_line(window.line(i).view()));
        }
        // A failed line ends the printing at once, without the form feed.
        if (written) {
            const char form_feed = '\f';
            platform::write_block(printer, &form_feed, 1);
        }
        platform::close_file(printer);
    }
    // Printing reports nothing; its result must not reach the next file check.
    platform::take_io_result();
}

}  // namespace yeb
