/*
 * Runs the board editor as a loop of passes over one shared state, editor_state. run_editor
 * prepares the world, the element table and the undo history, then calls editor_pass until leaving
 * is requested. A pass reads input once and offers it in turn to region selection, the mouse, text
 * entry, plotting, cursor movement and the command keys; an earlier step can consume the key by
 * zeroing input_key, so their order matters. Steps that change the board answer a short label,
 * which note_editor_action receives for the undo history. Plotting, filling and menu placement
 * clear a cell through prepare_cell before putting something new in it.
 */
#include "editor/board_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "editor/board_info.h"
#include "editor/board_transfer.h"
#include "editor/parameter_editing.h"
#include "editor/region_choice.h"
#include "editor/regions.h"
#include "editor/test_play.h"
#include "editor/undo_history.h"
#include "elements/element_table.h"
#include "platform/attributes.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "script/colour_names.h"
#include "script/language.h"
#include "script/program_reader.h"
#include "shell/debug_commands.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/rendering.h"
#include "text/text_files.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {

// run_editor replaces this whole object when a session starts, so the copy slot, cursor and
// drawing mode of an earlier session do not carry over.
EditorState editor_state;

namespace {

constexpr uint8_t cursor_glyph = 0xC5;  // a cross
constexpr uint8_t marker_glyph = 0x1F;  // a down triangle over a selection
constexpr uint8_t swatch_glyph = 0xDB;  // a full block
// One blink phase lasts 15 hundredths of a second, and there are three phases: the tile shows for
// one and the cross for two, so a full blink takes 45 hundredths.
constexpr int16_t blink_step_hundredths = 15;
// Several sums rely on draw_colour staying within 9 to 15: less 9 it is the offset from
// kind_text_blue (0 to 6), and less 8 it is both an index into colour_names and a background
// colour (1 to 7). Widening the range means revisiting each of them.
constexpr int16_t first_draw_colour = 9;
constexpr int16_t last_draw_colour = 15;
constexpr int16_t max_editor_actors = 150;  // actors after the player
constexpr int message_row = 3;
// Messages start at column 61, so 19 characters fill columns 61 to 79, up to the edge of an
// 80-column screen.
constexpr size_t message_width = 19;

// The view points at a local variable, so it is valid only until this function returns.
void write_glyph(int column, int row, uint8_t colour, uint8_t glyph) {
    const char character = static_cast<char>(glyph);
    write_text_at(column, row, colour, std::string_view(&character, 1));
}

// Board cells count from 1 and screen positions from 0, hence the two subtractions: cell (1,1) is
// drawn at column 0, row 0.
void write_cursor_cross() {
    write_glyph(editor_state.cursor_x - 1, editor_state.cursor_y - 1, white_on_black, cursor_glyph);
}

// The board's title on the playfield's top row.
void draw_board_title() {
    if (board.title.empty()) {
        write_text_at(26, 0, black_on_grey, " Untitled ");
    } else {
        std::string framed;
        framed.reserve(static_cast<size_t>(board.title.size()) + 2);
        framed += ' ';
        framed += board.title.view();
        framed += ' ';
        // The title is centred with its two framing spaces counted in: one of 10 characters starts
        // at (59 - 10) / 2 = 24 and, framed to 12, covers columns 24 to 35.
        write_text_at((59 - board.title.size()) / 2, 0, black_on_grey, framed);
    }
}

// Adding a board draws the new board, over the title row: the title is put
// back.
void add_board_and_show_title() {
    add_board();
    draw_board_title();
}

// Handed to the parameter dialogs, so that a board added from inside one also gets the title row
// back.
const BoardChoiceServices board_choice_services{choose_board, add_board_and_show_title,
                                                board_title_of};

// Runs the parameter dialog of actor actor_index on the editor's copy slot.
void edit_parameters_of(int16_t actor_index) {
    ParameterDialogContext context{editor_state.copy_slot, editor_state.world_modified,
                                   board_choice_services};
    edit_actor_parameters(actor_index, context);
}

// Indexes 1 to editor_patterns.count are the fixed patterns; the one after them, count + 1, is the
// copy slot.
bool copy_slot_selected() {
    return editor_state.pattern_index > editor_patterns.count;
}

// The copy slot's glyph: what the kind's draw handler answers for the cell
// the tile came from, when that cell is known.
uint8_t copy_slot_glyph() {
    const EditorState& e = editor_state;
    const ElementInfo& info = element_table[e.copy_slot.copy_tile.kind];
    // The table's own glyph stands unless a draw handler runs and overwrites it.
    uint8_t glyph = info.glyph;
    if (info.has_draw_handler &&
        in_playfield(e.copy_slot.copy_source_x, e.copy_slot.copy_source_y)) {
        info.draw_handler(e.copy_slot.copy_source_x, e.copy_slot.copy_source_y, glyph);
    }
    return glyph;
}

// After a new world the element table is in its play form; the editor keeps
// its own form for as long as it runs.
void start_new_world() {
    free_world();
    new_world();
    init_element_table_for_editing();
}

// --- Commands ------------------------------------------------------------------------

void next_pattern() {
    EditorState& e = editor_state;
    write_text_at(62, 21, white_on_blue, "       ");
    e.pattern_index += 1;
    // The wrap comes after count + 1, not count, so that the copy slot takes its turn. The marker
    // row was blanked first because draw_mode_indicator only writes the new marker and would leave
    // the old one standing.
    if (e.pattern_index > editor_patterns.count + 1) e.pattern_index = 1;
}

void next_colour() {
    EditorState& e = editor_state;
    // Seven blanks cover the old colour name, since a shorter name written over a longer one would
    // leave letters behind. The next line wipes the old marker in the same way.
    write_text_at(72, 19, yellow_on_blue, "       ");
    write_text_at(69, 21, white_on_blue, "        ");
    e.draw_colour += 1;
    if (e.draw_colour > last_draw_colour) e.draw_colour = first_draw_colour;
}

void load_world_command() {
    EditorState& e = editor_state;
    ask_save_first();
    // Escape at the save prompts calls the load off. In that case, as when choose_world answers
    // false, the world, its modified flag and its undo history are left alone.
    if (input_key != key_escape && choose_world(".YEB")) {
        const bool saved_game = world_state.needs_reload != 0;
        // The check can only be made after loading, when the world is already in memory. A refused
        // world is therefore replaced by a fresh one below, and the code after this block treats
        // that one as the newly loaded world. Debug mode lifts the refusal.
        if ((saved_game || find_flag(hidden_flag) >= 0) && !debug_mode) {
            clear_sidebar_row(3);
            clear_sidebar_row(4);
            clear_sidebar_row(5);
            write_text_at(63, 4, yellow_on_blue, "Can not edit");
            write_text_at(63, 5, yellow_on_blue,
                          saved_game ? std::string("a saved game!")
                                     : "  " + world_state.world_name.str() + "!");
            queue_sound(1, parse_music("s004x114x9"));
            // The redraw further down wipes the refusal from the sidebar, so it is held on screen
            // for two seconds first.
            platform::backend().sleep_ms(2000);
            start_new_world();
        }
        e.world_modified = false;
        redraw_editor();
        // Another world: nothing of the one before can be undone in it.
        reset_undo_history();
    }
    draw_editor_sidebar();
}

void save_world_command() {
    save_world_prompt("Save world:", loaded_world_file, ".YEB");
    if (input_key != key_escape) editor_state.world_modified = false;
    draw_editor_sidebar();
}

std::string_view clear_board_command() {
    if (ask_yes_no("Clear board? ")) {
        // Counts down to 1 and stops there: actor 0 is the player and is not removed. Going from
        // the top keeps the index within the shrinking actor count.
        for (int16_t i = board.actor_count; i >= 1; --i) remove_actor(i);
        new_board();
        redraw_editor();
        return "clear board";
    }
    draw_editor_sidebar();
    return "";
}

void new_world_command() {
    if (ask_yes_no("Make new world? ")) {
        ask_save_first();
        // Two questions have to be passed: the yes or no above, and the save prompts, where Escape
        // keeps the present world.
        if (input_key != key_escape) {
            start_new_world();
            redraw_editor();
            editor_state.world_modified = false;
            reset_undo_history();
        }
    }
    draw_editor_sidebar();
}

std::string_view switch_boards_command() {
    const int16_t boards_before = world.last_board;
    const int16_t chosen = choose_board("Switch boards", world_state.current_board, false);
    if (!window_cancelled) {
        // An index past last_board means that a new board was asked for. It is tested before
        // switching, so that once add_board has run the index can name a real board.
        if (chosen > world.last_board && ask_yes_no("Add new board? ")) add_board();
        // An index past the last board leaves the current board in place.
        switch_board(chosen);
        redraw_editor();
    }
    draw_editor_sidebar();
    // Judged by the number of boards, not by the answer given, so merely moving to another board
    // yields the empty label.
    return world.last_board > boards_before ? "add board" : "";
}

// The actor's record and tile in stored form, its program aside.
std::vector<uint8_t> actor_settings(int16_t actor_index) {
    Actor record = board.actors[actor_index];
    // Zeroed in the local record only, so that a program which changed its length does not make
    // the settings look different. enter_command compares the program separately.
    record.program_len = 0;
    std::vector<uint8_t> bytes(actor_stored_size + 2);
    serialise_actor(record, bytes.data());
    const Tile tile = board.tiles[record.x][record.y];
    // The tile's kind and colour live on the board, not in the actor record, so they are appended
    // in the two extra bytes; a change of colour then counts as a change of settings.
    bytes[actor_stored_size] = tile.kind;
    bytes[actor_stored_size + 1] = tile.colour;
    return bytes;
}

// An actor without a program answers an empty text, so having none and having an empty one compare
// as equal.
ProgramText program_of(int16_t actor_index) {
    const Actor& actor = board.actors[actor_index];
    return actor.program ? *actor.program : ProgramText{};
}

// Enter on an actor edits its settings; on any other cell it copies the tile.
// Names what was changed: "program" when only the program was.
std::string_view enter_command() {
    EditorState& e = editor_state;
    const int16_t actor_index = actor_index_at(e.cursor_x, e.cursor_y);
    if (actor_index >= 0) {
        // The state before the dialog is gathered here because the dialog edits the actor in
        // place; afterwards there would be nothing to compare with.
        const int16_t board_before = world_state.current_board;
        const std::vector<uint8_t> settings_before = actor_settings(actor_index);
        const ProgramText program_before = program_of(actor_index);
        edit_parameters_of(actor_index);
        draw_editor_sidebar();
        // The board is compared first and the && stops there if it differs: on another board
        // actor_index would name an unrelated actor, or none.
        const bool only_program = world_state.current_board == board_before &&
                                  actor_settings(actor_index) == settings_before &&
                                  program_of(actor_index) != program_before;
        return only_program ? "program" : "settings";
    }
    // Only the copy slot changes here, not the world, which is why the label is empty.
    e.copy_slot.copy_tile = board.tiles[e.cursor_x][e.cursor_y];
    e.copy_slot.copy_has_actor = false;
    return "";
}

// Settings in stored form can be compared as plain bytes. The array starts zeroed, so a byte the
// serialiser might not write cannot cause a false difference.
std::array<uint8_t, board_settings_stored_size> stored_settings() {
    std::array<uint8_t, board_settings_stored_size> bytes{};
    serialise_board_settings(board.settings, bytes.data());
    return bytes;
}

// The Board Information dialog; "board title" when only the title changed.
std::string_view board_information_command() {
    const int16_t board_before = world_state.current_board;
    const std::string title_before = board.title.str();
    const auto settings_before = stored_settings();
    board_information();
    redraw_board();
    draw_board_title();
    // The title is compared apart from the stored settings. If both changed, the more general
    // label is used.
    const bool only_title = world_state.current_board == board_before &&
                            stored_settings() == settings_before && board.title != title_before;
    return only_title ? "board title" : "board info";
}

// Undoing or redoing ends drawing mode, which would otherwise plot at the
// cursor again at once.
void undo_command(bool redo) {
    EditorState& e = editor_state;
    if (e.draw_mode == DrawMode::drawing) e.draw_mode = DrawMode::off;
    std::string label;
    if (redo ? redo_next_step(label) : undo_last_step(label)) {
        e.world_modified = true;
        redraw_editor();
        show_editor_message((redo ? "Redone: " : "Undone: ") + label);
    } else {
        show_editor_message(redo ? "Nothing to redo" : "Nothing to undo");
    }
}

std::string_view paste_command() {
    EditorState& e = editor_state;
    if (region_clipboard.empty()) {
        show_editor_message("Nothing to paste");
        return "";
    }
    const int left_out = paste_region(region_clipboard, e.cursor_x, e.cursor_y);
    if (left_out > 0) {
        show_editor_message(std::to_string(left_out) +
                            (left_out == 1 ? " actor left out" : " actors left out"));
    }
    return "paste";
}

// --- The mouse on the board -----------------------------------------------------------

// A click moves the cursor; dragging with the button down draws the selection
// on every cell passed, as one stroke; the right button picks up the cell as
// Enter does.
std::string_view mouse_step() {
    EditorState& e = editor_state;
    const platform::MouseEvent mouse = input_mouse;
    int16_t x = 0;
    int16_t y = 0;
    const bool on_board = playfield_cell_of(mouse, x, y);
    switch (mouse.action) {
        case platform::MouseAction::press:
            // A press outside the board does not set mouse_button_down, so a drag that begins in
            // the sidebar draws nothing when it reaches the board.
            if (!on_board) break;
            move_cursor_to(x, y);
            e.mouse_button_down = true;
            // Zero means that no drag has begun for this press. The first drag event then takes a
            // fresh stroke number, so two separate drags do not merge into one undo step.
            e.mouse_stroke = 0;
            e.mouse_x = x;
            e.mouse_y = y;
            break;
        case platform::MouseAction::drag: {
            if (!e.mouse_button_down) break;
            // A drag that leaves the board is pulled back to the nearest edge cell instead of
            // being ignored: a pointer at cell x = 0 draws in column 1. This relies on
            // playfield_cell_of filling in x and y even when it answers false.
            x = std::clamp<int16_t>(x, 1, board_width);
            y = std::clamp<int16_t>(y, 1, board_height);
            // While text is being typed a drag only moves the cursor, since plotting would
            // overwrite the text with the selected pattern.
            if (e.draw_mode == DrawMode::text_entry) {
                move_cursor_to(x, y);
                break;
            }
            const bool starting = e.mouse_stroke == 0;
            if (starting) e.mouse_stroke = new_stroke();
            // Every cell of the line from the last one, so a quick drag leaves
            // no gaps; the cell pressed on is drawn when the drag begins.
            const std::vector<GridCell> line = cells_on_line(e.mouse_x, e.mouse_y, x, y);
            // The first line starts at index 0 to include the pressed cell; later ones start at 1,
            // because their first cell was the end of the line before. Dragging from x = 5 to 7
            // plots 5, 6, 7, and going on to 9 plots 8 and 9.
            for (size_t i = starting ? 0 : 1; i < line.size(); ++i) plot_at(line[i].x, line[i].y);
            e.mouse_x = x;
            e.mouse_y = y;
            move_cursor_to(x, y);
            return "drawing";
        }
        case platform::MouseAction::release:
            e.mouse_button_down = false;
            break;
        case platform::MouseAction::right_press:
            if (!on_board) break;
            // A finished drag leaves its stroke number behind. Clearing it keeps the edit made by
            // this click from being noted under that old stroke.
            e.mouse_stroke = 0;
            move_cursor_to(x, y);
            return enter_command();
        default:
            break;
    }
    return "";
}

// element_menu answers kind_empty when the key pressed matched no entry, which becomes the empty
// label here.
std::string_view placed_kind_label(ElementKind kind) {
    return kind == kind_empty ? std::string_view() : element_table[kind].name.view();
}

// Carries out a command key and names what it changed, for the undo history
// ("" for commands that change nothing of the world).
std::string_view run_command(uint8_t key) {
    EditorState& e = editor_state;
    switch (key) {
        case '`':
            redraw_editor();
            break;
        case 'P':
            next_pattern();
            break;
        case 'C':
            next_colour();
            break;
        case 'L':
            load_world_command();
            break;
        case 'S':
            save_world_command();
            break;
        case 'Z':
            return clear_board_command();
        case 'N':
            new_world_command();
            break;
        case 'Q':
        case key_escape:
            e.leave_requested = true;
            break;
        case 'B':
            return switch_boards_command();
        case key_tab:
            // Tab toggles between off and drawing, and from text entry it goes to off. The new
            // stroke number makes each period of drawing an undo step of its own.
            e.draw_mode = e.draw_mode == DrawMode::off ? DrawMode::drawing : DrawMode::off;
            e.draw_stroke = new_stroke();
            break;
        case key_f1:
            return placed_kind_label(element_menu(category_item));
        case key_f2:
            return placed_kind_label(element_menu(category_creature));
        case key_f3:
            return placed_kind_label(element_menu(category_terrain));
        case key_f4:
            e.draw_mode =
                e.draw_mode == DrawMode::text_entry ? DrawMode::off : DrawMode::text_entry;
            e.text_stroke = new_stroke();
            break;
        case 'H':
            show_help_file("editor.hlp", "World editor help");
            break;
        case 'X':
            // The tile under the cursor is passed by value, so the fill goes on matching the old
            // tile after the first plot has replaced it.
            flood_fill(e.cursor_x, e.cursor_y, board.tiles[e.cursor_x][e.cursor_y]);
            return "fill";
        case key_enter:
            return enter_command();
        case '?':
            debug_command();
            draw_editor_sidebar();
            return "debug";
        case '!':
            edit_help_file();
            draw_editor_sidebar();
            break;
        case 'T': {
            const bool imported = transfer_board();
            if (imported) redraw_editor();
            draw_editor_sidebar();
            return imported ? "import" : "";
        }
        case 'I':
            return board_information_command();
        case key_ctrl_z:
            undo_command(false);
            break;
        case key_ctrl_y:
            undo_command(true);
            break;
        case key_ctrl_v:
            return paste_command();
        case 'R':
            start_region_choice();
            break;
        case key_f5:
        case key_f6:
            play_from_editor(key == key_f5 ? TestPlayStart::at_cursor : TestPlayStart::at_player);
            break;
        default:
            break;
    }
    return "";
}

// --- The loop ----------------------------------------------------------------------

// Typed characters become text tiles in the selected colour; Backspace erases
// the cell left of the cursor; Enter or Escape end the text entry.
void text_entry_step() {
    EditorState& e = editor_state;
    if (input_key >= 32 && input_key <= 127) {
        if (prepare_cell(e.cursor_x, e.cursor_y)) {
            // The seven text kinds are reached by offset: colour 9 gives kind_text_blue itself and
            // colour 15 the kind six places on. The tile's colour byte holds the character,
            // because the colour is already told by the kind.
            const auto kind = static_cast<ElementKind>(kind_text_blue + (e.draw_colour - 9));
            board.tiles[e.cursor_x][e.cursor_y] = Tile{kind, input_key};
            draw_cell_and_neighbours(e.cursor_x, e.cursor_y);
            // Asks for a step to the right, which editor_pass carries out later in the same pass
            // and clamps at the board's edge.
            input_delta_x = 1;
            input_delta_y = 0;
        }
        // The character is used up even if the cell was refused; otherwise run_command would take
        // a typed letter, such as P, as a command.
        input_key = 0;
    } else if (input_key == key_backspace && e.cursor_x > 1 &&
               prepare_cell(static_cast<int16_t>(e.cursor_x - 1), e.cursor_y)) {
        e.cursor_x -= 1;
    } else if (input_key == key_enter || input_key == key_escape) {
        e.draw_mode = DrawMode::off;
        // Cleared so that this Escape only ends text entry and does not also ask to leave the
        // editor, and so that Enter does not open or copy the cell.
        input_key = 0;
    }
}

// Space toggles the cursor cell between the selection and Empty; shift with
// an arrow paints a trail that includes the cell it starts from.
std::string_view plot_or_erase_step() {
    EditorState& e = editor_state;
    const Tile tile = board.tiles[e.cursor_x][e.cursor_y];
    const bool step_pending = input_delta_x != 0 || input_delta_y != 0;
    // A copied actor may be placed over a tile marked placeable_on_top, so there Space plots
    // instead of erasing.
    const bool plot_over = element_table[tile.kind].placeable_on_top && copy_slot_selected() &&
                           e.copy_slot.copy_has_actor;
    // With an arrow step pending the cell is plotted whatever it holds. This runs before the
    // cursor moves, so the trail includes the cell being left.
    if (tile.kind == kind_empty || plot_over || step_pending) {
        plot_at(e.cursor_x, e.cursor_y);
        return step_pending ? "drawing" : "plot";
    }
    if (prepare_cell(e.cursor_x, e.cursor_y)) {
        board.tiles[e.cursor_x][e.cursor_y].kind = kind_empty;
        draw_tile(e.cursor_x, e.cursor_y);
    }
    return "erase";
}

// Every part of a pass that can change the world notes what it did in the
// undo history, so that each becomes a step of its own (or joins its stroke).
void editor_pass() {
    EditorState& e = editor_state;
    // Plots before input is read, so the cell reached in the previous pass is drawn on as soon as
    // this one begins. It is suspended while a region is being chosen, when the cursor moves
    // without drawing.
    if (e.draw_mode == DrawMode::drawing && !e.selecting) {
        plot_at(e.cursor_x, e.cursor_y);
        note_editor_action("drawing", e.draw_stroke);
    }

    read_input();
    // Kept for the whole pass, because later steps alter input_key and the deltas and the question
    // could no longer be answered from them.
    const bool nothing_came = !input_came();
    if (!nothing_came && e.sidebar_message) {
        clear_sidebar_row(message_row);
        e.sidebar_message = false;
    }
    // Shift with arrows draws one stroke for as long as nothing else comes.
    const bool shifted_step = input_shift_held && (input_delta_x != 0 || input_delta_y != 0);
    // A pass without input does not end the stroke, so a pause between shifted arrows still gives
    // one undo step; other input does end it.
    if (!shifted_step && !nothing_came) e.key_stroke = 0;
    if (shifted_step && e.key_stroke == 0) e.key_stroke = new_stroke();
    if (nothing_came) {
        if (interval_elapsed(tick_stamp, blink_step_hundredths)) {
            e.blink_phase = static_cast<int16_t>((e.blink_phase + 1) % 3);
        }
        if (e.blink_phase == 0) {
            draw_tile(e.cursor_x, e.cursor_y);
        } else {
            write_cursor_cross();
        }
        draw_mode_indicator();
    } else {
        // Input came, so the cross is wiped by drawing the tile beneath it before the cursor can
        // move away.
        draw_tile(e.cursor_x, e.cursor_y);
    }

    if (e.selecting) note_editor_action(region_choice_step());
    if (input_mouse.action != platform::MouseAction::none) {
        // The label is fetched in a statement of its own because mouse_step may set mouse_stroke.
        // As arguments of a single call, the stroke could be read before it was set.
        const std::string_view label = mouse_step();
        note_editor_action(label, e.mouse_stroke);
    }

    // Must come before plotting and run_command, as it takes typed keys out of their reach. It
    // also sets the step that the movement block below carries out.
    if (e.draw_mode == DrawMode::text_entry) {
        text_entry_step();
        note_editor_action("text", e.text_stroke);
    }

    if (input_shift_held || input_key == key_space) {
        const int stroke = input_shift_held ? e.key_stroke : 0;
        note_editor_action(plot_or_erase_step(), stroke);
    }

    if (input_delta_x != 0 || input_delta_y != 0) {
        e.cursor_x =
            std::clamp<int16_t>(static_cast<int16_t>(e.cursor_x + input_delta_x), 1, board_width);
        e.cursor_y =
            std::clamp<int16_t>(static_cast<int16_t>(e.cursor_y + input_delta_y), 1, board_height);
        write_cursor_cross();
    }

    note_editor_action(run_command(upper_case(input_key)));

    if (e.leave_requested) {
        // ask_save_first clears input_key before prompting, so the Escape that may have requested
        // leaving is not mistaken here for one that cancels it. Escape at the prompts keeps the
        // editor running.
        ask_save_first();
        if (input_key == key_escape) {
            e.leave_requested = false;
            draw_editor_sidebar();
        }
    }

    // Nothing changes until a key comes or the next blink step is due.
    if (nothing_came && !e.leave_requested) {
        // Sleeps instead of spinning. The remaining time is in hundredths of a second, and times
        // ten makes milliseconds: a full blink step of 15 becomes 150.
        platform::backend().wait_for_key_or(
            hundredths_until_elapsed(tick_stamp, blink_step_hundredths) * 10);
    }
}

}  // namespace

