// Undo and redo in the board editor. The history is a list of snapshots of
// the world, one after each action of the author (a plot, a stroke of
// drawing, a fill, a placed element with its dialog, a board's settings, an
// added or imported board...), and a place in that list. Undoing restores
// the snapshot before the place, redoing the one after it.
//
// A snapshot holds every board in its packed form (the current one packed
// afresh), the world's state and which board was being edited. Boards that
// an action left alone are shared with the snapshot before, so a step costs
// about one packed board. Restoring goes through unpacking, as loading a
// world does, so the actor list, shared programs and packing are always those
// of a world that can be saved.
//
// The world's name and the number of the current board are not part of what
// is undone: the name belongs to the file the world is saved as, and the
// board shown is the one where the undone or redone step was made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/data_model.h"

namespace yeb {

// The world as an action left it.
struct WorldSnapshot {
    int16_t last_board = 0;
    // Boards 0..last_board in their packed form; the rest empty.
    std::array<std::shared_ptr<const std::vector<uint8_t>>, max_board_index + 1> boards{};
    // The stored form of world_state with its name and current board blank.
    std::array<uint8_t, world_state_stored_size> state{};
    int16_t current_board = 0;  // the board being edited
};

// The world in memory now. Blocks equal to those of previous (when given)
// are shared with it rather than copied.
WorldSnapshot take_world_snapshot(const WorldSnapshot* previous = nullptr);
// Whether two snapshots hold the same world (the board being edited aside).
bool same_world(const WorldSnapshot& a, const WorldSnapshot& b);
// Makes the snapshot's world the one in memory, with board_to_show unpacked
// as the current board. The world's name stays as it is.
void restore_world_snapshot(const WorldSnapshot& snapshot, int16_t board_to_show);

// At least this many steps can be undone; older ones are forgotten. A history
// that holds more than max_undo_bytes of boards forgets its oldest steps
// first (only boards far larger than a full one come near it).
constexpr size_t max_undo_steps = 250;
constexpr size_t max_undo_bytes = size_t{64} << 20;

// Starts the history afresh on the world in memory: nothing to undo.
void reset_undo_history();

// Notes what the action just done left. Nothing is noted when the world is
// as it was. label names the action as the author sees it ("fill"); an
// action whose stroke is not 0 and the same as the step last noted (with
// nothing undone since) joins that step, so one stroke of drawing is one
// step. An empty label notes no step: a change seen then (switching boards
// or saving stores the current board afresh, which can only settle its
// packed form) is taken into the present state without a step.
void note_editor_action(std::string_view label, int stroke = 0);

// A number for a new stroke, never 0 and never used before in this run.
int new_stroke();

// Undoes the last step, or redoes the last undone one; false when there is
// none. label is the step's name.
bool undo_last_step(std::string& label);
bool redo_next_step(std::string& label);

// Steps that can be undone, and redone.
size_t undo_steps_available();
size_t redo_steps_available();
// The bytes the history holds: every distinct board block once, the
// snapshots and their labels.
size_t undo_history_bytes();

}  // namespace yeb
