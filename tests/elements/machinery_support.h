// A fixture for the tests of the board's machinery and its shots: small
// boards laid out by hand, rows written as one character per cell, and the
// sound last queued.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/play_support.h"
#include "world/data_model.h"

namespace yeb::testing {

class MachineryTest : public PlayTest {
  protected:
    // The colour a kind is placed in: its own, or yellow for the free ones.
    static uint8_t colour_of(ElementKind kind) {
        const uint8_t colour = element_table[kind].colour;
        return colour >= 0xF0 ? 0x0E : colour;
    }

    static void put(int16_t x, int16_t y, ElementKind kind, uint8_t colour = 0) {
        board.tiles[x][y] = Tile{kind, colour != 0 ? colour : colour_of(kind)};
    }

    // Adds an actor of kind with its table cycle; returns its index.
    static int16_t add(int16_t x, int16_t y, ElementKind kind, int16_t step_x = 0,
                       int16_t step_y = 0, uint8_t colour = 0) {
        Actor actor = blank_actor;
        actor.step_x = step_x;
        actor.step_y = step_y;
        add_actor(x, y, kind, colour != 0 ? colour : colour_of(kind), element_table[kind].cycle,
                  actor);
        return board.actor_count;
    }

    static ElementKind kind_at(int16_t x, int16_t y) { return board.tiles[x][y].kind; }

    // Moves the player from its start (30, 12) to (x, y).
    static void move_player_to(int16_t x, int16_t y) {
        Actor& player = board.actors[0];
        board.tiles[player.x][player.y] = Tile{kind_empty, 0};
        set_actor_position(0, x, y);
        board.tiles[x][y] = Tile{kind_player, element_table[kind_player].colour};
    }

    // Rows of cells from (x, y) along (dx, dy), one character each:
    //   .  Empty        O  Boulder      N  Normal wall   G  Gem
    //   A  Ammo         B  Breakable    E  Slider (EW)   S  Slider (NS)
    //   W  Water        R  Ricochet
    //   L  Lion (an actor)              >  <  ^  v  a Transporter facing so
    //   @  the Player (actor 0 is moved there)
    static void lay_row(int16_t x, int16_t y, int16_t dx, int16_t dy, std::string_view row) {
        for (char c : row) {
            // clang-format off
            switch (c) {
                case '.': put(x, y, kind_empty, 0x01); break;
                case 'O': put(x, y, kind_boulder); break;
                case 'N': put(x, y, kind_normal); break;
                case 'G': put(x, y, kind_gem); break;
                case 'A': put(x, y, kind_ammo); break;
                case 'B': put(x, y, kind_breakable); break;
                case 'E': put(x, y, kind_slider_ew); break;
                case 'S': put(x, y, kind_slider_ns); break;
                case 'W': put(x, y, kind_water); break;
                case 'R': put(x, y, kind_ricochet); break;
                case 'L': put(x, y, kind_empty, 0x01); add(x, y, kind_lion); break;
                case '>': put(x, y, kind_empty, 0x01); add(x, y, kind_transporter, 1, 0); break;
                case '<': put(x, y, kind_empty, 0x01); add(x, y, kind_transporter, -1, 0); break;
                case '^': put(x, y, kind_empty, 0x01); add(x, y, kind_transporter, 0, -1); break;
                case 'v': put(x, y, kind_empty, 0x01); add(x, y, kind_transporter, 0, 1); break;
                case '@': move_player_to(x, y); break;
                default: ADD_FAILURE() << "no cell is written " << c; break;
            }
            // clang-format on
            x = static_cast<int16_t>(x + dx);
            y = static_cast<int16_t>(y + dy);
        }
    }

    // The row as lay_row writes it; '?' for a kind it has no character for.
    static std::string row_at(int16_t x, int16_t y, int16_t dx, int16_t dy, size_t length) {
        std::string row;
        for (size_t i = 0; i < length; ++i) {
            row += cell_character(x, y);
            x = static_cast<int16_t>(x + dx);
            y = static_cast<int16_t>(y + dy);
        }
        return row;
    }

    static char cell_character(int16_t x, int16_t y) {
        // clang-format off
        switch (kind_at(x, y)) {
            case kind_empty: return '.';
            case kind_boulder: return 'O';
            case kind_normal: return 'N';
            case kind_gem: return 'G';
            case kind_ammo: return 'A';
            case kind_breakable: return 'B';
            case kind_slider_ew: return 'E';
            case kind_slider_ns: return 'S';
            case kind_water: return 'W';
            case kind_ricochet: return 'R';
            case kind_lion: return 'L';
            case kind_player: return '@';
            case kind_transporter: {
                const int16_t index = actor_index_at(x, y);
                if (index < 0) return '?';
                const Actor& actor = board.actors[index];
                if (actor.step_x == 1) return '>';
                if (actor.step_x == -1) return '<';
                return actor.step_y == -1 ? '^' : 'v';
            }
            default: return '?';
        }
        // clang-format on
    }

    // Every actor stands on a tile of a kind that has actors.
    static void expect_actors_on_their_tiles() {
        for (int16_t i = 0; i <= board.actor_count; ++i) {
            const Actor& actor = board.actors[i];
            EXPECT_GE(element_table[kind_at(actor.x, actor.y)].cycle, 0)
                << "actor " << i << " at (" << int{actor.x} << ", " << int{actor.y} << ")";
        }
    }

    // The glyph and colour the screen shows for board cell (x, y).
    static uint8_t glyph_on_screen(int16_t x, int16_t y) { return glyph_at(x - 1, y - 1); }
    static uint8_t colour_on_screen(int16_t x, int16_t y) { return colour_at(x - 1, y - 1); }

    // The sound queued last, as the queue holds it.
    static bool sound_queued(int16_t priority, std::string_view notes) {
        return sound_playing && current_priority == priority && note_queue == notes;
    }
};

// The glyph a row character is drawn with, 0 for one drawn by a handler.
inline uint8_t glyph_of(char c) {
    // clang-format off
    switch (c) {
        case '.': return ' ';
        case 'O': return 0xFE;
        case 'N': return 0xB2;
        case 'G': return 0x04;
        case 'A': return 0x84;
        case 'B': return 0xB1;
        case 'E': return 0x1D;
        case 'S': return 0x12;
        case 'L': return 0xEA;
        case '@': return 0x02;
        default: return 0;
    }
    // clang-format on
}

// The machinery's tests begin with the speaker silent.
class MechanismsTest : public MachineryTest {
  protected:
    void SetUp() override {
        MachineryTest::SetUp();
        stop_sound();
    }

    static int lions_on_board() {
        int count = 0;
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            if (kind_at(board.actors[i].x, board.actors[i].y) == kind_lion) ++count;
        }
        return count;
    }

    // Every cell of a row that changed shows its new tile on the screen.
    static void expect_changed_cells_drawn(int16_t x, int16_t y, int16_t dx, int16_t dy,
                                           const std::string& before, const std::string& after) {
        for (size_t i = 0; i < after.size(); ++i) {
            const auto cx = static_cast<int16_t>(x + dx * static_cast<int16_t>(i));
            const auto cy = static_cast<int16_t>(y + dy * static_cast<int16_t>(i));
            if (before[i] != after[i] && glyph_of(after[i]) != 0) {
                EXPECT_EQ(glyph_on_screen(cx, cy), glyph_of(after[i])) << "cell " << i;
            }
        }
    }
};

}  // namespace yeb::testing
