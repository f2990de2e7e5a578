#include "sim/actors.h"

#include "elements/element_table.h"
#include "sim/rendering.h"

namespace yeb {

void add_actor(int16_t x, int16_t y, ElementKind kind, uint8_t colour, int16_t cycle,
               const Actor& actor_template) {
    // The template may be an entry of the list itself; copy it first.
    const Actor copy = actor_template;
    if (board.actor_count >= max_actor_index) return;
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
    if (y > 0) draw_tile(x, y);
}

void remove_actor(int16_t i) {
    Actor& actor = board.actors[i];
    // Sharing actors keep the text alive; the last one to go releases it.
    actor.program.reset();
    if (i < current_actor) current_actor -= 1;

    board.tiles[actor.x][actor.y] = actor.under;
    if (actor.y > 0) draw_tile(actor.x, actor.y);

    for (int16_t j = 1; j <= board.actor_count; ++j) {
        Actor& other = board.actors[j];
        if (other.follower >= i) other.follower = other.follower == i ? -1 : other.follower - 1;
        if (other.leader >= i) other.leader = other.leader == i ? -1 : other.leader - 1;
    }
    for (int16_t j = i; j < board.actor_count; ++j) board.actors[j] = board.actors[j + 1];
    board.actors[board.actor_count] = Actor{};
    board.actor_count -= 1;
}

int16_t actor_index_at(int16_t x, int16_t y) {
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        if (board.actors[i].x == x && board.actors[i].y == y) return i;
    }
    return -1;
}

}  // namespace yeb
