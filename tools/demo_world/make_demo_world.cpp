// Builds the world that ships with the program, DEMO.YEB, from code, so the
// world can be reviewed and rebuilt like the rest of the sources.
//
//   make_demo_world FOLDER     writes FOLDER/DEMO.YEB
#include <cstdio>
#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "frontends/headless/headless_backend.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"
#include "world_building.h"

#include <unistd.h>

namespace yeb {
namespace {

using namespace building;

void frame(int x1, int y1, int x2, int y2, ElementKind kind, uint8_t colour) {
    fill(x1, y1, x2, y1, kind, colour);
    fill(x1, y2, x2, y2, kind, colour);
    fill(x1, y1, x1, y2, kind, colour);
    fill(x2, y1, x2, y2, kind, colour);
}

// Text tiles: the colour byte holds the character.
void text(int x, int y, ElementKind kind, std::string_view words) {
    for (size_t i = 0; i < words.size(); ++i)
        put(x + static_cast<int>(i), y, kind, static_cast<uint8_t>(words[i]));
}

// A head on (x, y) heading west, its segments in a row behind it to the
// east, linked into one chain.
void centipede(int x, int y, int segments, uint8_t colour, uint8_t intelligence, uint8_t deviance) {
    Actor& head = creature(x, y, kind_head, colour, intelligence, deviance);
    head.step_x = -1;
    int16_t leader = board.actor_count;
    for (int n = 1; n <= segments; ++n) {
        Actor& segment = creature(x + n, y, kind_segment, colour, intelligence, deviance);
        segment.leader = leader;
        board.actors[leader].follower = board.actor_count;
        leader = board.actor_count;
    }
}

void passage(int x, int y, uint8_t colour, uint8_t destination) {
    Actor& actor = creature(x, y, kind_passage, colour);
    actor.param3 = destination;
}

void place_player(int x, int y) {
    Actor& player = board.actors[0];
    put(player.x, player.y, kind_empty, 0);
    player.x = static_cast<uint8_t>(x);
    player.y = static_cast<uint8_t>(y);
    put(x, y, kind_player, element_table[kind_player].colour);
}

void title_board() {
    begin_board(0, "Title screen");
    // Y
    fill(12, 4, 13, 6, kind_solid, 0x0E);
    fill(18, 4, 19, 6, kind_solid, 0x0E);
    fill(14, 7, 17, 8, kind_solid, 0x0E);
    fill(15, 9, 16, 12, kind_solid, 0x0E);
    // E
    fill(23, 4, 24, 12, kind_solid, 0x0B);
    fill(25, 4, 30, 5, kind_solid, 0x0B);
    fill(25, 8, 29, 8, kind_solid, 0x0B);
    fill(25, 11, 30, 12, kind_solid, 0x0B);
    // B
    fill(34, 4, 35, 12, kind_solid, 0x0D);
    fill(36, 4, 40, 4, kind_solid, 0x0D);
    fill(36, 8, 40, 8, kind_solid, 0x0D);
    fill(36, 12, 40, 12, kind_solid, 0x0D);
    fill(41, 5, 42, 7, kind_solid, 0x0D);
    fill(41, 9, 42, 11, kind_solid, 0x0D);
    text(14, 15, kind_text_blue, " walls, gems and creatures ");
    text(19, 17, kind_text_white, "press P to play");
    fill(2, 20, 59, 24, kind_water, 0x19);
    for (int x = 6; x <= 54; x += 12) creature(x, 22, kind_shark, 0x17);
    fill(2, 2, 8, 3, kind_forest, 0x20);
    fill(50, 2, 59, 3, kind_forest, 0x20);
    creature(10, 14, kind_lion, 0x0C, 2);
    creature(50, 14, kind_tiger, 0x0B, 2, 0);
    creature(30, 18, kind_bear, 0x06, 6);
    place_player(30, 14);
}

void courtyard_board() {
    begin_board(1, "The courtyard");
    board.settings.neighbours = {0, 0, 0, 3};  // east leads to the garden
    // An opening in the east wall.
    fill(60, 11, 60, 13, kind_empty, 0);
    frame(8, 3, 24, 9, kind_normal, 0x0A);
    put(16, 9, kind_door, 0x1F);  // a blue door
    text(11, 5, kind_text_green, " the store ");
    fill(10, 6, 22, 7, kind_gem, 0x0C);
    put(4, 20, kind_key, 0x09);  // the blue key
    for (int x = 30; x <= 34; ++x) put(x, 4, kind_ammo, 0x03);
    for (int x = 30; x <= 33; ++x) put(x, 6, kind_torch, 0x06);
    fill(38, 15, 56, 22, kind_forest, 0x20);
    fill(26, 14, 34, 18, kind_water, 0x19);
    fill(40, 3, 48, 4, kind_breakable, 0x0B);
    put(44, 7, kind_boulder, 0x0E);
    put(46, 7, kind_boulder, 0x0E);
    put(50, 5, kind_energizer, 0x05);
    // The west hut: its east wall is fake in the middle, a secret way in.
    frame(2, 10, 7, 14, kind_normal, 0x0A);
    for (int y = 11; y <= 13; ++y) put(7, y, kind_fake, 0x0A);
    passage(4, 12, 0x5F, 2);  // down to the cellar
    object(20, 14, 2, 0x0F,
           "@Guide\r#end\r:touch\r$Welcome to YEB!\r\rWalk with the arrow keys and shoot\r"
           "with Shift and an arrow. Gems give\rhealth; keys open doors of their\r"
           "colour. A passage in the west hut\rleads down into the dark cellar.\r#end\r");
    Actor& scroll = creature(24, 21, kind_scroll, 0x0F);
    const std::string_view note = "Torches light dark rooms: press T.\r";
    scroll.program = std::make_shared<ProgramText>(note.begin(), note.end());
    scroll.program_len = static_cast<int16_t>(note.size());
    creature(14, 18, kind_lion, 0x0C, 3);
    creature(52, 10, kind_ruffian, 0x0D, 4, 4);
    place_player(30, 12);
}

void cellar_board() {
    begin_board(2, "The dark cellar");
    board.settings.is_dark = 1;
    for (int x = 6; x <= 54; x += 8) fill(x, 2, x, 19, kind_normal, 0x08);
    for (int x = 10; x <= 50; x += 8) fill(x, 7, x, 24, kind_normal, 0x08);
    for (int y = 4; y <= 22; y += 3) put(3, y, kind_gem, 0x0E);
    for (int x = 8; x <= 56; x += 8) put(x, 22, kind_torch, 0x06);
    put(57, 3, kind_key, 0x0A);  // the green key
    passage(2, 2, 0x5F, 1);      // back up to the courtyard
    creature(40, 12, kind_bear, 0x06, 4);
    place_player(3, 2);
}

void garden_board() {
    begin_board(3, "The garden");
    board.settings.neighbours = {0, 0, 1, 0};  // west leads back
    board.settings.time_limit = 120;
    fill(1, 11, 1, 13, kind_empty, 0);
    for (int x = 6; x <= 56; x += 5) {
        for (int y = 3; y <= 22; y += 4) put(x, y, kind_forest, 0x20);
    }
    frame(40, 8, 56, 16, kind_normal, 0x02);
    put(40, 12, kind_door, 0x2F);  // a green door
    fill(46, 11, 50, 13, kind_gem, 0x0B);
    text(43, 9, kind_text_green, " reward ");
    creature(20, 6, kind_slime, 0x0A, 0, 6);
    centipede(34, 19, 4, 0x0D, 3, 2);
    // A loose segment that the centipede may pick up, or that leads off on
    // its own.
    creature(29, 20, kind_segment, 0x0D);
    place_player(2, 12);
}

}  // namespace
}  // namespace yeb

int main(int argc, char** argv) {
    using namespace yeb;
    if (argc != 2) {
        std::fputs("usage: make_demo_world FOLDER\n", stderr);
        return 2;
    }
    platform::HeadlessBackend backend;
    platform::install_backend(&backend);
    init_screen();
    init_input();
    init_sound();
    seed_random(1);
    set_video_mode(80, 1);
    set_window_geometry(5, 3, 50, 18);
    new_world();

    title_board();
    pack_board();
    courtyard_board();
    pack_board();
    cellar_board();
    pack_board();
    garden_board();
    pack_board();

    world_state.world_name = "DEMO";
    world_state.current_board = 1;
    unpack_board(1);
    if (::chdir(argv[1]) != 0 || !save_world("DEMO", ".YEB")) {
        std::fprintf(stderr, "make_demo_world: cannot write DEMO.YEB in %s\n", argv[1]);
        return 1;
    }
    restore_timer_interrupt();
    return 0;
}