// Turns a screen position counted from 0 into a board cell counted from 1. x and y are written
// even when the answer is false, so callers have to check it or clamp the values.
bool playfield_cell_of(const platform::MouseEvent& mouse, int16_t& x, int16_t& y) {
    x = static_cast<int16_t>(mouse.column + 1);
    y = static_cast<int16_t>(mouse.row + 1);
    return in_playfield(x, y);
}

void move_cursor_to(int16_t x, int16_t y) {
    EditorState& e = editor_state;
    // Drawing the tile of the old cell removes the cross from it; this has to happen before the
    // cursor's position is overwritten.
    draw_tile(e.cursor_x, e.cursor_y);
    e.cursor_x = std::clamp<int16_t>(x, 1, board_width);
    e.cursor_y = std::clamp<int16_t>(y, 1, board_height);
    write_cursor_cross();
}

// --- Colour rules --------------------------------------------------------------------

uint8_t placement_colour(uint8_t element_colour, int16_t draw_colour) {
    if (element_colour == colour_free) return static_cast<uint8_t>(draw_colour);
    if (element_colour == colour_free_background) {
        // The draw colour becomes the background under bright white: 9 gives (9 - 8) * 16 + 15 =
        // 0x1F, and 15 gives 0x7F, which keeps the top bit clear.
        return static_cast<uint8_t>((draw_colour - 8) * 16 + 15);
    }
    return element_colour;
}

