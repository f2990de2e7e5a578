/*
 * Asks for an actor's parameters in the sidebar and opens its program in the text editor. The
 * prompts present in the element table for the actor's kind decide which questions appear. A first
 * pass only shows the present values, a second asks; answers go into the actor and into the
 * defaults of its kind. input_key carries a cancel from one prompt to the next, and after a
 * completed run the actor becomes the copy slot. Adding a board for a passage switches the current
 * board, so nothing may use the old actor index after that.
 */
#include "editor/parameter_editing.h"

#include <memory>
#include <string>
#include <vector>

#include "editor/board_transfer.h"
#include "editor/program_findings.h"
#include "elements/element_table.h"
#include "platform/attributes.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/prompts.h"
#include "shell/sidebar.h"
#include "sim/rendering.h"
#include "text/notice.h"
#include "text/text_window.h"
#include "world/world_files.h"

namespace yeb {

namespace {

constexpr int prompt_column = 63;
constexpr int first_prompt_row = 9;
// Each prompt takes four rows, so the first starts on row 9, the second on 13 and the third on 17.
constexpr int prompt_rows = 4;
constexpr int heading_column = 64;
constexpr int heading_row = 6;
constexpr int name_row = 7;
constexpr size_t room_title_shown = 10;
// param2 holds two values: the low seven bits are a number from 0 to 127, the top bit the firing
// type. 133 is the number 5 with the bit set.
constexpr uint8_t firing_type_bit = 128;

// actor_count is itself a valid index, since the actors run from 0 to actor_count.
bool actor_in_use(int16_t actor_index) {
    return actor_index >= 0 && actor_index <= board.actor_count;
}

// An actor does not record its kind; that is read from the tile it stands on in the current board.
ElementKind kind_of_actor(const Actor& actor) {
    return board.tiles[actor.x][actor.y].kind;
}

bool cancelled() {
    return input_key == key_escape;
}

// The program text the lines make: each line's characters and a carriage
// return. Lines past the longest text an actor can hold are left out;
// dropped_lines counts them.
std::vector<uint8_t> program_from_lines(const TextWindow& window, int& dropped_lines) {
    std::vector<uint8_t> text;
    dropped_lines = 0;
    for (int i = 1; i <= window.line_count; ++i) {
        const std::string_view line = window.line(i).view();
        // Once one line is dropped all later ones are too, even short ones, so the text is an
        // unbroken start of the program. The 1 counts the carriage return: with a limit of 10,
        // "abcdef" takes 7, and "abc" would need 4 more and is left out.
        if (dropped_lines > 0 ||
            text.size() + line.size() + 1 > static_cast<size_t>(max_program_length)) {
            ++dropped_lines;
            continue;
        }
        text.insert(text.end(), line.begin(), line.end());
        text.push_back('\r');
    }
    return text;
}

void tell_program_cut(int kept_lines) {
    show_notice("Program too long",
                {"A program holds at most " + std::to_string(max_program_length) + " characters,",
                 "so its text now ends at line " + std::to_string(kept_lines) + ". The",
                 "lines after it were left out."});
}

// The destination prompt of a passage. True when a board was added, which
// makes the new board current.
bool run_board_prompt(int16_t actor_index, bool interactive, int row, const ElementInfo& info,
                      ParameterDialogContext& context) {
    Actor& actor = board.actors[actor_index];
    const BoardChoiceServices& boards = context.boards;
    if (!interactive) {
        const std::string title =
            boards.board_title_of ? boards.board_title_of(actor.param3, true) : std::string();
        write_text_at(prompt_column, row, white_on_blue,
                      "Room: " + fit_field(title, room_title_shown));
        return false;
    }
    // Read before a board can be added, because afterwards the tile lookup would go to the new
    // board.
    const ElementKind kind = kind_of_actor(actor);
    // Without a board list to choose from, no destination can be set.
    const int16_t chosen =
        boards.choose_board ? boards.choose_board(info.board_prompt.view(), actor.param3, true) : 0;
    // 0 comes back both for Escape and for the "None" line, and both count as a cancel, so the
    // destination stays as it was.
    if (chosen == 0) {
        input_key = key_escape;
        return false;
    }
    // The passage keeps the chosen index even when the world is full and no
    // board can be added.
    actor.param3 = static_cast<uint8_t>(chosen);
    bool board_added = false;
    if (chosen > world.last_board) {
        // The passage is stored with its board; from here on the current
        // board is the new one, so the actor is not looked at again.
        if (boards.add_board) boards.add_board();
        // The slot goes back to a plain empty tile without an actor, since the caller skips its
        // own update of the slot when a board was added.
        context.copy_slot.copy_has_actor = false;
        context.copy_slot.copy_tile = Tile{kind_empty, 0x0F};
        board_added = true;
    }
    editor_defaults[kind].param3 = static_cast<uint8_t>(chosen);
    return board_added;
}

// The pass over the prompts; true when the destination prompt added a board.
bool parameter_pass(int16_t actor_index, bool interactive, ParameterDialogContext& context) {
    // An Escape left over from an earlier dialog would otherwise make cancelled() skip the
    // prompts.
    input_key = key_none;
    if (!actor_in_use(actor_index)) return false;
    Actor& actor = board.actors[actor_index];
    const ElementKind kind = kind_of_actor(actor);
    const ElementInfo& info = element_table[kind];
    EditorDefaults& defaults = editor_defaults[kind];
    int row = first_prompt_row;

    if (!info.param1_prompt.empty()) {
        // For a kind that also has a text prompt, param1 is a character and not a number.
        if (info.text_prompt.empty()) {
            choose_number(interactive, prompt_column, row, info.param1_prompt.view(), actor.param1);
        } else {
            // Done in the showing pass as well, so a zero param1 is replaced on the board before
            // the user is asked. The tile is drawn here and again after the choice to keep the
            // playfield in step.
            if (actor.param1 == 0) actor.param1 = defaults.param1;
            draw_tile(actor.x, actor.y);
            choose_character(interactive, prompt_column, row, info.param1_prompt.view(),
                             actor.param1);
            draw_tile(actor.x, actor.y);
        }
        if (interactive) defaults.param1 = actor.param1;
        row += prompt_rows;
    }

    if (!cancelled() && !info.text_prompt.empty() && interactive) {
        // Takes no sidebar rows, so row does not move. It resets input_key on return, which lets
        // the remaining prompts run.
        edit_actor_program(actor_index, info.text_prompt.view());
    }

    if (!cancelled() && !info.param2_prompt.empty()) {
        uint8_t value = actor.param2 % firing_type_bit;
        choose_number(interactive, prompt_column, row, info.param2_prompt.view(), value);
        if (interactive) {
            // The firing bit is put back beside the new number: 133 answered with 7 becomes 135.
            actor.param2 = static_cast<uint8_t>(value + (actor.param2 & firing_type_bit));
            defaults.param2 = actor.param2;
        }
        row += prompt_rows;
    }

    if (!cancelled() && !info.param3_prompt.empty()) {
        // 0 selects Bullets and 1 Stars. For 133 this gives 1; choosing Bullets then stores 0 *
        // 128 + 5 = 5.
        uint8_t value = actor.param2 / firing_type_bit;
        choose_option(interactive, row, info.param3_prompt.view(), "Bullets Stars", value);
        if (interactive) {
            actor.param2 =
                static_cast<uint8_t>(value * firing_type_bit + actor.param2 % firing_type_bit);
            defaults.param2 = actor.param2;
        }
        row += prompt_rows;
    }

    if (!cancelled() && !info.direction_prompt.empty()) {
        choose_direction(interactive, row, info.direction_prompt.view(), actor.step_x,
                         actor.step_y);
        if (interactive) {
            defaults.step_x = actor.step_x;
            defaults.step_y = actor.step_y;
        }
        row += prompt_rows;
    }

    if (!cancelled() && !info.board_prompt.empty()) {
        // Must stay the last prompt: after a board was added, actor refers to a slot of another
        // board.
        return run_board_prompt(actor_index, interactive, row, info, context);
    }
    return false;
}

}  // namespace

// Walks the table up to kind and keeps the last title met in the same category. If kinds 3 and 7
// carry titles there, kind 5 gets the title of 3 and kind 9 that of 7. A kind outside the table
// gets an empty heading.
std::string_view parameter_heading(ElementKind kind) {
    std::string_view heading;
    if (kind >= element_kind_count) return heading;
    const int16_t category = element_table[kind].editor_category;
    for (int k = 0; k <= kind; ++k) {
        const ElementInfo& info = element_table[k];
        if (info.editor_category == category && !info.category_title.empty()) {
            heading = info.category_title.view();
        }
    }
    return heading;
}

void run_parameter_prompts(int16_t actor_index, bool interactive, ParameterDialogContext& context) {
    parameter_pass(actor_index, interactive, context);
}

void edit_actor_parameters(int16_t actor_index, ParameterDialogContext& context) {
    if (!actor_in_use(actor_index)) return;
    clear_sidebar_body();
    const Actor& actor = board.actors[actor_index];
    const uint8_t x = actor.x;
    const uint8_t y = actor.y;
    const ElementKind kind = board.tiles[x][y].kind;
    // Set before the prompts run, so the world counts as modified even when the user then cancels.
    context.world_modified = true;

    write_text_at(heading_column, heading_row, yellow_on_blue, parameter_heading(kind));
    write_text_at(heading_column, name_row, white_on_blue, element_table[kind].name.view());

    // Shows all fields first, so that the later ones are visible while the earlier ones are being
    // asked.
    parameter_pass(actor_index, false, context);
    const bool board_added = parameter_pass(actor_index, true, context);

    // After a cancel the slot keeps what it held. After an added board, actor_index would pick an
    // actor of the wrong board.
    if (cancelled() || board_added) return;
    EditorCopySlot& slot = context.copy_slot;
    slot.copy_has_actor = true;
    slot.copy_actor = board.actors[actor_index];
    slot.copy_tile = board.tiles[x][y];
    slot.copy_source_x = x;
    slot.copy_source_y = y;
}

void edit_actor_program(int16_t actor_index, std::string_view title) {
    if (!actor_in_use(actor_index)) return;
    TextWindow window;
    init_text_window(window);
    window.title = title;
    // Must come before the actor gives up its text below, because the lines are made from it.
    program_to_lines(actor_index, window);
    open_window(window);

    // The actor lets go of its text; an actor bound to the same text keeps it.
    Actor& actor = board.actors[actor_index];
    if (actor.program_len > 0) {
        actor.program.reset();
        actor.program_len = 0;
    }

    show_text_editor_keys(window);

    // What the checks find sends the author back to a line, until they find
    // nothing or the author keeps the program.
    int dropped_lines = 0;
    std::vector<uint8_t> text = program_from_lines(window, dropped_lines);
    // Each round checks the text as it would be stored, after any cut, and building it again also
    // counts the dropped lines afresh.
    for (;;) {
        const std::vector<ProgramFinding> findings = program_findings(text, actor_index);
        if (findings.empty()) break;
        const int line = choose_program_finding(findings);
        if (line == 0) break;
        show_text_editor_keys(window, line);
        text = program_from_lines(window, dropped_lines);
    }
    const int window_line_count = window.line_count;
    // The length is taken before the text is moved from. An empty text is stored as length 0 with
    // no program object.
    actor.program_len = static_cast<int16_t>(text.size());
    actor.program = text.empty() ? nullptr : std::make_shared<ProgramText>(std::move(text));

    clear_window_lines(window);
    close_window(window);
    if (dropped_lines > 0) tell_program_cut(window_line_count - dropped_lines);
    // The text editor is left with Escape, which parameter_pass would otherwise take as a cancel
    // of the prompts that follow.
    input_key = key_none;
}

}  // namespace yeb
