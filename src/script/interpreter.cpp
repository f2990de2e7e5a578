#include "script/interpreter.h"

#include <algorithm>
#include <string>

#include "elements/element_table.h"
#include "elements/mechanisms.h"
#include "platform/sound.h"
#include "script/language.h"
#include "script/messages.h"
#include "script/program_reader.h"
#include "script/program_run.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/rendering.h"

namespace yeb {

std::array<uint32_t, command_words.size()> command_runs{};
static_assert(static_cast<size_t>(Command::bind) + 1 == command_words.size(),
              "a count for every command");

namespace {

constexpr std::string_view error_sound = "\x50\x0A";
constexpr int16_t message_duration = 200;

bool valid_actor(int16_t actor) {
    return actor >= 0 && actor <= board.actor_count;
}

// The steps of the four fixed directions and idle, by Direction.
constexpr int16_t fixed_dx[] = {0, 0, 1, -1, 0};
constexpr int16_t fixed_dy[] = {-1, 1, 0, 0, 0};
static_assert(static_cast<int>(Direction::north) == 0 && static_cast<int>(Direction::south) == 1 &&
              static_cast<int>(Direction::east) == 2 && static_cast<int>(Direction::west) == 3 &&
              static_cast<int>(Direction::idle) == 4);
constexpr auto last_fixed_direction = static_cast<uint8_t>(Direction::idle);

// The memo's word becomes the word last read.
void take_word(const StatementMemo& memo, int16_t& position) {
    position = memo.after_word;
    current_word.assign(memo.word, memo.word_length);
    current_char = memo.after_word_char;
}

// skip_line from position, which lies within [body, end] of a line whose end
// a memo found: it arrives after end, having read it.
void skip_known_line(const ProgramView& text, int16_t& position, int16_t end) {
#ifndef NDEBUG
    int16_t read_to = position;
    skip_line(text, read_to);
    const uint8_t read_char_last = current_char;
#endif
    if (end < text.length) {
        position = static_cast<int16_t>(end + 1);
        current_char = text.bytes[end];
    } else {
        position = static_cast<int16_t>(text.length);
        current_char = 0;
    }
    // Debug builds prove the line's end against reading to it.
    assert(position == read_to && current_char == read_char_last);
}

// Whether a push of a tile of the kind could move it (or reads a kind beyond
// the table, as only a damaged board holds).
bool may_give_way(ElementKind kind) {
    return kind >= element_kind_count || element_table[kind].pushable || kind == kind_slider_ns ||
           kind == kind_slider_ew;
}

// The usual turns of a program, run straight from the memos of its
// statements, without setting up a ProgramRun: a movement in a fixed
// direction (or idle) onto a free cell or one that nothing can push, #IDLE,
// a jump to a label of the text itself, and the lines passed over between
// them. Each does exactly what the general run does with it. The first
// statement it does not take (a text line, any other command, a step that
// may push, ...) it leaves untouched, for the general run to go on from
// there with the commands counted so far. True when the turn is over.
bool quick_turn(int16_t actor, int16_t& position, int& commands_run) {
    // Actor 0 (the player) jumps to its labels through a message, and an
    // index outside the list runs nothing: both are the general run's.
    if (actor <= 0 || actor > board.actor_count) return false;
    Actor& self = board.actors[static_cast<size_t>(actor)];
    if (&position != &self.program_pos || self.program == nullptr) return false;
    const ProgramView text(actor);
    // The position is kept here until the turn is over or handed on.
    int16_t at = position;
    for (;;) {
        const StatementMemo* memo = statement_memo(text, at);
        if (memo == nullptr) break;
        const auto kind = static_cast<StatementKind>(memo->kind);
        if (kind == StatementKind::movement) {
            const uint8_t direction = memo->direction;
            if (direction > last_fixed_direction) break;
            const int x = self.x + fixed_dx[direction];
            const int y = self.y + fixed_dy[direction];
            const bool steps = direction != static_cast<uint8_t>(Direction::idle);
            const bool blocked = steps && !cell_walkable(x, y);
            // A step onto a cell that may give way to a push is the general
            // run's; off the grid nothing is pushed, and a push of a kind
            // that never moves does nothing.
            if (blocked && in_board_grid(x, y) && may_give_way(board.tiles[x][y].kind)) break;
            current_word.assign(memo->word, memo->word_length);
            current_char = memo->turn_end_char;
            // "/" waits for the way to be free: the same statement runs next turn.
            const bool retry = blocked && memo->first == '/';
            position = retry && current_char != 0 ? at : memo->turn_end;
            // Moving reads nothing of the program or the reader, so it comes
            // last, with nothing left to do after it.
            if (steps && !blocked) {
                move_actor(actor, static_cast<int16_t>(x), static_cast<int16_t>(y));
            }
            return true;
        }
        if (kind == StatementKind::command) {
            if (memo->command == no_command) {
                if (memo->label < 0) break;
                take_word(*memo, at);
                commands_run += 1;
                at = memo->label;
                if (commands_run < max_commands_per_run) {
                    // A label found in the text starts after a carriage
                    // return, which is read as an empty line and passed.
                    if (at > 0) {
                        assert(at < text.length && text.bytes[at] == carriage_return);
                        at += 1;
                        current_char = carriage_return;
                    }
                    continue;
                }
            } else {
                if (command_words[memo->command].meaning != Command::idle) break;
                take_word(*memo, at);
                commands_run += 1;
                ++command_runs[static_cast<size_t>(Command::idle)];
                if (at >= memo->body && at <= memo->line_end) {
                    skip_known_line(text, at, memo->line_end);
                } else {
                    skip_line(text, at);
                }
            }
            position = current_char == 0 ? int16_t{-1} : at;
            return true;
        }
        if (kind == StatementKind::passed_over) {
            at = memo->body;
            skip_known_line(text, at, memo->line_end);
        } else if (kind == StatementKind::empty_line) {
            at = memo->body;
            current_char = memo->first;
        } else if (kind == StatementKind::end_of_text) {
            current_char = 0;
            position = -1;
            return true;
        } else {
            break;  // a text line
        }
    }
    position = at;
    return false;
}

// The general run, for every turn that quick_turn hands on.
[[gnu::noinline]] int16_t run_in_general(int16_t actor, int16_t& position,
                                         std::string_view default_title, int commands_run) {
    ProgramRun run(actor, position, default_title);
    return run.run(commands_run);
}

}  // namespace

bool quick_program_turns = true;

void program_error(int16_t actor, std::string_view message) {
    // The program stops first: flashing the message can renumber the actor
    // list, and the stop must reach this actor, wherever it ends up.
    if (actor >= 0 && actor < static_cast<int16_t>(board.actors.size())) {
        board.actors[static_cast<size_t>(actor)].program_pos = -1;
    }
    std::string text = "ERR: ";
    text += message;
    flash_message(message_duration, text);
    queue_sound(5, error_sound);
}

void place_tile(int16_t x, int16_t y, Tile tile) {
    if (!in_board_grid(x, y)) return;
    Tile& cell = board.tiles[x][y];
    if (cell.kind == kind_player) return;
    const ElementInfo& info = kind_info(tile.kind);
    uint8_t colour = tile.colour;
    if (info.colour < 0xF0) {
        colour = info.colour;
    } else {
        if (colour == 0) colour = cell.colour;
        if (colour == 0) colour = 0x0F;
        // The named colour becomes the background, with a white foreground.
        // A colour below 8 wraps round, as it always has.
        if (info.colour == colour_free_background) {
            colour = static_cast<uint8_t>((colour - 8) * 16 + 15);
        }
    }
    if (cell.kind == tile.kind) {
        cell.colour = colour;
    } else {
        damage_at(x, y);
        if (info.cycle >= 0) {
            // A full actor list leaves the cell empty.
            add_actor(x, y, tile.kind, colour, info.cycle, blank_actor);
        } else {
            cell.kind = tile.kind;
            cell.colour = colour;
        }
    }
    draw_tile(x, y);
}

bool test_condition(int16_t actor, int16_t& position) {
    // NOT may repeat any number of times; each one turns the result round.
    bool negate = false;
    const auto condition_read = [] { return find_language_word(condition_words, current_word); };
    while (condition_read() != nullptr && condition_read()->meaning == Condition::negation) {
        negate = !negate;
        read_word(actor, position);
    }
    const Actor& self = board.actors[static_cast<size_t>(actor)];
    const Actor& player = board.actors[0];
    bool result = false;
    const LanguageWord<Condition>* condition = condition_read();
    if (condition == nullptr) {
        result = find_flag(current_word) >= 0;
    } else {
        switch (condition->meaning) {
            case Condition::negation:
                break;
            case Condition::aligned:
                result = self.x == player.x || self.y == player.y;
                break;
            case Condition::contact: {
                const int dx = self.x - player.x;
                const int dy = self.y - player.y;
                result = dx * dx + dy * dy == 1;
                break;
            }
            case Condition::blocked: {
                int16_t dx = 0;
                int16_t dy = 0;
                read_direction(actor, position, dx, dy);
                result = !cell_walkable(self.x + dx, self.y + dy);
                break;
            }
            case Condition::energized:
                result = world_state.energizer_ticks > 0;
                break;
            case Condition::any: {
                Tile tile{};
                if (read_kind(actor, position, tile)) {
                    int16_t x = 0;
                    int16_t y = 1;
                    result = find_tile(x, y, tile);
                } else {
                    program_error(actor, "Bad object kind");
                }
                break;
            }
        }
    }
    return result != negate;
}

ProgramRun::ProgramRun(int16_t actor, int16_t& position, std::string_view default_title)
    : actor_(actor), position_(&position), default_title_(default_title) {
    if (valid_actor(actor)) {
        position_is_own_ = &position == &self().program_pos;
        remember_self();
    } else {
        forget_self();
    }
}

void ProgramRun::remember_self() {
    self_x_ = self().x;
    self_y_ = self().y;
    self_program_ = self().program.get();
    found_at_changes_ = board.actor_changes;
    text_ = ProgramView(actor_);
    line_.known = false;
}

void ProgramRun::forget_self() {
    gone_ = true;
    // The text may be released with the actor.
    text_ = ProgramView();
    line_.known = false;
}

bool ProgramRun::relocate() {
    if (gone_) return false;
    auto is_self = [this](int16_t i) {
        const Actor& actor = board.actors[static_cast<size_t>(i)];
        return actor.x == self_x_ && actor.y == self_y_ && actor.program.get() == self_program_;
    };
    // Nothing was added, removed or moved since the actor was last found.
    if (board.actor_changes == found_at_changes_) {
        assert(actor_ <= board.actor_count && is_self(actor_));
        return true;
    }
    found_at_changes_ = board.actor_changes;
    if (actor_ <= board.actor_count && is_self(actor_)) return true;
    // Removals only ever move an actor to a lower index.
    for (int16_t i = std::min<int16_t>(static_cast<int16_t>(actor_ - 1), board.actor_count); i >= 0;
         --i) {
        if (is_self(i)) {
            actor_ = i;
            if (position_is_own_) position_ = &self().program_pos;
            return true;
        }
    }
    forget_self();
    return false;
}

void ProgramRun::error(std::string_view message) {
    program_error(actor_, message);
    relocate();
}

bool ProgramRun::direction(int16_t& dx, int16_t& dy) {
    const bool valid = read_direction(actor_, position(), dx, dy);
    relocate();
    return valid;
}

bool ProgramRun::condition() {
    const bool holds = test_condition(actor_, position());
    relocate();
    return holds;
}

bool ProgramRun::step(int16_t dx, int16_t dy, bool push) {
    if (dx == 0 && dy == 0) return false;
    const int x = self().x + dx;
    const int y = self().y + dy;
    if (!in_board_grid(x, y)) return false;
    bool free = cell_walkable(x, y);
    if (push && !free) {
        push_tile(static_cast<int16_t>(x), static_cast<int16_t>(y), dx, dy);
        // A push can crush actors listed before this one.
        if (!relocate()) return false;
        free = cell_walkable(x, y);
    }
    if (!free) return false;
    move_actor(actor_, static_cast<int16_t>(x), static_cast<int16_t>(y));
    // A move changes the actor's cell, never its text; since it was last
    // found, nothing but this move has changed.
    self_x_ = self().x;
    self_y_ = self().y;
    found_at_changes_ = board.actor_changes;
    return true;
}

int16_t ProgramRun::run(int commands_run) {
    command_count_ = commands_run;
    while (!gone_ && pass()) command_count_ = 0;
    return gone_ ? int16_t{-1} : actor_;
}

TextWindow& ProgramRun::window() {
    if (!window_) init_text_window(window_.emplace());
    return *window_;
}

bool ProgramRun::pass() {
    window_.reset();
    turn_ends_ = false;
    retry_ = false;
    become_ = false;
    end_of_text_ = false;
    do {
        statement();
        if (!relocate()) break;
    } while (!end_of_text_ && !turn_ends_ && !retry_ && !become_ &&
             command_count_ < max_commands_per_run);

    if (!gone_) {
        if (retry_) position() = statement_start_;
        if (current_char == 0) position() = -1;
    }
    const bool again = show_text();
    if (again) return true;
    if (become_ && !gone_) become_now();
    return false;
}

void ProgramRun::become_now() {
    const int16_t x = self().x;
    const int16_t y = self().y;
    damage_actor(actor_);
    forget_self();
    place_tile(x, y, become_tile_);
}

void ProgramRun::statement() {
    skip_rest_ = true;
    statement_start_ = position();
    // The statement's start as the text reads there, remembered with the
    // text (or read now, at a position outside it).
    if (const StatementMemo* memo = statement_memo(text_, position())) {
        run_statement(*memo);
    } else {
        statement_read_now();
    }
}

void ProgramRun::statement_read_now() {
    StatementMemo read_now;
    read_statement(text_, position(), read_now);
    run_statement(read_now);
}

inline void ProgramRun::run_statement(const StatementMemo& memo) {
    position() = memo.body;
    current_char = memo.first;
    line_ = Line{true, memo.body, memo.line_end};
    switch (static_cast<StatementKind>(memo.kind)) {
        case StatementKind::command:
            command_line(memo);
            break;
        case StatementKind::movement:
            movement(memo);
            break;
        case StatementKind::passed_over:
            // A name line, a comment or a zapped label.
            skip_rest_of_line();
            break;
        case StatementKind::empty_line:
            // Empty lines before the first text line are dropped.
            if (gathered_lines() > 0) append_window_line(*window_, "");
            break;
        case StatementKind::end_of_text:
            end_of_text_ = true;
            break;
        case StatementKind::text:
            text_line();
            break;
    }
}

void ProgramRun::text_line() {
    std::string line(1, static_cast<char>(current_char));
    line += read_rest_of_line(actor_, position());
    append_window_line(window(), line);
}

void ProgramRun::skip_rest_of_line() {
    const int16_t at = position();
    if (!line_.known || at < line_.body || at > line_.end) {
        skip_line(text_, position());
    } else {
        skip_known_line(text_, position(), line_.end);
    }
}

void ProgramRun::take_word(const StatementMemo& memo) {
    yeb::take_word(memo, position());
}

void ProgramRun::movement(const StatementMemo& memo) {
    if (memo.first == '/') retry_ = true;
    const uint8_t direction = memo.direction;
    take_word(memo);
    int16_t dx = 0;
    int16_t dy = 0;
    bool valid = false;
    if (direction == a_modifier) {
        valid = parse_direction(actor_, position(), dx, dy);
    } else if (direction != no_direction) {
        if (direction <= last_fixed_direction) {
            dx = fixed_dx[direction];
            dy = fixed_dy[direction];
        } else {
            direction_step(actor_, direction, dx, dy);
        }
        valid = true;
    }
    if (!valid) {
        // With "/" the retry stays set: the same line fails again next turn.
        error("Bad direction");
        return;
    }
    if (dx == 0 && dy == 0) {
        retry_ = false;
    } else if (step(dx, dy, true)) {
        retry_ = false;
    }
    if (gone_) return;
    // A second movement on the same line is executed next turn.
    read_char(text_, position());
    if (current_char != carriage_return && position() > 0) position() -= 1;
    turn_ends_ = true;
}

void ProgramRun::command_line(const StatementMemo& memo) {
    // The first word, what it names and where its label is come from the
    // memo; the words that follow on the line (after a condition, say) are
    // read as they come.
    const LanguageWord<Command>* entry =
        memo.command == no_command ? nullptr : &command_words[memo.command];
    const int16_t label = memo.label;
    take_word(memo);
    if (entry == nullptr && label >= 0 && actor_ > 0) {
        // A label of this program: the message to itself that #label sends
        // moves its position there (a run's own message passes its lock).
        command_count_ += 1;
        self().program_pos = label;
        skip_rest_ = false;
        return;
    }
    for (;;) {
        if (current_word.empty()) {
            // The character after "#" is read as the next statement. At the
            // very end of the text nothing would be read, so the run ends
            // there instead of reading the same "#" forever.
            if (current_char == 0) end_of_text_ = true;
            return;
        }
        command_count_ += 1;
        if (command(current_word, entry) == Then::done) break;
        if (gone_) return;
        read_word(text_, position());
        if (current_word == then_word) read_word(text_, position());
        entry = command_named(current_word);
    }
    if (skip_rest_ && !gone_) skip_rest_of_line();
}

bool ProgramRun::show_text() {
    if (gathered_lines() == 1) {
        flash_message(message_duration, window_->line(1).view());
        clear_window_lines(*window_);
        relocate();
        return false;
    }
    if (gathered_lines() == 0) return false;
    if (!title_made_) {
        title_ = default_title_.substr(0, std::min<size_t>(default_title_.size(), 50));
        title_made_ = true;
    }
    if (!gone_ && program_byte(actor_, 0) == '@') {
        int16_t cursor = 1;
        const std::string name = read_rest_of_line(actor_, cursor);
        title_ = name.substr(0, std::min<size_t>(name.size(), 50));
    }
    if (title_.empty()) title_ = "Interaction";
    TextWindow& shown = *window_;
    shown.title = title_;
    open_window(shown);
    run_text_window(shown, true, false);
    close_window(shown);
    const std::string label = shown.selected_label.str();
    clear_window_lines(shown);
    if (label.empty() || gone_) return false;
    return send_message(actor_, label);
}

int16_t run_program(int16_t actor, int16_t& position, std::string_view default_title) {
    int commands_run = 0;
    if (quick_program_turns && quick_turn(actor, position, commands_run)) return actor;
    return run_in_general(actor, position, default_title, commands_run);
}

}  // namespace yeb