// Like placement_colour, but made to suit the blue sidebar: a free colour gets a blue background,
// so 14 becomes 30, or 0x1E. A fixed colour on black is moved to blue as well, 0x0C becoming 0x1C,
// while one with a background of its own is left as it is.
uint8_t menu_display_colour(uint8_t element_colour, int16_t draw_colour) {
    if (element_colour == colour_free) return static_cast<uint8_t>(draw_colour + 16);
    if (element_colour == colour_free_background) {
        return static_cast<uint8_t>((draw_colour - 8) * 16 + 15);
    }
    if ((element_colour & 0x70) == 0) return static_cast<uint8_t>(element_colour % 16 + 16);
    return element_colour;
}

// --- Screen ----------------------------------------------------------------------------

void draw_editor_sidebar() {
    const EditorState& e = editor_state;
    clear_sidebar_body();
    clear_sidebar_row(1);
    write_text_at(61, 0, white_on_blue, "     - - - -       ");
    write_text_at(62, 1, black_on_grey, "  YEB Editor   ");
    write_text_at(61, 2, white_on_blue, "     - - - -       ");
    write_text_at(61, 4, black_on_grey, " L ");
    write_text_at(64, 4, white_on_blue, " Load");
    write_text_at(70, 4, black_on_grey, " H ");
    write_text_at(73, 4, yellow_on_blue, " Help");
    write_text_at(61, 5, black_on_cyan, " S ");
    write_text_at(64, 5, white_on_blue, " Save");
    write_text_at(70, 5, black_on_cyan, " Q ");
    write_text_at(73, 5, white_on_blue, " Quit");
    write_text_at(61, 7, black_on_grey, " B ");
    write_text_at(65, 7, white_on_blue, " Switch boards");
    write_text_at(61, 8, black_on_cyan, " I ");
    write_text_at(65, 8, white_on_blue, " Board Info");
    write_text_at(61, 10, black_on_grey, "  f1   ");
    write_text_at(68, 10, white_on_blue, " Item");
    write_text_at(61, 11, black_on_cyan, "  f2   ");
    write_text_at(68, 11, white_on_blue, " Creature");
    write_text_at(61, 12, black_on_grey, "  f3   ");
    write_text_at(68, 12, white_on_blue, " Terrain");
    write_text_at(61, 13, black_on_cyan, "  f4   ");
    write_text_at(68, 13, white_on_blue, " Enter text");
    write_text_at(61, 15, black_on_grey, " Space ");
    write_text_at(68, 15, white_on_blue, " Plot");
    write_text_at(61, 16, black_on_cyan, "  Tab  ");
    write_text_at(68, 16, white_on_blue, " Draw mode");
    write_text_at(61, 18, black_on_grey, " P ");
    write_text_at(64, 18, white_on_blue, " Pattern");
    write_text_at(61, 19, black_on_cyan, " C ");
    write_text_at(64, 19, white_on_blue, " Color:");

    // Swatches stand at column 61 plus the colour, and patterns at 61 plus their index.
    // draw_mode_indicator puts its markers one row higher by the same sums, so the two places must
    // change together.
    for (int k = first_draw_colour; k <= last_draw_colour; ++k) {
        write_glyph(61 + k, 22, static_cast<uint8_t>(k), swatch_glyph);
    }
    for (int i = 1; i <= editor_patterns.count; ++i) {
        write_glyph(61 + i, 22, white_on_black, element_table[editor_patterns.kinds[i - 1]].glyph);
    }
    // Column 62 + count is where index count + 1 falls, so the marker for the copy slot lines up
    // with this glyph.
    write_glyph(62 + editor_patterns.count, 22, e.copy_slot.copy_tile.colour, copy_slot_glyph());
    write_text_at(61, 24, white_on_blue, " Mode:");
}

