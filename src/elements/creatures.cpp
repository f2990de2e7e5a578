#include "elements/creatures.h"

#include "elements/element_table.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {

namespace {

bool inside_grid(int x, int y) {
    return x >= 0 && x < board_grid_width && y >= 0 && y < board_grid_height;
}

// The kind on a cell. Steps read from a damaged file may point beyond the
// grid; such a cell counts as the board edge, which nothing enters.
ElementKind kind_on(int x, int y) {
    return inside_grid(x, y) ? board.tiles[x][y].kind : ElementKind{kind_board_edge};
}

bool walkable_at(int x, int y) {
    return element_table[kind_on(x, y)].walkable;
}

// A chain link that names an actor of the board (not the player).
bool is_actor_link(int16_t link) {
    return link > 0 && link <= board.actor_count;
}

// Step of the beasts: toward the player (away while energized) with
// probability (intelligence + 1) / 10, otherwise a random one.
void hunting_step(const Actor& actor, int16_t& dx, int16_t& dy) {
    if (actor.param1 >= random_int(10)) {
        seek_player_direction(actor.x, actor.y, dx, dy);
    } else {
        random_direction(dx, dy);
    }
}

// The index of the actor standing on (x, y) after something may have removed
// an actor before it in the list.
int16_t index_on(int16_t actor_index, int16_t x, int16_t y) {
    if (actor_index <= board.actor_count && board.actors[actor_index].x == x &&
        board.actors[actor_index].y == y) {
        return actor_index;
    }
    return actor_index_at(x, y);
}

void become_breakable_wall(int16_t x, int16_t y, uint8_t colour) {
    board.tiles[x][y] = Tile{kind_breakable, colour};
    draw_tile(x, y);
}

// A centipede cell is open when the head may go there: walkable, or the
// player to bite.
bool open_for_head(int x, int y) {
    return walkable_at(x, y) || kind_on(x, y) == kind_player;
}

// Chooses the head's step for this turn: toward the player along a shared
// row or column, or at random.
void choose_head_direction(Actor& head) {
    const Actor& player = board.actors[0];
    if (head.x == player.x && head.param1 > random_int(10)) {
        head.step_x = 0;
        head.step_y = sign_of(static_cast<int16_t>(player.y - head.y));
    } else if (head.y == player.y && head.param1 > random_int(10)) {
        head.step_x = sign_of(static_cast<int16_t>(player.x - head.x));
        head.step_y = 0;
    } else if (head.param2 > 4 * random_int(10) || (head.step_x == 0 && head.step_y == 0)) {
        random_direction(head.step_x, head.step_y);
    }
}

// Turns aside (one side chosen at random, then the other), then back; (0, 0)
// when no way is open.
void avoid_obstacle(Actor& head) {
    const int x = head.x;
    const int y = head.y;
    if (open_for_head(x + head.step_x, y + head.step_y)) return;
    const int16_t old_x = head.step_x;
    const int16_t old_y = head.step_y;
    const int16_t r1 = static_cast<int16_t>(2 * random_int(2) - 1);
    const int16_t r2 = static_cast<int16_t>(2 * random_int(2) - 1);
    head.step_x = static_cast<int16_t>(r1 * old_y);
    head.step_y = static_cast<int16_t>(r2 * old_x);
    if (open_for_head(x + head.step_x, y + head.step_y)) return;
    head.step_x = static_cast<int16_t>(-head.step_x);
    head.step_y = static_cast<int16_t>(-head.step_y);
    if (open_for_head(x + head.step_x, y + head.step_y)) return;
    if (open_for_head(x - old_x, y - old_y)) {
        head.step_x = static_cast<int16_t>(-old_x);
        head.step_y = static_cast<int16_t>(-old_y);
    } else {
        head.step_x = 0;
        head.step_y = 0;
    }
}

// A stuck centipede turns round: the head becomes the tail and the last
// segment the head, every link of the chain swapped. Tiles are not redrawn;
// the next moves draw them.
void reverse_centipede(int16_t head_index) {
    Actor& head = board.actors[head_index];
    board.tiles[head.x][head.y].kind = kind_segment;
    head.leader = -1;
    int16_t current = head_index;
    // A chain holds each actor once; the bound only stops a damaged file's
    // circular links.
    for (int links = 0; links < board.actor_count; ++links) {
        Actor& actor = board.actors[current];
        if (!is_actor_link(actor.follower)) break;
        const int16_t next = actor.follower;
        actor.follower = actor.leader;
        actor.leader = next;
        current = next;
    }
    Actor& last = board.actors[current];
    last.follower = last.leader;
    board.tiles[last.x][last.y].kind = kind_head;
}

// The first loose segment (one without a leader) lying behind or beside the
// cell (x, y) that an actor with step (sx, sy) has just left; -1 if none.
int16_t loose_segment_near(int x, int y, int sx, int sy) {
    const int cells[3][2] = {{x - sx, y - sy}, {x - sy, y - sx}, {x + sy, y + sx}};
    for (const auto& cell : cells) {
        if (kind_on(cell[0], cell[1]) != kind_segment) continue;
        const int16_t segment =
            actor_index_at(static_cast<int16_t>(cell[0]), static_cast<int16_t>(cell[1]));
        if (segment > 0 && board.actors[segment].leader < 0) return segment;
    }
    return -1;
}

// After the head has moved, each segment steps into the cell its leader left;
// a tail picks up a loose segment lying next to that cell.
void pull_chain(int16_t head_index) {
    int16_t current = head_index;
    for (int links = 0; links <= board.actor_count && is_actor_link(current); ++links) {
        Actor& actor = board.actors[current];
        const int16_t left_x = static_cast<int16_t>(actor.x - actor.step_x);
        const int16_t left_y = static_cast<int16_t>(actor.y - actor.step_y);
        if (actor.follower < 0) {
            actor.follower = loose_segment_near(left_x, left_y, actor.step_x, actor.step_y);
        }
        if (is_actor_link(actor.follower)) {
            Actor& follower = board.actors[actor.follower];
            follower.leader = current;
            follower.param1 = actor.param1;
            follower.param2 = actor.param2;
            follower.step_x = static_cast<int16_t>(left_x - follower.x);
            follower.step_y = static_cast<int16_t>(left_y - follower.y);
            move_actor(actor.follower, left_x, left_y);
        }
        current = actor.follower;
    }
}

}  // namespace

