#include "text/text_window.h"

#include <cstdint>

#include <algorithm>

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

}  // namespace yeb
