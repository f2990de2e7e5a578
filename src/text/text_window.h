// The framed scrolling text window. Only one window geometry exists at a
// time; it is set once at start-up and every window (and the text box of the
// prompts) is drawn from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/short_string.h"

namespace yeb {

// --- Window geometry -----------------------------------------------------------

// Screen columns 0..79 and rows 0..24.
extern int16_t window_x;       // left column of the window
extern int16_t window_y;       // top row (the top border)
extern int16_t window_width;   // width in cells; the saved screen area is this wide
extern int16_t window_height;  // row offset of the bottom border from window_y

// The pieces the window frame is drawn with, built from the width W. The
// characters are code page 437; each piece is at most 80 characters.
struct WindowFrame {
    std::string blank_row;         // W - 5 spaces
    std::string rule;              // W - 5 double horizontal lines
    std::string top_border;        // the rule between double-line T pieces
    std::string bottom_border;     // the same with the T pieces pointing up
    std::string title_separator;   // the rule between side joints, framed by spaces
    std::string side_row;          // the blank row between single vertical lines
    std::string current_line_row;  // the blank row with arrows at both ends
    std::string end_of_text_row;   // the blank row with a dot every five columns
};

extern WindowFrame window_frame;

// The frame pieces for a window W cells wide.
WindowFrame build_window_frame(int16_t width);

// Stores the geometry and builds window_frame from the width.
void set_window_geometry(int16_t x, int16_t y, int16_t width, int16_t height);

// --- The window's text -----------------------------------------------------------

// The lines a window shows and the highlighted one, owned by the caller for
// the length of one display. Lines are at most 50 characters. The number of
// lines is not capped here: a long program or help text keeps every line
// (only the text editor refuses lines past max_window_lines).
constexpr int max_window_lines = 1024;

// Room for one screen row of character and attribute bytes.
constexpr int saved_row_size = 161;

struct TextWindow {
    int16_t line_count = 0;
    int16_t current_line = 1;            // 1-based
    std::vector<ShortString<50>> lines;  // lines[0] is line 1
    ShortString<20> selected_label;      // the link chosen in selection mode
    ShortString<50> title;
    ShortString<50> file_name;  // upper-cased name of the help text last loaded
    // The screen under the window: saved_screen[k] holds window_width cells of
    // screen row window_y + k. Made by open_window, so that a window which is
    // only filled (every program run gathers its text in one) costs no room;
    // a row never saved reads as zeros.
    std::vector<std::array<uint8_t, saved_row_size>> saved_screen;

    // Line index (1-based, 1..line_count).
    const ShortString<50>& line(int index) const { return lines[static_cast<size_t>(index - 1)]; }
    ShortString<50>& line(int index) { return lines[static_cast<size_t>(index - 1)]; }
};

void init_text_window(TextWindow& window);
// Adds a line at the end, cut to 50 characters.
void append_window_line(TextWindow& window, std::string_view text);
// Frees every line and empties file_name; current_line stays as it was.
void clear_window_lines(TextWindow& window);

// --- Showing and running the window ------------------------------------------------
//
// Every caller goes the same way: init_text_window, set the title, fill the
// lines, open_window, run_text_window, read the results, close_window,
// clear_window_lines.
//
// Line kinds, by the first character:
//   "!label;text"  a link: an arrow and the text; a label that begins with "-"
//                  names a help text to load into the window instead
//   ":label;text"  a label a link can jump to: the text (the whole line when
//                  it has no ";")
//   "$text"        a heading, centred
// Lines are clipped to the window's inner area (raw lines to the window's
// width), so nothing is drawn where the window did not save the screen.

// True after a run of the window that ended with Escape, false after any
// other end.
extern bool window_cancelled;

// Where printed text goes: this file in the current folder, appended to, with
// a form feed after each printed text.
extern const char* const print_file_name;

// Saves the screen under the window and grows the frame from its middle row
// outwards (25 ms a step), then draws the title.
void open_window(TextWindow& window);
// Shrinks the frame towards the middle (18 ms a step), putting the saved
// screen back row by row.
void close_window(const TextWindow& window);
// Writes the title row blank in colour, with text centred on it.
void draw_window_title(uint8_t colour, std::string_view text);
// Draws line index on its body row. raw: the line exactly as written (the text
// editor); hints: the key hints above the text.
void draw_window_line(const TextWindow& window, int index, bool raw, bool hints);
// Draws the body rows around the current line, then the title.
void draw_window_body(const TextWindow& window, bool raw, bool hints);
// Lets the user read and choose until Enter, Escape or a shifted direction
// key. Results: window_cancelled, window.selected_label (selection mode: the
// label of the link chosen) and window.current_line.
void run_text_window(TextWindow& window, bool selection_mode, bool hints);
// Prints every line: headings centred on 80 columns, links and labels as
// their text, other lines indented by 10; a form feed ends the text.
void print_window_text(const TextWindow& window);

}  // namespace yeb
