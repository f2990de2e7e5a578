// Every question asked outside a text window: yes/no, file names, numbers on
// a slider, characters, options, directions and free text, in the sidebar or
// (for longer texts) in a box over the board.
//
// The choosers, when not editable, only draw the prompt and the value and
// return at once. When editable they loop until Enter or Escape is pressed or
// a shifted direction key arrives, changing the value in place as the user
// goes (Escape does not undo it); the caller reads input_key afterwards to
// tell Enter from Escape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

// What enter_text accepts.
enum EnterTextMode : int16_t {
    enter_digits = 0,     // "0".."9"
    enter_file_name = 1,  // letters (upper-cased), digits and "-"
    enter_any = 2,        // any character 32..127
};

// The longest text enter_text keeps.
constexpr int entered_text_limit = 50;

// A slider of nine positions, value 0..8. A prompt ending in ";" and two
// characters uses those two as the labels of the low and high end.
void choose_number(bool editable, int column, int row, std::string_view prompt, uint8_t& value);
// A character code 0..255, shown with its four neighbours on each side.
void choose_character(bool editable, int column, int row, std::string_view prompt, uint8_t& value);
// One of the options in choices (separated by single spaces); value 0 is the first.
void choose_option(bool editable, int row, std::string_view prompt, std::string_view choices,
                   uint8_t& value);
// One of the four directions, as a step.
void choose_direction(bool editable, int row, std::string_view prompt, int16_t& dx, int16_t& dy);

// A one-line text field at (column, row) with the cursor arrow on the row
// above. The first key typed replaces the initial text; Escape gives it back.
void enter_text(int column, int row, uint8_t arrow_colour, uint8_t text_colour, int width,
                EnterTextMode mode, std::string& text);

// True only for "Y"; "N" and Escape answer no. The key stays in input_key.
bool ask_yes_no(std::string_view prompt);
// A name of at most 8 characters typed in front of a fixed extension.
void prompt_file_name(std::string_view prompt, std::string_view extension, std::string& name,
                      EnterTextMode mode);
// A line of text typed in a red box over the bottom of the board; the board
// is drawn again under it afterwards.
void prompt_text_box(std::string_view prompt, std::string& text);

}  // namespace yeb
