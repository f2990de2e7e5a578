/*
 * Defines what each element kind looks like and does, and switches that description between play
 * and editing. Two constant lists, one of properties and handlers and one of editor texts, are
 * merged once into a play table indexed by kind. The init functions copy that table into the
 * global element_table, which the rest of the program reads and which editing then alters, so a
 * switch of mode starts again from a full copy. The editor's patterns and defaults are set up here
 * too, as is the turn of the messenger, the actor that shows the board's message.
 */
#include "elements/element_table.h"

#include "elements/creatures.h"
#include "elements/items.h"
#include "elements/mechanisms.h"
#include "elements/objects.h"
#include "elements/player.h"
#include "elements/projectiles.h"
#include "sim/actors.h"
#include "sim/rendering.h"
#include "sim/transitions.h"
#include "platform/screen.h"

namespace yeb {

// The working copy. Changes made to an entry last only until the next init_element_table, which
// overwrites the whole array.
std::array<ElementInfo, element_kind_count> element_table;
EditorPatterns editor_patterns;
std::array<EditorDefaults, element_kind_count> editor_defaults;
MessageShown message_shown;
Step last_step;

// This and the two empty handlers below fill the slots a kind leaves open, so a handler taken from
// the built table is never null and can be called without a check.
void draw_placeholder(int16_t, int16_t, uint8_t& glyph) { glyph = '?'; }
void tick_none(int16_t) {}
void touch_none(int16_t, int16_t, int16_t, int16_t&, int16_t&) {}

namespace {

// Flags: destructible, pushable, visible in the dark, placeable on top,
// walkable, has a draw handler.
constexpr uint8_t D = 1, P = 2, V = 4, O = 8, W = 16, H = 32;

// One row of the play table. A null handler means that the default set by build_play_table stays
// in place.
struct KindRow {
    // The row is stored under this kind, not under its position, so the order of the rows carries
    // no meaning; with two rows for one kind the later would win.
    ElementKind kind;
    const char* name;
    uint8_t glyph;
    uint8_t colour;
    // H is not derived from draw: a row that names a draw handler has to set the flag as well, as
    // all such rows below do.
    uint8_t flags;
    // Kinds with a tick handler have a cycle of 1 or more, except the messenger, which has -1.
    // Those without one have -1, except the passage with 0. tick_slime passes this value on when
    // it adds a new slime.
    int16_t cycle;
    DrawHandler draw;  // nullptr: the default slot
    TickHandler tick;
    TouchHandler touch;
    int16_t menu;
    // Unique only within a menu: 'S' is the scroll among the items, solid among the terrains and
    // the segment among the creatures. Rows with menu 0 have key 0.
    char key;
    // Nonzero only for bear, ruffian, lion, tiger, head and segment.
    int16_t score;
};

// Short names that keep the menu column of the rows narrow.
constexpr int I = category_item, C = category_creature, T = category_terrain;

// clang-format off
const KindRow kind_rows[] = {
//  kind                        name            glyph colour flags      cycle draw               tick                    touch              menu key  score
    {kind_empty,                "Empty",        0x20, 0x70, P | W,     -1, nullptr,           nullptr,                nullptr,           0, 0,   0},
    {kind_board_edge,           "",             0x20, 0xFF, 0,         -1, nullptr,           nullptr,                touch_board_edge,  0, 0,   0},
    {kind_messenger,            "",             0x20, 0xFF, 0,         -1, nullptr,           tick_messenger,         nullptr,           0, 0,   0},
    {kind_monitor,              "Monitor",      0x20, 0x07, 0,          1, nullptr,           tick_monitor,           nullptr,           0, 0,   0},
    {kind_player,               "Player",       0x02, 0x1F, D | P | V,  1, nullptr,           tick_player,            nullptr,           I, 'Z', 0},
    {kind_ammo,                 "Ammo",         0x84, 0x03, P,         -1, nullptr,           nullptr,                touch_ammo,        I, 'A', 0},
    {kind_torch,                "Torch",        0x9D, 0x06, V,         -1, nullptr,           nullptr,                touch_torch,       I, 'T', 0},
    {kind_gem,                  "Gem",          0x04, 0xFF, D | P,     -1, nullptr,           nullptr,                touch_gem,         I, 'G', 0},
    {kind_key,                  "Key",          0x0C, 0xFF, P,         -1, nullptr,           nullptr,                touch_key,         I, 'K', 0},
    {kind_door,                 "Door",         0x0A, 0xFE, 0,         -1, nullptr,           nullptr,                touch_door,        I, 'D', 0},
    {kind_scroll,               "Scroll",       0xE8, 0x0F, P,          1, nullptr,           tick_scroll,            touch_scroll,      I, 'S', 0},
    {kind_passage,              "Passage",      0xF0, 0xFE, V,          0, nullptr,           nullptr,                touch_passage,     I, 'P', 0},
    {kind_duplicator,           "Duplicator",   0xFA, 0x0F, H,          2, draw_duplicator,   tick_duplicator,        nullptr,           I, 'U', 0},
    {kind_bomb,                 "Bomb",         0x0B, 0xFF, P | H,      6, draw_bomb,         tick_bomb,              touch_bomb,        I, 'B', 0},
    {kind_energizer,            "Energizer",    0x7F, 0x05, 0,         -1, nullptr,           nullptr,                touch_energizer,   I, 'E', 0},
    {kind_star,                 "Star",         0x53, 0x0F, H,          1, draw_star,         tick_star,              touch_creature,    0, 0,   0},
    {kind_clockwise,            "Clockwise",    0x2F, 0xFF, H,          3, draw_clockwise,    tick_clockwise,         nullptr,           I, '1', 0},
    {kind_counter,              "Counter",      0x5C, 0xFF, H,          2, draw_counter,      tick_counter,           nullptr,           I, '2', 0},
    {kind_bullet,               "Bullet",       0xF8, 0x0F, D,          1, nullptr,           tick_bullet,            touch_creature,    0, 0,   0},
    {kind_water,                "Water",        0xB0, 0xF9, O,         -1, nullptr,           nullptr,                touch_water,       T, 'W', 0},
    {kind_forest,               "Forest",       0xB0, 0x20, 0,         -1, nullptr,           nullptr,                touch_forest,      T, 'F', 0},
    {kind_solid,                "Solid",        0xDB, 0xFF, 0,         -1, nullptr,           nullptr,                nullptr,           T, 'S', 0},
    {kind_normal,               "Normal",       0xB2, 0xFF, 0,         -1, nullptr,           nullptr,                nullptr,           T, 'N', 0},
    {kind_breakable,            "Breakable",    0xB1, 0xFF, 0,         -1, nullptr,           nullptr,                nullptr,           T, 'B', 0},
    {kind_boulder,              "Boulder",      0xFE, 0xFF, P,         -1, nullptr,           nullptr,                touch_pushable,    T, 'O', 0},
    {kind_slider_ns,            "Slider (NS)",  0x12, 0xFF, 0,         -1, nullptr,           nullptr,                touch_pushable,    T, '1', 0},
    {kind_slider_ew,            "Slider (EW)",  0x1D, 0xFF, 0,         -1, nullptr,           nullptr,                touch_pushable,    T, '2', 0},
    {kind_fake,                 "Fake",         0xB2, 0xFF, O | W,     -1, nullptr,           nullptr,                touch_fake,        T, 'A', 0},
    {kind_invisible,            "Invisible",    0x20, 0xFF, 0,         -1, nullptr,           nullptr,                touch_invisible,   T, 'I', 0},
    {kind_blink_wall,           "Blink wall",   0xCE, 0xFF, H,          1, draw_blink_wall,   tick_blink_wall,        nullptr,           T, 'L', 0},
    {kind_transporter,          "Transporter",  0xC5, 0xFF, H,          2, draw_transporter,  tick_transporter,       touch_transporter, T, 'T', 0},
    {kind_line,                 "Line",         0xCE, 0xFF, H,         -1, draw_line,         nullptr,                nullptr,           0, 0,   0},
    {kind_ricochet,             "Ricochet",     0x2A, 0x0A, 0,         -1, nullptr,           nullptr,                nullptr,           T, 'R', 0},
    {kind_blink_ray_horizontal, "",             0xCD, 0xFF, 0,         -1, nullptr,           nullptr,                nullptr,           0, 0,   0},
    {kind_bear,                 "Bear",         0x99, 0x06, D | P,      3, nullptr,           tick_bear,              touch_creature,    C, 'B', 1},
    {kind_ruffian,              "Ruffian",      0x05, 0x0D, D | P,      1, nullptr,           tick_ruffian,           touch_creature,    C, 'R', 2},
    {kind_object,               "Object",       0x02, 0xFF, H,          3, draw_object,       tick_object,            touch_object,      C, 'O', 0},
    {kind_slime,                "Slime",        0x2A, 0xFF, 0,          3, nullptr,           tick_slime,             touch_slime,       C, 'V', 0},
    {kind_shark,                "Shark",        0x5E, 0x07, 0,          3, nullptr,           tick_shark,             nullptr,           C, 'Y', 0},
    {kind_spinning_gun,         "Spinning gun", 0x18, 0xFF, H,          2, draw_spinning_gun, tick_spinning_gun,      nullptr,           C, 'G', 0},
    {kind_pusher,               "Pusher",       0x10, 0xFF, H,          4, draw_pusher,       tick_pusher,            nullptr,           C, 'P', 0},
    {kind_lion,                 "Lion",         0xEA, 0x0C, D | P,      2, nullptr,           tick_lion,              touch_creature,    C, 'L', 1},
    {kind_tiger,                "Tiger",        0xE3, 0x0B, D | P,      2, nullptr,           tick_tiger,             touch_creature,    C, 'T', 2},
    {kind_blink_ray_vertical,   "",             0xBA, 0xFF, 0,         -1, nullptr,           nullptr,                nullptr,           0, 0,   0},
    {kind_head,                 "Head",         0xE9, 0xFF, D,          2, nullptr,           tick_centipede_head,    touch_creature,    C, 'H', 1},
    {kind_segment,              "Segment",      0x4F, 0xFF, D,          2, nullptr,           tick_centipede_segment, touch_creature,    C, 'S', 3},
    // Kind 46 and the text kinds 47..53 keep the default entry.
};

// The editor's texts for one kind. They are kept apart from KindRow because few kinds have any; an
// empty string stands for a text the kind does not have.
struct EditorStrings {
    ElementKind kind;
    // Set on the first kind of a group and left empty on the others, so "Beasts:" stands on the
    // lion and the tiger has none.
    const char* category_title;
    const char* param1_prompt;
    const char* param2_prompt;
    const char* param3_prompt;
    const char* board_prompt;
    const char* direction_prompt;
    const char* text_prompt;
};

// A kind without a row here keeps the texts of a fresh ElementInfo. The kind must still have its
// row above, since this list supplies neither name nor handlers.
const EditorStrings editor_strings[] = {
//  kind               heading        param1           param2                  param3          board                 direction            text
    {kind_player,      "Items:",      "",              "",                     "",             "",                   "",                  ""},
    {kind_scroll,      "",            "",              "",                     "",             "",                   "",                  "Edit text of scroll"},
    {kind_passage,     "",            "",              "",                     "",             "Room thru passage?", "",                  ""},
    {kind_duplicator,  "",            "",              "Duplication rate?;SF", "",             "",                   "Source direction?", ""},
    {kind_clockwise,   "Conveyors:",  "",              "",                     "",             "",                   "",                  ""},
    {kind_water,       "Terrains:",   "",              "",                     "",             "",                   "",                  ""},
    {kind_solid,       "Walls:",      "",              "",                     "",             "",                   "",                  ""},
    {kind_blink_wall,  "",            "Starting time", "Period",               "",             "",                   "Wall direction",    ""},
    {kind_transporter, "",            "",              "",                     "",             "",                   "Direction?",        ""},
    {kind_bear,        "Creatures:",  "Sensitivity?",  "",                     "",             "",                   "",                  ""},
    {kind_ruffian,     "",            "Intelligence?", "Resting time?",        "",             "",                   "",                  ""},
    {kind_object,      "",            "Character?",    "",                     "",             "",                   "",                  "Edit Program"},
    {kind_slime,       "",            "",              "Movement speed?;FS",   "",             "",                   "",                  ""},
    {kind_shark,       "",            "Intelligence?", "",                     "",             "",                   "",                  ""},
    {kind_spinning_gun,"",            "Intelligence?", "Firing rate?",         "Firing type?", "",                   "",                  ""},
    {kind_pusher,      "",            "",              "",                     "",             "",                   "Push direction?",   ""},
    {kind_lion,        "Beasts:",     "Intelligence?", "",                     "",             "",                   "",                  ""},
    {kind_tiger,       "",            "Intelligence?", "Firing rate?",         "Firing type?", "",                   "",                  ""},
    {kind_head,        "Centipedes",  "Intelligence?", "Deviance?",            "",             "",                   "",                  ""},
};
// clang-format on

}  // namespace

namespace {

// Works in three passes whose order matters: defaults for every kind, then the properties, then
// the editor texts. Each later pass writes over the one before, so running the defaults last would
// wipe the rows.
std::array<ElementInfo, element_kind_count> build_play_table() {
    std::array<ElementInfo, element_kind_count> table;
    // Covers the whole array and not just the kinds with rows, so that kind 46 and the text kinds
    // also get callable handlers.
    for (ElementInfo& info : table) {
        info = ElementInfo{};
        info.draw_handler = draw_placeholder;
        info.tick_handler = tick_none;
        info.touch_handler = touch_none;
    }
    for (const KindRow& row : kind_rows) {
        ElementInfo& info = table[row.kind];
        info.name = row.name;
        info.glyph = row.glyph;
        info.colour = row.colour;
        // Each flag is a bit of its own. The player's D | P | V is 1 + 2 + 4 = 7, which makes it
        // destructible, pushable and visible in the dark, and leaves the other three false.
        info.destructible = (row.flags & D) != 0;
        info.pushable = (row.flags & P) != 0;
        info.visible_in_dark = (row.flags & V) != 0;
        info.placeable_on_top = (row.flags & O) != 0;
        info.walkable = (row.flags & W) != 0;
        info.has_draw_handler = (row.flags & H) != 0;
        info.cycle = row.cycle;
        // The lion gives no draw handler and so keeps draw_placeholder, with has_draw_handler
        // false, while its tick and touch slots are replaced.
        if (row.draw != nullptr) info.draw_handler = row.draw;
        if (row.tick != nullptr) info.tick_handler = row.tick;
        if (row.touch != nullptr) info.touch_handler = row.touch;
        info.editor_category = row.menu;
        info.editor_key = static_cast<uint8_t>(row.key);
        info.score = row.score;
    }
    for (const EditorStrings& row : editor_strings) {
        ElementInfo& info = table[row.kind];
        info.category_title = row.category_title;
        info.param1_prompt = row.param1_prompt;
        info.param2_prompt = row.param2_prompt;
        info.param3_prompt = row.param3_prompt;
        info.board_prompt = row.board_prompt;
        info.direction_prompt = row.direction_prompt;
        info.text_prompt = row.text_prompt;
    }
    return table;
}

}  // namespace

// The table is built at the first call and kept for the rest of the run. Callers get the same
// constant table each time, with the play values even while element_table holds the editing ones.
const std::array<ElementInfo, element_kind_count>& play_element_table() {
    static const std::array<ElementInfo, element_kind_count> table = build_play_table();
    return table;
}

// Common to both modes. It leaves editor_mode alone, so callers that change mode go through one of
// the two functions below.
void init_element_table() {
    element_table = play_element_table();
    // The count is written by hand and has to agree with the number of kinds listed in the next
    // statement.
    editor_patterns.count = 5;
    editor_patterns.kinds = {kind_solid, kind_normal, kind_breakable, kind_empty, kind_line};
}

void init_element_table_for_play() {
    // Copying everything again is what makes invisible walls blank once more after editing.
    init_element_table();
    editor_mode = false;
}

void init_element_table_for_editing() {
    // Has to come first, as the copy would undo the two changes to the invisible wall that follow.
    init_element_table();
    // In play the glyph is 0x20, a blank; here it becomes 0xB0, the glyph of water and forest, so
    // that the author can see where such walls stand.
    element_table[kind_invisible].glyph = 0xB0;
    element_table[kind_invisible].colour = colour_free;
    editor_mode = true;
}

// All kinds start from the same five values; only bear and object differ, and only in param1.
EditorDefaults initial_editor_defaults(ElementKind kind) {
    EditorDefaults defaults{4, 4, 0, 0, -1};
    // tick_bear computes its sensitivity as 8 - param1, so a bear with 8 gets 0 and heads for the
    // player only along a shared row or column.
    if (kind == kind_bear) defaults.param1 = 8;
    if (kind == kind_object) defaults.param1 = 1;  // the smiling face
    return defaults;
}

void reset_editor_defaults() {
    last_step = Step{0, 0};
    // Runs over every kind number, including those without a row in the tables, so no slot keeps a
    // value from earlier editing.
    for (size_t kind = 0; kind < editor_defaults.size(); ++kind) {
        editor_defaults[kind] = initial_editor_defaults(static_cast<ElementKind>(kind));
    }
}

// Assigning a fresh value puts all the marks back to their initial state at once.
void reset_first_time_messages() { message_shown = MessageShown{}; }

// Each turn writes the message again in another colour and counts param2 down; on reaching 0 the
// messenger removes itself and clears the message.
void tick_messenger(int16_t actor_index) {
    Actor& messenger = board.actors[actor_index];
    // Only an actor in column 0 acts as the messenger; one of this kind elsewhere does nothing.
    if (messenger.x != 0) return;
    const std::string_view message = board.settings.message.view();
    std::string text;
    // Room for the message and the blank on each side of it, which set it off from what is already
    // on the row.
    text.reserve(message.size() + 2);
    text += ' ';
    text += message;
    text += ' ';
    // Ten characters give column (60 - 10) / 2 = 25: blanks at 25 and 36, the message from 26 to
    // 35. The size is cast to int because an unsigned subtraction would wrap for messages over 60.
    // The colour runs from 9 to 15: param2 100 gives 100 % 7 + 9 = 11, then 10, 9, and on to 15.
    write_text_at(static_cast<int>((60 - static_cast<int>(message.size())) / 2), 24,
                  static_cast<uint8_t>(messenger.param2 % 7 + 9), text);
    // The message stays for as many turns as param2 said at the start. A start at 0 wraps to 255
    // and so lasts 256 turns.
    messenger.param2 = static_cast<uint8_t>(messenger.param2 - 1);
    if (messenger.param2 == 0) {
        remove_actor(actor_index);
        // The actors behind the removed one move down a place, so the index of the running turn
        // goes back with them. The messenger reference must not be used from here on.
        current_actor -= 1;
        redraw_playfield_border();
        // Cleared last, since the message view above refers to this text.
        board.settings.message = "";
    }
}

}  // namespace yeb