// The three mode texts are equally long, trailing spaces included, so each fully covers the one
// before it without clearing the row.
void draw_mode_indicator() {
    const EditorState& e = editor_state;
    switch (e.draw_mode) {
        case DrawMode::drawing:
            write_text_at(68, 24, blinking_yellow_on_blue, "Drawing on ");
            break;
        case DrawMode::text_entry:
            write_text_at(68, 24, blinking_yellow_on_blue, "Text entry ");
            break;
        case DrawMode::off:
            write_text_at(68, 24, yellow_on_blue, "Drawing off");
            break;
    }
    write_text_at(72, 19, yellow_on_blue, colour_names[static_cast<size_t>(e.draw_colour - 8)]);
    write_glyph(61 + e.pattern_index, 21, white_on_blue, marker_glyph);
    write_glyph(61 + e.draw_colour, 21, white_on_blue, marker_glyph);
}

void redraw_editor() {
    redraw_playfield_border();
    draw_editor_sidebar();
    redraw_board();
    draw_board_title();
}

// --- Changing cells ------------------------------------------------------------------

void draw_cell_and_neighbours(int16_t x, int16_t y) {
    draw_tile(x, y);
    for (size_t d = 0; d < direction_dx.size(); ++d) {
        const auto nx = static_cast<int16_t>(x + direction_dx[d]);
        const auto ny = static_cast<int16_t>(y + direction_dy[d]);
        if (in_playfield(nx, ny)) draw_tile(nx, ny);
    }
}

