// A fixture for object-language tests: the fresh board of a new world (the
// player at (30, 12), border walls round the playfield) with objects and
// scrolls whose programs the test writes. Program lines are separated by
// "\r", as the editor writes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "script/interpreter.h"
#include "sim/actors.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb::testing {

class ScriptTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        play_as_kind = kind_player;
        tick_interval = 8;
    }

    // Adds an actor of kind on (x, y) holding the program; its index.
    static int16_t add_program_actor(int16_t x, int16_t y, ElementKind kind,
                                     std::string_view program, uint8_t param1 = 1) {
        Actor actor = blank_actor;
        actor.param1 = param1;
        if (!program.empty()) {
            actor.program = std::make_shared<ProgramText>(program.begin(), program.end());
            actor.program_len = static_cast<int16_t>(program.size());
        }
        const ElementInfo& info = element_table[kind];
        add_actor(x, y, kind, kind == kind_object ? 0x0F : info.colour, info.cycle, actor);
        return board.actor_count;
    }
    static int16_t add_object(int16_t x, int16_t y, std::string_view program, uint8_t param1 = 1) {
        return add_program_actor(x, y, kind_object, program, param1);
    }

    // One turn of the actor's program; its index afterwards, or -1.
    static int16_t run(int16_t actor) {
        return run_program(actor, board.actors[actor].program_pos, "Interaction");
    }

    static Actor& actor(int16_t index) { return board.actors[index]; }
    static std::string program_text(int16_t index) {
        const ProgramText& text = *board.actors[index].program;
        return std::string(text.begin(), text.end());
    }
    static std::string flashed() { return board.settings.message.str(); }
    static void put_tile(int16_t x, int16_t y, ElementKind kind, uint8_t colour) {
        board.tiles[x][y] = Tile{kind, colour};
    }
    static void put_tile(int16_t x, int16_t y, ElementKind kind) {
        put_tile(x, y, kind, element_table[kind].colour);
    }
};

}  // namespace yeb::testing
