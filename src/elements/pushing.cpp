// Pushing and moving tiles, transporters and pushers.

#include <string_view>

#include "elements/element_table.h"
#include "elements/mechanisms.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"

namespace yeb {

namespace {

constexpr std::string_view push_sound = "\x15\x01";
constexpr std::string_view transport_sound =
    "\x30\x01\x42\x01\x34\x01\x46\x01\x38\x01\x4A\x01\x40\x01\x52\x01";

// Eight characters each: four phases for each of the two directions.
constexpr std::string_view transporter_glyphs_vertical = "^~^-v_v-";
constexpr std::string_view transporter_glyphs_horizontal = "(<(\xB3)>)\xB3";

bool open_at(int x, int y) {
    return element_table[kind_on(x, y)].walkable;
}

}  // namespace

void push_tile(int16_t x, int16_t y, int16_t dx, int16_t dy) {
    // Without a step the tile would push itself, over and over.
    if (dx == 0 && dy == 0) return;
    const ElementKind kind = kind_on(x, y);
    const bool movable = element_table[kind].pushable || (kind == kind_slider_ns && dx == 0) ||
                         (kind == kind_slider_ew && dy == 0);
    if (!movable) return;

    const auto nx = static_cast<int16_t>(x + dx);
    const auto ny = static_cast<int16_t>(y + dy);
    if (kind_on(nx, ny) == kind_transporter) {
        send_through_transporter(x, y, dx, dy);
    } else if (kind_on(nx, ny) != kind_empty) {
        // The far end of a row moves first.
        push_tile(nx, ny, dx, dy);
    }

    // What did not give way is crushed; the player never is.
    const ElementKind next = kind_on(nx, ny);
    if (!element_table[next].walkable && element_table[next].destructible && next != kind_player) {
        damage_at(nx, ny);
    }
    if (open_at(nx, ny)) move_tile(x, y, nx, ny);
}

void move_tile(int16_t x, int16_t y, int16_t nx, int16_t ny) {
    const int16_t actor_index = actor_index_at(x, y);
    if (actor_index >= 0) {
        move_actor(actor_index, nx, ny);
        return;
    }
    board.tiles[nx][ny] = board.tiles[x][y];
    draw_tile(nx, ny);
    board.tiles[x][y].kind = kind_empty;
    draw_tile(x, y);
}

void send_through_transporter(int16_t x, int16_t y, int16_t dx, int16_t dy) {
    // Without a step the walk along the line would never end.
    if (dx == 0 && dy == 0) return;
    const auto tx = static_cast<int16_t>(x + dx);
    const auto ty = static_cast<int16_t>(y + dy);
    const int16_t transporter = actor_index_at(tx, ty);
    if (transporter < 0) return;
    // A transporter only takes what moves in its own direction.
    if (board.actors[transporter].step_x != dx || board.actors[transporter].step_y != dy) return;

    // The cell just beyond the transporter, or if that stays blocked, the cell
    // beyond the next transporter facing back along the line, and so on.
    int16_t cx = tx;
    int16_t cy = ty;
    bool searching = true;
    bool found = false;
    while (true) {
        cx = static_cast<int16_t>(cx + dx);
        cy = static_cast<int16_t>(cy + dy);
        if (kind_on(cx, cy) == kind_board_edge) break;
        if (searching) {
            searching = false;
            if (!open_at(cx, cy)) push_tile(cx, cy, dx, dy);
            if (open_at(cx, cy)) {
                found = true;
                break;
            }
        }
        if (kind_on(cx, cy) == kind_transporter) {
            const int16_t other = actor_index_at(cx, cy);
            if (other >= 0 && board.actors[other].step_x == -dx &&
                board.actors[other].step_y == -dy) {
                searching = true;
            }
        }
    }
    if (found) {
        move_tile(x, y, cx, cy);
        queue_sound(3, transport_sound);
    }
}

void touch_pushable(int16_t x, int16_t y, int16_t, int16_t& step_x, int16_t& step_y) {
    push_tile(x, y, step_x, step_y);
    // Heard also when nothing moved.
    queue_sound(2, push_sound);
}

void tick_pusher(int16_t actor_index) {
    const Actor& pusher = board.actors[actor_index];
    const int16_t ox = pusher.x;
    const int16_t oy = pusher.y;
    const int16_t sx = pusher.step_x;
    const int16_t sy = pusher.step_y;
    const auto tx = static_cast<int16_t>(ox + sx);
    const auto ty = static_cast<int16_t>(oy + sy);

    if (!open_at(tx, ty)) push_tile(tx, ty, sx, sy);
    // The push may have renumbered the actor list.
    const int16_t index = actor_index_at(ox, oy);
    if (index < 0 || !open_at(tx, ty)) return;

    move_actor(index, tx, ty);
    queue_sound(2, push_sound);
    // A line of pushers facing the same way moves as one body.
    const auto bx = static_cast<int16_t>(ox - sx);
    const auto by = static_cast<int16_t>(oy - sy);
    if (kind_on(bx, by) != kind_pusher) return;
    const int16_t behind = actor_index_at(bx, by);
    if (behind >= 0 && board.actors[behind].step_x == sx && board.actors[behind].step_y == sy) {
        tick_pusher(behind);
    }
}

void draw_pusher(int16_t x, int16_t y, uint8_t& glyph) {
    const int16_t index = actor_index_at(x, y);
    if (index < 0) return;  // a tile without its actor keeps the kind's glyph
    const Actor& pusher = board.actors[index];
    if (pusher.step_x == 1) {
        glyph = 0x10;
    } else if (pusher.step_x == -1) {
        glyph = 0x11;
    } else if (pusher.step_y == -1) {
        glyph = 0x1E;
    } else {
        glyph = 0x1F;
    }
}

void tick_transporter(int16_t actor_index) {
    const Actor& transporter = board.actors[actor_index];
    draw_tile(transporter.x, transporter.y);
}

void draw_transporter(int16_t x, int16_t y, uint8_t& glyph) {
    const int16_t index = actor_index_at(x, y);
    if (index < 0) return;
    const Actor& transporter = board.actors[index];
    // Objects can set any cycle; one of 0 or less animates nothing.
    const int phase = transporter.cycle > 0 ? (current_tick / transporter.cycle % 4 + 4) % 4 : 0;
    const bool vertical = transporter.step_x == 0;
    const std::string_view glyphs =
        vertical ? transporter_glyphs_vertical : transporter_glyphs_horizontal;
    const int step = vertical ? transporter.step_y : transporter.step_x;
    const int position = step * 2 + 2 + phase;
    if (position >= 0 && position < static_cast<int>(glyphs.size())) {
        glyph = static_cast<uint8_t>(glyphs[static_cast<size_t>(position)]);
    }
}

void touch_transporter(int16_t x, int16_t y, int16_t, int16_t& step_x, int16_t& step_y) {
    // The toucher stands behind the transporter.
    send_through_transporter(static_cast<int16_t>(x - step_x), static_cast<int16_t>(y - step_y),
                             step_x, step_y);
    step_x = 0;
    step_y = 0;
}

}  // namespace yeb
