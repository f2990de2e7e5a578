// The board's machinery and the one operation that moves what cannot move
// itself: pushing. Pushers, the two conveyors, transporters, duplicators,
// blink walls and their rays, and the look of "Line" walls.
//
// Pushing, moving tiles, transporters and pushers are in pushing.cpp; the
// conveyors, duplicators, blink walls and lines in mechanisms.cpp.
#pragma once

#include <cstdint>

#include "world/data_model.h"

namespace yeb {

// Whether (x, y) lies on the board's grid, the edge ring included. Steps read
// from a world file may be of any size, so the handlers here read every cell
// through kind_on, which takes a cell off the grid for board edge.
inline bool on_grid(int x, int y) {
    return x >= 0 && x < board_grid_width && y >= 0 && y < board_grid_height;
}
inline ElementKind kind_on(int x, int y) {
    return on_grid(x, y) ? board.tiles[x][y].kind : ElementKind{kind_board_edge};
}

// --- Pushing (pushing.cpp) -----------------------------------------------------

// Pushes the tile at (x, y) one cell by (dx, dy), first pushing or crushing
// what lies beyond; a push into a transporter sends the tile through it.
void push_tile(int16_t x, int16_t y, int16_t dx, int16_t dy);
// Moves whatever is at (x, y) to (nx, ny): an actor with its tile, or a plain
// tile, leaving the cell empty with its colour kept.
void move_tile(int16_t x, int16_t y, int16_t nx, int16_t ny);
// The tile at (x, y) enters the transporter at (x + dx, y + dy) moving by
// (dx, dy) and comes out on the far side, if there is room anywhere along it.
void send_through_transporter(int16_t x, int16_t y, int16_t dx, int16_t dy);

// "Boulder", "Slider (NS)" and "Slider (EW)".
void touch_pushable(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

void tick_pusher(int16_t actor_index);
void draw_pusher(int16_t x, int16_t y, uint8_t& glyph);

void tick_transporter(int16_t actor_index);
void draw_transporter(int16_t x, int16_t y, uint8_t& glyph);
void touch_transporter(int16_t x, int16_t y, int16_t toucher, int16_t& step_x, int16_t& step_y);

// --- Machinery (mechanisms.cpp) ------------------------------------------------

// The eight neighbours of a cell in ring order: south-west, south, south-east,
// east, north-east, north, north-west, west.
constexpr int16_t ring_dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int16_t ring_dy[8] = {1, 1, 1, 0, -1, -1, -1, 0};

// Turns the eight neighbours of (x, y) one step: direction 1 clockwise on the
// screen, -1 counter-clockwise. Runs of pushable tiles advance where there is
// room ahead of them; immovable tiles stay and block the runs behind them.
void rotate_neighbours(int16_t x, int16_t y, int16_t direction);

void tick_clockwise(int16_t actor_index);
void draw_clockwise(int16_t x, int16_t y, uint8_t& glyph);
void tick_counter(int16_t actor_index);
void draw_counter(int16_t x, int16_t y, uint8_t& glyph);

void tick_duplicator(int16_t actor_index);
void draw_duplicator(int16_t x, int16_t y, uint8_t& glyph);

void tick_blink_wall(int16_t actor_index);
void draw_blink_wall(int16_t x, int16_t y, uint8_t& glyph);

void draw_line(int16_t x, int16_t y, uint8_t& glyph);

}  // namespace yeb
