// Draws the screen grid into an 80 x 25 region of a terminal, writing only the
// cells that differ from the frame drawn before (a damage map), so that an
// unchanged screen costs nothing and a moving actor costs a few bytes.
#pragma once

#include <array>
#include <string>

#include "platform/screen.h"
#include "frontends/terminal/colours.h"

namespace yeb::platform {

class ScreenRenderer {
public:
    explicit ScreenRenderer(ColourDepth depth) : depth_(depth) {}

    // The terminal's picture is unknown (cleared, resized, written over): the
    // next frame draws every cell.
    void invalidate();

    // Appends the bytes that turn the frame drawn last into this one. The
    // region's top-left cell is at (origin_column, origin_row) of the terminal,
    // counted from 0. blink_visible: the phase in which blinking cells show
    // their foreground; in the other phase they show only their background.
    void render(const Screen& screen, bool blink_visible, int origin_column, int origin_row,
                std::string& out);

    // The frame drawn last has blinking cells, so a change of phase needs a
    // new frame.
    bool has_blinking_cells() const { return has_blinking_cells_; }
    ColourDepth depth() const { return depth_; }

private:
    ColourDepth depth_;
    // The cells as the terminal shows them: blinking already applied, and
    // the blink bit cleared.
    std::array<ScreenCell, screen_width * screen_height> shown_{};
    bool shown_valid_ = false;
    int origin_column_ = -1;
    int origin_row_ = -1;
    int current_attribute_ = -1;  // the colours the terminal is set to; -1 unknown
    bool has_blinking_cells_ = false;
};

// The sequence that moves the terminal's cursor to a cell (counted from 0).
void append_cursor_move(std::string& out, int column, int row);

}  // namespace yeb::platform
