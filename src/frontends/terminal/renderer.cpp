#include "frontends/terminal/renderer.h"

#include "platform/cp437.h"

namespace yeb::platform {

namespace {

constexpr uint8_t blink_bit = 0x80;

// The cell as it looks in this phase of the blink.
ScreenCell as_shown(ScreenCell cell, bool blink_visible) {
    if ((cell.attribute & blink_bit) != 0) {
        cell.attribute &= static_cast<uint8_t>(~blink_bit);
        if (!blink_visible) cell.character = ' ';
    }
    return cell;
}

}  // namespace

void append_cursor_move(std::string& out, int column, int row) {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

void ScreenRenderer::invalidate() {
    shown_valid_ = false;
    current_attribute_ = -1;
}

void ScreenRenderer::render(const Screen& screen, bool blink_visible, int origin_column,
                            int origin_row, std::string& out) {
    if (origin_column != origin_column_ || origin_row != origin_row_) {
        origin_column_ = origin_column;
        origin_row_ = origin_row;
        shown_valid_ = false;
    }
    has_blinking_cells_ = false;
    // Where the terminal's cursor stands, as a cell of the region; unknown at
    // first, since other output may have moved it.
    int cursor_x = -1;
    int cursor_y = -1;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const ScreenCell& cell = screen.at(x, y);
            if ((cell.attribute & blink_bit) != 0) has_blinking_cells_ = true;
            const ScreenCell wanted = as_shown(cell, blink_visible);
            ScreenCell& shown = shown_[y * screen_width + x];
            if (shown_valid_ && shown == wanted) continue;
            shown = wanted;
            if (cursor_x != x || cursor_y != y) {
                append_cursor_move(out, origin_column + x, origin_row + y);
            }
            if (wanted.attribute != current_attribute_) {
                append_attribute_colours(out, depth_, wanted.attribute);
                current_attribute_ = wanted.attribute;
            }
            append_utf8(out, cp437_to_unicode[wanted.character]);
            // After the last column the terminal keeps the cursor where it
            // was (automatic wrap is off), so its place is not known.
            cursor_x = x + 1 < screen_width ? x + 1 : -1;
            cursor_y = y;
        }
    }
    shown_valid_ = true;
}

}  // namespace yeb::platform
