/*
 * Draws prompts and edits the caller's value in place until a key ends them. The choosers draw a
 * label and a pointer, then loop over read_input, apply the key or arrow and test chooser_done;
 * with editable false they only draw. choose_direction works through choose_option, while
 * prompt_file_name and prompt_text_box work through enter_text. Escape keeps the current value in
 * a chooser but restores the old text in enter_text. The ending key stays in input_key, where a
 * caller can tell Enter from Escape.
 */
#include "shell/prompts.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/attributes.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/sidebar.h"
#include "sim/rendering.h"
#include "text/text_window.h"
#include "world/data_model.h"

namespace yeb {

namespace {

constexpr uint8_t pointer_glyph = 0x1F;  // a down arrow over the value

// The slider loop reads the keyboard without a pause of its own; between
// polls that found nothing it sleeps until a key comes or this time passes.
constexpr int idle_poll_ms = 50;
// Both of these are slept before each read, whether or not a key came, so a held arrow moves the
// value at most once per interval.
constexpr int character_poll_ms = 25;
constexpr int option_poll_ms = 35;

uint8_t prompt_colour(bool editable) {
    return editable ? white_on_blue : yellow_on_blue;
}

// The length is passed explicitly, so glyph 0, which choose_character can produce, is written as a
// character instead of ending the text.
void write_glyph(int column, int row, uint8_t colour, uint8_t glyph) {
    const char character = static_cast<char>(glyph);
    write_text_at(column, row, colour, std::string_view(&character, 1));
}

// The choosers test this after applying the movement, so an arrow pressed with shift moves the
// value one last time and then ends the choice.
bool chooser_done() {
    return input_key == key_enter || input_key == key_escape || input_shift_held;
}

// The 1-based column offset in choices of the first character of option
// value; a value past the last option stops at the end of the string.
int option_position(std::string_view choices, uint8_t value) {
    // With choices "A B C" and value 2, the second space is passed at position 4 and the result is
    // 5, the column of C. Callers add it to 62 because the choices are written from column 63.
    int spaces_passed = 0;
    size_t position = 1;
    while (spaces_passed < value && position < choices.size()) {
        if (choices[position - 1] == ' ') ++spaces_passed;
        ++position;
    }
    return static_cast<int>(position);
}

bool accepted_by_mode(uint8_t key, EnterTextMode mode) {
    const bool digit = key >= '0' && key <= '9';
    switch (mode) {
        case enter_digits:
            return digit;
        case enter_file_name:
            return digit || key == '-' || (upper_case(key) >= 'A' && upper_case(key) <= 'Z');
        case enter_any:
            return true;
    }
    return false;
}

}  // namespace

void choose_number(bool editable, int column, int row, std::string_view prompt, uint8_t& value) {
    std::string low_label = "1";
    std::string high_label = "9";
    // A prompt may end in ";" and two characters that replace the labels 1 and 9: "Game speed:;FS"
    // shows "Game speed:" over a scale from F to S.
    if (prompt.size() >= 3 && prompt[prompt.size() - 3] == ';') {
        low_label = std::string(1, prompt[prompt.size() - 2]);
        high_label = std::string(1, prompt[prompt.size() - 1]);
        prompt = prompt.substr(0, prompt.size() - 3);
    }

    clear_sidebar_row(row);
    write_text_at(column, row, prompt_colour(editable), prompt);
    clear_sidebar_row(row + 1);
    clear_sidebar_row(row + 2);
    // The low label stands at column and the nine marks at column + 1 to column + 9, so value 0
    // points at the first dot, 4 at the colon and 8 at the last dot.
    write_text_at(column, row + 2, yellow_on_blue, low_label + "....:...." + high_label);

    if (editable) {
        do {
            write_glyph(column + value + 1, row + 1, blinking_white_on_blue, pointer_glyph);
            read_input();
            const uint8_t old_value = value;
            // Keys count from 1 but the value from 0, so "7" stores 6. An arrow that would leave
            // 0..8 is ignored.
            if (input_key >= '1' && input_key <= '9') {
                value = static_cast<uint8_t>(input_key - '1');
            } else {
                const int moved = value + input_delta_x;
                if (moved >= 0 && moved <= 8) value = static_cast<uint8_t>(moved);
            }
            if (value != old_value) clear_sidebar_row(row + 1);
            if (input_key == key_none) platform::backend().wait_for_key_or(idle_poll_ms);
        } while (!chooser_done());
    }

    write_glyph(column + value + 1, row + 1, white_on_blue, pointer_glyph);
}

void choose_character(bool editable, int column, int row, std::string_view prompt, uint8_t& value) {
    clear_sidebar_row(row);
    write_text_at(column, row, prompt_colour(editable), prompt);
    clear_sidebar_row(row + 1);
    write_glyph(column + 5, row + 1, blinking_white_on_blue, pointer_glyph);
    clear_sidebar_row(row + 2);

    // The characters are drawn once more after the last key, so a shifted
    // arrow that ends the choice leaves the row showing the chosen value.
    bool done = false;
    for (;;) {
        // Nine neighbouring characters with the value in the middle, under the pointer. The cast
        // wraps round the character set: value 2 shows 254, 255, 0 and so on up to 6.
        for (int offset = -4; offset <= 4; ++offset) {
            write_glyph(column + 5 + offset, row + 2, yellow_on_blue,
                        static_cast<uint8_t>(value + offset));
        }
        if (!editable || done) break;

        platform::backend().sleep_ms(character_poll_ms);
        read_input();
        // Tab moves on by the nine characters a row shows. The sum wraps at 256, so 250 goes to 3.
        const int step = input_key == key_tab ? 9 : input_delta_x;
        const auto moved = static_cast<uint8_t>(value + step);
        if (moved != value) {
            value = moved;
            clear_sidebar_row(row + 2);
        }
        done = chooser_done();
    }

    write_glyph(column + 5, row + 1, white_on_blue, pointer_glyph);
}

void choose_option(bool editable, int row, std::string_view prompt, std::string_view choices,
                   uint8_t& value) {
    clear_sidebar_row(row);
    clear_sidebar_row(row + 1);
    clear_sidebar_row(row + 2);
    write_text_at(63, row, prompt_colour(editable), prompt);
    write_text_at(63, row + 2, yellow_on_blue, choices);
    // Options are counted by their spaces, so they need exactly one space between them and none
    // inside a name.
    const int count = static_cast<int>(std::count(choices.begin(), choices.end(), ' ')) + 1;

    if (editable) {
        do {
            write_glyph(62 + option_position(choices, value), row + 1, blinking_white_on_blue,
                        pointer_glyph);
            platform::backend().sleep_ms(option_poll_ms);
            read_input();
            const int moved = value + input_delta_x;
            if (moved >= 0 && moved < count && moved != value) {
                value = static_cast<uint8_t>(moved);
                clear_sidebar_row(row + 1);
            }
        } while (!chooser_done());
    }

    // Placed from the final value, so a shifted arrow that ends the choice
    // leaves the pointer over the option it chose.
    write_glyph(62 + option_position(choices, value), row + 1, white_on_blue, pointer_glyph);
}

void choose_direction(bool editable, int row, std::string_view prompt, int16_t& dx, int16_t& dy) {
    // Option 3 stands for whatever the tests below do not match, (0, 0) included. dy is tested
    // first, so a diagonal step keeps only its vertical part.
    uint8_t option = 3;
    if (dy == -1) {
        option = 0;
    } else if (dy == 1) {
        option = 1;
    } else if (dx == -1) {
        option = 2;
    }
    choose_option(editable, row, prompt, "\x18 \x19 \x1B \x1A", option);
    // The option numbers index these tables, so the tests above must keep the tables' order. The
    // step is written back even when editable is false.
    dx = direction_dx[option];
    dy = direction_dy[option];
}

void enter_text(int column, int row, uint8_t arrow_colour, uint8_t text_colour, int width,
                EnterTextMode mode, std::string& text) {
    const std::string saved = text;
    const int length_limit = std::min(width, entered_text_limit);
    // Keeps the background half of the attribute and sets the foreground to 15: 0x1E becomes 0x1F.
    const auto cursor_colour = static_cast<uint8_t>((arrow_colour / 16) * 16 + 0x0F);
    bool first = true;

    do {
        // Blanking the field first removes a character just deleted. The row above is one cell
        // wider because the cursor stands past the last character of a full field. A negative
        // width counts as 0, since a string length cannot be negative.
        write_text_at(column, row, text_colour, std::string(std::max(width, 0), ' '));
        write_text_at(column, row - 1, arrow_colour, std::string(std::max(width + 1, 0), ' '));
        write_glyph(column + static_cast<int>(text.size()), row - 1, cursor_colour, pointer_glyph);
        write_text_at(column, row, text_colour, text);

        wait_for_key();

        // A field already full takes no character, not even as the first key.
        if (static_cast<int>(text.size()) < length_limit && input_key >= 32 && input_key < 128) {
            // The first character typed replaces the text passed in, while Backspace or Left as
            // the first key starts editing it. Clearing comes before the mode test, so a character
            // the mode refuses also empties the field.
            if (first) text.clear();
            if (accepted_by_mode(input_key, mode)) {
                const uint8_t typed = mode == enter_file_name ? upper_case(input_key) : input_key;
                text.push_back(static_cast<char>(typed));
            }
        } else if (input_key == key_backspace || input_key == key_left) {
            if (!text.empty()) text.pop_back();
        }
        first = false;
    } while (input_key != key_enter && input_key != key_escape);

    if (input_key == key_escape) text = saved;
}

bool ask_yes_no(std::string_view prompt) {
    clear_sidebar_row(3);
    clear_sidebar_row(4);
    clear_sidebar_row(5);
    write_text_at(63, 5, white_on_blue, prompt);
    write_text_at(63 + static_cast<int>(prompt.size()), 5, blinking_yellow_on_blue, "_");

    // Other keys are ignored; Escape ends the loop and counts as no.
    do {
        wait_for_key();
    } while (upper_case(input_key) != 'Y' && upper_case(input_key) != 'N' &&
             input_key != key_escape);

    clear_sidebar_row(5);
    return upper_case(input_key) == 'Y';
}

void prompt_file_name(std::string_view prompt, std::string_view extension, std::string& name,
                      EnterTextMode mode) {
    clear_sidebar_row(3);
    clear_sidebar_row(4);
    clear_sidebar_row(5);
    write_text_at(75 - static_cast<int>(prompt.size()), 3, white_on_blue, prompt);
    // The extension starts at column 71, just past the eight cells enter_text repaints, so it
    // stays visible during typing.
    write_text_at(63, 5, white_on_black, "        " + std::string(extension));
    enter_text(63, 5, yellow_on_blue, white_on_black, 8, mode, name);
    clear_sidebar_row(3);
    clear_sidebar_row(4);
    clear_sidebar_row(5);
}

void prompt_text_box(std::string_view prompt, std::string& text) {
    constexpr int box_column = 3;
    constexpr int top_row = 18;
    constexpr int bottom_row = 23;
    const WindowFrame& frame = window_frame;

    // These literal rows must agree with top_row and bottom_row, which decide what is redrawn
    // afterwards.
    write_text_at(box_column, 18, white_on_red, frame.top_border);
    write_text_at(box_column, 19, white_on_red, frame.side_row);
    write_text_at(box_column, 20, white_on_red, frame.title_separator);
    write_text_at(box_column, 21, white_on_red, frame.side_row);
    write_text_at(box_column, 22, white_on_red, frame.side_row);
    write_text_at(box_column, 23, white_on_red, frame.bottom_border);
    write_text_at((window_width - static_cast<int>(prompt.size())) / 2 + 4, 19, white_on_red,
                  prompt);

    // Emptied before enter_text saves its copy, so Escape leaves the text empty instead of
    // bringing the caller's old text back.
    text.clear();
    enter_text(10, 22, white_on_red, yellow_on_red, window_width - 16, enter_any, text);

    // Only cells of the playfield lie under the box; a wider window does not
    // reach past the board's last column.
    const int last_column = std::min(window_width + 3, board_width - 1);
    for (int r = top_row; r <= bottom_row; ++r) {
        for (int c = box_column; c <= last_column; ++c) {
            // Screen cells count from 0 and board cells from 1, so screen cell (3, 18) is covered
            // again by tile (4, 19).
            draw_tile(static_cast<int16_t>(c + 1), static_cast<int16_t>(r + 1));
        }
    }
}

}  // namespace yeb
