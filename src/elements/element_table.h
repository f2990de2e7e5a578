// The element table: for each of the 54 kinds its look, its flags, its three
// behaviour slots (draw, tick, touch) and how the editor offers it. Built in
// memory at start-up and rebuilt whenever play and editing alternate.
#pragma once

#include <array>
#include <cstdint>

#include "world/data_model.h"
#include "world/short_string.h"

namespace yeb {

using DrawHandler = void (*)(int16_t x, int16_t y, uint8_t& glyph);
using TickHandler = void (*)(int16_t actor_index);
using TouchHandler = void (*)(int16_t x, int16_t y, int16_t toucher, int16_t& step_x,
                              int16_t& step_y);

enum EditorCategory : int16_t {
    category_none = 0,
    category_item = 1,
    category_creature = 2,
    category_terrain = 3,
};

// The two colour values that are not colours.
constexpr uint8_t colour_free = 0xFF;             // the colour the editor has selected
constexpr uint8_t colour_free_background = 0xFE;  // the selected colour as background

struct ElementInfo {
    uint8_t glyph = ' ';
    uint8_t colour = colour_free;
    bool destructible = false;
    bool pushable = false;
    bool visible_in_dark = false;
    bool placeable_on_top = false;
    bool walkable = false;
    bool has_draw_handler = false;
    DrawHandler draw_handler = nullptr;
    int16_t cycle = -1;
    TickHandler tick_handler = nullptr;
    TouchHandler touch_handler = nullptr;
    int16_t editor_category = category_none;
    uint8_t editor_key = 0;
    ShortString<20> name;
    ShortString<20> category_title;
    ShortString<20> param1_prompt;
    ShortString<20> param2_prompt;
    ShortString<20> param3_prompt;
    ShortString<20> board_prompt;
    ShortString<20> direction_prompt;
    ShortString<20> text_prompt;
    int16_t score = 0;
};

extern std::array<ElementInfo, element_kind_count> element_table;

struct EditorPatterns {
    int16_t count = 5;
    std::array<ElementKind, 5> kinds{};
};
extern EditorPatterns editor_patterns;

struct EditorDefaults {
    uint8_t param1 = 4;
    uint8_t param2 = 4;
    uint8_t param3 = 0;
    int16_t step_x = 0;
    int16_t step_y = -1;
};
extern std::array<EditorDefaults, element_kind_count> editor_defaults;

// The one-time hints; each is false until its message has been shown.
struct MessageShown {
    bool ammo = false;
    bool no_ammo = false;
    bool no_shooting = false;
    bool torch = false;
    bool no_torches = false;
    bool room_not_dark = false;
    bool dark_room = false;
    bool forest = false;
    bool fake_wall = false;
    bool gem = false;
    bool energizer = false;
};
extern MessageShown message_shown;

struct Step {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const Step&) const = default;
};
// The player's last movement step or aimed shot.
extern Step last_step;

void init_element_table();
// The table in its play form, as init_element_table builds it, for callers
// that must not depend on which form the global table is in (the world text
// and the checker).
const std::array<ElementInfo, element_kind_count>& play_element_table();
void init_element_table_for_play();
void init_element_table_for_editing();
void reset_editor_defaults();
// What reset_editor_defaults gives a kind: the values the editor offers for
// the first one placed.
EditorDefaults initial_editor_defaults(ElementKind kind);
void reset_first_time_messages();

// The defaults that every slot holds until a kind's own behaviour is set.
void draw_placeholder(int16_t x, int16_t y, uint8_t& glyph);
void tick_none(int16_t actor_index);
void touch_none(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

// The messenger: shows the board's flashing message and removes itself when
// its time is up.
void tick_messenger(int16_t actor_index);

// The element table's entry for the kind on a cell.
inline ElementInfo& element_at(int x, int y) { return element_table[board.tiles[x][y].kind]; }

}  // namespace yeb