// Every plot goes through here first. The answer tells whether erase_tile_at gave the cell up; on
// false the caller must leave it alone. The world is marked as modified either way, and the
// neighbours are redrawn because their look can depend on this cell.
bool prepare_cell(int16_t x, int16_t y) {
    editor_state.world_modified = true;
    const bool erased = erase_tile_at(x, y);
    draw_cell_and_neighbours(x, y);
    return erased;
}

void plot_at(int16_t x, int16_t y) {
    EditorState& e = editor_state;
    if (!copy_slot_selected()) {
        if (prepare_cell(x, y)) {
            board.tiles[x][y] =
                Tile{editor_patterns.kinds[static_cast<size_t>(e.pattern_index - 1)],
                     static_cast<uint8_t>(e.draw_colour)};
        }
    } else if (e.copy_slot.copy_has_actor) {
        // The actor limit is tested before prepare_cell: the other way round, a full board would
        // lose the tile and get nothing in its place.
        if (board.actor_count < max_editor_actors && prepare_cell(x, y)) {
            add_actor(x, y, e.copy_slot.copy_tile.kind, e.copy_slot.copy_tile.colour,
                      e.copy_slot.copy_actor.cycle, e.copy_slot.copy_actor);
        }
    } else if (prepare_cell(x, y)) {
        board.tiles[x][y] = e.copy_slot.copy_tile;
    }
    draw_cell_and_neighbours(x, y);
}

