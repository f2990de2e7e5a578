// The command words of the object language, each run by ProgramRun::command
// after "#" (or after a condition, a blocked #TRY or a refused #TAKE on the
// same line).
#include <array>
#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "elements/mechanisms.h"
#include "platform/sound.h"
#include "script/interpreter.h"
#include "script/language.h"
#include "script/messages.h"
#include "script/program_reader.h"
#include "script/program_run.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"

namespace yeb {

namespace {

constexpr std::string_view shoot_sound = "\x30\x01\x26\x01";

// The counter that #GIVE and #TAKE name, or nullptr.
int16_t* counter_named(std::string_view word) {
    const LanguageWord<Counter>* entry = find_language_word(counter_words, word);
    if (entry == nullptr) return nullptr;
    switch (entry->meaning) {
        case Counter::health: return &world_state.health;
        case Counter::ammo: return &world_state.ammo;
        case Counter::gems: return &world_state.gems;
        case Counter::torches: return &world_state.torches;
        case Counter::score: return &world_state.score;
        case Counter::time: return &world_state.board_time;
    }
    return nullptr;
}

}  // namespace

ProgramRun::Then ProgramRun::command(std::string_view word, const LanguageWord<Command>* entry) {
    // The word is current_word, which the commands read on into: it is used
    // only here, and copied where a message needs it.
    if (entry == nullptr) {
        const std::string message(word);
        if (send_message(actor_, message)) {
            // A label of this program: the run goes on from there.
            skip_rest_ = false;
        } else if (message.find(':') == std::string::npos) {
            error("Bad command " + message);
        }
        // A message with a target that reaches nobody is ignored.
        return Then::done;
    }
    ++command_runs[static_cast<size_t>(entry->meaning)];
    int16_t dx = 0;
    int16_t dy = 0;
    switch (entry->meaning) {
        case Command::go:
            direction(dx, dy);
            if (!step(dx, dy, true)) retry_ = true;
            turn_ends_ = true;
            break;
        case Command::try_step:
            direction(dx, dy);
            if (!step(dx, dy, true)) return gone_ ? Then::done : Then::run_rest_of_line;
            turn_ends_ = true;
            break;
        case Command::walk:
            direction(dx, dy);
            self().step_x = dx;
            self().step_y = dy;
            break;
        case Command::set:
            read_word(text_, position());
            set_flag(current_word);
            break;
        case Command::clear:
            read_word(text_, position());
            clear_flag(current_word);
            break;
        case Command::if_condition:
            read_word(text_, position());
            if (condition()) return Then::run_rest_of_line;
            break;
        case Command::shoot:
        case Command::throw_star: {
            direction(dx, dy);
            const int16_t x = self().x;
            const int16_t y = self().y;
            if (in_board_grid(x + dx, y + dy)) {
                const bool bullet = entry->meaning == Command::shoot;
                const bool fired =
                    fire_projectile(bullet ? kind_bullet : kind_star, x, y, dx, dy, owner_enemy);
                if (fired && bullet) queue_sound(2, shoot_sound);
                relocate();
            }
            turn_ends_ = true;
            break;
        }
        case Command::give:
        case Command::take:
            return give_or_take(entry->meaning == Command::take);
        case Command::end:
            position() = -1;
            current_char = 0;
            break;
        case Command::end_game:
            world_state.health = 0;
            // The sidebar must not go on showing the health the game ended with.
            update_sidebar_after_health_drop();
            break;
        case Command::idle:
            turn_ends_ = true;
            break;
        case Command::restart:
            position() = 0;
            skip_rest_ = false;
            break;
        case Command::zap:
            read_word(text_, position());
            zap_label(actor_, current_word);
            // The text may have changed in place: its line ends are read again.
            line_.known = false;
            break;
        case Command::restore:
            read_word(text_, position());
            restore_label(actor_, current_word);
            line_.known = false;
            break;
        case Command::lock:
            self().param2 = 1;
            break;
        case Command::unlock:
            self().param2 = 0;
            break;
        case Command::send:
            read_word(text_, position());
            if (send_message(actor_, current_word)) skip_rest_ = false;
            break;
        case Command::become: {
            Tile tile{};
            if (read_kind(actor_, position(), tile)) {
                become_ = true;
                become_tile_ = tile;
            } else {
                error("Bad #BECOME");
            }
            break;
        }
        case Command::put:
            put();
            break;
        case Command::change:
            change();
            break;
        case Command::play: {
            const NoteString notes = parse_music(read_rest_of_line(actor_, position()));
            if (!notes.empty()) queue_sound(music_priority, notes);
            skip_rest_ = false;
            break;
        }
        case Command::cycle:
            read_number(actor_, position());
            if (current_number > 0) set_actor_cycle(actor_, current_number);
            break;
        case Command::character:
            read_number(actor_, position());
            if (current_number >= 1 && current_number <= 255) {
                self().param1 = static_cast<uint8_t>(current_number);
                draw_tile(self().x, self().y);
            }
            break;
        case Command::die:
            become_ = true;
            become_tile_ = Tile{kind_empty, 0x0F};
            break;
        case Command::bind:
            bind();
            break;
    }
    return Then::done;
}

ProgramRun::Then ProgramRun::give_or_take(bool take) {
    read_word(text_, position());
    int16_t* counter = counter_named(current_word);
    if (counter != nullptr) {
        read_number(actor_, position());
        if (current_number > 0) {
            const int change = take ? -current_number : current_number;
            const int result = *counter + change;
            // A counter stays within 0..32767: a change that would leave it
            // is refused and the rest of the line runs instead.
            if (result < 0 || result > INT16_MAX) return Then::run_rest_of_line;
            *counter = static_cast<int16_t>(result);
        }
    }
    update_sidebar();
    return Then::done;
}

void ProgramRun::put() {
    int16_t dx = 0;
    int16_t dy = 0;
    direction(dx, dy);
    if (dx == 0 && dy == 0) {
        error("Bad #PUT");
        return;
    }
    Tile tile{};
    if (!read_kind(actor_, position(), tile)) {
        error("Bad #PUT");
        return;
    }
    const int x = self().x + dx;
    const int y = self().y + dy;
    // The bottom row is refused along with everything off the playfield.
    if (x < 1 || x > board_width || y < 1 || y >= board_height) return;
    if (!cell_walkable(x, y)) {
        push_tile(static_cast<int16_t>(x), static_cast<int16_t>(y), dx, dy);
        if (!relocate()) return;
    }
    place_tile(static_cast<int16_t>(x), static_cast<int16_t>(y), tile);
    relocate();
}

void ProgramRun::change() {
    Tile from{};
    Tile to{};
    bool valid = true;
    if (!read_kind(actor_, position(), from)) {
        error("Bad #CHANGE");
        valid = false;
    }
    if (!read_kind(actor_, position(), to)) {
        error("Bad #CHANGE");
        valid = false;
    }
    if (!valid) return;
    const uint8_t fixed_colour = kind_info(to.kind).colour;
    if (to.colour == 0 && fixed_colour < 0xF0) to.colour = fixed_colour;
    int16_t x = 0;
    int16_t y = 1;
    while (find_tile(x, y, from)) place_tile(x, y, to);
    relocate();
}

void ProgramRun::bind() {
    read_word(text_, position());
    int16_t cursor = 0;
    if (!next_target(actor_, cursor, current_word)) return;
    // The old text is released when its last holder lets go of it.
    const Actor& source = board.actors[static_cast<size_t>(cursor)];
    self().program = source.program;
    self().program_len = source.program_len;
    position() = 0;
    remember_self();
    // The rest of the line is still skipped, now in the bound text: its first
    // line (usually the name) is passed over. Kept on purpose.
}

}  // namespace yeb
