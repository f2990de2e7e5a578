// Conveyors, duplicators, blink walls and lines.

#include "elements/mechanisms.h"

#include <string_view>

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"

namespace yeb {

namespace {

constexpr std::string_view copied_sound = "\x30\x02\x32\x02\x34\x02\x35\x02\x37\x02";
constexpr std::string_view copy_failed_sound = "\x18\x01\x16\x01";

// Vertical bar, slash, horizontal bar, backslash.
constexpr uint8_t conveyor_glyphs[4] = {0xB3, 0x2F, 0xC4, 0x5C};

// Indexed by the neighbours that are lines or board edge: 1 north, 2 south,
// 4 west, 8 east.
constexpr uint8_t line_glyphs[16] = {0xF9, 0xD0, 0xD2, 0xBA, 0xB5, 0xBC, 0xBB, 0xB9,
                                     0xC6, 0xC8, 0xC9, 0xCC, 0xCD, 0xCA, 0xCB, 0xCE};

bool pushable_tile(const Tile& tile) {
    return element_table[tile.kind].pushable;
}

// A conveyor's animation phase 0..3, paced by its kind's cycle.
int conveyor_phase(ElementKind kind) {
    const int16_t cycle = element_table[kind].cycle;
    return cycle > 0 ? (current_tick / cycle % 4 + 4) % 4 : 0;
}

// The free flag of the ring walk: an empty tile frees the way, an immovable
// one blocks it, anything else pushable leaves it as it was.
bool free_after(bool free, const Tile& tile) {
    if (tile.kind == kind_empty) return true;
    if (!pushable_tile(tile)) return false;
    return free;
}

// The blink wall's ray from (x, y) along (sx, sy), in the wall's colour,
// until something stops it. A player in the way steps aside or is killed.
void fire_blink_ray(int16_t x, int16_t y, int16_t sx, int16_t sy, ElementKind ray, uint8_t colour) {
    auto cx = static_cast<int16_t>(x + sx);
    auto cy = static_cast<int16_t>(y + sy);
    while (on_grid(cx, cy)) {
        Tile& cell = board.tiles[cx][cy];
        if (cell.kind != kind_empty && element_table[cell.kind].destructible) damage_at(cx, cy);
        if (cell.kind == kind_player) {
            const int16_t player = actor_index_at(cx, cy);
            if (player < 0) break;
            const bool horizontal = ray == kind_blink_ray_horizontal;
            const auto first_x = static_cast<int16_t>(horizontal ? cx : cx + 1);
            const auto first_y = static_cast<int16_t>(horizontal ? cy - 1 : cy);
            const auto second_x = static_cast<int16_t>(horizontal ? cx : cx - 1);
            const auto second_y = static_cast<int16_t>(horizontal ? cy + 1 : cy);
            if (kind_on(first_x, first_y) == kind_empty) {
                move_actor(player, first_x, first_y);
            } else if (kind_on(second_x, second_y) == kind_empty) {
                move_actor(player, second_x, second_y);
            }
            const Actor& actor = board.actors[player];
            if (actor.x == cx && actor.y == cy) {
                if (player == 0) {
                    while (world_state.health > 0) damage_actor(0);
                } else {
                    // Another actor on a "Player" tile loses no health; it
                    // is destroyed at the first blow.
                    damage_actor(player);
                }
                break;
            }
        }
        if (cell.kind != kind_empty) break;
        cell = Tile{ray, colour};
        draw_tile(cx, cy);
        cx = static_cast<int16_t>(cx + sx);
        cy = static_cast<int16_t>(cy + sy);
    }
}

}  // namespace

// --- Conveyors -------------------------------------------------------------------

void rotate_neighbours(int16_t x, int16_t y, int16_t direction) {
    // The ring must lie on the grid.
    if (x < 1 || x > board_width || y < 1 || y > board_height) return;
    auto position = [direction](int n) { return direction == 1 ? n : 7 - n; };
    auto cell_x = [x](int i) { return static_cast<int16_t>(x + ring_dx[i]); };
    auto cell_y = [y](int i) { return static_cast<int16_t>(y + ring_dy[i]); };

    Tile snapshot[8];
    for (int i = 0; i < 8; ++i) snapshot[i] = board.tiles[cell_x(i)][cell_y(i)];
    bool free = true;
    for (int n = 0; n < 8; ++n) free = free_after(free, snapshot[position(n)]);

    // The first position sees the state the walk ends in: the ring is closed.
    bool arrived[8] = {};
    for (int n = 0; n < 8; ++n) {
        const int i = position(n);
        const Tile tile = snapshot[i];
        if (!free) {
            free = free_after(free, tile);
            continue;
        }
        if (!pushable_tile(tile)) {
            free = false;
            continue;
        }
        const int j = (i - direction + 8) % 8;
        const int16_t ix = cell_x(i);
        const int16_t iy = cell_y(i);
        const int16_t jx = cell_x(j);
        const int16_t jy = cell_y(j);
        const int16_t actor_index =
            element_table[tile.kind].cycle >= 0 ? actor_index_at(ix, iy) : int16_t{-1};
        if (actor_index >= 0) {
            // The actor carries its snapshot tile; the cell it leaves keeps
            // what it holds now, which may have arrived from elsewhere.
            const Tile held = board.tiles[ix][iy];
            board.tiles[ix][iy] = tile;
            board.tiles[jx][jy].kind = kind_empty;
            move_actor(actor_index, jx, jy);
            board.tiles[ix][iy] = held;
            // move_actor drew the cell with the tile the actor stood on.
            if (arrived[i]) draw_tile(ix, iy);
        } else {
            board.tiles[jx][jy] = tile;
            draw_tile(jx, jy);
        }
        arrived[j] = true;
        // Nothing comes in behind it: the cell is left empty.
        if (!pushable_tile(snapshot[(i + direction + 8) % 8])) {
            board.tiles[ix][iy].kind = kind_empty;
            draw_tile(ix, iy);
        }
    }
}

void tick_clockwise(int16_t actor_index) {
    const int16_t x = board.actors[actor_index].x;
    const int16_t y = board.actors[actor_index].y;
    draw_tile(x, y);
    rotate_neighbours(x, y, 1);
}

void draw_clockwise(int16_t, int16_t, uint8_t& glyph) {
    glyph = conveyor_glyphs[conveyor_phase(kind_clockwise)];
}

void tick_counter(int16_t actor_index) {
    const int16_t x = board.actors[actor_index].x;
    const int16_t y = board.actors[actor_index].y;
    draw_tile(x, y);
    rotate_neighbours(x, y, -1);
}

void draw_counter(int16_t, int16_t, uint8_t& glyph) {
    glyph = conveyor_glyphs[3 - conveyor_phase(kind_counter)];
}

// --- Duplicators -------------------------------------------------------------------

void tick_duplicator(int16_t actor_index) {
    int16_t self = actor_index;
    Actor* duplicator = &board.actors[self];
    const int16_t x = duplicator->x;
    const int16_t y = duplicator->y;
    const int16_t sx = duplicator->step_x;
    const int16_t sy = duplicator->step_y;
    const auto source_x = static_cast<int16_t>(x + sx);
    const auto source_y = static_cast<int16_t>(y + sy);
    const auto copy_x = static_cast<int16_t>(x - sx);
    const auto copy_y = static_cast<int16_t>(y - sy);

    if (duplicator->param1 <= 4) {
        duplicator->param1 += 1;
        draw_tile(x, y);
    } else {
        duplicator->param1 = 0;
        if (on_grid(source_x, source_y) && on_grid(copy_x, copy_y)) {
            if (board.tiles[copy_x][copy_y].kind == kind_player) {
                // The player receives whatever touching the source gives.
                element_at(source_x, source_y)
                    .touch_handler(source_x, source_y, 0, input_delta_x, input_delta_y);
            } else {
                if (board.tiles[copy_x][copy_y].kind != kind_empty) {
                    push_tile(copy_x, copy_y, static_cast<int16_t>(-sx), static_cast<int16_t>(-sy));
                }
                if (board.tiles[copy_x][copy_y].kind == kind_empty) {
                    const int16_t source_actor = actor_index_at(source_x, source_y);
                    const Tile source = board.tiles[source_x][source_y];
                    if (source_actor > 0) {
                        // A full copy of the actor, program included.
                        add_actor(copy_x, copy_y, source.kind, source.colour,
                                  board.actors[source_actor].cycle, board.actors[source_actor]);
                        draw_tile(copy_x, copy_y);
                    } else if (source_actor < 0) {
                        board.tiles[copy_x][copy_y] = source;
                        draw_tile(copy_x, copy_y);
                    }
                    // The player as the source is not copied, yet it sounds
                    // like a copy.
                    queue_sound(3, copied_sound);
                } else {
                    queue_sound(3, copy_failed_sound);
                }
            }
        }
        // The push or the touch may have removed actors listed before this one.
        const int16_t index = actor_index_at(x, y);
        if (index < 0) return;
        self = index;
        duplicator = &board.actors[self];
        duplicator->param1 = 0;
        draw_tile(x, y);
    }
    // The rate sets the pace: a cycle of 27 at rate 0 down to 3 at rate 8.
    set_actor_cycle(self, static_cast<int16_t>((9 - duplicator->param2) * 3));
}

void draw_duplicator(int16_t x, int16_t y, uint8_t& glyph) {
    const int16_t index = actor_index_at(x, y);
    if (index < 0) return;
    switch (board.actors[index].param1) {
        case 2:
            glyph = 0xF9;
            break;
        case 3:
            glyph = 0xF8;
            break;
        case 4:
            glyph = 'o';
            break;
        case 5:
            glyph = 'O';
            break;
        default:
            glyph = 0xFA;
            break;
    }
}

// --- Blink walls -------------------------------------------------------------------

void tick_blink_wall(int16_t actor_index) {
    Actor* wall = &board.actors[actor_index];
    const int16_t x = wall->x;
    const int16_t y = wall->y;
    const int16_t sx = wall->step_x;
    const int16_t sy = wall->step_y;
    const ElementKind ray = sx != 0 ? kind_blink_ray_horizontal : kind_blink_ray_vertical;
    const uint8_t colour = board.tiles[x][y].colour;

    // Byte arithmetic: a starting time or period of 255 wraps to 0.
    if (wall->param3 == 0) wall->param3 = static_cast<uint8_t>(wall->param1 + 1);
    if (wall->param3 != 1) {
        wall->param3 -= 1;
        return;
    }

    auto cx = static_cast<int16_t>(x + sx);
    auto cy = static_cast<int16_t>(y + sy);
    bool withdrawn = false;
    while (on_grid(cx, cy) && board.tiles[cx][cy].kind == ray &&
           board.tiles[cx][cy].colour == colour) {
        board.tiles[cx][cy].kind = kind_empty;
        draw_tile(cx, cy);
        cx = static_cast<int16_t>(cx + sx);
        cy = static_cast<int16_t>(cy + sy);
        withdrawn = true;
    }
    if (!withdrawn) {
        fire_blink_ray(x, y, sx, sy, ray, colour);
        // The ray's damage and the "Ouch!" message may renumber the list.
        const int16_t index = actor_index_at(x, y);
        if (index < 0) return;
        wall = &board.actors[index];
    }
    wall->param3 = static_cast<uint8_t>(wall->param2 + 1);
}

void draw_blink_wall(int16_t, int16_t, uint8_t& glyph) {
    glyph = 0xCE;
}

// --- Lines ---------------------------------------------------------------------------

void draw_line(int16_t x, int16_t y, uint8_t& glyph) {
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction) {
        const ElementKind kind = kind_on(x + direction_dx[direction], y + direction_dy[direction]);
        if (kind == kind_line || kind == kind_board_edge) mask |= 1 << direction;
    }
    glyph = line_glyphs[mask];
}

}  // namespace yeb
