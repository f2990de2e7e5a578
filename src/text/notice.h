// Messages that must be acknowledged, shown as plain lines in the text window
// over the board: a title and a few lines (at most 43 characters show), left
// with Enter or Escape. The screen is put back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yeb {

void show_notice(std::string_view title, const std::vector<std::string>& lines);

}  // namespace yeb
