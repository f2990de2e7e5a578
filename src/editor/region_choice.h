// Choosing a region in the board editor: R starts it at the cursor, the
// arrows (shifted or not) and the mouse move its other corner, and its keys
// copy it (Enter, Ctrl-C), cut it (Ctrl-X), fill it with the selection (F) or
// clear it (Delete); Escape or R again stops. The region is shown on the
// board, its keys in the sidebar.
#pragma once

#include <string_view>

namespace yeb {

void start_region_choice();

// One pass of the editor while a region is chosen, after the input was read:
// uses up the input meant for the region. P and C still pick the pattern and
// colour; any other key ends the choosing and is left for the board, which
// then does what it does with it. Names what was changed for the undo
// history ("" for nothing).
std::string_view region_choice_step();

}  // namespace yeb
