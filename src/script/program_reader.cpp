/*
 * Turns program text into characters, words, numbers, directions, tile kinds and label positions,
 * and looks up the world's flags. The scan functions hold the reading rules: they take a view of
 * the text and a position they move forward. The actor forms leave their results in the shared
 * current_char, current_word and current_number, which later steps such as parse_direction and
 * read_kind pick up, while TextReader keeps its own last_char. Label searches and statement
 * readings are remembered with the ProgramText they came from, so a byte of a program has to be
 * changed through set_program_byte, which drops them.
 */
#include "script/program_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ostream>
#include <vector>

#include "elements/element_table.h"
#include "platform/random.h"
#include "script/interpreter.h"
#include "script/language.h"
#include "script/messages.h"
#include "sim/actors.h"

namespace yeb {

// What the actor forms read last. One set serves every actor, so looking into another program in
// the middle of a run overwrites it; actor_has_name saves and restores the character and the word
// for that reason.
uint8_t current_char = 0;
Word current_word;
// -1 means that no digit stood where a number was read, which keeps a missing number apart from a
// written 0.
int16_t current_number = -1;

std::ostream& operator<<(std::ostream& out, const Word& word) { return out << word.view(); }

namespace {

// Only a to z change, so 'g' (103) becomes 'G' (71); bytes above 127 pass through as they are,
// whatever the locale.
constexpr uint8_t upper_case(uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}
// Knows capitals only: a character has to go through upper_case first, or a small letter counts as
// no letter.
constexpr bool is_letter(uint8_t c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}
// The colon belongs to a word so that a target and its label, as in SELF:GO, are read as one word,
// which split_parts later takes apart.
constexpr bool is_word_character(uint8_t c) {
    return is_letter(c) || is_digit(c) || c == ':' || c == '_';
}

// Every word is read a character at a time on every turn, so the case and
// the class of a character come from tables.
struct CharacterTables {
    uint8_t upper[256];
    bool word[256];  // whether the character, upper-cased, belongs to a word
};

constexpr CharacterTables make_character_tables() {
    CharacterTables tables{};
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // Entry 0 of the word table comes out false, which is what stops scan_word at the end of a
    // text.
    for (int c = 0; c < 256; ++c) {
        tables.upper[c] = upper_case(static_cast<uint8_t>(c));
        tables.word[c] = is_word_character(upper_case(static_cast<uint8_t>(c)));
    }
    return tables;
}

constexpr CharacterTables character_tables = make_character_tables();

// Null both for an index outside the board's actors and for an actor that has no program;
// find_in_program then searches without remembering the answer.
const ProgramText* program_of(int16_t actor) {
    if (actor < 0 || actor >= static_cast<int16_t>(board.actors.size())) return nullptr;
    return board.actors[static_cast<size_t>(actor)].program.get();
}

// Whether the size bytes (at most 24, the longest key a label search keeps)
// at a and b are the same. The label searches of messages compare their key
// with earlier answers' for every receiver; a few loads of 8 or 4 bytes
// (overlapping where the size is not a multiple) cost less than a call of
// the library for a key of a few bytes.
bool same_bytes(const char* a, const char* b, size_t size) {
    assert(size <= TextSearches::max_key_length);
    static_assert(TextSearches::max_key_length <= 24);
    // Copied with memcpy because a key may start at any address, where reading through a cast
    // pointer would break the alignment and aliasing rules.
    const auto load8 = [](const char* at) {
        uint64_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const auto load4 = [](const char* at) {
        uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    // The last load is counted back from the end, so it overlaps instead of running past the key:
    // 11 bytes are compared as 0-7 and 3-10, and 20 bytes as 0-7, 8-15 and 12-19.
    if (size >= 8) {
        if (load8(a) != load8(b)) return false;
        if (size > 16 && load8(a + 8) != load8(b + 8)) return false;
        return load8(a + size - 8) == load8(b + size - 8);
    }
    if (size >= 4) return load4(a) == load4(b) && load4(a + size - 4) == load4(b + size - 4);
    // Fewer than 4 bytes go one at a time, since even the smallest load would reach beyond the
    // key.
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The character that ended a word or number is read again next time.
void step_back(int16_t& position) {
    // At position 0 there is nothing to go back to, and a negative position would read as outside
    // the text.
    if (position > 0) position -= 1;
}

// The reading rules over a text's bytes, shared by the actor forms and the
// TextReader: each returns the character read last (0 past the end of the
// text, where the position stays).

uint8_t skip_spaces(const ProgramView& text, int16_t& position) {
    // Returns the first character that is not a space, with the position already behind it. The 0
    // read past the end is no space either, so the loop ends there.
    uint8_t c = 0;
    do {
        c = text.next(position);
    } while (c == ' ');
    return c;
}

// The word at position, upper-cased, its first 20 characters into word.
uint8_t scan_word(const ProgramView& text, int16_t& position, char* word, size_t& size) {
    // The position is kept in a local while the word is read.
    int at = position;
    const int length = text.length;
    uint8_t c = 0;
    while (at >= 0 && at < length) {
        c = text.bytes[at++];
        if (c != ' ') break;
        // Cleared so that a text ending in spaces reports 0, the end, and not its last space.
        c = 0;
    }
    c = character_tables.upper[c];
    size = 0;
    // A word cannot begin with a digit. On "12" the word stays empty and the step back below
    // returns to the '1', so that a number can still be read from the same place.
    if (!is_digit(c)) {
        // Characters beyond the 20th are consumed but not kept.
        while (character_tables.word[c]) {
            if (size < max_word_length) word[size++] = static_cast<char>(c);
            // Running out of text yields 0, which belongs to no word and ends the loop.
            c = at < length ? character_tables.upper[text.bytes[at++]] : uint8_t{0};
        }
    }
    // At the very end of the text this steps back onto the word's last
    // character, which is then read once more; kept on purpose.
    if (at > 0) at -= 1;
    // The position now stands on the character that ended the word, which is also the one
    // returned: "GO N" read from 0 gives GO, a space, and position 2.
    position = static_cast<int16_t>(at);
    return c;
}

// Leaves the position behind the carriage return, at the start of the next line. The result tells
// the two endings apart: carriage_return when a line ended, 0 when the text did or a zero byte was
// met.
uint8_t scan_to_line_end(const ProgramView& text, int16_t& position) {
    int at = position;
    uint8_t c = 0;
    while (at >= 0 && at < text.length) {
        c = text.bytes[at++];
        if (c == 0 || c == carriage_return) break;
        c = 0;
    }
    position = static_cast<int16_t>(at);
    return c;
}

// Gives the number at position after any spaces, or -1 without a digit. The character that ended
// it comes back in last and is stepped back onto, so the next read begins with it.
int16_t scan_number(const ProgramView& text, int16_t& position, uint8_t& last) {
    uint8_t c = skip_spaces(text, position);
    int value = 0;
    int digits = 0;
    while (is_digit(c)) {
        // More digits than the 20 kept are still consumed.
        if (digits < max_word_length) {
            digits += 1;
            // Held at the int16_t limit at every digit, so 40000 becomes 32767 and further digits
            // leave it there. The sum is done in int, where 32767 * 10 + 9 still fits.
            value = std::min(value * 10 + (c - '0'), 32767);
        }
        c = text.next(position);
    }
    last = c;
    step_back(position);
    return digits == 0 ? int16_t{-1} : static_cast<int16_t>(value);
}

// Leading spaces are kept, unlike in the other readers. The carriage return is consumed but not
// added, and characters beyond max_rest_of_line_length are consumed and dropped, so the position
// reaches the next line however long this one is.
std::string scan_rest_of_line(const ProgramView& text, int16_t& position, uint8_t& last) {
    std::string line;
    uint8_t c = text.next(position);
    while (c != 0 && c != carriage_return) {
        if (line.size() < max_rest_of_line_length) line += static_cast<char>(c);
        c = text.next(position);
    }
    last = c;
    return line;
}

// Takes a direction word without modifiers. An unknown word gives the step 0, 0 and false;
// IDLE-like directions give the same step but true, so only the result tells them apart.
bool plain_direction(int16_t actor, std::string_view word, int16_t& dx, int16_t& dy) {
    const LanguageWord<Direction>* entry = find_language_word(direction_words, word);
    if (entry == nullptr) {
        dx = 0;
        dy = 0;
        return false;
    }
    direction_step(actor, static_cast<uint8_t>(entry->meaning), dx, dy);
    return true;
}

int16_t negated(int16_t v) {
    return static_cast<int16_t>(-v);
}

}  // namespace

// Writes the step for a direction, with y growing southwards. Both parts start at 0 because most
// cases set just one. Seeking and flowing index board.actors with no check, so they need a valid
// actor.
void direction_step(int16_t actor, uint8_t direction, int16_t& dx, int16_t& dy) {
    dx = 0;
    dy = 0;
    switch (static_cast<Direction>(direction)) {
        case Direction::north: dy = -1; break;
        case Direction::south: dy = 1; break;
        case Direction::east: dx = 1; break;
        case Direction::west: dx = -1; break;
        case Direction::idle: break;
        case Direction::seek: {
            const Actor& self = board.actors[static_cast<size_t>(actor)];
            seek_player_direction(self.x, self.y, dx, dy);
            break;
        }
        case Direction::flow: {
            const Actor& self = board.actors[static_cast<size_t>(actor)];
            dx = self.step_x;
            dy = self.step_y;
            break;
        }
        case Direction::random: random_direction(dx, dy); break;
        // Maps a draw of 0 to -1 (north) and a draw of 1 to 1 (south).
        case Direction::random_north_south: dy = static_cast<int16_t>(2 * random_int(2) - 1); break;
        case Direction::random_north_east:
            if (random_int(2) == 1) {
                dx = 1;
            } else {
                dy = -1;
            }
            break;
    }
}

// --- The reading rules on a plain text -------------------------------------------------

void TextReader::read_char() { last_char = ProgramView(text).next(position); }

// The namespace has to be spelled out: inside the class, the plain name finds this member and not
// the shared function.
void TextReader::skip_spaces() { last_char = yeb::skip_spaces(ProgramView(text), position); }

// Changes the reader's own position and last_char only, so a TextReader can be used during an
// actor's run without disturbing current_char and current_word.
std::string TextReader::read_word() {
    char word[max_word_length];
    size_t size = 0;
    last_char = scan_word(ProgramView(text), position, word, size);
    return std::string(word, size);
}

int16_t TextReader::read_number() { return scan_number(ProgramView(text), position, last_char); }

void TextReader::skip_line() { last_char = scan_to_line_end(ProgramView(text), position); }

std::string TextReader::read_rest_of_line() {
    return scan_rest_of_line(ProgramView(text), position, last_char);
}

// Returns the first place where needle occurs, ignoring the case of letters, or -1. Starting at
// length itself is allowed so that an empty needle finds a place even in an empty text.
int16_t find_in_text(std::span<const uint8_t> text, std::string_view needle) {
    const int length = static_cast<int>(text.size());
    // Past the end of the text every character reads as 0.
    auto at = [text, length](int i) { return i < length ? upper_case(text[static_cast<size_t>(i)]) : uint8_t{0}; };
    const int needle_size = static_cast<int>(needle.size());
    for (int start = 0; start <= length; ++start) {
        int i = 0;
        while (i < needle_size &&
               at(start + i) == upper_case(static_cast<uint8_t>(needle[static_cast<size_t>(i)]))) {
            i += 1;
        }
        if (i < needle_size) continue;
        // A match must not stop inside a longer name: a search for TOUCH passes over TOUCHED and
        // TOUCH_2. A digit does not count as a continuation, so TOUCH is found in TOUCH2.
        const uint8_t next = at(start + needle_size);
        if (is_letter(next) || next == '_') continue;
        return static_cast<int16_t>(start);
    }
    return -1;
}

// --- Statement memos ----------------------------------------------------------------------

namespace {

// A statement's memo has its home slot (statement_memo looks there) and,
// when another holds it, the next few slots: a turn's statements are few,
// but they may share a home.
constexpr size_t memo_probes = 4;

}  // namespace

// What the interpreter reads at the start of the statement at start, by the
// same reading rules.
void read_statement(const ProgramView& text, int16_t start, StatementMemo& memo) {
    // Works without touching current_char or current_word, and starts from a blank memo because a
    // reused slot still holds another statement.
    memo = StatementMemo{};
    memo.start = start;
    int16_t position = start;
    uint8_t c = text.next(position);
    // Label lines in front of the statement are passed over, yet start keeps the position asked
    // for. With ":A\r#GO\r" read from 0, first is '#', body is 4 and line_end is 6.
    while (c == ':') {
        scan_to_line_end(text, position);
        c = text.next(position);
    }
    memo.first = c;
    switch (c) {
        case '#': memo.kind = static_cast<uint8_t>(StatementKind::command); break;
        case '/':
        case '?': memo.kind = static_cast<uint8_t>(StatementKind::movement); break;
        case '\'':
        case '@': memo.kind = static_cast<uint8_t>(StatementKind::passed_over); break;
        case carriage_return: memo.kind = static_cast<uint8_t>(StatementKind::empty_line); break;
        case 0: memo.kind = static_cast<uint8_t>(StatementKind::end_of_text); break;
        default: memo.kind = static_cast<uint8_t>(StatementKind::text); break;
    }
    memo.body = position;
    int end = std::max<int>(position, 0);
    while (end < text.length && text.bytes[end] != carriage_return && text.bytes[end] != 0) ++end;
    memo.line_end = static_cast<int16_t>(end);
    memo.command = no_command;
    memo.direction = no_direction;
    memo.label = not_a_jump;
    // Only commands and movements have a word to take apart; the other kinds keep the "none"
    // values set above.
    if (c != '#' && c != '/' && c != '?') return;

    size_t size = 0;
    memo.after_word_char = scan_word(text, position, memo.word, size);
    // THEN directly after the '#' is filler: the word behind it replaces it in the same buffer, so
    // "#THEN X" and "#X" give the same word.
    if (c == '#' && same_word(std::string_view(memo.word, size), then_word)) {
        memo.after_word_char = scan_word(text, position, memo.word, size);
    }
    memo.after_word = position;
    memo.word_length = static_cast<uint8_t>(size);
    const std::string_view word(memo.word, size);
    if (c != '#') {
        int16_t end = position;
        // Looks at the one character behind the direction. A carriage return is consumed with the
        // movement, while another character is left for the next statement: in "/N/S" the turn
        // ends at 2, on the second slash. The value -1 marks that the text ended there.
        memo.turn_end_char = text.next(end);
        if (memo.turn_end_char != carriage_return && end > 0) end -= 1;
        memo.turn_end = memo.turn_end_char == 0 ? int16_t{-1} : end;
        if (find_language_word(modifier_words, word) != nullptr) {
            // A modifier needs the words after it, which a single number cannot hold, so the memo
            // only notes that one is there.
            memo.direction = a_modifier;
        } else if (const LanguageWord<Direction>* entry = find_language_word(direction_words, word)) {
            // The direction is kept, not its step: seeking, flowing and random directions must be
            // worked out at each use.
            memo.direction = static_cast<uint8_t>(entry->meaning);
        }
        return;
    }
    if (const LanguageWord<Command>* entry = command_named(word)) {
        // The entry lies inside command_words, so the pointer difference is its index there.
        memo.command = static_cast<uint8_t>(entry - command_words.data());
    } else if (!word.empty() && word.find(':') == std::string_view::npos) {
        // A jump to a label of the text itself: searched for as a message
        // with no target searches its sender's text.
        std::string search(live_label_prefix);
        search += word;
        // RESTART is position 0 without a search. Other labels give the carriage return before the
        // label line, or -1 when there is none. A word with a colon never gets here, since its
        // target may be other actors with other texts.
        memo.label = same_word(word, restart_label)
                         ? int16_t{0}
                         : find_in_text(std::span<const uint8_t>(text.bytes, static_cast<size_t>(text.length)),
                                        search);
    }
}

// Reads the statement again and compares. The assert in statement_memo_elsewhere uses it to catch
// a program whose bytes changed while its memos were kept.
bool memo_holds(const ProgramView& text, const StatementMemo& memo) {
    StatementMemo fresh;
    read_statement(text, memo.start, fresh);
    return fresh == memo;
}

// Finds or makes the memo for the statement at start; null when the view has no ProgramText to
// keep it with or start lies outside the text. The slot behind the pointer may be refilled by a
// later call, so the pointer should not be held across one.
const StatementMemo* statement_memo_elsewhere(const ProgramView& text, int16_t start) {
    if (text.owner == nullptr || start < 0 || start >= text.length) return nullptr;
    std::unique_ptr<StatementMemos>& memos = text.owner->statements;
    // A different readable length moves the end of the text, which can change line ends and
    // labels, so the whole set is dropped and not just one memo.
    if (!memos || text.owner->statements_length != text.length) {
        memos = std::make_unique<StatementMemos>();
        text.owner->statements_length = text.length;
    }
    const size_t home = statement_memo_home(start);
    for (size_t probe = 0; probe < memo_probes; ++probe) {
        StatementMemo& memo = memos->slot[(home + probe) % StatementMemos::slots];
        if (memo.start == start) {
            assert(memo_holds(text, memo));
            return &memo;
        }
        // A negative start marks an unused slot. Slots are filled in probing order and not emptied
        // one by one, so reaching an unused one proves that this start is not stored further on.
        if (memo.start < 0) {
            read_statement(text, start, memo);
            return &memo;
        }
    }
    // All taken: the home slot is read anew.
    StatementMemo& memo = memos->slot[home];
    read_statement(text, start, memo);
    return &memo;
}

// Indexes 1 to 7 of colour_names become colours 9 to 15. The 0 for an unknown word doubles as "any
// colour" in read_kind and find_tile.
uint8_t colour_named(std::string_view word) {
    for (int i = 1; i <= 7; ++i) {
        if (word == name_key(colour_names[static_cast<size_t>(i)])) return static_cast<uint8_t>(i + 8);
    }
    return 0;
}

int kind_named(std::string_view word) {
    // An empty word matches kind 1, the first kind without a name.
    const auto& table = play_element_table();
    for (int k = 0; k < element_kind_count; ++k) {
        // Names go through name_key because a word holds no spaces or punctuation; the first kind
        // that matches wins.
        if (word == name_key(table[static_cast<size_t>(k)].name.view())) return k;
    }
    return -1;
}

// --- Reading an actor's program ----------------------------------------------------------

int program_text_length(int16_t actor) { return ProgramView(actor).length; }

// Outside the text this answers 0, the same as reading past its end, so callers may test a byte
// without checking the length first.
uint8_t program_byte(int16_t actor, int position) {
    const ProgramView text(actor);
    if (position < 0 || position >= text.length) return 0;
    return text.bytes[position];
}

// Returns false, changing nothing, when position is outside the program; restore_label ends its
// loop on that.
bool set_program_byte(int16_t actor, int position, uint8_t value) {
    if (position < 0 || position >= program_text_length(actor)) return false;
    ProgramText& text = *board.actors[static_cast<size_t>(actor)].program;
    text[static_cast<size_t>(position)] = value;
    // Must follow the write: remembered searches and memos describe the old bytes. Otherwise
    // restore_label would keep getting the position it had just changed and would not finish.
    text.forget_readings();
    return true;
}

void read_char(int16_t actor, int16_t& position) { read_char(ProgramView(actor), position); }

void read_word(const ProgramView& text, int16_t& position) {
    char word[max_word_length];
    size_t size = 0;
    current_char = scan_word(text, position, word, size);
    current_word.assign(std::string_view(word, size));
}
void read_word(int16_t actor, int16_t& position) { read_word(ProgramView(actor), position); }

void read_number(int16_t actor, int16_t& position) {
    current_number = scan_number(ProgramView(actor), position, current_char);
}

void skip_line(const ProgramView& text, int16_t& position) {
    current_char = scan_to_line_end(text, position);
}
void skip_line(int16_t actor, int16_t& position) { skip_line(ProgramView(actor), position); }

std::string read_rest_of_line(int16_t actor, int16_t& position) {
    return scan_rest_of_line(ProgramView(actor), position, current_char);
}

// Expects the first word in current_word already and reads on only while it finds modifiers, so
// position ends behind the direction word itself.
bool parse_direction(int16_t actor, int16_t& position, int16_t& dx, int16_t& dy) {
    // The modifiers nest to any depth, so they are gathered first and applied
    // from the innermost outwards; the random draws keep that order.
    std::vector<Modifier> modifiers;
    while (const LanguageWord<Modifier>* modifier = find_language_word(modifier_words, current_word)) {
        modifiers.push_back(modifier->meaning);
        read_word(actor, position);
    }
    bool found = plain_direction(actor, current_word, dx, dy);
    // Last read, first applied: opposite clockwise north starts as (0, -1), is turned to (1, 0),
    // then reversed to (-1, 0), west.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        // Copies, because dx is overwritten before dy is worked out from it.
        const int16_t a = dx;
        const int16_t b = dy;
        switch (*it) {
            case Modifier::clockwise:
                dx = negated(b);
                dy = a;
                break;
            case Modifier::counter_clockwise:
                dx = b;
                dy = negated(a);
                break;
            case Modifier::random_perpendicular:
                if (random_int(2) == 0) {
                    dx = negated(b);
                    dy = a;
                } else {
                    dx = b;
                    dy = negated(a);
                }
                break;
            case Modifier::opposite:
                dx = negated(a);
                dy = negated(b);
                break;
        }
    }
    if (!found) {
        dx = 0;
        dy = 0;
    }
    return found;
}

// Reads the first word that parse_direction relies on. On failure the position has already moved
// past the bad word, the step is 0, 0 and the error has been reported.
bool read_direction(int16_t actor, int16_t& position, int16_t& dx, int16_t& dy) {
    read_word(actor, position);
    if (parse_direction(actor, position, dx, dy)) return true;
    program_error(actor, "Bad direction");
    return false;
}

int16_t find_in_program(int16_t actor, std::string_view text) {
    const ProgramView program(actor);
    const ProgramText* owner = program_of(actor);
    const auto text_size = static_cast<int>(text.size());
    // Empty and overlong keys are searched for directly. The longest key built in messages.cpp is
    // a whole zapped line: 2 characters of prefix, 20 of label and a carriage return, 23 in all.
    if (owner == nullptr || text_size == 0 || text_size > TextSearches::max_key_length) {
        return find_in_text(std::span<const uint8_t>(program.bytes, static_cast<size_t>(program.length)), text);
    }
    // An answer found before in this text, while its bytes are unchanged.
    TextSearches& searches = owner->searches;
    for (const TextSearches::Answer& answer : searches.answers) {
        // The key must match byte for byte although the search ignores case, so the same label in
        // another case only costs a second search. The length is compared too, since an answer
        // depends on where the text ends.
        if (answer.key_length == text_size && answer.readable_length == program.length &&
            same_bytes(answer.key, text.data(), text.size())) {
            // May be -1: that a label is missing is remembered as well, which spares a full search
            // for each message the program does not handle.
            return answer.found;
        }
    }
    const int16_t found =
        find_in_text(std::span<const uint8_t>(program.bytes, static_cast<size_t>(program.length)), text);
    // Slots are refilled in turn, so a new answer replaces the one stored longest ago.
    TextSearches::Answer& answer = searches.answers[searches.next_slot];
    searches.next_slot = static_cast<uint8_t>((searches.next_slot + 1) % searches.answers.size());
    answer.key_length = static_cast<uint8_t>(text_size);
    answer.readable_length = static_cast<int16_t>(program.length);
    answer.found = found;
    std::memcpy(answer.key, text.data(), text.size());
    return found;
}

// Reduces a display name to the form in which words are compared: capitals and digits only, at
// most 50 of them. "Red-Key 2" becomes REDKEY2.
std::string name_key(std::string_view name) {
    std::string key;
    for (char ch : name) {
        const uint8_t c = upper_case(static_cast<uint8_t>(ch));
        if ((is_letter(c) || is_digit(c)) && key.size() < 50) key += static_cast<char>(c);
    }
    return key;
}

bool read_kind(int16_t actor, int16_t& position, Tile& tile) {
    read_word(actor, position);
    tile.colour = colour_named(current_word);
    // The colour is optional. Without one, the word just read is already the kind's name and must
    // not be skipped.
    if (tile.colour != 0) read_word(actor, position);
    const int kind = kind_named(current_word);
    // On failure tile.kind is left as it was, but tile.colour has been set.
    if (kind < 0) return false;
    tile.kind = static_cast<ElementKind>(kind);
    return true;
}

uint8_t tile_colour_number(Tile tile) {
    const uint8_t colour = kind_info(tile.kind).colour;
    if (colour < 0xF0) return colour & 7;
    // The colour shows in the background here, so the upper four bits count: 0x4F gives 4 + 8 =
    // 12, the number that colour_named gives for index 4.
    if (colour == colour_free_background) return static_cast<uint8_t>((tile.colour >> 4) + 8);
    return tile.colour & 0x0F;
}

// Steps before it looks, row by row, so passing the last find back in continues behind it. A y
// below 1 starts from the top left; false means the last row has been passed.
bool find_tile(int16_t& x, int16_t& y, Tile tile) {
    if (y < 1) {
        x = 0;
        y = 1;
    }
    for (;;) {
        x += 1;
        if (x > board_width || x < 1) {
            x = 1;
            y += 1;
        }
        if (y > board_height) return false;
        const Tile& cell = board.tiles[x][y];
        if (cell.kind == tile.kind &&
            (tile.colour == 0 || tile_colour_number(cell) == tile.colour)) {
            return true;
        }
    }
}

const ElementInfo unknown_kind_info{};

// Slots are numbered from 1, and only the first 20 characters of name are compared. Without an
// early exit, the highest matching slot is returned, or -1.
int16_t find_flag(std::string_view name) {
    name = name.substr(0, std::min<size_t>(name.size(), max_word_length));
    int16_t found = -1;
    for (int16_t i = 1; i <= flag_count; ++i) {
        if (world_state.flags[static_cast<size_t>(i)] == name) found = i;
    }
    return found;
}

void set_flag(std::string_view name) {
    // A flag that is already set keeps its slot, so the same name does not use up a second one.
    if (find_flag(name) >= 0) return;
    int16_t slot = flag_count;
    for (int16_t i = 1; i < flag_count; ++i) {
        if (world_state.flags[static_cast<size_t>(i)].empty()) {
            slot = i;
            break;
        }
    }
    // With slots 1..9 in use, slot 10 is taken whatever it held.
    world_state.flags[static_cast<size_t>(slot)] = name;
}

void clear_flag(std::string_view name) {
    const int16_t slot = find_flag(name);
    // An empty name marks the slot as free for set_flag; the other flags stay where they are.
    if (slot >= 0) world_state.flags[static_cast<size_t>(slot)] = "";
}

}  // namespace yeb
