#include "sim/play_loop.h"

#include <algorithm>
#include <cassert>

#include "elements/element_table.h"
#include "elements/player.h"
#include "elements/projectiles.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/main_menu.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"
#include "sim/transitions.h"
#include "world/high_scores.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {

namespace {

void put_player_tile() {
    const Actor& player = board.actors[0];
    board.tiles[player.x][player.y] = Tile{kind_player, element_table[kind_player].colour};
}

void start_tick_count() {
    current_tick = static_cast<int16_t>(random_int(100));
    current_actor = static_cast<int16_t>(board.actor_count + 1);
}

// Whether an actor takes its turn in the current tick: when its index and
// the tick agree modulo its cycle.
bool due_in_tick(int16_t index, int16_t tick) {
    const int cycle = board.actors[static_cast<size_t>(index)].cycle;
    return cycle != 0 && index % cycle == tick % cycle;
}

using Bits = CycleSets::Bits;

// For each listed cycle and each residue, the actor indices with that
// residue: the members of a cycle's set whose turn comes in a tick are those
// in the tick's residue.
struct Residues {
    Bits of[CycleSets::listed + 1][CycleSets::listed];  // [cycle][residue]
};

constexpr Residues make_residues() {
    Residues table{};
    for (int cycle = 1; cycle <= CycleSets::listed; ++cycle) {
        for (int index = 0; index < 64 * CycleSets::words; ++index) {
            table.of[cycle][index % cycle][static_cast<size_t>(index / 64)] |= uint64_t{1} << (index % 64);
        }
    }
    return table;
}

constexpr Residues residues = make_residues();

// The actors whose turn comes in the current tick, worked out from the cycle
// sets once per tick and again whenever they change (an actor added or
// removed, a cycle changed), so that a pass of the loop goes from one turn
// to the next without asking the actors between.
class TurnOrder {
  public:
    // The first actor from index on (up to count) whose turn it is in the
    // tick, or count + 1. The sets hold no index above count.
    int16_t next_due(int16_t index, int16_t count, int16_t tick) {
        if (tick != tick_ || board.cycle_sets.version != version_) work_out(tick);
        const uint64_t bits = due_[static_cast<size_t>(index) >> 6] >> (index & 63);
        const int16_t found = bits != 0 ? static_cast<int16_t>(index + __builtin_ctzll(bits))
                                        : due_after_word(index, count);
        // Debug builds prove the sets against asking every actor.
        assert(found == first_due_by_asking(index, count, tick));
        return found;
    }

    // The next actor after index in the same word of the due set, or -1,
    // for the tick and sets of the last next_due: the caller has seen that
    // neither changed since.
    int16_t next_due_in_word(int16_t index, [[maybe_unused]] int16_t count) const {
        const uint64_t later = due_[static_cast<size_t>(index) >> 6] & (~uint64_t{1} << (index & 63));
        const int16_t found = later != 0 ? static_cast<int16_t>((index & ~63) + __builtin_ctzll(later)) : int16_t{-1};
        // Debug builds prove it against asking every actor: none found means
        // none due up to the end of the word or of the list.
        [[maybe_unused]] const int asked = first_due_by_asking(static_cast<int16_t>(index + 1), count, tick_);
        assert(found == -1 ? asked > count || asked > (index | 63) : found == asked);
        return found;
    }

  private:
    void work_out(int16_t tick) {
        const CycleSets& sets = board.cycle_sets;
        tick_ = tick;
        version_ = sets.version;
        due_ = {};
        for (uint64_t in_use = sets.in_use & ~uint64_t{1}; in_use != 0; in_use &= in_use - 1) {
            const int cycle = __builtin_ctzll(in_use);
            const Bits& members = sets.members[static_cast<size_t>(cycle)];
            const Bits& residue = residues.of[cycle][tick % cycle];
            for (size_t w = 0; w < CycleSets::words; ++w) due_[w] |= members[w] & residue[w];
        }
        // Cycles above 32 and negative ones, one actor at a time.
        const Bits& others = sets.members[0];
        for (size_t w = 0; w < CycleSets::words; ++w) {
            for (uint64_t bits = others[w]; bits != 0; bits &= bits - 1) {
                const auto index = static_cast<int16_t>(static_cast<int>(w) * 64 + __builtin_ctzll(bits));
                if (due_in_tick(index, tick)) due_[w] |= bits & (~bits + 1);
            }
        }
    }

    // next_due past the word of index.
    [[gnu::noinline]] int16_t due_after_word(int16_t index, int16_t count) const {
        for (size_t word = (static_cast<size_t>(index) >> 6) + 1; word < CycleSets::words; ++word) {
            if (due_[word] != 0) {
                return static_cast<int16_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(due_[word])));
            }
        }
        return static_cast<int16_t>(count + 1);
    }

    static int16_t first_due_by_asking(int16_t index, int16_t count, int16_t tick) {
        while (index <= count && !due_in_tick(index, tick)) ++index;
        return index;
    }

    int tick_ = -1;
    uint32_t version_ = 0;
    Bits due_{};
};

