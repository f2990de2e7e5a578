#include "sim/actors.h"

#include <cassert>

#include "elements/element_table.h"
#include "elements/objects.h"
#include "elements/projectiles.h"
#include "platform/random.h"
#include "sim/rendering.h"

namespace yeb {

namespace {

// Actor positions are bytes, so one unsigned comparison per axis will do.
inline bool on_grid(int x, int y) {
    return static_cast<unsigned>(x) < board_grid_width &&
           static_cast<unsigned>(y) < board_grid_height;
}

// Actor i now stands on (x, y) as well. An empty cell's lowest index (none)
// is above every index, so one comparison covers both cases.
inline void map_enter(int16_t i, int x, int y) {
    static_assert(CellActors::none > max_actor_index + 1);
    if (!on_grid(x, y)) return;
    CellActors& cell = board.cell_actors[x][y];
    cell.count += 1;
    if (i < cell.lowest) cell.lowest = static_cast<uint8_t>(i);
}

// The lowest index of the actors after i on (x, y), or none.
[[gnu::noinline, gnu::cold]] uint8_t next_actor_on_cell(int16_t i, int x, int y) {
    for (int16_t j = static_cast<int16_t>(i + 1); j <= board.actor_count; ++j) {
        if (board.actors[j].x == x && board.actors[j].y == y) return static_cast<uint8_t>(j);
    }
    return CellActors::none;
}

// Actor i leaves (x, y). Only when it was the lowest of several there is the
// next one looked for; any other on the cell has a higher index.
inline void map_leave(int16_t i, int x, int y) {
    if (!on_grid(x, y)) return;
    CellActors& cell = board.cell_actors[x][y];
    cell.count -= 1;
    if (cell.lowest != i) return;
    cell.lowest = cell.count == 0 ? CellActors::none : next_actor_on_cell(i, x, y);
}

inline void place_in_map(int16_t i, int16_t x, int16_t y) {
    ++board.actor_changes;
    Actor& actor = board.actors[i];
    map_leave(i, actor.x, actor.y);
    actor.x = static_cast<uint8_t>(x);
    actor.y = static_cast<uint8_t>(y);
    map_enter(i, actor.x, actor.y);
}

}  // namespace

int16_t scan_actor_index_at(int16_t x, int16_t y) {
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        if (board.actors[i].x == x && board.actors[i].y == y) return i;
    }
    return -1;
}

void add_actor(int16_t x, int16_t y, ElementKind kind, uint8_t colour, int16_t cycle,
               const Actor& actor_template) {
    // A full list takes nothing (before the copy: a shot fired at a full
    // list costs nothing). The template may be an entry of the list itself;
    // copy it first.
    if (board.actor_count >= max_actor_index) return;
    const Actor copy = actor_template;
    board.actor_count += 1;
    Actor& actor = board.actors[board.actor_count];
    actor = copy;
    actor.x = static_cast<uint8_t>(x);
    actor.y = static_cast<uint8_t>(y);
    actor.cycle = cycle;
    actor.under = board.tiles[x][y];
    actor.program_pos = 0;
    if (copy.program) actor.program = std::make_shared<ProgramText>(*copy.program);

    Tile& tile = board.tiles[x][y];
    if (element_table[tile.kind].placeable_on_top) {
        tile.colour = static_cast<uint8_t>((tile.colour & 0x70) + (colour & 0x0F));
    } else {
        tile.colour = colour;
    }
    tile.kind = kind;
    map_enter(board.actor_count, x, y);
    board.cycle_sets.add(board.actor_count, cycle);
    ++board.actor_changes;
    if (y > 0) draw_tile(x, y);
}

void remove_actor(int16_t i) {
    // The player is never removed, whatever a damaged board holds.
    if (i < 1 || i > board.actor_count) return;
    Actor& actor = board.actors[i];
    // Sharing actors keep the text alive; the last one to go releases it.
    actor.program.reset();
    if (i < current_actor) current_actor -= 1;

    board.tiles[actor.x][actor.y] = actor.under;
    if (actor.y > 0) draw_tile(actor.x, actor.y);

    map_leave(i, actor.x, actor.y);
    for (int16_t j = 1; j <= board.actor_count; ++j) {
        Actor& other = board.actors[j];
        if (other.follower >= i) other.follower = other.follower == i ? -1 : other.follower - 1;
        if (other.leader >= i) other.leader = other.leader == i ? -1 : other.leader - 1;
        // The actors after i move down one place, and so does their index in
        // the map. Ascending order keeps every cell's lowest index unique.
        if (j > i && on_grid(other.x, other.y)) {
            CellActors& cell = board.cell_actors[other.x][other.y];
            if (cell.lowest == j) cell.lowest = static_cast<uint8_t>(j - 1);
        }
    }
    board.cycle_sets.close_up(i);
    ++board.actor_changes;
    for (int16_t j = i; j < board.actor_count; ++j) board.actors[j] = board.actors[j + 1];
    board.actors[board.actor_count] = Actor{};
    board.actor_count -= 1;
}

