#include "elements/projectiles.h"

#include <string_view>

#include "elements/element_table.h"
#include "elements/mechanisms.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "script/language.h"
#include "script/messages.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {

namespace {

constexpr std::string_view ricochet_sound = "\xF9\x01";
constexpr std::string_view bomb_lit_sound = "\x30\x01\x35\x01\x40\x01\x45\x01\x50\x01";
constexpr std::string_view explosion_sound = "\x60\x01\x50\x01\x40\x01\x30\x01\x20\x01\x10\x01";
constexpr std::string_view bomb_tick_even_sound = "\xF8\x01";
constexpr std::string_view bomb_tick_odd_sound = "\xF5\x01";

// Vertical bar, slash, horizontal bar, backslash.
constexpr uint8_t star_glyphs[4] = {0xB3, 0x2F, 0xC4, 0x5C};

// The tick modulo count (a power of two), 0..count - 1 however the tick
// stands: its low bits.
template <int count>
int tick_phase() {
    static_assert(count > 0 && (count & (count - 1)) == 0);
    return current_tick & (count - 1);
}

}  // namespace

void area_effect(int16_t x, int16_t y, int16_t mode) {
    for (int16_t cx = static_cast<int16_t>(x - 9); cx <= x + 9; ++cx) {
        if (cx < 1 || cx > board_width) continue;
        for (int16_t cy = static_cast<int16_t>(y - 6); cy <= y + 6; ++cy) {
            if (cy < 1 || cy > board_height) continue;
            if (mode > area_redraw && torch_lights(x, y, cx, cy)) {
                Tile& tile = board.tiles[cx][cy];
                if (mode == area_explode) {
                    // Objects and scrolls standing here hear "BOMBED" first.
                    const ElementInfo& info = element_table[tile.kind];
                    if (!info.text_prompt.empty()) {
                        const int16_t hit = actor_index_at(cx, cy);
                        if (hit > 0) send_message(static_cast<int16_t>(-hit), bombed_message);
                    }
                    if (info.destructible || tile.kind == kind_star) damage_at(cx, cy);
                    if (tile.kind == kind_empty || tile.kind == kind_breakable) {
                        tile.kind = kind_breakable;
                        tile.colour = static_cast<uint8_t>(random_int(7) + 9);
                        draw_tile(cx, cy);
                    }
                } else if (tile.kind == kind_breakable) {
                    tile.kind = kind_empty;
                }
            }
            draw_tile(cx, cy);
        }
    }
}

// --- Bullets and stars -------------------------------------------------------------

void tick_bullet(int16_t actor_index) {
    bool may_bounce = true;
    while (true) {
        Actor& bullet = board.actors[actor_index];
        const int16_t x = bullet.x;
        const int16_t y = bullet.y;
        const int16_t sx = bullet.step_x;
        const int16_t sy = bullet.step_y;
        const auto cx = static_cast<int16_t>(x + sx);
        const auto cy = static_cast<int16_t>(y + sy);
        const ElementKind target = kind_on(cx, cy);
        const ElementInfo& info = element_table[target];

        if (info.walkable || target == kind_water) {
            move_actor(actor_index, cx, cy);
            return;
        }
        if (target == kind_ricochet && may_bounce) {
            // Straight back.
            bullet.step_x = static_cast<int16_t>(-sx);
            bullet.step_y = static_cast<int16_t>(-sy);
            queue_sound(1, ricochet_sound);
            may_bounce = false;
            continue;
        }
        // Every bullet breaks breakable walls and hurts the player; only the
        // player's bullets harm the rest.
        if (target == kind_breakable ||
            (info.destructible && (target == kind_player || bullet.param1 == owner_player))) {
            if (info.score != 0) {
                world_state.score = static_cast<int16_t>(world_state.score + info.score);
                update_sidebar();
            }
            attack(actor_index, cx, cy);
            return;
        }
        // Blocked, with a ricochet beside: a right angle away from it.
        if (may_bounce && kind_on(x + sy, y + sx) == kind_ricochet) {
            bullet.step_x = static_cast<int16_t>(-sy);
            bullet.step_y = static_cast<int16_t>(-sx);
            queue_sound(1, ricochet_sound);
            may_bounce = false;
            continue;
        }
        if (may_bounce && kind_on(x - sy, y - sx) == kind_ricochet) {
            bullet.step_x = sy;
            bullet.step_y = sx;
            queue_sound(1, ricochet_sound);
            may_bounce = false;
            continue;
        }
        remove_actor(actor_index);
        current_actor -= 1;
        if (target == kind_object || target == kind_scroll) {
            const int16_t hit = actor_index_at(cx, cy);
            if (hit > 0) send_message(static_cast<int16_t>(-hit), shot_message);
        }
        return;
    }
}

