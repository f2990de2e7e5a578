#include "perf/stress_worlds.h"

#include <functional>
#include <string_view>

#include "elements/element_table.h"
#include "sim/actors.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world_building.h"

namespace yeb::perf {

namespace {

using namespace building;

// The player stands in a small walled pen at the bottom of the board, with
// one free cell on each side so that the first move of a played run (which
// ends the start pause) always succeeds.
constexpr int pen_left = 27;
constexpr int pen_row = 23;
constexpr int player_x = 30;

constexpr int crowd_size = max_actor_index;  // 150 actors besides the player

void pen_in_player() {
    fill(pen_left, pen_row - 1, pen_left + 6, pen_row + 1, kind_solid, 0x07);
    fill(pen_left + 1, pen_row, pen_left + 5, pen_row, kind_empty, 0x00);
    Actor& player = board.actors[0];
    put(player.x, player.y, kind_empty, 0);
    player.x = static_cast<uint8_t>(player_x);
    player.y = static_cast<uint8_t>(pen_row);
    put(player_x, pen_row, kind_player, element_table[kind_player].colour);
}

// Cell i of a loose grid over the upper board: 15 columns four cells apart,
// 10 rows two cells apart, clear of the pen.
int grid_x(int i) {
    return 2 + (i % 15) * 4;
}
int grid_y(int i) {
    return 2 + (i / 15) * 2;
}

// --- The crowds ----------------------------------------------------------------

// 150 lions in a 15 x 10 block walled in all round: every step is blocked.
void packed_lions() {
    fill(9, 4, 25, 15, kind_solid, 0x06);
    fill(10, 5, 24, 14, kind_empty, 0x00);
    for (int i = 0; i < crowd_size; ++i) creature(10 + i % 15, 5 + i / 15, kind_lion, 0x0C, 4, 0);
}

// Lions that seek the player only one turn in ten, on open ground.
void roaming_lions() {
    for (int i = 0; i < crowd_size; ++i) creature(grid_x(i), grid_y(i), kind_lion, 0x0C, 0, 0);
}

void spinning_guns() {
    for (int i = 0; i < crowd_size; ++i)
        creature(grid_x(i), grid_y(i), kind_spinning_gun, 0x0A, 4, 4);
}

void ruffians() {
    for (int i = 0; i < crowd_size; ++i) creature(grid_x(i), grid_y(i), kind_ruffian, 0x0D, 4, 4);
}

// Each object walks a square of its own, so every step succeeds.
void walking_objects() {
    constexpr std::string_view program = "@walker\r#cycle 1\r:loop\r?n\r?e\r?s\r?w\r#loop\r";
    for (int i = 0; i < crowd_size; ++i) object(grid_x(i), grid_y(i), 0x01, 0x0F, program);
}

void idling_objects() {
    constexpr std::string_view program = "@idler\r:loop\r#idle\r#loop\r";
    for (int i = 0; i < crowd_size; ++i) object(grid_x(i), grid_y(i), 0x02, 0x0F, program);
}

// Every object sends PING to all of them, itself included: its own program
// jumps back to the label and sends again, so each turn sends 33 times (the
// most command words one run executes), each to 150 receivers, each a label
// search past the program's other lines.
void messaging_objects() {
    constexpr std::string_view program =
        "@pinger\r#ping\r:touch\rA pinger: it pings them all, itself included.\r#end\r"
        ":shot\r#die\r:ping\r#send all:ping\r";
    for (int i = 0; i < crowd_size; ++i) object(grid_x(i), grid_y(i), 0x03, 0x0F, program);
}

// A board as full as the editor makes them: a maze of walls and 150 actors
// of six kinds, the objects with programs of a few hundred bytes.
void full_board(int16_t index) {
    for (int x = 5; x <= 55; x += 10) {
        for (int y = 3; y <= 20; ++y) {
            if ((y + index) % 5 != 0) put(x, y, kind_normal, 0x0E);
        }
    }
    for (int x = 1; x <= board_width; ++x) {
        if ((x + index) % 7 == 0) put(x, 21, kind_breakable, 0x0B);
    }
    std::string program = "@guard\r";
    while (program.size() < 300) program += "#walk n\r/n/s?i\r#if blocked n #send turn\r";
    program += "#end\r:turn\r#walk s\r#end\r";
    constexpr ElementKind kinds[] = {kind_lion, kind_tiger,        kind_ruffian,
                                     kind_bear, kind_spinning_gun, kind_object};
    for (int i = 0; i < crowd_size; ++i) {
        const ElementKind kind = kinds[i % 6];
        if (kind == kind_object) {
            object(grid_x(i), grid_y(i), 0x01, 0x0F, program);
        } else {
            creature(grid_x(i), grid_y(i), kind, static_cast<uint8_t>(0x09 + i % 6), 4, 4);
        }
    }
}

// --- Worlds ------------------------------------------------------------------------

struct Recipe {
    StressWorld world;
    std::function<void()> crowd;  // fills board 1; null for the full world
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {{"PACKED", "150 lions packed and blocked"}, packed_lions},
        {{"ROAMING", "150 lions roaming"}, roaming_lions},
        {{"GUNS", "150 spinning guns"}, spinning_guns},
        {{"RUFFIANS", "150 ruffians"}, ruffians},
        {{"WALKERS", "150 objects walking"}, walking_objects},
        {{"IDLERS", "150 objects idling in a loop"}, idling_objects},
        {{"MESSAGES", "150 objects messaging all"}, messaging_objects},
        {{"FULL", "101 full boards (board 1 played)"}, nullptr},
    };
    return all;
}

}  // namespace

const std::vector<StressWorld>& stress_worlds() {
    static const std::vector<StressWorld> worlds = [] {
        std::vector<StressWorld> list;
        for (const Recipe& recipe : recipes()) list.push_back(recipe.world);
        return list;
    }();
    return worlds;
}

bool build_stress_world(const std::string& name) {
    const Recipe* found = nullptr;
    for (const Recipe& recipe : recipes()) {
        if (recipe.world.name == name) found = &recipe;
    }
    if (found == nullptr) return false;

    new_world();
    begin_board(0, "Title screen");
    pack_board();
    if (found->crowd) {
        begin_board(1, found->world.description);
        pen_in_player();
        found->crowd();
        pack_board();
    } else {
        for (int16_t index = 1; index <= max_board_index; ++index) {
            begin_board(index, "Full board " + std::to_string(index));
            pen_in_player();
            full_board(index);
            pack_board();
        }
    }
    world_state.world_name = name;
    unpack_board(1);
    return true;
}

}  // namespace yeb::perf
