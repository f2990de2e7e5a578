// The parameter dialog of a placed actor. The element table gives each kind
// up to six prompts; the dialog turns them into a column of sidebar prompts
// (column 63 from row 9, four rows each) in a fixed order:
//
//   param1_prompt     param1, on the slider 0..8, or as a character when the
//                     kind also has a text_prompt (the Object)
//   text_prompt       the program text, in the text editor
//   param2_prompt     bits 0..6 of param2, on the slider 0..8
//   param3_prompt     bit 7 of param2: "Bullets" (0) or "Stars" (1)
//   direction_prompt  the actor's step
//   board_prompt      param3, as a passage's destination board
//
// Every value chosen is stored in the actor as its prompt finishes and
// remembered in editor_defaults for the next actor of the kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "world/data_model.h"

namespace yeb {

// The board editor's copy slot: what plotting with the copy-slot selection
// places. A kind with a draw handler is shown as it would be drawn on the
// source cell.
struct EditorCopySlot {
    Tile copy_tile{kind_empty, 0x0F};
    bool copy_has_actor = false;
    Actor copy_actor;  // the whole record, program reference included
    int16_t copy_source_x = 0;
    int16_t copy_source_y = 0;
};

// The board selection services the destination prompt uses, provided by the
// board editor. A service left empty makes the prompt show no title, and
// choose no board (the dialog then ends as cancelled).
struct BoardChoiceServices {
    // A board picked from the list of all boards: its index, 0 when
    // cancelled, last_board + 1 for the "Add new board" line.
    std::function<int16_t(std::string_view title, int16_t current, bool none_for_zero)>
        choose_board;
    // Appends a board, makes it current and asks its title.
    std::function<void()> add_board;
    // A board's title ("None" for board 0 when none_for_zero).
    std::function<std::string(int16_t index, bool none_for_zero)> board_title_of;
};

// What the dialog reads and changes in the board editor that runs it.
struct ParameterDialogContext {
    EditorCopySlot& copy_slot;
    bool& world_modified;
    const BoardChoiceServices& boards;
};

// The whole dialog for actor actor_index of the current board: the kind's
// heading and name, every prompt drawn with its current value, then each
// prompt in turn. The world counts as modified. Afterwards input_key is
// Escape when the user cancelled (a freshly placed actor should then be
// removed); otherwise the copy slot holds the actor, unless a new board was
// added for a passage's destination: the editor is then on that new, empty
// board and the copy slot is left empty.
void edit_actor_parameters(int16_t actor_index, ParameterDialogContext& context);

// One pass over the prompts of actor actor_index. Not interactive: every
// prompt draws itself with its current value and returns at once. Interactive:
// each prompt waits for the user in turn; Escape in any of them ends the pass
// with input_key Escape, as does "None" (or Escape) in the destination list.
void run_parameter_prompts(int16_t actor_index, bool interactive, ParameterDialogContext& context);

// Edits the actor's program text in a text window titled title: the program
// is shown one line per line, edited in the text editor with its key help in
// the sidebar, and replaced as a whole by the lines when the editor closes.
// Another actor sharing the old text keeps it unchanged. A text longer than
// max_program_length keeps the whole lines that fit, and the user is told.
// Leaves input_key 0, so the Escape that left the editor cancels nothing.
void edit_actor_program(int16_t actor_index, std::string_view title);

// The longest program text an actor can hold (its length is a signed 16-bit
// count).
constexpr int max_program_length = INT16_MAX;

// The heading shown over a kind in the dialog: the category title of the last
// kind up to and including it in the same editor category; empty when none.
std::string_view parameter_heading(ElementKind kind);

}  // namespace yeb
