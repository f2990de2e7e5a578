// The statement interpreter: one turn of a scripted actor's program. A run
// starts at the actor's program position and executes statements (commands
// "#", movement lines "/" and "?", text lines) until one ends the turn, the
// text ends, or more than 32 command words have run; then it shows the text
// lines it gathered, one line flashed on the bottom row, several in a text
// window whose links send their label as a message.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "script/language.h"
#include "world/data_model.h"

namespace yeb {

// At most this many command words run in one pass, so a program that jumps
// back to itself without moving hands control back to the play loop.
constexpr int max_commands_per_run = 33;

// How many times each command word has run since the program started, by its
// Command. Nothing in play reads it; the automation mode reports it
// (--command-log), so that a test can tell which commands a run executed.
extern std::array<uint32_t, command_words.size()> command_runs;

// Whether run_program takes the usual statements (a fixed movement, #IDLE, a
// jump to a label of the text) straight from their memos, without setting up
// the general run, which does the same with every statement. On, except in
// the tests that compare the two.
extern bool quick_program_turns;

// Runs one turn of actor's program from position (the actor's own
// program_pos). default_title names the window when the program has no name
// line ("Interaction" for objects, "Scroll" for scrolls).
//
// When a command removes actors below this one, the list closes up and the
// run follows its actor to the new index. The result is the actor's index at
// the end of the turn, or -1 when it is no longer on the board (it became a
// tile, died, or was destroyed by its own command).
int16_t run_program(int16_t actor, int16_t& position, std::string_view default_title);

// Flashes "ERR: " and the message, sounds the error notes and stops the
// actor's program.
void program_error(int16_t actor, std::string_view message);

// Puts a tile on a cell the way #PUT, #CHANGE and #BECOME do: never over the
// player; a named colour where the kind's colour is free; an actor where the
// kind has a cycle.
void place_tile(int16_t x, int16_t y, Tile tile);

// Evaluates the condition named by current_word, reading further words where
// the condition takes them (NOT, BLOCKED, ANY).
bool test_condition(int16_t actor, int16_t& position);

}  // namespace yeb
