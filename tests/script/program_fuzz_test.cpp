// Random programs run for many turns: raw bytes, and random sequences of the
// language's own words, so that the runs reach every command with every kind
// of bad argument. Under the sanitizers any read outside a text, a board or
// the actor list fails the test.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "elements/element_table.h"
#include "elements/objects.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "script/interpreter.h"
#include "script/messages.h"
#include "script/program_reader.h"
#include "script/script_support.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::ScriptTest;

// Most words carry their own trailing space, so that they stay apart when strung together; those
// without one can fuse with the next piece into an unknown word. 99999 does not fit into 16 bits.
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

// Joins 0 to 79 pieces, so the program may be empty. Without words each piece is one byte of any
// value, 0 included.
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
        // 27 is the key code of Escape. The callback holds this fixture's address, which is why
        // TearDown clears it.
        backend.on_starved = [this] { backend.type_key(27); };
    }
    void TearDown() override {
        backend.on_starved = nullptr;
        ScriptTest::TearDown();
    }

    // A failed ASSERT returns only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The count is checked first because it bounds the
    // loop over the actors.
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
    // The fixed seed gives the same sequence of draws on each run, so a failing round can be
    // played again.
    std::mt19937 random(20240);
    for (int round = 0; round < 150; ++round) {
        new_board();
        board.actors[0].x = 30;
        board.actors[0].y = 12;
        const int objects = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < objects; ++i) {
            // Columns 2 to 59 and rows 2 to 24. A square that is already taken is skipped, so a
            // round may hold fewer actors than drawn.
            const auto x = static_cast<int16_t>(2 + random() % 58);
            const auto y = static_cast<int16_t>(2 + random() % 23);
            if (board.tiles[x][y].kind != kind_empty) continue;
            const ElementKind kind = random() % 4 == 0 ? kind_scroll : kind_object;
            const int16_t index =
                add_program_actor(x, y, kind, random_program(random, random() % 3 != 0),
                                  static_cast<uint8_t>(random()));
            Actor& actor = board.actors[index];
            // Half of the actors stay as they were made. The others get one field filled with any
            // 16-bit value: a position or length may be negative or far past the text, and a step
            // may be much larger than one square.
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
            // Only the text is shared: each actor keeps its own position and length, and the
            // length may not fit the other's text.
            board.actors[2].program = board.actors[1].program;  // a shared text
        }
        for (int turn = 0; turn < 40; ++turn) {
            // The count is read again on each pass, since a program may add or remove actors while
            // the turn is under way.
            for (int16_t i = 1; i <= board.actor_count; ++i) {
                const Actor& actor = board.actors[i];
                if (board.tiles[actor.x][actor.y].kind == kind_object) {
                    tick_object(i);
                } else if (turn % 10 == 9 && board.tiles[actor.x][actor.y].kind == kind_scroll) {
                    // Scrolls are not ticked here; their programs get their chance through a
                    // touch, on turns 9, 19, 29 and 39.
                    int16_t step_x = 0;
                    int16_t step_y = 0;
                    element_at(actor.x, actor.y).touch_handler(actor.x, actor.y, 0, step_x, step_y);
                }
                // Checking after each actor, not after each turn, ties a failure to the program
                // that has just run.
                ASSERT_NO_FATAL_FAILURE(check_board());
            }
            // Stopped programs start again, from the top or from a label.
            send_message(static_cast<int16_t>(-(1 + random() % 3)), "TOUCH");
            // ALL:A finds something only where the random pieces happened to line up as a carriage
            // return, a colon and an a.
            send_message(0, turn % 2 == 0 ? "ALL:RESTART" : "ALL:A");
        }
    }
}

using std::string_view_literals::operator""sv;

// Lines of the statements run_program takes straight from their memos (fixed
// movements, #IDLE, jumps to labels, lines passed over), with a few of every
// other kind among them, for the general run to take over in the middle of a
// turn. Some lack their carriage return, and two hold a 0 byte, so that the
// text may end anywhere.
// clang-format off
constexpr std::array<std::string_view, 42> quick_lines = {
    "?n\r", "?s\r", "?e\r", "?w\r", "?i\r", "/n\r", "/e\r", "/w/s\r", "?n?e\r", "/i\r", "#idle\r",
    "#then idle", "#idle #set x\r", ":a\r", ":b\r", "#a\r", "#b\r", "#a", "'note\r", "\r",
    "@name\r", "?s", "/e", "#idle", "?w\0\r"sv, "/n\0\r"sv, "#zap a\r", "#restore a\r", "#set f\r",
    "hello\r", "?seek\r", "/rnd\r", "#go n\r", "#if blocked n then a\r", "#end\r", "?x\r",
    "#nolabel\r", "#restart\r", "#then b\r", "#:a\r", "?ne\r", "#cycle 2\r",
};
// clang-format on