void set_actor_position(int16_t i, int16_t x, int16_t y) {
    place_in_map(i, x, y);
}

void set_actor_cycle(int16_t i, int16_t cycle) {
    board.actors[static_cast<size_t>(i)].cycle = cycle;
    board.cycle_sets.drop(i);
    board.cycle_sets.add(i, cycle);
}

namespace {

// The coordinates of a cell from its index into the grids of the board.
int16_t x_of(size_t cell) { return static_cast<int16_t>(cell / board_grid_height); }
int16_t y_of(size_t cell) { return static_cast<int16_t>(cell % board_grid_height); }

// The drawing at the end of a move by every rule, between the cells of those
// indices into the board's grids: both cells, the one entered first, then the
// torch light when the player moves on a dark board.
[[gnu::noinline]] void draw_move_by_rules(int16_t i, size_t from, size_t to) {
    const int16_t old_x = x_of(from);
    const int16_t old_y = y_of(from);
    const int16_t x = x_of(to);
    const int16_t y = y_of(to);
    draw_tile(x, y);
    draw_tile(old_x, old_y);

    if (i != 0 || !board.settings.is_dark || world_state.torch_ticks <= 0) return;
    const int dx = x - old_x;
    const int dy = y - old_y;
    if (dx * dx + dy * dy == 1) {
        // Only the cells entering or leaving the light change.
        for (int cx = x - 11; cx <= x + 11; ++cx) {
            if (cx < 1 || cx > board_width) continue;
            for (int cy = y - 8; cy <= y + 8; ++cy) {
                if (cy < 1 || cy > board_height) continue;
                if (torch_lights(x, y, cx, cy) != torch_lights(old_x, old_y, cx, cy)) {
                    draw_tile(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
                }
            }
        }
    } else {
        area_effect(old_x, old_y, area_redraw);
        area_effect(x, y, area_redraw);
    }
}

// The end of a move whose actor was the lowest of several on the cell it
// left: the map names the next of them there, then takes the actor in on its
// new cell, and the move is drawn.
[[gnu::noinline, gnu::cold]] void finish_move_from_shared_cell(int16_t i, size_t from, size_t to) {
    CellActors* const cells = &board.cell_actors[0][0];
    cells[from].lowest = next_actor_on_cell(i, x_of(from), y_of(from));
    cells[to].count += 1;
    if (i < cells[to].lowest) cells[to].lowest = static_cast<uint8_t>(i);
    draw_move_by_rules(i, from, to);
}

// For each cell of the grids of the board, by its index, the index of the
// screen cell a move draws it on: (x - 1, y - 1), or screen_cell_none where
// that lies outside the screen (cells of the edge ring).
constexpr uint16_t screen_cell_none = 0xFFFF;
struct ScreenCells {
    uint16_t of[board_grid_width * board_grid_height];
};
constexpr ScreenCells make_screen_cells() {
    ScreenCells table{};
    for (int x = 0; x < board_grid_width; ++x) {
        for (int y = 0; y < board_grid_height; ++y) {
            const int at = (y - 1) * screen_width + (x - 1);
            table.of[x * board_grid_height + y] =
                at >= 0 && at < screen_width * screen_height ? static_cast<uint16_t>(at) : screen_cell_none;
        }
    }
    return table;
}
constexpr ScreenCells screen_cells = make_screen_cells();

// What draw_tile shows on a lit board for a tile that is empty, has no draw
// handler or is an object (whose glyph is that of the lowest actor on its
// cell, as draw_object finds it), without calling anything; false for every
// other tile, which the rules draw.
inline bool lit_cell_of(Tile tile, CellActors actors, ScreenCell& cell) {
    if (tile.kind == kind_empty) {
        cell = ScreenCell{' ', 0x0F};
        return true;
    }
    if (tile.kind >= kind_text_blue) return false;
    const ElementInfo& info = element_table[tile.kind];
    uint8_t glyph = info.glyph;
    if (info.has_draw_handler) {
        if (info.draw_handler != draw_object) return false;
        glyph = actors.lowest != CellActors::none ? board.actors[actors.lowest].param1
                                                  : element_table[kind_object].glyph;
    }
    cell = ScreenCell{glyph, tile.colour};
    return true;
}

#ifndef NDEBUG
// Whether the rules draw cell (x, y) as the screen shows it: debug builds prove
// the drawing of a move against them (for the tiles drawn without the rules,
// drawing again changes nothing else).
bool drawn_as_by_rules(int16_t x, int16_t y) {
    const int offset = (y - 1) * screen_width + (x - 1);
    if (static_cast<unsigned>(offset) >= screen.cells.size()) return true;
    const ScreenCell shown = screen.cells[static_cast<size_t>(offset)];
    draw_tile(x, y);
    return screen.cells[static_cast<size_t>(offset)] == shown;
}
#endif

}  // namespace

void move_actor(int16_t i, int16_t x, int16_t y) {
    // Creatures and objects move on most of their turns, so each of the two
    // cells is reached once, through its index into the grids of the board,
    // and the usual move (a lit board, cells drawn without the rules) calls
    // nothing: every other case ends in a call that finishes the move, given
    // the two indices, so that the move keeps no coordinates. The order of
    // the reads and writes is the one the compiler keeps the fewest values of.
    Actor& actor = board.actors[i];
    assert(static_cast<unsigned>(x) < board_grid_width && static_cast<unsigned>(y) < board_grid_height);
    const size_t from = size_t{actor.x} * board_grid_height + actor.y;
    const size_t to = static_cast<size_t>(x) * board_grid_height + static_cast<size_t>(y);
    Tile* const tiles = &board.tiles[0][0];
    CellActors* const cells = &board.cell_actors[0][0];
    const Tile source = tiles[from];
    const Tile target = tiles[to];
    const Tile old_under = actor.under;
    actor.under = target;
    actor.x = static_cast<uint8_t>(x);
    actor.y = static_cast<uint8_t>(y);
    ++board.actor_changes;

    uint8_t colour = 0;
    if (source.kind == kind_player) {
        colour = source.colour;
    } else if (target.kind == kind_empty) {
        colour = source.colour & 0x0F;
    } else {
        colour = static_cast<uint8_t>((target.colour & 0x70) + (source.colour & 0x0F));
    }
    tiles[to] = Tile{source.kind, colour};
    tiles[from] = old_under;

    // The map: the actor leaves its cell, then enters the new one (the same
    // cell, for a move that stays, is left as it was).
    cells[from].count -= 1;
    if (cells[from].lowest == i) {
        if (cells[from].count != 0) {
            finish_move_from_shared_cell(i, from, to);
            return;
        }
        cells[from].lowest = CellActors::none;
    }
    cells[to].count += 1;
    if (i < cells[to].lowest) cells[to].lowest = static_cast<uint8_t>(i);

    // On a lit board (the torch lights only dark ones) a move only draws its
    // two cells, the one entered first.
    ScreenCell entered;
    ScreenCell left;
    if (board.settings.is_dark || !lit_cell_of(tiles[to], cells[to], entered) ||
        !lit_cell_of(tiles[from], cells[from], left)) {
        draw_move_by_rules(i, from, to);
        return;
    }
    const unsigned entered_at = screen_cells.of[to];
    const unsigned left_at = screen_cells.of[from];
    if (entered_at != screen_cell_none) screen.cells[entered_at] = entered;
    if (left_at != screen_cell_none) screen.cells[left_at] = left;
    ++screen.generation;
    assert(drawn_as_by_rules(x, y) && drawn_as_by_rules(x_of(from), y_of(from)));
}

bool erase_tile_at(int16_t x, int16_t y) {
    const int16_t i = actor_index_at(x, y);
    bool erased = true;
    if (i > 0) {
        remove_actor(i);
    } else if (i == -1) {
        if (!element_table[board.tiles[x][y].kind].placeable_on_top) board.tiles[x][y].kind = kind_empty;
    } else {
        erased = false;
    }
    draw_tile(x, y);
    return erased;
}

}  // namespace yeb
