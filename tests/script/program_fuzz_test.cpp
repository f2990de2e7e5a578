// Random programs run for many turns: raw bytes, and random sequences of the
// language's own words, so that the runs reach every command with every kind
// of bad argument. Under the sanitizers any read outside a text, a board or
// the actor list fails the test.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "elements/element_table.h"
#include "elements/objects.h"
#include "script/messages.h"
#include "script/script_support.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::ScriptTest;

constexpr std::array<const char*, 64> fragments = {
    "#",     "\r",        " ",     ":",       "'",      "@",        "/",        "?",
    "go ",   "try ",      "walk ", "set ",    "clear ", "if ",      "shoot ",   "throwstar ",
    "give ", "take ",     "end",   "endgame", "idle",   "restart",  "zap ",     "restore ",
    "lock",  "unlock",    "send ", "become ", "put ",   "change ",  "play ",    "cycle ",
    "char ", "die",       "bind ", "then ",   "not ",   "blocked ", "alligned", "contact",
    "any ",  "energized", "n ",    "s ",      "e ",     "w ",       "i ",       "seek ",
    "flow ", "rnd ",      "cw ",   "opp ",    "rndp ",  "red ",     "gem ",     "object ",
    "lion ", "boulder ",  "all:",  "others:", "self:",  "a",        "99999 ",   "7 ",
};

std::string random_program(std::mt19937& random, bool words) {
    std::string program;
    const int pieces = static_cast<int>(random() % 80);
    for (int i = 0; i < pieces; ++i) {
        if (words) {
            program += fragments[random() % fragments.size()];
        } else {
            program += static_cast<char>(random() % 256);
        }
    }
    return program;
}

class ProgramFuzzTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A window that waits for a key gets Escape.
        backend.max_idle_us = 1'000'000;
        backend.on_starved = [this] { backend.type_key(27); };
    }
    void TearDown() override {
        backend.on_starved = nullptr;
        ScriptTest::TearDown();
    }

    static void check_board() {
        ASSERT_GE(board.actor_count, 0);
        ASSERT_LE(board.actor_count, max_actor_index);
        for (int16_t i = 0; i <= board.actor_count; ++i) {
            ASSERT_LT(board.actors[i].x, board_grid_width);
            ASSERT_LT(board.actors[i].y, board_grid_height);
        }
    }
};

TEST_F(ProgramFuzzTest, RandomProgramsStayInsideTheirTextsAndTheBoard) {
    std::mt19937 random(20240);
    for (int round = 0; round < 150; ++round) {
        new_board();
        board.actors[0].x = 30;
        board.actors[0].y = 12;
        const int objects = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < objects; ++i) {
            const auto x = static_cast<int16_t>(2 + random() % 58);
            const auto y = static_cast<int16_t>(2 + random() % 23);
            if (board.tiles[x][y].kind != kind_empty) continue;
            const ElementKind kind = random() % 4 == 0 ? kind_scroll : kind_object;
            const int16_t index =
                add_program_actor(x, y, kind, random_program(random, random() % 3 != 0),
                                  static_cast<uint8_t>(random()));
            Actor& actor = board.actors[index];
            switch (random() % 6) {
                case 0:
                    actor.program_pos = static_cast<int16_t>(random());
                    break;  // anything
                case 1:
                    actor.program_len = static_cast<int16_t>(random());
                    break;  // damaged
                case 2:
                    actor.step_x = static_cast<int16_t>(random());
                    break;  // any flow
                default:
                    break;
            }
        }
        if (random() % 3 == 0 && board.actor_count >= 2) {
            board.actors[2].program = board.actors[1].program;  // a shared text
        }
        for (int turn = 0; turn < 40; ++turn) {
            for (int16_t i = 1; i <= board.actor_count; ++i) {
                const Actor& actor = board.actors[i];
                if (board.tiles[actor.x][actor.y].kind == kind_object) {
                    tick_object(i);
                } else if (turn % 10 == 9 && board.tiles[actor.x][actor.y].kind == kind_scroll) {
                    int16_t step_x = 0;
                    int16_t step_y = 0;
                    element_at(actor.x, actor.y).touch_handler(actor.x, actor.y, 0, step_x, step_y);
                }
                ASSERT_NO_FATAL_FAILURE(check_board());
            }
            // Stopped programs start again, from the top or from a label.
            send_message(static_cast<int16_t>(-(1 + random() % 3)), "TOUCH");
            send_message(0, turn % 2 == 0 ? "ALL:RESTART" : "ALL:A");
        }
    }
}

}  // namespace
}  // namespace yeb
