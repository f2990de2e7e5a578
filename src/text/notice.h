// Messages that must be acknowledged, shown as plain lines in the text window
// over the board: a title and a few lines (at most 43 characters show), left
// with Enter or Escape. The screen is put back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yeb {

// How much of a line a notice shows.
constexpr size_t notice_line_width = 43;

void show_notice(std::string_view title, const std::vector<std::string>& lines);

// Appends text broken at spaces into lines a notice shows whole, or lines of
// at most width characters (a word longer than a line gets a line of its own
// and is cut).
void append_notice_text(std::vector<std::string>& lines, std::string_view text,
                        size_t width = notice_line_width);

}  // namespace yeb
