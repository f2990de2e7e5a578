/*
 * Settles hits on the board. damage_actor is where a hit ends: index 0 loses health and may be
 * sent back to the entry point, while a higher index leaves the list. damage_at finds the victim
 * by cell, and attack and fire_projectile decide who is hit before calling them. Removal renumbers
 * actors, so a record is read before it goes. A flashed message is itself an actor, on (0, 0).
 */
#include "sim/damage.h"

#include "elements/element_table.h"
#include "elements/projectiles.h"
#include "platform/sound.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/rendering.h"

namespace yeb {

namespace {

constexpr std::string_view hurt_sound = "\x10\x01\x20\x01\x13\x01\x23\x01";
constexpr std::string_view zapped_sound = "\x20\x01\x23\x01\x27\x01\x30\x01\x10\x01";
constexpr std::string_view death_sound =
    "\x20\x03\x23\x03\x27\x03\x30\x03\x27\x03\x2A\x03\x32\x03\x37\x03\x35\x03\x38\x03\x40\x03"
    "\x45\x03\x10\x0A";
constexpr std::string_view bullet_destroyed_sound = "\x20\x01";
constexpr std::string_view actor_destroyed_sound = "\x40\x01\x10\x01\x50\x01\x30\x01";
constexpr std::string_view hit_sound = "\x10\x01";

}  // namespace

void damage_actor(int16_t i) {
    if (i == 0) {
        // Once health is at or below zero, further hits change nothing and queue no second death
        // sound. Health can end negative: 5 becomes -5.
        if (world_state.health <= 0) return;
        world_state.health = static_cast<int16_t>(world_state.health - 10);
        update_sidebar();
        flash_message(100, "Ouch!");
        Actor& player = board.actors[0];
        // Keeps the foreground and sets the background to 7: a table colour of 0x1F would give
        // 0x7F.
        board.tiles[player.x][player.y].colour =
            static_cast<uint8_t>(0x70 + element_table[kind_player].colour % 16);
        if (world_state.health > 0) {
            world_state.board_time = 0;
            // A board never entered since it was made holds no re-entry
            // point ((0, 0)): the player then stays where it was hurt.
            const BoardSettings& settings = board.settings;
            if (settings.reenter_when_zapped && in_playfield(settings.entry_x, settings.entry_y)) {
                queue_sound(4, zapped_sound);
                const int16_t old_x = player.x;
                const int16_t old_y = player.y;
                // set_actor_position moves only the record, so the old tile is emptied here. The
                // entry cell keeps its own tile: while paused, pause_step blinks the player over
                // it, and the first move leaves it as it was.
                board.tiles[old_x][old_y].kind = kind_empty;
                draw_tile(old_x, old_y);
                set_actor_position(0, board.settings.entry_x, board.settings.entry_y);
                area_effect(old_x, old_y, area_redraw);
                area_effect(player.x, player.y, area_redraw);
                paused = true;
            }
            queue_sound(4, hurt_sound);
        } else {
            queue_sound(5, death_sound);
        }
        return;
    }
    const Actor& actor = board.actors[i];
    const ElementKind kind = board.tiles[actor.x][actor.y].kind;
    if (kind == kind_bullet) {
        queue_sound(3, bullet_destroyed_sound);
    } else if (kind != kind_object) {
        queue_sound(3, actor_destroyed_sound);
    }
    remove_actor(i);
}

void damage_at(int16_t x, int16_t y) {
    const int16_t i = actor_index_at(x, y);
    if (i != -1) {
        damage_actor(i);
    } else {
        board.tiles[x][y].kind = kind_empty;
        draw_tile(x, y);
    }
}

void attack(int16_t a, int16_t x, int16_t y) {
    const Actor& attacker = board.actors[a];
    // Saved first, since damage_actor may remove the attacker and leave another record in slot a.
    const ElementKind attacker_kind = board.tiles[attacker.x][attacker.y].kind;
    if (a == 0 && world_state.energizer_ticks > 0) {
        world_state.score = static_cast<int16_t>(world_state.score + element_at(x, y).score);
        update_sidebar();
    } else {
        damage_actor(a);
    }
    // An attacker acting on its own turn has just removed itself; the actor
    // that moved into its place still gets its turn in this tick.
    if (a > 0 && a <= current_actor) current_actor -= 1;

    // An energized player is not hurt when run into: the attacker, already removed above, only
    // adds its score.
    if (board.tiles[x][y].kind == kind_player && world_state.energizer_ticks > 0) {
        world_state.score =
            static_cast<int16_t>(world_state.score + element_table[attacker_kind].score);
        update_sidebar();
    } else {
        damage_at(x, y);
        queue_sound(2, hit_sound);
    }
}

bool fire_projectile(ElementKind kind, int16_t x, int16_t y, int16_t dx, int16_t dy, uint8_t owner) {
    const int16_t cx = static_cast<int16_t>(x + dx);
    const int16_t cy = static_cast<int16_t>(y + dy);
    const ElementKind target = board.tiles[cx][cy].kind;
    const ElementInfo& info = element_table[target];
    if (info.walkable || target == kind_water) {
        // A full list takes no shot, yet the shot counts as fired.
        if (board.actor_count >= max_actor_index) return true;
        const int16_t before = board.actor_count;
        add_actor(cx, cy, kind, element_table[kind].colour, 1, blank_actor);
        if (board.actor_count > before) {
            Actor& shot = board.actors[board.actor_count];
            shot.param1 = owner;
            shot.step_x = dx;
            shot.step_y = dy;
            shot.param2 = 100;
        }
        return true;
    }
    // A breakable tile yields to either owner. Otherwise the two comparisons must agree: an
    // enemy's shot hits only the player, and the player's shot only something else. An enemy
    // firing at a creature gives false == true, so no shot is fired.
    if (target == kind_breakable ||
        (info.destructible && (target == kind_player) == (owner == owner_enemy) &&
         world_state.energizer_ticks <= 0)) {
        damage_at(cx, cy);
        queue_sound(2, hit_sound);
        return true;
    }
    return false;
}

void flash_message(int16_t duration, std::string_view text) {
    const int16_t messenger = actor_index_at(0, 0);
    // -1 means no message is showing; index 0 is the player, who must not be removed, hence the
    // test for above 0.
    if (messenger > 0) {
        remove_actor(messenger);
        redraw_playfield_border();
    }
    if (text.empty()) return;
    const int16_t before = board.actor_count;
    add_actor(0, 0, kind_messenger, 0, 1, blank_actor);
    if (board.actor_count > before) {
        // Scales hundredths to the tick length: with tick_interval 8, a duration of 200 gives 200
        // / 9 = 22. The result must fit in 8 bits.
        board.actors[board.actor_count].param2 =
            static_cast<uint8_t>(duration / (tick_interval + 1));
        board.settings.message = text;
    }
}

}  // namespace yeb
