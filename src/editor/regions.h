// Rectangular regions of the board in the editor: copied into a clipboard
// with their actors, pasted at a cell, filled with the selection, cleared,
// and shown on the board while they are being chosen.
//
// The clipboard lives for the whole run of the program, so a region copied
// on one board can be pasted on another, and in another world loaded later.
#pragma once

#include <cstdint>
#include <vector>

#include "world/data_model.h"

namespace yeb {

// Playfield cells from (left, top) to (right, bottom), both included.
struct BoardRegion {
    int16_t left = 1;
    int16_t top = 1;
    int16_t right = 1;
    int16_t bottom = 1;

    int16_t width() const { return static_cast<int16_t>(right - left + 1); }
    int16_t height() const { return static_cast<int16_t>(bottom - top + 1); }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const BoardRegion&) const = default;
};

// The rectangle with these two cells as its corners.
BoardRegion region_between(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// An actor in the clipboard: its record as it stood (the program a copy of
// its own), where it stands in the region, and its links to other actors of
// the clipboard.
struct ClipboardActor {
    int16_t column = 0;  // from the region's left edge
    int16_t row = 0;     // from its top edge
    Actor actor;
    // Indices into the clipboard's actors, -1 for none (a link to an actor
    // outside the region is dropped).
    int16_t follower = -1;
    int16_t leader = -1;
    // An earlier actor of the clipboard whose program this one shares, -1.
    int16_t shares_program_with = -1;
};

struct RegionClipboard {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<Tile> tiles;  // row by row; an actor's cell holds its tile
    std::vector<ClipboardActor> actors;

    bool empty() const { return width == 0 || height == 0; }
    const Tile& tile(int column, int row) const {
        return tiles[static_cast<size_t>(row * width + column)];
    }
};

extern RegionClipboard region_clipboard;

// Copies the region's tiles and actors (the player stays: its cell is copied
// as the tile the player stands on).
RegionClipboard copy_region(const BoardRegion& region);

// Pastes with the clipboard's top-left corner at (x, y); what reaches past
// the playfield is cut off, and the player's cell is left as it is. Each
// cell is erased first, as placing an element erases it. An actor that does
// not fit the list (150 after the player) leaves the tile it stood on in its
// place. Returns the number of the clipboard's actors on the board's cells
// that were left out.
int paste_region(const RegionClipboard& clipboard, int16_t x, int16_t y);

// Plots the editor's selection (pattern or copy slot) on every cell.
void fill_region(const BoardRegion& region);
// Makes every cell Empty, removing its actors; the player stays.
void clear_region(const BoardRegion& region);

// Draws the region's cells again, marked (their colours turned round) or as
// they are.
void draw_region(const BoardRegion& region, bool marked);

}  // namespace yeb