// Quick turns against the general run: the same boards, programs, edits and
// turns played once each way leave the same trace, turn by turn.
TEST_F(ProgramFuzzTest, QuickTurnsDoWhatTheGeneralRunDoes) {
    // Plays one complete game from the seed and returns its trace. Each call tears down and sets
    // up the fixture by hand, because both ways of running share a single test and must start from
    // the same state.
    const auto play = [this](bool quick, uint32_t seed) {
        TearDown();
        SetUp();
        quick_program_turns = quick;
        // What earlier runs left.
        command_runs = {};
        // These values go into the trace, so anything left by the previous run would look like a
        // difference between the two ways.
        current_char = 0;
        current_word = "";
        current_number = 0;
        std::mt19937 random(seed);
        new_board();
        board.actors[0].x = 30;
        board.actors[0].y = 12;
        for (int i = 0; i < 60; ++i) {
            const auto x = static_cast<int16_t>(1 + random() % 60);
            const auto y = static_cast<int16_t>(1 + random() % 25);
            if (board.tiles[x][y].kind == kind_empty) {
                // Scattered tiles give movements something to run into, so that blocked moves are
                // compared too.
                put_tile(x, y, random() % 2 == 0 ? kind_normal : kind_boulder);
            }
        }
        for (int i = 0; i < 10; ++i) {
            const auto x = static_cast<int16_t>(2 + random() % 58);
            const auto y = static_cast<int16_t>(2 + random() % 23);
            if (board.tiles[x][y].kind != kind_empty) continue;
            std::string program;
            const int lines = static_cast<int>(random() % 12);
            for (int line = 0; line < lines; ++line) {
                // Mostly the quick statements.
                const size_t pick =
                    random() % 4 == 0 ? random() % quick_lines.size() : random() % 26;
                // The entries with a 0 byte are string views of known length, so this appends the
                // 0 and the carriage return after it.
                program += quick_lines[pick];
            }
            const int16_t index = add_object(x, y, program, static_cast<uint8_t>(random()));
            if (random() % 8 == 0) {
                // Starts at 0 to 39, which may be in the middle of a statement or past the end of
                // a short program.
                board.actors[index].program_pos = static_cast<int16_t>(random() % 40);
            }
        }
        std::vector<std::string> trace;
        for (int turn = 0; turn < 60; ++turn) {
            for (int16_t i = 1; i <= board.actor_count; ++i) {
                if (board.tiles[board.actors[i].x][board.actors[i].y].kind == kind_object) {
                    tick_object(i);
                }
                // One line per actor and turn, such as "3/2:" for actor 2 in turn 3, holding the
                // state of the whole board. It is written even if the actor is no object, so both
                // traces keep the same rhythm.
                std::string line = std::to_string(turn) + "/" + std::to_string(i) + ":";
                for (int16_t a = 0; a <= board.actor_count; ++a) {
                    const Actor& actor = board.actors[a];
                    // The braces turn each field into an int, as the list needs a single element
                    // type.
                    for (const int value :
                         {int{actor.x}, int{actor.y}, int{actor.program_pos}, int{actor.step_x},
                          int{actor.step_y}, int{actor.cycle}}) {
                        line += ' ';
                        line += std::to_string(value);
                    }
                }
                line += " char ";
                line += std::to_string(current_char);
                line += " word ";
                line += current_word.view();
                line += " random ";
                // The state of the game's own random generator: one draw more or less in either
                // way shows here even if nothing moved differently.
                line += std::to_string(random_detail::state);
                line += " message ";
                line += board.settings.message.str();
                // Folds the counts into one number that depends on their order: counts 1 and 2
                // give 1 * 31 + 2 = 33, while 2 and 1 give 63. Overflow simply wraps.
                uint32_t runs = 0;
                for (const uint32_t count : command_runs) runs = runs * 31 + count;
                line += " commands ";
                line += std::to_string(runs);
                for (const auto& flag : world_state.flags) {
                    line += ' ';
                    line += flag.str();
                }
                // A running hash stands for the whole screen, which would be too long to write out
                // on each line. Shifting the attribute by 8 keeps it apart from the character: 65
                // with attribute 15 is mixed in as 3905.
                uint64_t drawn = 14695981039346656037u;
                for (const ScreenCell& cell : screen.cells) {
                    drawn = (drawn ^ cell.character ^ (cell.attribute << 8)) * 1099511628211u;
                }
                line += " screen " + std::to_string(drawn);
                trace.push_back(line);
            }
            // Edits between turns: a byte of a text changed in place, or a
            // text's readable length cut or lengthened.
            if (turn % 7 == 3 && board.actor_count >= 1) {
                const auto who = static_cast<int16_t>(1 + random() % board.actor_count);
                const int length = program_text_length(who);
                if (random() % 2 == 0 && length > 0) {
                    // The new byte is one of five characters that begin or end a statement, so
                    // what was remembered about the old text no longer holds.
                    set_program_byte(who, static_cast<int>(random() % length),
                                     static_cast<uint8_t>(":#?/\r"[random() % 5]));
                } else if (board.actors[who].program) {
                    // Gives 0 up to one more than the real size: for a text of 10 bytes, 0 to 11.
                    // The length may thus cut a statement short or claim a byte that is not there.
                    board.actors[who].program_len =
                        static_cast<int16_t>(random() % (board.actors[who].program->size() + 2));
                }
            }
            send_message(0, turn % 3 == 0 ? "ALL:RESTART" : "ALL:B");
        }
        // Leaves quick turns switched on for whatever runs next, also after a general run.
        quick_program_turns = true;
        return trace;
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<std::string> general = play(false, seed);
        const std::vector<std::string> quick = play(true, seed);
        // Comparing the sizes first keeps the loop below inside both traces. They differ when one
        // way ended up with more actors in some turn.
        ASSERT_EQ(general.size(), quick.size()) << "seed " << seed;
        for (size_t i = 0; i < general.size(); ++i) {
            // Stops at the first line that differs; later lines would mostly repeat the
            // consequences of that one.
            ASSERT_EQ(general[i], quick[i]) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace yeb