// Writes the tile directly without clearing what was there, so the caller must have had true from
// prepare_cell. The tile also goes into the copy slot with its cell, so it can be plotted again
// from there and copy_slot_glyph can ask the draw handler about it.
void place_plain_tile(int16_t x, int16_t y, ElementKind kind, uint8_t colour) {
    EditorState& e = editor_state;
    board.tiles[x][y] = Tile{kind, colour};
    e.copy_slot.copy_tile = board.tiles[x][y];
    e.copy_slot.copy_has_actor = false;
    e.copy_slot.copy_source_x = x;
    e.copy_slot.copy_source_y = y;
    draw_cell_and_neighbours(x, y);
}

// Spreads breadth first through the four neighbours, calling plot_at on each cell, so the selected
// pattern or copy slot is what fills. A cell queued by two neighbours does no harm: its second
// plot leaves the same tile and does not spread.
void flood_fill(int16_t x, int16_t y, Tile target) {
    std::array<int16_t, 256> queued_x{};
    std::array<int16_t, 256> queued_y{};
    // The start cell counts as entry 0 and is held in cell_x and cell_y, so writing begins at 1.
    // If no neighbour matches, read_index goes to 1, meets write_index and the loop ends after one
    // cell.
    uint8_t write_index = 1;
    uint8_t read_index = 0;
    int16_t cell_x = x;
    int16_t cell_y = y;
    while (write_index != read_index) {
        const Tile before = board.tiles[cell_x][cell_y];
        plot_at(cell_x, cell_y);
        // A plot that changed nothing (the same pattern, a refused cell) does
        // not spread. Cells are not marked: a plotted cell no longer matches.
        if (board.tiles[cell_x][cell_y] != before) {
            for (size_t d = 0; d < direction_dx.size(); ++d) {
                const auto nx = static_cast<int16_t>(cell_x + direction_dx[d]);
                const auto ny = static_cast<int16_t>(cell_y + direction_dy[d]);
                if (!in_playfield(nx, ny)) continue;
                const Tile neighbour = board.tiles[nx][ny];
                // The colour of an Empty tile is ignored, so empty cells with different leftover
                // colours are filled as one area.
                if (neighbour.kind == target.kind &&
                    (target.kind == kind_empty || neighbour.colour == target.colour)) {
                    queued_x[write_index] = nx;
                    queued_y[write_index] = ny;
                    write_index = static_cast<uint8_t>(write_index + 1);
                }
            }
        }
        read_index = static_cast<uint8_t>(read_index + 1);
        // After the last entry this loads a slot that is not in use, but the loop condition fails
        // before the value is plotted.
        cell_x = queued_x[read_index];
        cell_y = queued_y[read_index];
    }
}

