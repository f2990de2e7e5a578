// Reading the object language straight from an actor's program text: single
// characters, words, numbers, directions, colours and kinds, finding a text
// (a label) in a program, scanning the board for a tile, and the world's
// named flags. Nothing is tokenised ahead of time: every statement reads as
// the text reads where it runs. What reading the start of a statement found
// is remembered with the text (its memo, below) until the text changes, so
// that a statement run again is not read again.
//
// Every read is bounds-checked. The readable text of an actor is its
// program's first program_len bytes (never more than the block holds); any
// read outside it, at any position, yields the character 0 and leaves the
// position where it was.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "elements/element_table.h"
#include "script/colour_names.h"
#include "world/data_model.h"

namespace yeb {

// --- Reader state: only one program is read at a time ---------------------------

constexpr int max_word_length = 20;
static_assert(StatementMemo::max_word_length == max_word_length);
constexpr int max_rest_of_line_length = 255;
constexpr uint8_t carriage_return = 13;

// Whether two words are the same. Words are compared on every statement, and
// the general comparison calls the library for a few bytes.
inline bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// A word of at most 20 characters in a buffer of its own: the reader makes
// one for every word of every statement it runs, which a string would have
// to copy through the library.
class Word {
  public:
    Word() = default;
    Word(std::string_view text) { assign(text); }  // NOLINT: implicit, as a string is
    Word& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    // Cut to 20 characters.
    void assign(std::string_view text) {
        size_ = static_cast<uint8_t>(text.size() < max_length ? text.size() : max_length);
        for (size_t i = 0; i < size_; ++i) chars_[i] = text[i];
    }

    // The word of a memo: its whole buffer at once.
    void assign(const char (&chars)[max_word_length], size_t size) {
        std::memcpy(chars_, chars, sizeof chars_);
        size_ = static_cast<uint8_t>(size);
    }

    std::string_view view() const { return std::string_view(chars_, size_); }
    operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    bool operator==(std::string_view text) const;

  private:
    static constexpr size_t max_length = 20;
    char chars_[max_length]{};
    uint8_t size_ = 0;
};

inline bool Word::operator==(std::string_view text) const {
    return same_word(view(), text);
}

std::ostream& operator<<(std::ostream& out, const Word& word);

extern uint8_t current_char;    // the character last read; 0 outside the text
extern Word current_word;       // the word last read, upper-case, at most 20
extern int16_t current_number;  // the number last read; -1 when there were no digits

// --- The reading rules on any text ------------------------------------------------

// The reads below on a text of its own, leaving the reader state alone: the
// world checker reads programs this way. position and last_char move as the
// actor forms move the position and current_char.
struct TextReader {
    std::span<const uint8_t> text;
    int16_t position = 0;
    uint8_t last_char = 0;

    void read_char();
    void skip_spaces();
    std::string read_word();
    int16_t read_number();
    void skip_line();
    std::string read_rest_of_line();
};

// Where needle starts in text, compared without regard to case and not
// followed by a letter or "_"; -1 when nowhere.
int16_t find_in_text(std::span<const uint8_t> text, std::string_view needle);

// The colour a program's word names (9..15), or 0 for none.
uint8_t colour_named(std::string_view word);
// The kind a program's word names, or -1. The empty word names kind 1, the
// first kind without a name.
int kind_named(std::string_view word);

// --- The program text --------------------------------------------------------------

// The readable part of an actor's text: its first program_len bytes, never
// more than the block holds. A run of a program holds one for its own text,
// so that reading a word does not look the text up again.
struct ProgramView {
    const uint8_t* bytes = nullptr;
    int length = 0;
    // The text the bytes are of, when they are an actor's (the memos of what
    // was read in it are kept there).
    const ProgramText* owner = nullptr;

    ProgramView() = default;
    // An actor's text; none for an index outside the list.
    explicit ProgramView(int16_t actor) {
        if (actor < 0 || actor >= static_cast<int16_t>(board.actors.size())) return;
        const Actor& self = board.actors[static_cast<size_t>(actor)];
        const ProgramText* text = self.program.get();
        if (text == nullptr) return;
        const int size = static_cast<int>(text->size());
        length = self.program_len < 0 ? 0 : (self.program_len > size ? size : self.program_len);
        bytes = text->data();
        owner = text;
    }
    explicit ProgramView(std::span<const uint8_t> text)
        : bytes(text.data()), length(static_cast<int>(text.size())) {}

