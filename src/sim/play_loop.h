// The play loop: runs the current board, giving each actor its turn through
// its kind's tick handler at the tick rate, until something ends the run.
#pragma once

namespace yeb {

// The caller sets play_as_kind (3 title screen, 4 play) and paused first. On
// return input_key holds the key that ended a title-screen run.
void run_game(bool dissolve_in);

}  // namespace yeb
