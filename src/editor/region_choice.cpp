/*
 * Lets the user stretch a rectangle over the board and then copies, cuts, fills or clears it. The
 * rectangle is not stored: it is worked out from the anchor and the cursor in editor_state
 * whenever it is needed, so moving the cursor is what resizes it. start_region_choice sets the
 * anchor, then each region_choice_step takes movement first and the key second, until a key ends
 * the choice and the normal sidebar returns.
 */
#include "editor/region_choice.h"

#include <string>

#include "editor/board_editor.h"
#include "editor/regions.h"
#include "platform/attributes.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/sidebar.h"

namespace yeb {

namespace {

// The cursor may stand on either side of the anchor: anchor (10, 5) and cursor (7, 9) give columns
// 7 to 10 and rows 5 to 9, a region of 4 x 5.
BoardRegion selected_region() {
    const EditorState& e = editor_state;
    return region_between(e.anchor_x, e.anchor_y, e.cursor_x, e.cursor_y);
}

// The row is cleared first, or a shorter text such as "9 x 9" would leave the end of "10 x 10"
// behind it.
void write_region_size(const BoardRegion& region) {
    clear_sidebar_row(4);
    write_text_at(
        62, 4, yellow_on_blue,
        "Region " + std::to_string(region.width()) + " x " + std::to_string(region.height()));
}

// The region's keys replace the upper part of the sidebar; the pattern and
// colour stay in view, since F fills with them.
void draw_region_sidebar() {
    for (int row = 3; row <= 16; ++row) clear_sidebar_row(row);
    write_region_size(selected_region());
    struct RegionKey {
        const char* key;
        const char* action;
    };
    constexpr RegionKey keys[] = {{" Arrows ", " Extend"}, {" Enter  ", " Copy"},
                                  {" Ctrl-X ", " Cut"},    {"   F    ", " Fill"},
                                  {"  Del   ", " Clear"},  {"  Esc   ", " Done"}};
    int row = 6;
    for (const RegionKey& key : keys) {
        write_text_at(61, row, row % 2 == 0 ? black_on_grey : black_on_cyan, key.key);
        write_text_at(69, row, white_on_blue, key.action);
        ++row;
    }
}

void end_region_choice() {
    editor_state.selecting = false;
    draw_region(selected_region(), false);
    draw_editor_sidebar();
}

}  // namespace

void start_region_choice() {
    EditorState& e = editor_state;
    e.selecting = true;
    e.anchor_x = e.cursor_x;
    e.anchor_y = e.cursor_y;
    draw_region_sidebar();
    draw_region(selected_region(), true);
}

std::string_view region_choice_step() {
    EditorState& e = editor_state;
    // Taken before the cursor moves: the keys below act on this region, and comparing it with the
    // later one tells whether to redraw.
    const BoardRegion before = selected_region();
    if (input_delta_x != 0 || input_delta_y != 0) {
        move_cursor_to(static_cast<int16_t>(e.cursor_x + input_delta_x),
                       static_cast<int16_t>(e.cursor_y + input_delta_y));
        input_key = key_none;  // the arrow (or keypad digit) is used up
    }
    // Movement and mouse are reset once used, so that code reading the input later in the same
    // pass does not act on them again.
    input_delta_x = 0;
    input_delta_y = 0;
    input_shift_held = false;
    int16_t x = 0;
    int16_t y = 0;
    const platform::MouseAction action = input_mouse.action;
    if ((action == platform::MouseAction::press || action == platform::MouseAction::drag) &&
        playfield_cell_of(input_mouse, x, y)) {
        move_cursor_to(x, y);
    }
    input_mouse = platform::MouseEvent{};

    std::string_view label;
    std::string message;
    // A key ends the choice unless a case says otherwise. Keys without a case stay in input_key
    // for the board, while the handled ones are replaced by key_none.
    bool done = true;
    switch (upper_case(input_key)) {
        case key_none:
        case 'P':
        case 'C':
            done = false;
            break;
        case key_enter:
        case key_ctrl_c:  // which a terminal turns into Escape
            region_clipboard = copy_region(before);
            message = "Copied " + std::to_string(before.width()) + " x " +
                      std::to_string(before.height());
            input_key = key_none;
            break;
        case key_ctrl_x:
            // The copy has to come first, since clearing removes the tiles and actors it reads.
            region_clipboard = copy_region(before);
            clear_region(before);
            label = "cut";
            input_key = key_none;
            break;
        case 'F':
            fill_region(before);
            label = "fill";
            input_key = key_none;
            break;
        case key_delete:
            clear_region(before);
            label = "clear";
            input_key = key_none;
            break;
        case key_escape:
        case 'R':
            input_key = key_none;
            break;
        default:
            break;
    }
    if (done) {
        end_region_choice();
    } else if (selected_region() != before) {
        // The old region is drawn plain before the new one is marked; the other way round would
        // wipe the marks where the two overlap.
        draw_region(before, false);
        draw_region(selected_region(), true);
        write_region_size(selected_region());
    }
    if (!message.empty()) show_editor_message(message);
    return label;
}

}  // namespace yeb