ElementKind element_menu(int16_t category) {
    EditorState& e = editor_state;
    write_cursor_cross();
    // Clears rows 3 to 20 for the list, which also takes away the command help;
    // draw_editor_sidebar restores it at the end.
    for (int row = 3; row <= 20; ++row) clear_sidebar_row(row);

    int row = 3;
    for (int j = 0; j < element_kind_count; ++j) {
        const ElementInfo& info = element_table[static_cast<size_t>(j)];
        if (info.editor_category != category) continue;
        // A kind with a category title opens a group: one row is left blank, the title is written,
        // and the kind follows below it.
        if (!info.category_title.empty()) {
            row += 1;
            write_text_at(65, row, yellow_on_blue, info.category_title.view());
            row += 1;
        }
        const std::string key_label = {' ', static_cast<char>(info.editor_key), ' '};
        // Key labels alternate by row: an even row gives 0x30, black on cyan, and an odd row 64
        // more, 0x70, black on grey.
        write_text_at(61, row, static_cast<uint8_t>((row % 2) * 64 + 0x30), key_label);
        write_text_at(65, row, white_on_blue, info.name.view());
        write_glyph(78, row, menu_display_colour(info.colour, e.draw_colour), info.glyph);
        row += 1;
    }

    wait_for_key();
    const uint8_t key = upper_case(input_key);
    const int16_t x = e.cursor_x;
    const int16_t y = e.cursor_y;
    ElementKind chosen = kind_empty;
    for (int j = 1; j < element_kind_count; ++j) {
        const auto kind = static_cast<ElementKind>(j);
        const ElementInfo& info = element_table[kind];
        if (info.editor_category != category || info.editor_key != key) continue;
        chosen = kind;

        // The player already exists as actor 0, so choosing it moves that actor to the cursor and
        // does not add a second one.
        if (kind == kind_player) {
            if (prepare_cell(x, y)) move_actor(0, x, y);
            continue;
        }
        const uint8_t colour = placement_colour(info.colour, e.draw_colour);
        // A cycle of -1 marks a kind that takes no actor, so a tile alone is enough. Other kinds
        // need an actor slot, tested before the cell is cleared.
        if (info.cycle == -1) {
            if (prepare_cell(x, y)) place_plain_tile(x, y, kind, colour);
        } else if (board.actor_count < max_editor_actors && prepare_cell(x, y)) {
            add_actor(x, y, kind, colour, info.cycle, blank_actor);
            // The actor just added is the last one, so its index equals actor_count. Defaults are
            // filled in only for parameters the kind has a prompt for; the others keep the values
            // of blank_actor.
            Actor& actor = board.actors[board.actor_count];
            const EditorDefaults& defaults = editor_defaults[kind];
            if (!info.param1_prompt.empty()) actor.param1 = defaults.param1;
            if (!info.param2_prompt.empty()) actor.param2 = defaults.param2;
            if (!info.direction_prompt.empty()) {
                actor.step_x = defaults.step_x;
                actor.step_y = defaults.step_y;
            }
            if (!info.board_prompt.empty()) actor.param3 = defaults.param3;
            edit_parameters_of(board.actor_count);
            // Cancelled: the placement goes, and the cell stays erased.
            if (input_key == key_escape) remove_actor(board.actor_count);
        }
    }
    draw_editor_sidebar();
    return chosen;
}

