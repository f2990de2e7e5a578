// The world editor: the current board shown as play draws it, with a blinking
// cursor, and the editor's command list and drawing selection in the
// sidebar. Elements are placed from three menus built from the element
// table, drawn with wall patterns or a copied tile, typed as text and
// flood-filled; boards are switched, added and described, and worlds are
// loaded, saved and started.
#pragma once

#include <string>
#include <string_view>

#include <cstdint>

#include "editor/parameter_editing.h"
#include "platform/backend.h"
#include "world/data_model.h"

namespace yeb {

enum class DrawMode : uint8_t {
    off,
    drawing,     // the selection is plotted at the cursor on every pass
    text_entry,  // typed characters become text tiles
};

// The colour the editor draws in when it starts: yellow.
constexpr int16_t initial_draw_colour = 14;

// The state of one run of the editor. The dialogs it opens (parameters,
// board settings) change it too, so it lives here for the length of the run.
struct EditorState {
    int16_t cursor_x = 30;  // 1..60
    int16_t cursor_y = 12;  // 1..25
    DrawMode draw_mode = DrawMode::off;
    // 1..count selects editor_patterns entry i; count + 1 the copy slot.
    int16_t pattern_index = 1;
    int16_t draw_colour = initial_draw_colour;  // 9..15
    bool world_modified = false;
    bool leave_requested = false;
    int16_t blink_phase = 0;  // 0..2; the cell shows in phase 0, the cross otherwise
    // What plotting with the copy slot selected places: copy_tile, with
    // copy_actor when copy_has_actor; set by Enter, by placing a plain tile
    // and by the parameter dialog.
    EditorCopySlot copy_slot;

    // A region is being chosen: the rectangle from the anchor to the cursor.
    bool selecting = false;
    int16_t anchor_x = 0;
    int16_t anchor_y = 0;
    // The strokes that the steps of the undo history gather: drawing mode on,
    // text entry on, shift with arrows, the mouse dragged with its button down.
    int draw_stroke = 0;
    int text_stroke = 0;
    int key_stroke = 0;
    int mouse_stroke = 0;
    bool mouse_button_down = false;
    int16_t mouse_x = 0;  // the cell the mouse was last pressed or dragged on
    int16_t mouse_y = 0;
    // A message (what was undone, what a paste left out) is on sidebar row 3
    // until the next key.
    bool sidebar_message = false;
};

extern EditorState editor_state;

// The whole editor run, from the main menu's editor command until the user
// leaves. Leaves current_board on the board last edited and input_key 0.
void run_editor();

// When the program must end while the editor holds changes not yet saved
// (its window is being closed), saves the world under the first free name of
// RECOVER0.YEB .. RECOVER99.YEB in the current folder and returns that name;
// returns an empty name when there was nothing to save or the save failed.
std::string save_editor_recovery();

// --- Screen ----------------------------------------------------------------------

// The command list, the pattern, colour and copy selection, and the mode.
void draw_editor_sidebar();
// The mode line, the colour name and the markers over the selected pattern
// and colour.
void draw_mode_indicator();
// The whole editor screen: board, sidebar and the title on the top row.
void redraw_editor();

// --- Changing cells -----------------------------------------------------------------

// Draws (x, y) and its four neighbours in the playfield (line walls depend
// on their neighbours).
void draw_cell_and_neighbours(int16_t x, int16_t y);
// Marks the world modified and erases the cell for a change; false, with
// nothing changed, on the player's cell.
bool prepare_cell(int16_t x, int16_t y);
// Plots the selection (pattern or copy slot) at (x, y).
void plot_at(int16_t x, int16_t y);
// Puts a plain tile on (x, y) and makes it the copy slot's tile.
void place_plain_tile(int16_t x, int16_t y, ElementKind kind, uint8_t colour);
// Plots the selection over the area of cells like target that holds (x, y),
// breadth first with a queue of 256 cells (a wider frontier ends it early).
void flood_fill(int16_t x, int16_t y, Tile target);
// Shows menu category (1 items, 2 creatures, 3 terrain), waits for a key and
// places the kind it names at the cursor. Returns that kind (Empty when the
// key named none).
ElementKind element_menu(int16_t category);
// Offers to save a modified world. Afterwards input_key is Escape when the
// user cancelled, and the caller then drops its action.
void ask_save_first();

// A short message on sidebar row 3, up to the next key.
void show_editor_message(std::string_view text);

// Moves the cursor to (x, y), kept on the playfield: the cell it leaves is
// drawn again and the cross shows where it is.
void move_cursor_to(int16_t x, int16_t y);
// The playfield cell under the mouse's screen cell; false beside the board.
bool playfield_cell_of(const platform::MouseEvent& mouse, int16_t& x, int16_t& y);

// --- Colour rules -------------------------------------------------------------------

// The colour a kind chosen from a menu is placed in, with draw_colour
// selected: a free colour takes draw_colour, a free background colour makes
// it the background under white, a fixed colour stays.
uint8_t placement_colour(uint8_t element_colour, int16_t draw_colour);
// The colour a menu shows a kind's glyph in, on the sidebar's blue.
uint8_t menu_display_colour(uint8_t element_colour, int16_t draw_colour);

}  // namespace yeb