void tick_lion(int16_t actor_index) {
    const Actor& lion = board.actors[actor_index];
    int16_t dx = 0;
    int16_t dy = 0;
    hunting_step(lion, dx, dy);
    const auto x = static_cast<int16_t>(lion.x + dx);
    const auto y = static_cast<int16_t>(lion.y + dy);
    const ElementKind kind = kind_on(x, y);
    if (element_table[kind].walkable) {
        move_actor(actor_index, x, y);
    } else if (kind == kind_player) {
        attack(actor_index, x, y);
    }
}

void tick_tiger(int16_t actor_index) {
    const Actor& tiger = board.actors[actor_index];
    const int16_t x = tiger.x;
    const int16_t y = tiger.y;
    const ElementKind shot = tiger.param2 >= 128 ? kind_star : kind_bullet;
    if (tiger.param2 % 128 >= 3 * random_int(10)) {
        const Actor& player = board.actors[0];
        bool fired = false;
        if (abs_diff(x, player.x) <= 2) {
            fired = fire_projectile(shot, x, y, 0, sign_of(static_cast<int16_t>(player.y - y)),
                                    owner_enemy);
        }
        if (!fired && abs_diff(y, player.y) <= 2) {
            fire_projectile(shot, x, y, sign_of(static_cast<int16_t>(player.x - x)), 0,
                            owner_enemy);
        }
        // A point-blank hit on the player flashes "Ouch!", which replaces the
        // messenger; when that stood before the tiger, the tiger moved up.
        actor_index = index_on(actor_index, x, y);
        if (actor_index <= 0) return;
    }
    tick_lion(actor_index);
}

void tick_ruffian(int16_t actor_index) {
    Actor& ruffian = board.actors[actor_index];
    if (ruffian.step_x == 0 && ruffian.step_y == 0) {
        // Resting: it may choose a way, and sets off on a later turn.
        if (ruffian.param2 + 8 <= random_int(17)) {
            if (ruffian.param1 >= random_int(9)) {
                seek_player_direction(ruffian.x, ruffian.y, ruffian.step_x, ruffian.step_y);
            } else {
                random_direction(ruffian.step_x, ruffian.step_y);
            }
        }
        return;
    }
    const Actor& player = board.actors[0];
    if ((ruffian.x == player.x || ruffian.y == player.y) && ruffian.param1 >= random_int(9)) {
        seek_player_direction(ruffian.x, ruffian.y, ruffian.step_x, ruffian.step_y);
    }
    const auto x = static_cast<int16_t>(ruffian.x + ruffian.step_x);
    const auto y = static_cast<int16_t>(ruffian.y + ruffian.step_y);
    if (kind_on(x, y) == kind_player) {
        attack(actor_index, x, y);
    } else if (walkable_at(x, y)) {
        move_actor(actor_index, x, y);
        if (ruffian.param2 + 8 <= random_int(17)) {
            ruffian.step_x = 0;
            ruffian.step_y = 0;
        }
    } else {
        ruffian.step_x = 0;
        ruffian.step_y = 0;
    }
}