    // read_char on this text: the byte at position, which moves on; outside
    // the text 0, and position stays.
    uint8_t next(int16_t& position) const {
        if (position >= 0 && position < length) return bytes[position++];
        return 0;
    }
};

// How many bytes of actor's program can be read: 0 without a program.
int program_text_length(int16_t actor);
// The byte at position, or 0 outside the readable text.
uint8_t program_byte(int16_t actor, int position);
// Overwrites one byte of the text; false (nothing written) outside it.
bool set_program_byte(int16_t actor, int position, uint8_t value);

// --- Reading ---------------------------------------------------------------------------

void read_char(int16_t actor, int16_t& position);
inline void read_char(const ProgramView& text, int16_t& position) {
    current_char = text.next(position);
}
// The next word: letters, digits, ":" and "_", upper-cased, not starting with
// a digit; the character that ends it is read again by the next read.
void read_word(int16_t actor, int16_t& position);
void read_word(const ProgramView& text, int16_t& position);
// The next unsigned decimal number, or -1. Values beyond 32767 read as 32767.
void read_number(int16_t actor, int16_t& position);
// Reads up to and including the next carriage return, or to the end.
void skip_line(int16_t actor, int16_t& position);
void skip_line(const ProgramView& text, int16_t& position);
// The rest of the line (its carriage return consumed), cut to 255 characters.
std::string read_rest_of_line(int16_t actor, int16_t& position);

// --- Statement memos -------------------------------------------------------------------
//
// The start of a statement of an actor's text, read once and remembered with
// the text (ProgramText::statements) for as long as its bytes do not change:
//   body        the position after the statement's first character, label
//               lines passed over, as the interpreter reads it;
//   first       that character, and kind, the StatementKind it starts;
//   line_end    the first carriage return or 0 byte from body on, or the
//               text's length: skip_line from anywhere in [body, line_end]
//               ends after it, having read it;
// and for "#", "/" and "?", the word after the character (after "#", the word
// after THEN when that word is THEN):
//   word, after_word, after_word_char
//               the word, the position and current_char after reading it;
//   command     for "#", its index in command_words, or no_command;
//   direction   for "/" and "?", the Direction it names, a_modifier, or
//               no_direction;
//   turn_end, turn_end_char
//               for "/" and "?", the position and current_char a movement
//               in a fixed direction leaves when it ends the turn: the
//               character after the word is read and stepped back onto
//               unless it is a carriage return (a second movement on the
//               line runs next turn); a 0 there stops the program (-1);
//   label       for "#" and a word naming no command and no target (a jump
//               to a label of the text itself): where the carriage return
//               before that label's line is, 0 for RESTART, -1 when the
//               text has none; otherwise not_a_jump.
enum class StatementKind : uint8_t { command, movement, passed_over, empty_line, end_of_text, text };
constexpr uint8_t no_command = 0xFF;
constexpr uint8_t no_direction = 0xFF;
constexpr uint8_t a_modifier = 0xFE;
constexpr int16_t not_a_jump = -2;

// Where the memo of the statement at start is looked for first.
inline size_t statement_memo_home(int16_t start) {
    const auto key = static_cast<unsigned>(start);
    return (key ^ (key >> 5)) % StatementMemos::slots;
}
// statement_memo beyond the home slot: the other slots it may be in, or a
// memo read now.
const StatementMemo* statement_memo_elsewhere(const ProgramView& text, int16_t start);
// Whether the memo still says what reading its statement says (debug builds
// check every memo used).
bool memo_holds(const ProgramView& text, const StatementMemo& memo);

// The memo of the statement at start, or nullptr outside the text or for a
// text that is not an actor's. Valid until the next memo of the text is
// asked for or the text changes. Inline for a memo in its home slot.
inline const StatementMemo* statement_memo(const ProgramView& text, int16_t start) {
    if (text.owner != nullptr && start >= 0) {
        const StatementMemos* memos = text.owner->statements.get();
        if (memos != nullptr && text.owner->statements_length == text.length) {
            const StatementMemo& memo = memos->slot[statement_memo_home(start)];
            if (memo.start == start) {
                assert(memo_holds(text, memo));
                return &memo;
            }
        }
    }
    return statement_memo_elsewhere(text, start);
}
// What a memo of the statement at start holds, read now into memo (at any
// start: outside the text the first character is 0).
void read_statement(const ProgramView& text, int16_t start, StatementMemo& memo);

// The step a direction word names, as parse_direction gives it for the word.
void direction_step(int16_t actor, uint8_t direction, int16_t& dx, int16_t& dy);

// Interprets current_word as a direction, reading further words for the
// modifiers CW, CCW, RNDP and OPP. False, with (0, 0), when it is none.
bool parse_direction(int16_t actor, int16_t& position, int16_t& dx, int16_t& dy);
// read_word and parse_direction; a word that is no direction stops the
// program with "Bad direction".
bool read_direction(int16_t actor, int16_t& position, int16_t& dx, int16_t& dy);

// Where text starts in the actor's program, compared without regard to case
// and not followed by a letter or "_"; -1 when nowhere.
int16_t find_in_program(int16_t actor, std::string_view text);

// The name upper-cased with everything but letters and digits dropped (at
// most 50 characters): "Spinning gun" is SPINNINGGUN.
std::string name_key(std::string_view name);

// An optional colour name and a kind name. True with tile.kind set and
// tile.colour the named colour (9..15) or 0; false when the kind is unknown.
bool read_kind(int16_t actor, int16_t& position, Tile& tile);
// The colour number a board tile counts as when a colour is named.
uint8_t tile_colour_number(Tile tile);
// Advances (x, y) row by row over the playfield to the next cell holding a
// matching tile (any colour when tile.colour is 0). Start from (0, 1).
bool find_tile(int16_t& x, int16_t& y, Tile tile);

// The element table's entry for a kind; a kind number beyond the table (only
// a damaged board holds one) reads as a plain entry that blocks and has no
// actor.
extern const ElementInfo unknown_kind_info;
inline const ElementInfo& kind_info(ElementKind kind) {
    return kind < element_kind_count ? element_table[kind] : unknown_kind_info;
}
// Whether (x, y) lies on the board grid, edge ring included.
inline bool in_board_grid(int x, int y) {
    return static_cast<unsigned>(x) < board_grid_width && static_cast<unsigned>(y) < board_grid_height;
}
// Whether an actor may step onto (x, y); cells off the grid never are.
inline bool cell_walkable(int x, int y) {
    return in_board_grid(x, y) && kind_info(board.tiles[x][y].kind).walkable;
}

// --- World flags -----------------------------------------------------------------------

// The slot 1..10 holding the name (the last one when several do), or -1.
int16_t find_flag(std::string_view name);
// Sets the flag unless it is set: the first free slot of 1..9, else slot 10.
void set_flag(std::string_view name);
void clear_flag(std::string_view name);

}  // namespace yeb
