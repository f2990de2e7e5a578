// A plain framed box over the board for messages that must be acknowledged:
// it shows a title and a few lines, waits for a key and puts the screen back.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace yeb {

void show_notice(std::string_view title, const std::vector<std::string>& lines);

}  // namespace yeb