void tick_star(int16_t actor_index) {
    Actor& star = board.actors[actor_index];
    const int16_t x = star.x;
    const int16_t y = star.y;
    star.param2 -= 1;
    if (star.param2 == 0) {
        remove_actor(actor_index);
        return;
    }
    // Every other turn only animates.
    if (star.param2 % 2 != 0) {
        draw_tile(x, y);
        return;
    }
    int16_t dx = 0;
    int16_t dy = 0;
    seek_player_direction(x, y, dx, dy);
    star.step_x = dx;
    star.step_y = dy;
    const auto cx = static_cast<int16_t>(x + dx);
    const auto cy = static_cast<int16_t>(y + dy);
    const ElementKind target = kind_on(cx, cy);
    if (target == kind_player || target == kind_breakable) {
        attack(actor_index, cx, cy);
        return;
    }
    if (!element_table[target].walkable) push_tile(cx, cy, dx, dy);
    const ElementKind now = kind_on(cx, cy);
    if (element_table[now].walkable || now == kind_water) {
        // The push may have renumbered the actor list.
        const int16_t index = actor_index_at(x, y);
        if (index >= 0) move_actor(index, cx, cy);
    }
}

void draw_star(int16_t x, int16_t y, uint8_t& glyph) {
    glyph = star_glyphs[tick_phase<4>()];
    // Each drawing moves the star on through the bright colours.
    Tile& tile = board.tiles[x][y];
    const int colour = tile.colour + 1;
    tile.colour = static_cast<uint8_t>(colour > 15 ? 9 : colour);
}

// --- Spinning guns -------------------------------------------------------------------

void draw_spinning_gun(int16_t, int16_t, uint8_t& glyph) {
    // Up, right, down, left, two ticks each.
    constexpr uint8_t arrows[4] = {0x18, 0x1A, 0x19, 0x1B};
    glyph = arrows[tick_phase<8>() / 2];
}

namespace {

// A spinning gun that tries to fire: aimed or at random.
[[gnu::noinline]] void spinning_gun_fires(int16_t x, int16_t y, uint8_t intelligence, ElementKind kind) {
    if (intelligence >= random_int(9)) {
        // Aimed: along a column or row within two cells of the player's.
        bool fired = false;
        const Actor& player = board.actors[0];
        if (abs_diff(x, player.x) <= 2) {
            fired = fire_projectile(kind, x, y, 0, sign_of(static_cast<int16_t>(player.y - y)),
                                    owner_enemy);
        }
        if (!fired && abs_diff(y, board.actors[0].y) <= 2) {
            fire_projectile(kind, x, y, sign_of(static_cast<int16_t>(board.actors[0].x - x)), 0,
                            owner_enemy);
        }
    } else {
        int16_t dx = 0;
        int16_t dy = 0;
        random_direction(dx, dy);
        fire_projectile(kind, x, y, dx, dy, owner_enemy);
    }
}

// What the gun does after drawing itself. Rate 0 never fires; 9 or more
// tries on every turn.
inline void spinning_gun_may_fire(int16_t x, int16_t y, uint8_t intelligence, uint8_t firing) {
    if (firing % 128 <= random_int(9)) return;
    spinning_gun_fires(x, y, intelligence, firing >= 128 ? kind_star : kind_bullet);
}

// The turn of a gun that draw_own_tile does not draw (a dark board, say).
[[gnu::noinline]] void spinning_gun_turn_by_rules(int16_t x, int16_t y, uint8_t intelligence,
                                                  uint8_t firing) {
    draw_tile(x, y);
    spinning_gun_may_fire(x, y, intelligence, firing);
}

}  // namespace

// Split so that the usual turn (the gun drawn inline, no shot) makes no call.
void tick_spinning_gun(int16_t actor_index) {
    const Actor& gun = board.actors[actor_index];
    const int16_t x = gun.x;
    const int16_t y = gun.y;
    const uint8_t intelligence = gun.param1;
    const uint8_t firing = gun.param2;
    if (!draw_own_tile<draw_spinning_gun>(x, y)) {
        spinning_gun_turn_by_rules(x, y, intelligence, firing);
        return;
    }
    spinning_gun_may_fire(x, y, intelligence, firing);
}

// --- Bombs -----------------------------------------------------------------------------

void touch_bomb(int16_t x, int16_t y, int16_t, int16_t& step_x, int16_t& step_y) {
    const int16_t index = actor_index_at(x, y);
    if (index >= 0 && board.actors[index].param1 == 0) {
        // Lit; the bomb stays and blocks the toucher.
        board.actors[index].param1 = 9;
        draw_tile(x, y);
        flash_message(200, "Bomb activated!");
        queue_sound(4, bomb_lit_sound);
    } else {
        // A lit bomb is pushed along.
        push_tile(x, y, step_x, step_y);
    }
}

void draw_bomb(int16_t x, int16_t y, uint8_t& glyph) {
    const int16_t index = actor_index_at(x, y);
    if (index < 0) return;
    const uint8_t countdown = board.actors[index].param1;
    if (countdown <= 1) {
        glyph = 0x0B;
    } else {
        glyph = static_cast<uint8_t>('0' + countdown);
    }
}

void tick_bomb(int16_t actor_index) {
    Actor& bomb = board.actors[actor_index];
    if (bomb.param1 == 0) return;
    const int16_t x = bomb.x;
    const int16_t y = bomb.y;
    bomb.param1 -= 1;
    draw_tile(x, y);
    if (bomb.param1 == 1) {
        queue_sound(1, explosion_sound);
        area_effect(x, y, area_explode);
    } else if (bomb.param1 == 0) {
        remove_actor(actor_index);
        area_effect(x, y, area_clear);
    } else {
        queue_sound(1, bomb.param1 % 2 == 0 ? bomb_tick_even_sound : bomb_tick_odd_sound);
    }
}

}  // namespace yeb