// Text past the sidebar's width is cut off. The flag makes editor_pass clear the row when the next
// input comes, so a message stays for as long as nothing is pressed.
void show_editor_message(std::string_view text) {
    clear_sidebar_row(message_row);
    write_text_at(61, message_row, yellow_on_blue, text.substr(0, message_width));
    editor_state.sidebar_message = true;
}

void ask_save_first() {
    // Callers read key_escape in input_key afterwards as a cancel. Clearing it first means that,
    // with nothing to save and so no prompt, they see 0 and go on.
    input_key = 0;
    if (editor_state.world_modified && ask_yes_no("Save first? ")) {
        save_world_prompt("Save world", loaded_world_file, ".YEB");
    }
    world_state.world_name = loaded_world_file.view();  // cut to its 20 characters
}

// --- The run -------------------------------------------------------------------------

void run_editor() {
    // A world that is only partly in memory (the title screen's), has been
    // played, or is hidden from editing is not edited: a fresh one is.
    if (world_state.needs_reload != 0 || find_flag(hidden_flag) >= 0) {
        free_world();
        new_world();
    }
    init_element_table_for_editing();
    current_tick = 0;
    editor_state = EditorState{};
    if (world_state.current_board != 0) switch_board(world_state.current_board);
    redraw_editor();
    // A world whose last board is 0 has only the title screen's board, so it is given a first
    // board to edit.
    if (world.last_board == 0) add_board_and_show_title();
    // Done after the first board may have been added, so that undo cannot go back past this
    // preparation.
    reset_undo_history();

    while (!editor_state.leave_requested) editor_pass();

    // Keeps the key that ended the editor from being acted on by whatever reads input_key next.
    input_key = 0;
    // The table was changed for editing at the start of the run, and the game needs its play form
    // back.
    init_element_table_for_play();
}

std::string save_editor_recovery() {
    // A test play runs on a copy: the editor's own world is the one to keep.
    if (test_play_running()) end_test_play();
    // Without unsaved changes there is nothing to recover, and the empty name says that no file
    // was written.
    if (!editor_mode || !editor_state.world_modified) return "";
    // Takes the first free name and does not overwrite an earlier recovery: if RECOVER0.YEB and
    // RECOVER1.YEB exist, the world goes to RECOVER2.YEB. A failed save, or all 100 names being
    // taken, gives the empty name.
    for (int n = 0; n < 100; ++n) {
        const std::string name = "RECOVER" + std::to_string(n);
        if (platform::file_exists(name + ".YEB")) continue;
        if (!save_world(name, ".YEB")) return "";
        // The changes are now on disk, so a second call finds nothing modified and does not write
        // another copy.
        editor_state.world_modified = false;
        return name + ".YEB";
    }
    return "";
}

}  // namespace yeb
