// Helpers for building worlds from code (the performance suite's stress
// worlds): tiles, actors and boards put in place the way the editor leaves
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "elements/element_table.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb::building {

inline void put(int x, int y, ElementKind kind, uint8_t colour) {
    board.tiles[x][y] = Tile{kind, colour};
}

inline void fill(int x1, int y1, int x2, int y2, ElementKind kind, uint8_t colour) {
    for (int x = x1; x <= x2; ++x) {
        for (int y = y1; y <= y2; ++y) put(x, y, kind, colour);
    }
}

// An actor of a kind with its usual cycle and the editor's default parameters.
inline Actor& creature(int x, int y, ElementKind kind, uint8_t colour, uint8_t param1 = 4,
                       uint8_t param2 = 4) {
    Actor actor = blank_actor;
    actor.param1 = param1;
    actor.param2 = param2;
    add_actor(static_cast<int16_t>(x), static_cast<int16_t>(y), kind, colour,
              element_table[kind].cycle, actor);
    return board.actors[board.actor_count];
}

inline Actor& object(int x, int y, uint8_t glyph, uint8_t colour, std::string_view program) {
    Actor actor = blank_actor;
    actor.param1 = glyph;
    actor.program = std::make_shared<ProgramText>(program.begin(), program.end());
    actor.program_len = static_cast<int16_t>(program.size());
    add_actor(static_cast<int16_t>(x), static_cast<int16_t>(y), kind_object, colour,
              element_table[kind_object].cycle, actor);
    return board.actors[board.actor_count];
}

// Starts board index as an empty bordered board with a title.
inline void begin_board(int16_t index, std::string_view title) {
    if (index > world.last_board) world.last_board = index;
    world_state.current_board = index;
    new_board();
    board.title = title;
}

}  // namespace yeb::building
