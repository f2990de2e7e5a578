#include "text/text_editor.h"

#include <algorithm>
#include <string>

#include "platform/attributes.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace yeb {

namespace {

constexpr uint8_t mode_colour = yellow_on_blue;
constexpr uint8_t cursor_colour = black_on_grey;
// A line never holds more characters than a window line can keep, whatever
// the window's width.
constexpr int line_capacity = 50;

// Typing stops at this length, and joining lines too.
int typing_limit() { return std::min(window_width - 8, line_capacity); }

// A short low note when a key cannot be taken because its line is full.
void refuse() { queue_sound(1, "\x20\x01"); }

// Removes the current line. target_line is where the editor goes on its next
// step: the new last line when the last line was removed. Otherwise the
// following line moves into the current line's place and the body is drawn.
void remove_current_line(TextWindow& window, int& target_line) {
    if (window.line_count <= 1) {
        if (window.line_count == 1) window.line(1) = "";
        return;
    }
    const int current = window.current_line;
    if (current < 1 || current > window.line_count) return;
    window.lines.erase(window.lines.begin() + (current - 1));
    window.line_count -= 1;
    if (current > window.line_count) {
        target_line = window.line_count;
    } else {
        draw_window_body(window, true, false);
    }
}

// The column the cursor stands on, kept within the line: just after its last
// character at most.
int placed_cursor(const TextWindow& window, int cursor_column) {
    const int length = window.line(window.current_line).size();
    return std::clamp(cursor_column, 1, length + 1);
}

void draw_cursor(const TextWindow& window, int cursor_column) {
    const int row = window_y + window_height / 2 + 1;
    const int column = window_x + 3 + cursor_column;
    const ShortString<50>& line = window.line(window.current_line);
    const char under = cursor_column <= line.size() ? static_cast<char>(line[cursor_column]) : ' ';
    write_text_at(column, row, cursor_colour, std::string_view(&under, 1));
}

// Types character at the cursor; false when the line takes no more.
bool type_character(std::string& line, int cursor_column, bool insert_mode, char character) {
    const int length = static_cast<int>(line.size());
    if (cursor_column >= window_width - 7) return false;
    if (!insert_mode) {
        if (cursor_column <= length) {
            line[static_cast<size_t>(cursor_column - 1)] = character;
            return true;
        }
        if (length >= line_capacity) return false;
        line.push_back(character);
        return true;
    }
    if (length >= typing_limit()) return false;
    line.insert(static_cast<size_t>(cursor_column - 1), 1, character);
    return true;
}

}  // namespace

void delete_window_line(TextWindow& window) {
    int target = window.current_line;
    remove_current_line(window, target);
    if (target != window.current_line) {
        window.current_line = static_cast<int16_t>(target);
        draw_window_body(window, true, false);
    }
}

void edit_text(TextWindow& window, int start_line) {
    // The editor keeps the line list and the count in step.
    window.line_count = std::max<int16_t>(window.line_count, 0);
    window.lines.resize(static_cast<size_t>(window.line_count));
    if (window.line_count == 0) append_window_line(window, "");

    bool insert_mode = true;
    window.current_line = static_cast<int16_t>(std::clamp<int>(start_line, 1, window.line_count));
    int cursor_column = 1;
    draw_window_body(window, true, false);
    const int page = window_height - 4;

    do {
        write_text_at(insert_mode_column, insert_mode_row, mode_colour,
                      insert_mode ? "on " : "off");
        cursor_column = placed_cursor(window, cursor_column);
        draw_cursor(window, cursor_column);

        wait_for_key();
        int target = window.current_line;
        std::string line = window.line(window.current_line).str();
        const int length = static_cast<int>(line.size());
        bool line_changed = false;

        switch (input_key) {
            case key_up:
                target -= 1;
                break;
            case key_down:
                target += 1;
                break;
            case key_page_up:
                target -= page;
                break;
            case key_page_down:
                target += page;
                break;
            case key_right:
                cursor_column += 1;
                if (cursor_column > length + 1) {
                    cursor_column = 1;
                    target += 1;
                }
                break;
            case key_left:
                cursor_column -= 1;
                if (cursor_column < 1) {
                    // The next pass puts the cursor at the end of that line.
                    cursor_column = window_width;
                    target -= 1;
                }
                break;
            case key_enter:
                if (window.line_count < max_window_lines) {
                    const size_t split = static_cast<size_t>(cursor_column - 1);
                    window.lines.insert(window.lines.begin() + window.current_line,
                                        ShortString<50>(std::string_view(line).substr(split)));
                    window.line_count += 1;
                    line.resize(split);
                    line_changed = true;
                    target += 1;
                    cursor_column = 1;
                }
                break;
            case key_home:
                cursor_column = 1;
                break;
            case key_end:
                cursor_column = length + 1;
                break;
            case key_backspace:
                if (cursor_column > 1) {
                    line.erase(static_cast<size_t>(cursor_column - 2), 1);
                    line_changed = true;
                    cursor_column -= 1;
                } else if (length == 0) {
                    remove_current_line(window, target);
                    target = window.current_line - 1;
                    cursor_column = window_width;
                } else if (window.current_line > 1) {
                    // Joins the line to the one above, where the cursor stays
                    // between the two.
                    ShortString<50>& above = window.line(window.current_line - 1);
                    if (above.size() + length <= typing_limit()) {
                        cursor_column = above.size() + 1;
                        above = above.str() + line;
                        window.lines.erase(window.lines.begin() + (window.current_line - 1));
                        window.line_count -= 1;
                        target = window.current_line - 1;
                    } else {
                        refuse();
                    }
                }
                break;
            case key_insert:
                insert_mode = !insert_mode;
                break;
            case key_delete:
                if (cursor_column <= length) {
                    line.erase(static_cast<size_t>(cursor_column - 1), 1);
                    line_changed = true;
                }
                break;
            case key_ctrl_y:
                remove_current_line(window, target);
                break;
            case key_escape:
                break;
            default:
                // Extended keys without a use here are not typed: their codes
                // would read as characters in the program.
                if (input_key < 32 || input_key_extended) break;
                if (type_character(line, cursor_column, insert_mode,
                                   static_cast<char>(input_key))) {
                    line_changed = true;
                    cursor_column += 1;
                } else {
                    refuse();
                }
                break;
        }
        if (line_changed) window.line(window.current_line) = line;

        target = std::clamp(target, 1, static_cast<int>(window.line_count));
        if (target != window.current_line) {
            window.current_line = static_cast<int16_t>(target);
            draw_window_body(window, true, false);
        } else {
            draw_window_line(window, window.current_line, true, false);
        }
    } while (input_key != key_escape);

    // Only one empty line at the end goes.
    if (window.line_count > 0 && window.line(window.line_count).empty()) {
        window.lines.pop_back();
        window.line_count -= 1;
    }
}

}  // namespace yeb