void tick_bear(int16_t actor_index) {
    const Actor& bear = board.actors[actor_index];
    const Actor& player = board.actors[0];
    const int sensitivity = 8 - bear.param1;
    int16_t dx = 0;
    int16_t dy = 0;
    if (bear.x != player.x && abs_diff(bear.y, player.y) <= sensitivity) {
        dx = sign_of(static_cast<int16_t>(player.x - bear.x));
    } else if (abs_diff(bear.x, player.x) <= sensitivity) {
        dy = sign_of(static_cast<int16_t>(player.y - bear.y));
    }
    const auto x = static_cast<int16_t>(bear.x + dx);
    const auto y = static_cast<int16_t>(bear.y + dy);
    if (walkable_at(x, y)) {
        move_actor(actor_index, x, y);
    } else if (kind_on(x, y) == kind_player || kind_on(x, y) == kind_breakable) {
        attack(actor_index, x, y);
    }
}

void tick_slime(int16_t actor_index) {
    Actor& slime = board.actors[actor_index];
    if (slime.param1 < slime.param2) {
        slime.param1 += 1;
        return;
    }
    slime.param1 = 0;
    const int16_t x = slime.x;
    const int16_t y = slime.y;
    const uint8_t colour = board.tiles[x][y].colour;
    bool moved = false;
    for (int d = 0; d < 4; ++d) {
        const auto nx = static_cast<int16_t>(x + direction_dx[d]);
        const auto ny = static_cast<int16_t>(y + direction_dy[d]);
        if (!walkable_at(nx, ny)) continue;
        if (!moved) {
            move_actor(actor_index, nx, ny);
            become_breakable_wall(x, y, colour);
            moved = true;
        } else {
            const int16_t before = board.actor_count;
            add_actor(nx, ny, kind_slime, colour, element_table[kind_slime].cycle, blank_actor);
            if (board.actor_count > before) {
                board.actors[board.actor_count].param2 = board.actors[actor_index].param2;
            }
        }
    }
    if (!moved) {
        remove_actor(actor_index);
        become_breakable_wall(x, y, colour);
    }
}

void touch_slime(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    const uint8_t colour = board.tiles[x][y].colour;
    // A slime tile that carries no actor (placed by hand into a file) only
    // turns into the wall.
    const int16_t slime = actor_index_at(x, y);
    if (slime > 0) damage_actor(slime);
    become_breakable_wall(x, y, colour);
    queue_sound(2, "\x20\x01\x23\x01");
}

void tick_shark(int16_t actor_index) {
    const Actor& shark = board.actors[actor_index];
    int16_t dx = 0;
    int16_t dy = 0;
    hunting_step(shark, dx, dy);
    const auto x = static_cast<int16_t>(shark.x + dx);
    const auto y = static_cast<int16_t>(shark.y + dy);
    if (kind_on(x, y) == kind_water) {
        move_actor(actor_index, x, y);
    } else if (kind_on(x, y) == kind_player) {
        attack(actor_index, x, y);
    }
}

void tick_centipede_head(int16_t actor_index) {
    Actor& head = board.actors[actor_index];
    choose_head_direction(head);
    avoid_obstacle(head);
    if (head.step_x == 0 && head.step_y == 0) {
        reverse_centipede(actor_index);
        return;
    }
    const auto x = static_cast<int16_t>(head.x + head.step_x);
    const auto y = static_cast<int16_t>(head.y + head.step_y);
    if (kind_on(x, y) == kind_player) {
        // The head dies biting; its first segment leads on in its direction.
        if (is_actor_link(head.follower)) {
            Actor& follower = board.actors[head.follower];
            board.tiles[follower.x][follower.y].kind = kind_head;
            follower.step_x = head.step_x;
            follower.step_y = head.step_y;
            draw_tile(follower.x, follower.y);
        }
        attack(actor_index, x, y);
        return;
    }
    move_actor(actor_index, x, y);
    pull_chain(actor_index);
}

void tick_centipede_segment(int16_t actor_index) {
    Actor& segment = board.actors[actor_index];
    if (segment.leader >= 0) return;
    // Without a leader for a second turn, the segment leads on its own.
    if (segment.leader < -1) {
        board.tiles[segment.x][segment.y].kind = kind_head;
    } else {
        segment.leader -= 1;
    }
}

void touch_creature(int16_t x, int16_t y, int16_t toucher, int16_t&, int16_t&) {
    attack(toucher, x, y);
}

}  // namespace yeb