// One pass while play waits for the player's first move.
void pause_step(bool& pause_blink) {
    Actor& player = board.actors[0];
    if (interval_elapsed(tick_stamp, 25)) pause_blink = !pause_blink;
    const int column = player.x - 1;
    const int row = player.y - 1;
    if (pause_blink) {
        const char glyph = static_cast<char>(element_table[kind_player].glyph);
        write_text_at(column, row, element_table[kind_player].colour, std::string_view(&glyph, 1));
    } else if (board.tiles[player.x][player.y].kind == kind_player) {
        write_text_at(column, row, 0x0F, " ");
    } else {
        draw_tile(player.x, player.y);
    }
    write_text_at(64, 5, 0x1F, "Pausing...");

    read_input();
    if (input_key == key_escape) confirm_end_game();

    if (input_delta_x != 0 || input_delta_y != 0) {
        const int16_t x = static_cast<int16_t>(player.x + input_delta_x);
        const int16_t y = static_cast<int16_t>(player.y + input_delta_y);
        element_at(x, y).touch_handler(x, y, 0, input_delta_x, input_delta_y);
    }
    if ((input_delta_x != 0 || input_delta_y != 0)) {
        const int16_t x = static_cast<int16_t>(player.x + input_delta_x);
        const int16_t y = static_cast<int16_t>(player.y + input_delta_y);
        if (element_at(x, y).walkable) {
            if (board.tiles[player.x][player.y].kind == kind_player) {
                move_actor(0, x, y);
            } else {
                // The player stands on another tile (a passage just arrived
                // through): it stays as it was.
                const int16_t old_x = player.x;
                const int16_t old_y = player.y;
                draw_tile(old_x, old_y);
                set_actor_position(0, x, y);
                put_player_tile();
                draw_tile(x, y);
                area_effect(x, y, area_redraw);
                area_effect(old_x, old_y, area_redraw);
            }
            paused = false;
            clear_sidebar_row(5);
            start_tick_count();
            world_state.needs_reload = 1;
        }
    }
}

// While paused, nothing changes until a key comes, the blink is due or (once
// per pause at most) the tick test of the loop comes true; sleep until the
// first of these. Waking for the tick keeps the order of a loop that polls:
// a key typed before the tick is due is read by the pause step, and the tick
// restarts the stamp that the blink shares.
void rest_while_paused() {
    int16_t hundredths = hundredths_until_elapsed(tick_stamp, 25);
    if (current_actor > board.actor_count) {
        hundredths = std::min(hundredths, hundredths_until_elapsed(tick_stamp, tick_interval));
    }
    platform::backend().wait_for_key_or(hundredths * 10);
}

}  // namespace

void run_game(bool dissolve_in) {
    draw_sidebar();
    update_sidebar();

    if (first_title_run) {
        // The sidebar names the world to come while the About text shows.
        if (!start_world_name.empty()) {
            clear_sidebar_row(8);
            write_world_name_field(start_world_name.view());
        }
        show_about();
        if (!start_world_name.empty() && !load_world(start_world_name.view(), ".YEB", true)) {
            new_world();
        }
        return_board = world_state.current_board;
        switch_board(0);
        first_title_run = false;
    }

    Actor& player = board.actors[0];
    board.tiles[player.x][player.y] =
        Tile{static_cast<ElementKind>(play_as_kind), element_table[play_as_kind].colour};
    if (play_as_kind == kind_monitor) {
        flash_message(0, "");
        write_text_at(62, 5, 0x1B, "Pick a command:");
    }
    if (dissolve_in) dissolve_board();

    tick_interval = static_cast<int16_t>(game_speed * 2);
    game_over = false;
    start_tick_count();
    bool pause_blink = false;
    TurnOrder turns;

    while (!game_over) {
        if (paused) {
            pause_step(pause_blink);
        } else {
            // The turns of the tick follow one another here for as long as
            // nothing needs the rest of the loop: the tick's end, a pause or
            // the end of the run. The actors whose turn it is not are passed
            // over at once: a pass without a turn changes nothing else.
            while (current_actor <= board.actor_count) {
                const int16_t count = board.actor_count;
                int16_t index = current_actor;
                // A player whose cycle is below 1 (only a damaged world holds
                // one) still takes every turn: otherwise no key would ever be
                // obeyed.
                const bool by_sets = index != 0 || board.actors[0].cycle >= 1;
                if (by_sets) index = turns.next_due(index, count, current_tick);
                current_actor = index;
                if (index <= count) {
                    // The turns due later in the same word of the due set
                    // follow at once for as long as a turn changes nothing
                    // the loop goes by: the sets (an actor added or removed,
                    // a cycle changed), current_actor, the end of play or a
                    // pause.
                    const uint32_t version = board.cycle_sets.version;
                    for (;;) {
                        const Actor& actor = board.actors[static_cast<size_t>(index)];
                        element_at(actor.x, actor.y).tick_handler(index);
                        if (!by_sets || current_actor != index || board.cycle_sets.version != version ||
                            game_over || paused) {
                            break;
                        }
                        index = turns.next_due_in_word(index, count);
                        if (index < 0) break;
                        current_actor = index;
                    }
                }
                current_actor += 1;
                if (game_over || paused) break;
            }
        }
        if (current_actor > board.actor_count && !game_over) {
            if (interval_elapsed(tick_stamp, tick_interval)) {
                current_tick += 1;
                if (current_tick > 420) current_tick = 1;
                current_actor = 0;
                read_input();
            } else if (!paused) {
                // Sleep until the tick is due instead of polling the clock.
                platform::backend().sleep_ms(hundredths_until_elapsed(tick_stamp, tick_interval) * 10);
            }
        }
        if (paused && !game_over && input_key == 0) rest_while_paused();
    }

    stop_sound();
    // A test play from the editor offers no score.
    if (play_as_kind == kind_player && world_state.health <= 0 && !editor_test_play) {
        enter_high_score(world_state.score);
    }
    if (play_as_kind == kind_monitor) clear_sidebar_row(5);
    put_player_tile();
    sound_blocked = false;
}

}  // namespace yeb
