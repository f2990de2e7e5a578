// The debug command line: a one-line prompt in the sidebar where a world's
// author sets or clears world flags ("+NAME", "-NAME") and gives the player
// health, ammo, keys, torches, time or gems, darkens or lights the board, or
// clears the cells around the player. The flag DEBUG turns debug_mode on.
#pragma once

namespace yeb {

// Asks for one command (at most 11 characters, any case) and carries it out;
// every command, known or not, ends with a beep and a refreshed sidebar.
void debug_command();

}  // namespace yeb
