/*
 * Compiles a world written as text into its stored form, collecting errors with their line and
 * column instead of stopping at the first. The text is split into decoded lines, a read pass hands
 * each line to the code for the section that is open, and a build pass turns the gathered parts
 * into boards. What a line means depends on the section opened before it, so settings, legend and
 * tiles stand before a board's actors. Checks that need a finished board or the number of boards
 * wait for the build pass. A result that is not accepted keeps its errors but gives up its world.
 */
#include "world_text/text_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "elements/element_table.h"
#include "platform/cp437.h"
#include "script/colour_names.h"
#include "script/program_reader.h"
#include "world_text/text_syntax.h"
#include "world_text/text_tokens.h"
#include "world_text/text_values.h"

namespace yeb {

namespace {

// The length goes into the actor's int16 program_len, whose largest value this is; negative
// lengths are taken by shared programs.
constexpr int max_program_length = 32767;
// The message in statement() spells this number out in words of its own, so the two must change
// together.
constexpr int format_version = 1;

// --- Lines and tokens -----------------------------------------------------------------

// --- The parts as written ----------------------------------------------------------------

struct Place {
    int line = 0;
    int column = 0;
};

// An actor as its statements gave it. A field left empty here keeps the value default_actor
// chooses when build_board makes the record, so "not written" and "written as 0" stay different.
struct ActorText {
    Place place;
    bool player = false;
    // Used only to check the numbering; the actor's real number is its position among the board's
    // actors.
    std::optional<int> index;  // as written
    int x = 0;
    int y = 0;
    std::optional<int16_t> step_x, step_y, cycle, leader, follower, program_pos;
    std::optional<uint8_t> param1, param2, param3;
    std::optional<Tile> under;
    // Not optional, unlike the fields above: these bytes and the reserved ones are copied over the
    // default record in any case, as zeros when not written.
    std::array<uint8_t, 4> reference{};
    std::array<uint8_t, 8> reserved{};
    enum class Program { none, text, shared } program = Program::none;
    std::vector<uint8_t> program_text;
    // The line after the program statement, counted from 1; it is passed on in
    // BoardSource::program_lines.
    int program_first_line = 0;
    Place program_place;
    // The number of the actor whose program is used. It is stored as a negative program_len, so
    // sharing with actor 3 gives -3.
    int shared_with = 0;
};

// The place is kept so that a second entry for the same character can name the line of the first.
struct LegendItem {
    Tile tile;
    Place place;
};

struct Row {
    Place place;  // of the row's first cell
    std::u32string cells;
};

// A board while it is being read. Settings, title and extra bytes go straight into stored; its
// cells, actors and run counts are filled in by build_board, once the legends are complete.
struct BoardText {
    Place place;
    StoredBoard stored;
    std::map<char32_t, LegendItem> legend;
    // The line of the tiles statement; 0 means there has been none, which is also how a second one
    // is noticed.
    int tiles_line = 0;
    std::vector<Row> rows;
    std::optional<ActorText> player;
    std::vector<ActorText> actors;
    // Run lengths in cells as written, where 0 stands for 256.
    std::vector<uint8_t> runs;
    Place runs_place;
    bool auto_actors = true;
};

// Sets field to the value read, when one was.
template <typename Field, typename Value>
void set_if_read(Field& field, const std::optional<Value>& value) {
    // With no value the field keeps what it had, which lets build_board lay the written fields
    // over a default record.
    if (value) field = *value;
}

// The section decides which statements are accepted. Finished tiles lead back to board, but only a
// new board or world statement leaves actor, which is why a board's own statements have to precede
// its actors.
enum class Section { top, world, world_legend, board, board_legend, tiles, actor };

// --- The reader ------------------------------------------------------------------------------

class Reader {
  public:
    explicit Reader(std::string_view text) { split_lines(text); }

    // line_index_ is shared with program_statement, which moves it over the lines of a program. A
    // text that ends right after its rows has no later line to close the tiles, so that is done
    // here, before build() checks the board.
    CompiledWorld run() {
        for (line_index_ = 0; line_index_ < lines_.size(); ++line_index_) read_line();
        if (section_ == Section::tiles) finish_tiles();
        return build();
    }

  private:
    // --- Errors

    void error(Place place, std::string message) {
        result_.errors.push_back({place.line, place.column, std::move(message)});
    }
    // Takes the line from line_index_, so it fits only tokens of the line now being read. Once the
    // index has moved on, as after a program's text, error() with a remembered place is needed.
    void error_at(const Token& token, std::string message) { error({line_number(), token.column}, std::move(message)); }
    int line_number() const { return static_cast<int>(line_index_) + 1; }
    // Holds the line number of this moment, so a new one is made for each line.
    LineContext line_context() { return LineContext{line_number(), result_.errors}; }

    // --- Lines

    void split_lines(std::string_view text) {
        // A UTF-8 byte order mark is dropped first; otherwise it would stand in front of the first
        // keyword and shift that line's columns.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        std::vector<std::string_view> raw_lines;
        size_t start = 0;
        // The test allows start to equal the size, so an empty text still gives one empty line.
        // "a\n" gives "a" and then an empty line: start becomes 2, the size, and the break ends
        // the loop after that last piece.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // Removes the carriage return of a CR LF line end, so both kinds of line end read
            // alike.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            raw_lines.push_back(line);
            start = end + 1;
            if (end == text.size()) break;
        }
        lines_.resize(raw_lines.size());
        valid_.resize(raw_lines.size());
        for (size_t i = 0; i < raw_lines.size(); ++i) {
            size_t bad_at = 0;
            // lines_ and valid_ share their index. A line that fails to decode is still counted,
            // so the numbers of the lines after it stay right.
            valid_[i] = decode_utf8(raw_lines[i], lines_[i], bad_at);
            if (!valid_[i]) {
                result_.errors.push_back({static_cast<int>(i) + 1, static_cast<int>(bad_at) + 1,
                                          "the text is not UTF-8 here"});
            }
        }
    }

    void read_line() {
        // The decoding error was recorded when the text was split, so the line is passed over
        // without a second one.
        if (!valid_[line_index_]) return;
        const std::u32string& line = lines_[line_index_];
        size_t first = 0;
        while (first < line.size() && is_blank(line[first])) ++first;
        // Blank lines and lines starting with # are skipped in every section that comes through
        // here, so they may stand between rows of tiles without ending them. It also means that #
        // can be a legend character only in its quoted form.
        if (first == line.size() || line[first] == U'#') return;

        if (section_ == Section::tiles) {
            // Any line that does not start with a bar closes the tiles and is then read as an
            // ordinary statement.
            if (line[first] == U'|') {
                read_row(line, first);
                return;
            }
            finish_tiles();
        }
        if (section_ == Section::world_legend || section_ == Section::board_legend) {
            // An entry is tried first and the line falls through when it is not one. Keywords are
            // longer than one character, so they cannot be taken for an unquoted entry.
            if (read_legend_entry(line, first)) return;
        }
        std::vector<Token> tokens;
        if (!tokenize(line, first, tokens, line_context())) return;
        if (tokens.empty()) return;
        statement(tokens);
    }

    // --- Statements

    void statement(std::vector<Token>& tokens) {
        if (tokens[0].type != Token::Type::word) {
            error_at(tokens[0], "a line starts with a keyword");
            return;
        }
        const std::string keyword = lower_case(tokens[0].text);
        // The keyword stays in tokens[0], so the first word after it is tokens[1]; several checks
        // below look at that word before reading it.
        Values values{tokens, line_context()};
        if (keyword == "yeb-world-text") {
            // Blank lines and # lines do not set seen_statement_, so they may come before this
            // line.
            if (seen_statement_) error_at(tokens[0], "yeb-world-text belongs on the first line");
            const auto version = values.number(1, 1000);
            if (version && *version != format_version) {
                error_at(tokens[1], "this is format " + std::to_string(*version) +
                                        "; this version of yeb-world reads format 1");
            }
            values.end();
        } else if (keyword == "world") {
            // The section opens even after an error, so the fields that follow are read as world
            // fields and not each reported as unknown.
            if (world_seen_) error_at(tokens[0], "the world section is given twice");
            if (!boards_.empty()) error_at(tokens[0], "the world section comes before the boards");
            world_seen_ = true;
            section_ = Section::world;
            fields_seen_.clear();
            values.end();
        } else if (keyword == "legend") {
            legend_statement(tokens[0]);
            values.end();
        } else if (keyword == "board") {
            board_statement(values);
        } else if (keyword == "tiles") {
            tiles_statement(tokens[0]);
            values.end();
        } else if (keyword == "player" || keyword == "actor") {
            actor_statement(values, keyword == "player");
        } else if (section_ == Section::actor && actor_field(keyword, values)) {
        } else if (in_board() && board_field(keyword, values)) {
            // Actor fields were tried before board settings because "reserved" is a name in both;
            // inside an actor it means the actor's. A name that gets this far belongs to the board
            // alone. Its value has been read by now, and only the position is refused.
            if (section_ == Section::actor) {
                error_at(tokens[0], keyword + " is a board setting: write it before the board's actors");
            }
        } else if ((section_ == Section::world || section_ == Section::world_legend) &&
                   world_field(keyword, values)) {
        } else {
            error_at(tokens[0], "unknown statement \"" + tokens[0].text + "\"" + where_statements_go(keyword));
        }
        seen_statement_ = true;
    }

    // Adds a hint to the unknown statement error when the keyword exists in another section. The
    // two lists must follow world_field and actor_field when a field is added there. "reserved",
    // which boards and actors both take, is in neither list and gets no hint.
    std::string where_statements_go(const std::string& keyword) {
        static const std::set<std::string> world_fields = {
            "name", "current-board", "health", "ammo", "gems", "torches", "score", "keys", "flags",
            "torch-ticks", "energizer-ticks", "board-time", "board-time-stamp", "needs-reload",
            "reserved-21", "reserved-261", "header", "header-padding", "file-tail"};
        static const std::set<std::string> actor_fields = {
            "step", "cycle", "param1", "param2", "param3", "char", "destination", "leader",
            "follower", "under", "program-pos", "reference", "program"};
        if (world_fields.count(keyword) != 0) return " here: it belongs in the world section";
        if (actor_fields.count(keyword) != 0) return " here: it belongs to an actor";
        return "";
    }

    bool in_board() const {
        return section_ == Section::board || section_ == Section::board_legend ||
               section_ == Section::tiles || section_ == Section::actor;
    }

    // Needs at least one board. Callers get here only in the board sections, and those are entered
    // only after board_statement has added one.
    BoardText& current_board() { return boards_.back(); }

    // Refuses a field given twice in one section.
    bool first_time(const std::string& field, const Token& token) {
        // The set is emptied by the world, board and actor statements but not by legend or tiles.
        // A board's settings before and after its tiles therefore count as one section, and a
        // repeat across them is noticed.
        if (fields_seen_.insert(field).second) return true;
        error_at(token, field + " is given twice");
        return false;
    }

    // --- Sections

    void legend_statement(const Token& token) {
        // Outside a board the entries go to the world's legend, which every board can use. Inside
        // one they go to that board's own.
        if (in_board()) {
            if (section_ == Section::actor) {
                error_at(token, "a board's legend comes before its actors");
                return;
            }
            section_ = Section::board_legend;
        } else {
            section_ = Section::world_legend;
        }
    }

    bool read_legend_entry(const std::u32string& line, size_t first) {
        char32_t character = 0;
        size_t rest = 0;
        // The quoted form is tested first and allows characters that could not stand bare, such as
        // a blank or #. In "' ' empty" the character is the blank between the quotes. A lone quote
        // followed by a blank fails this test and is taken as the character itself below.
        if (line[first] == U'\'' && first + 2 < line.size() && line[first + 2] == U'\'' &&
            (first + 3 == line.size() || is_blank(line[first + 3]))) {
            character = line[first + 1];
            rest = first + 3;
        } else if (first + 1 == line.size() || is_blank(line[first + 1])) {
            character = line[first];
            rest = first + 1;
        } else {
            // Not an entry, so read_line goes on to read the line as a statement.
            return false;
        }
        const Place place{line_number(), static_cast<int>(first) + 1};
        std::vector<Token> tokens;
        // The character itself stands first, as the statement's keyword would.
        tokens.push_back(Token{Token::Type::word, utf8_of(std::u32string(1, character)), {}, place.column});
        // Returns true although the entry failed, since false would have the same line read again
        // as a statement.
        if (!tokenize(line, rest, tokens, line_context())) return true;
        Values values{tokens, line_context()};
        const auto tile = values.tile();
        if (!tile) return true;
        values.end();
        auto& legend = section_ == Section::board_legend ? current_board().legend : world_legend_;
        // emplace leaves the first entry in place when the character is already there, so
        // legend[character] gives the line of that earlier entry. The same character may still be
        // in both the world's and a board's legend, as these are separate maps.
        if (!legend.emplace(character, LegendItem{*tile, place}).second) {
            error(place, "the character " + utf8_of(std::u32string(1, character)) +
                             " is already in this legend (line " +
                             std::to_string(legend[character].place.line) + ")");
        }
        return true;
    }

    void board_statement(Values& values) {
        const Token& keyword = values.tokens[0];
        const auto index = values.number(0, 100000);
        BoardText board_text;
        board_text.place = {line_number(), keyword.column};
        // The number written only confirms the order: with two boards read so far, the next must
        // be board 2. A wrong number is reported, but the board is still added under its position.
        if (index && *index != static_cast<int>(boards_.size())) {
            error_at(values.tokens[1], "boards are numbered in order: this is board " + std::to_string(boards_.size()));
        }
        if (values.more()) values.short_string(board_text.stored.title);
        values.end();
        // Tested for equality, so only the 102nd board reports the limit and those after it stay
        // quiet. build() later cuts the list to 101.
        if (boards_.size() == max_board_index + 1) {
            error_at(keyword, "a world holds at most 101 boards");
        }
        boards_.push_back(std::move(board_text));
        section_ = Section::board;
        fields_seen_.clear();
    }

    void tiles_statement(const Token& token) {
        if (!in_board()) {
            error_at(token, "tiles belong to a board");
            return;
        }
        if (section_ == Section::actor) {
            error_at(token, "a board's tiles come before its actors");
            return;
        }
        if (current_board().tiles_line != 0) {
            error_at(token, "the board's tiles are given twice");
            return;
        }
        current_board().tiles_line = line_number();
        section_ = Section::tiles;
    }

    void read_row(const std::u32string& line, size_t first) {
        BoardText& board_text = current_board();
        // The column of the first cell, just after the opening bar and counted from 1. build_board
        // adds a cell's index to it to point at an unknown character.
        const Place place{line_number(), static_cast<int>(first) + 2};
        // Extra rows are reported and dropped, so rows never holds more than 25 and the cell index
        // computed in build_board stays inside the playfield.
        if (board_text.rows.size() == board_height) {
            error({line_number(), static_cast<int>(first) + 1}, "a board has 25 rows of tiles");
            return;
        }
        size_t last = line.size();
        while (last > first + 1 && is_blank(line[last - 1])) --last;
        // After trailing blanks are cut, last is one past the final character. If only the opening
        // bar is left, it must not pass for the closing one as well.
        if (last <= first + 1 || line[last - 1] != U'|') {
            error({line_number(), static_cast<int>(last) + 1}, "a row of tiles ends with |");
            // An empty row keeps the count right, so the missing bar does not also lead to a
            // report of too few rows.
            board_text.rows.push_back({place, {}});
            return;
        }
        // Only the last bar closes the row, so bars in between are cells. With the opening bar at
        // index 0 and the closing one at 61, last is 62 and 62 - 0 - 2 gives 60 cells.
        std::u32string cells = line.substr(first + 1, last - first - 2);
        if (cells.size() != board_width) {
            error(place, "the row has " + std::to_string(cells.size()) + " cells; a row holds 60");
        }
        board_text.rows.push_back({place, std::move(cells)});
    }

    // Runs when the first line that is no row follows the tiles, or when the text ends. The error
    // therefore points at the tiles statement and not at the current line. Board settings may
    // follow afterwards.
    void finish_tiles() {
        BoardText& board_text = current_board();
        if (board_text.rows.size() < board_height) {
            error({board_text.tiles_line, 1}, "the board has " + std::to_string(board_text.rows.size()) +
                                                  " rows of tiles; it needs 25");
        }
        section_ = Section::board;
    }

    void actor_statement(Values& values, bool player) {
        const Token& keyword = values.tokens[0];
        if (!in_board()) {
            error_at(keyword, keyword.text + " belongs to a board");
            return;
        }
        BoardText& board_text = current_board();
        ActorText actor;
        actor.place = {line_number(), keyword.column};
        actor.player = player;
        // The number is optional: "actor 3 at 5 6" and "actor at 5 6" are both accepted, so it is
        // read only when the next word is not "at".
        if (!player && values.more() && lower_case(values.tokens[1].text) != "at") {
            actor.index = values.number(1, 100000);
        }
        const Token* at = values.word();
        if (at == nullptr || lower_case(at->text) != "at") {
            if (values.more()) {
                error_at(values.tokens[values.next], "expected at X Y");
            } else {
                values.missing("at X Y");
            }
            return;
        }
        // Read with the range of the record's one-byte coordinates; the narrower limits follow
        // below, with messages that name the board's own bounds.
        const auto x = values.number(0, 255);
        const auto y = values.number(0, 255);
        values.end();
        if (!x || !y) return;
        actor.x = *x;
        actor.y = *y;
        if (player) {
            if (board_text.player) {
                error_at(keyword, "the board's player is given twice (line " +
                                      std::to_string(board_text.player->place.line) + ")");
                return;
            }
            // The player is held to the 60 by 25 playfield, whereas other actors may also stand on
            // the border cells around it.
            if (actor.x < 1 || actor.x > board_width || actor.y < 1 || actor.y > board_height) {
                error_at(values.tokens[2], "the player must stand on the playfield: x 1 to 60, y 1 to 25");
            }
        } else if (actor.x >= board_grid_width || actor.y >= board_grid_height) {
            // Counted from the end because the number may be left out: X is token 3 of the five in
            // "actor 3 at 5 6" and token 2 of the four in "actor at 5 6".
            error_at(values.tokens[values.tokens.size() - 2], "the actor stands off the board: x runs 0 to 61 and y 0 to 26");
        }
        // Number 0 is the player's, so the first actor written is 1.
        if (actor.index && *actor.index != static_cast<int>(board_text.actors.size()) + 1) {
            error_at(values.tokens[1], "this is actor " + std::to_string(board_text.actors.size() + 1) +
                                           " of the board, not " + std::to_string(*actor.index));
        }
        if (player) {
            board_text.player = std::move(actor);
        } else {
            board_text.actors.push_back(std::move(actor));
        }
        section_ = Section::actor;
        fields_seen_.clear();
        // Points into the board's own storage. Adding an actor may move the others, but the
        // pointer is set again right after, and a new board leaves the actor section, so
        // actor_field never follows an old one.
        current_actor_ = player ? &*board_text.player : &board_text.actors.back();
    }

    // Called only in the actor section, where current_actor_ is set. True means the name is an
    // actor field, even if its value was refused; false lets statement() try the board settings.
    bool actor_field(const std::string& name, Values& values) {
        ActorText& actor = *current_actor_;
        const Token& keyword = values.tokens[0];
        const auto once = [&](const std::string& field) { return first_time(field, keyword); };
        if (name == "step") {
            if (!once(name)) return true;
            // A number also arrives as a word token, so parse_number tells "step -1 0" from "step
            // west"; both give -1, 0.
            if (values.more() && values.tokens[1].type == Token::Type::word &&
                !Values::parse_number(values.tokens[1])) {
                const Token* word = values.word();
                // y grows downwards, which is why north is -1.
                static const std::map<std::string, std::pair<int16_t, int16_t>> steps = {
                    {"north", {0, -1}}, {"south", {0, 1}}, {"west", {-1, 0}}, {"east", {1, 0}}, {"idle", {0, 0}}};
                const auto found = steps.find(lower_case(word->text));
                if (found == steps.end()) {
                    error_at(*word, "expected DX DY or north, south, west, east, idle");
                } else {
                    actor.step_x = found->second.first;
                    actor.step_y = found->second.second;
                }
            } else {
                actor.step_x = values.int16();
                actor.step_y = values.int16();
            }
        } else if (name == "cycle") {
            if (once(name)) actor.cycle = values.int16();
        } else if (name == "param1" || name == "char") {
            // Two names for one field. Both are recorded as "param1", so writing char after param1
            // counts as giving it twice; param3 and destination work the same way.
            if (once("param1")) actor.param1 = values.byte_or_character();
        } else if (name == "param2") {
            if (once(name)) actor.param2 = values.byte_or_character();
        } else if (name == "param3" || name == "destination") {
            if (once("param3")) actor.param3 = values.byte_or_character();
        } else if (name == "leader") {
            if (once(name)) actor.leader = values.int16();
        } else if (name == "follower") {
            if (once(name)) actor.follower = values.int16();
        } else if (name == "under") {
            if (once(name)) actor.under = values.tile();
        } else if (name == "program-pos") {
            if (once(name)) actor.program_pos = values.int16();
        } else if (name == "reference") {
            if (once(name)) values.fixed_hex(actor.reference);
        } else if (name == "reserved") {
            if (once(name)) values.fixed_hex(actor.reserved);
        } else if (name == "program") {
            program_statement(actor, values);
        } else {
            return false;
        }
        values.end();
        return true;
    }

    // Reads the options and then the program itself, moving line_index_ along its lines. These
    // lines do not pass through read_line, so blank lines and lines starting with # are kept as
    // program text.
    void program_statement(ActorText& actor, Values& values) {
        const Token& keyword = values.tokens[0];
        if (!first_time("program", keyword)) return;
        actor.program_place = {line_number(), keyword.column};
        std::string terminator = "end";
        bool unended = false;
        while (const Token* word = values.word()) {
            const std::string option = lower_case(word->text);
            if (option == "shared-with") {
                // Whether that actor can share its program is checked in build_board, where this
                // actor's own number is known.
                const auto owner = values.number(0, 100000);
                if (owner) {
                    actor.program = ActorText::Program::shared;
                    actor.shared_with = *owner;
                }
                // A shared program has no lines of its own, so the next line is an ordinary
                // statement again.
                return;
            }
            if (option == "until") {
                const Token* until = values.word();
                if (until == nullptr) {
                    values.missing("the word that ends the program");
                    return;
                }
                // Kept in the case it was written in, unlike the option words. Another word is
                // needed when the program itself holds a line reading "end".
                terminator = until->text;
            } else if (option == "unended") {
                unended = true;
            } else {
                error_at(*word, "expected until WORD, unended or shared-with N");
                return;
            }
        }
        values.end();
        // The program's own lines follow, as they are, up to the end line.
        actor.program = ActorText::Program::text;
        actor.program_first_line = line_number() + 1;
        bool ended = false;
        bool first = true;
        // Stopping at the end line leaves line_index_ on it, and the loop in run() then steps to
        // the line after. Without an end line the index reaches the end of the text, which ends
        // the reading too.
        for (++line_index_; line_index_ < lines_.size(); ++line_index_) {
            const std::u32string& line = lines_[line_index_];
            size_t begin = 0;
            size_t end = line.size();
            while (begin < end && is_blank(line[begin])) ++begin;
            while (end > begin && is_blank(line[end - 1])) --end;
            // Blanks around the end word are ignored so that it can be indented. begin and end
            // serve this comparison only; the program's lines keep their blanks.
            if (valid_[line_index_] && utf8_of(std::u32string_view(line).substr(begin, end - begin)) == terminator) {
                ended = true;
                break;
            }
            // Carriage returns are put between lines here and after the last one below. Lines "a"
            // and "b" give "a\rb\r", or "a\rb" with unended. With no lines at all the text is
            // empty either way.
            if (!first) actor.program_text.push_back('\r');
            first = false;
            if (!valid_[line_index_]) continue;
            for (size_t i = 0; i < line.size(); ++i) {
                // The line context is made anew for each line, so an error names the program's
                // line and not that of the program statement.
                stored_character(line[i], static_cast<int>(i) + 1, actor.program_text, line_context());
            }
        }
        if (!ended) {
            error(actor.program_place, "the program has no line \"" + terminator + "\" to end it");
            return;
        }
        if (!first && !unended) actor.program_text.push_back('\r');
    }

    bool board_field(const std::string& name, Values& values) {
        BoardText& board_text = current_board();
        BoardSettings& settings = board_text.stored.settings;
        const Token& keyword = values.tokens[0];
        const auto once = [&](const std::string& field) { return first_time(field, keyword); };
        if (name == "max-shots") {
            if (once(name)) set_if_read(settings.max_shots, values.byte());
        } else if (name == "dark") {
            if (once(name)) set_if_read(settings.is_dark, values.yes_no());
        } else if (name == "exits") {
            if (once(name)) exits(values, settings);
        } else if (name == "reenter-when-zapped") {
            if (once(name)) set_if_read(settings.reenter_when_zapped, values.yes_no());
        } else if (name == "entry") {
            if (once(name)) {
                set_if_read(settings.entry_x, values.byte());
                set_if_read(settings.entry_y, values.byte());
            }
        } else if (name == "time-limit") {
            if (once(name)) set_if_read(settings.time_limit, values.int16());
        } else if (name == "message") {
            if (once(name)) values.short_string(settings.message);
        } else if (name == "reserved") {
            if (once(name)) values.fixed_hex(settings.reserved);
        } else if (name == "runs") {
            // runs may be spread over several lines, so it is not checked for repeats. The counts
            // are joined in order, and errors about them point at the first line.
            if (board_text.runs_place.line == 0) board_text.runs_place = {line_number(), keyword.column};
            while (values.more()) {
                const auto count = values.byte();
                if (!count) break;
                board_text.runs.push_back(*count);
            }
        } else if (name == "auto-actors") {
            if (once(name)) {
                const auto value = values.yes_no();
                if (value) board_text.auto_actors = *value != 0;
            }
        } else if (name == "extra-bytes") {
            // A repeat of this statement is not refused, unlike most settings.
            values.hex(board_text.stored.extra);
        } else {
            return false;
        }
        values.end();
        return true;
    }

    // Reads pairs of direction and board number: "exits north 3 east 5" sets neighbours[0] to 3
    // and neighbours[3] to 5. Directions not named keep the value they had.
    void exits(Values& values, BoardSettings& settings) {
        static const std::map<std::string, size_t> directions = {
            {"north", 0}, {"south", 1}, {"west", 2}, {"east", 3}};
        if (values.more() && lower_case(values.tokens[1].text) == "none") {
            ++values.next;
            return;
        }
        if (!values.more()) values.missing("north N, south N, west N, east N or none");
        while (const Token* word = values.word()) {
            const auto found = directions.find(lower_case(word->text));
            if (found == directions.end()) {
                error_at(*word, "expected north, south, west or east");
                // Marks the rest of the line as read, so the values.end() that follows in
                // board_field has nothing left over.
                values.next = values.tokens.size();
                return;
            }
            const auto board_index = values.byte();
            if (board_index) settings.neighbours[found->second] = *board_index;
        }
    }

    bool world_field(const std::string& name, Values& values) {
        WorldState& state = result_.world.state;
        const Token& keyword = values.tokens[0];
        const auto once = [&](const std::string& field) { return first_time(field, keyword); };
        // Ends a legend that was open. This happens before the name is looked up, so an unknown
        // statement ends the legend as well.
        section_ = Section::world;
        if (name == "name") {
            if (once(name)) values.short_string(state.world_name);
        } else if (name == "current-board") {
            if (once(name)) {
                // The number can be compared with the last board only after all boards are read,
                // so its place is remembered for build().
                current_board_place_ = {line_number(), keyword.column};
                set_if_read(state.current_board, values.number(0, max_board_index));
            }
        } else if (name == "health") {
            if (once(name)) set_if_read(state.health, values.int16());
        } else if (name == "ammo") {
            if (once(name)) set_if_read(state.ammo, values.int16());
        } else if (name == "gems") {
            if (once(name)) set_if_read(state.gems, values.int16());
        } else if (name == "torches") {
            if (once(name)) set_if_read(state.torches, values.int16());
        } else if (name == "score") {
            if (once(name)) set_if_read(state.score, values.int16());
        } else if (name == "keys") {
            if (once(name)) keys(values, state);
        } else if (name == "flags") {
            if (once(name)) flags(values, state);
        } else if (name == "torch-ticks") {
            if (once(name)) set_if_read(state.torch_ticks, values.int16());
        } else if (name == "energizer-ticks") {
            if (once(name)) set_if_read(state.energizer_ticks, values.int16());
        } else if (name == "board-time") {
            if (once(name)) set_if_read(state.board_time, values.int16());
        } else if (name == "board-time-stamp") {
            if (once(name)) set_if_read(state.board_time_stamp, values.int16());
        } else if (name == "needs-reload") {
            if (once(name)) set_if_read(state.needs_reload, values.yes_no());
        } else if (name == "reserved-21") {
            if (once(name)) set_if_read(state.reserved_21, values.int16());
        } else if (name == "reserved-261") {
            if (once(name)) values.fixed_hex(state.reserved_261);
        } else if (name == "header") {
            if (once(name)) {
                const Token* word = values.word();
                // "older" is the only word accepted; the current layout is what a text without
                // this statement gets.
                if (word == nullptr || lower_case(word->text) != "older") {
                    error_at(word ? *word : keyword, "expected header older");
                } else {
                    result_.world.older_header = true;
                }
            }
        } else if (name == "header-padding") {
            if (header_padding_place_.line == 0) header_padding_place_ = {line_number(), keyword.column};
            values.hex(result_.world.header_padding);
        } else if (name == "file-tail") {
            values.hex(result_.world.tail);
        } else {
            return false;
        }
        values.end();
        return true;
    }

    // Takes three forms: none, seven numbers for keys 1 to 7, or the colours of the keys held. The
    // first word after the keyword decides which.
    void keys(Values& values, WorldState& state) {
        if (values.more() && lower_case(values.tokens[1].text) == "none") {
            ++values.next;
            return;
        }
        if (values.more() && Values::parse_number(values.tokens[1])) {
            for (int k = 1; k <= 7; ++k) {
                const auto held = values.byte();
                if (!held) return;
                state.keys[static_cast<size_t>(k)] = *held;
            }
            return;
        }
        while (const Token* word = values.word()) {
            int found = 0;
            for (int k = 1; k <= 7; ++k) {
                // Both names go through name_key, so the comparison is between their normalised
                // spellings.
                if (name_key(word->text) == name_key(colour_names[static_cast<size_t>(k)])) found = k;
            }
            if (found == 0) {
                error_at(*word, "expected a key's colour: blue, green, cyan, red, purple, yellow or white");
                values.next = values.tokens.size();
                return;
            }
            state.keys[static_cast<size_t>(found)] = 1;
        }
    }

    void flags(Values& values, WorldState& state) {
        if (values.more() && lower_case(values.tokens[1].text) == "none") {
            ++values.next;
            return;
        }
        for (int f = 1; values.more(); ++f) {
            // The loop runs only while words are left, so exactly ten flags pass and an eleventh
            // is refused. Flags are numbered from 1.
            if (f > flag_count) {
                error_at(values.tokens[values.next], "a world has 10 flags");
                values.next = values.tokens.size();
                return;
            }
            if (!values.short_string(state.flags[static_cast<size_t>(f)])) {
                values.next = values.tokens.size();
                return;
            }
        }
    }

    // --- Putting the world together

    CompiledWorld build() {
        StoredWorld& world = result_.world;
        if (boards_.empty()) {
            error({static_cast<int>(lines_.size()), 1}, "a world needs at least one board");
        } else if (boards_.size() > max_board_index + 1) {
            // Already reported by board_statement; the surplus is cut so that it brings no further
            // errors.
            boards_.resize(max_board_index + 1);
        }
        const int16_t last_board = static_cast<int16_t>(boards_.size()) - 1;
        if (!boards_.empty() && world.state.current_board > last_board) {
            error(current_board_place_, "the current board is " + std::to_string(world.state.current_board) +
                                            "; the boards run 0 to " + std::to_string(last_board));
        }
        // What is left of the 512-byte header after the state. The state starts at byte 4 in the
        // current layout and at 2 in the older one, so the older header has two more bytes of
        // padding.
        const size_t padding_room = world_header_size - world_state_stored_size -
                                    static_cast<size_t>(world_state_offset(world.older_header ? HeaderLayout::older
                                                                                              : HeaderLayout::current));
        if (world.header_padding.size() > padding_room) {
            error(header_padding_place_, "the header has room for " + std::to_string(padding_room) +
                                             " bytes of padding");
        }
        // Brings the padding to exactly that size, filling with zeros; padding that was too long
        // is cut, its error being recorded.
        world.header_padding.resize(padding_room, 0);

        for (BoardText& board_text : boards_) {
            BoardSource source;
            // Must come before the board is moved out on the next line, because it fills in and
            // checks board_text.stored.
            build_board(board_text, source);
            world.boards.push_back(std::move(board_text.stored));
            result_.source.boards.push_back(std::move(source));
        }
        // Errors arrive from decoding, reading and building, so they are not in the order of the
        // text. The stable sort keeps errors of the same place in the order they were found.
        std::stable_sort(result_.errors.begin(), result_.errors.end(),
                         [](const TextError& a, const TextError& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        if (!result_.accepted()) result_.world = StoredWorld{};
        return std::move(result_);
    }

    // The steps depend on each other. The cells come first, because finding the player, adding
    // automatic actors and choosing default records all look at them. The runs are checked against
    // the cells, and the packed size needs all of it.
    void build_board(BoardText& board_text, BoardSource& source) {
        StoredBoard& stored = board_text.stored;
        source.line = board_text.place.line;
        if (board_text.tiles_line == 0) error(board_text.place, "the board has no tiles");
        std::set<char32_t> unknown;  // each reported once, where it first stands
        for (size_t row = 0; row < board_text.rows.size(); ++row) {
            const Row& cells = board_text.rows[row];
            // The wrong width was reported when the row was read. Its cells are left out, as they
            // could belong to other columns.
            if (cells.cells.size() != board_width) continue;
            for (size_t x = 0; x < cells.cells.size(); ++x) {
                const char32_t c = cells.cells[x];
                const LegendItem* item = nullptr;
                // The board's legend is asked first, so it can give a character another meaning
                // than the world's does.
                if (const auto found = board_text.legend.find(c); found != board_text.legend.end()) {
                    item = &found->second;
                } else if (const auto world_found = world_legend_.find(c); world_found != world_legend_.end()) {
                    item = &world_found->second;
                }
                if (item == nullptr) {
                    if (unknown.insert(c).second) {
                        error({cells.place.line, cells.place.column + static_cast<int>(x)},
                              "the character " + utf8_of(std::u32string(1, c)) +
                                  " is in neither the board's legend nor the world's");
                    }
                    continue;
                }
                stored.cells[row * board_width + x] = item->tile;
            }
        }
        const auto kind_at = [&stored](int x, int y) -> std::optional<ElementKind> {
            if (x < 1 || x > board_width || y < 1 || y > board_height) return std::nullopt;
            // Coordinates count from 1 and cells from 0: (1, 1) is cell 0 and (60, 25) is cell
            // 1499. Border positions have no stored cell, hence the empty result above.
            return stored.cells[static_cast<size_t>((y - 1) * board_width + x - 1)].kind;
        };

        // The player: as written, or on the first player tile.
        ActorText player;
        if (board_text.player) {
            player = *board_text.player;
        } else {
            player.player = true;
            player.place = board_text.place;
            // Cells run row by row, so the topmost player tile is taken, and the leftmost within
            // its row. Cell 61 becomes x 2, y 2.
            const auto first = std::find_if(stored.cells.begin(), stored.cells.end(),
                                            [](Tile tile) { return tile.kind == kind_player; });
            if (first == stored.cells.end()) {
                // A board without a tiles statement has its own error already, so a missing player
                // is not added to it.
                if (board_text.tiles_line != 0) {
                    error(board_text.place, "the board has no player: draw a player tile or write player at X Y");
                }
            } else {
                const auto cell = static_cast<int>(first - stored.cells.begin());
                player.x = cell % board_width + 1;
                player.y = cell / board_width + 1;
            }
        }
        // The position in this list becomes the actor's number: the player is 0, written actors
        // follow as 1 onwards, and automatic ones come last so that they do not renumber the
        // written ones.
        std::vector<const ActorText*> listed = {&player};
        for (const ActorText& actor : board_text.actors) listed.push_back(&actor);
        std::vector<ActorText> automatic;
        if (board_text.auto_actors) {
            std::set<int> occupied;
            // x * 100 + y gives each position a number of its own because y stays below 100 on the
            // board: (60, 25) is 6025.
            for (const ActorText* actor : listed) occupied.insert(actor->x * 100 + actor->y);
            for (int cell = 0; cell < playfield_cells; ++cell) {
                const int x = cell % board_width + 1;
                const int y = cell / board_width + 1;
                if (!gets_automatic_actor(stored.cells[static_cast<size_t>(cell)].kind)) continue;
                if (occupied.count(x * 100 + y) != 0) continue;
                ActorText actor;
                actor.place = board_text.place;
                actor.x = x;
                actor.y = y;
                automatic.push_back(actor);
            }
        }
        // Pointers are taken only after automatic is complete, since a growing vector may move its
        // elements.
        for (const ActorText& actor : automatic) listed.push_back(&actor);
        if (listed.size() > max_actor_index + 1) {
            // When the written actors alone are too many, the error points at the first one over
            // the limit, the 151st; otherwise automatic actors caused it and the board is named.
            const Place place = board_text.actors.size() > max_actor_index
                                    ? board_text.actors[max_actor_index].place
                                    : board_text.place;
            error(place, "a board holds at most 151 actors (the player and 150 more); this one has " +
                             std::to_string(listed.size()));
            return;
        }

        for (size_t i = 0; i < listed.size(); ++i) {
            const ActorText& text = *listed[i];
            StoredActor actor;
            Actor& record = actor.record;
            // The default depends on the tile the actor stands on, with the first entry treated as
            // the player. Written fields then replace parts of it.
            record = default_actor(i == 0, kind_at(text.x, text.y));
            record.x = static_cast<uint8_t>(text.x);
            record.y = static_cast<uint8_t>(text.y);
            set_if_read(record.step_x, text.step_x);
            set_if_read(record.step_y, text.step_y);
            set_if_read(record.cycle, text.cycle);
            set_if_read(record.param1, text.param1);
            set_if_read(record.param2, text.param2);
            set_if_read(record.param3, text.param3);
            set_if_read(record.leader, text.leader);
            set_if_read(record.follower, text.follower);
            set_if_read(record.under, text.under);
            set_if_read(record.program_pos, text.program_pos);
            record.program_stored = text.reference;
            record.reserved = text.reserved;
            record.program_len = 0;
            if (text.program == ActorText::Program::shared) {
                // Sharing with actor 0 cannot be stored, because -0 is 0 and that means no
                // program. So the owner must be at least 1 and come before this actor.
                if (text.shared_with < 1 || text.shared_with >= static_cast<int>(i)) {
                    error(text.program_place, "actor " + std::to_string(i) + " can share the program of an earlier actor only (1 to " +
                                                  std::to_string(static_cast<int>(i) - 1) + "), not of actor " +
                                                  std::to_string(text.shared_with));
                } else {
                    record.program_len = static_cast<int16_t>(-text.shared_with);
                }
            } else if (text.program == ActorText::Program::text) {
                if (text.program_text.size() > max_program_length) {
                    error(text.program_place, "the program has " + std::to_string(text.program_text.size()) +
                                                  " characters; a program holds at most 32767");
                } else {
                    actor.text = text.program_text;
                    record.program_len = static_cast<int16_t>(actor.text.size());
                }
            }
            source.actor_lines.push_back(text.place.line);
            // Both lists run parallel to stored.actors, automatic ones included. 0 means the actor
            // has no program text of its own, and an automatic actor carries the line of its
            // board.
            source.program_lines.push_back(text.program == ActorText::Program::text ? text.program_first_line : 0);
            stored.actors.push_back(std::move(actor));
        }

        if (board_text.runs_place.line != 0) {
            // Written runs are used as they stand, even where another split would do, so they
            // first have to agree with the tiles.
            check_runs(board_text);
            stored.run_counts = board_text.runs;
        } else {
            stored.run_counts = packed_run_counts(stored.cells);
        }

        // The block is packed only to learn its size and then dropped. A world file gives each
        // board's size in two bytes, which is where the limit of 65535 comes from.
        std::vector<uint8_t> block;
        write_stored_board(stored, block);
        if (block.size() > max_packed_board_size) {
            error(board_text.place, "the board packs into " + std::to_string(block.size()) +
                                        " bytes; a board holds at most 65535");
        }
    }

    // Walks the cells in runs, each of which must cover equal tiles. Counts 0 and 4 cover cells 0
    // to 255 and 256 to 259, and the next run starts at 260. Only the first problem found is
    // reported, since a wrong run shifts those after it.
    void check_runs(const BoardText& board_text) {
        const StoredBoard& stored = board_text.stored;
        int start = 0;
        for (size_t j = 0; j < board_text.runs.size(); ++j) {
            if (start >= playfield_cells) {
                error(board_text.runs_place, "the runs go on after they cover the playfield's 1500 cells");
                return;
            }
            const uint8_t count = board_text.runs[j];
            // A run that reaches past the last cell is cut there, so the cells read below stay
            // inside the playfield.
            const int end = std::min(start + (count == 0 ? 256 : count), playfield_cells);
            for (int cell = start; cell < end; ++cell) {
                if (!(stored.cells[static_cast<size_t>(cell)] == stored.cells[static_cast<size_t>(start)])) {
                    error(board_text.runs_place,
                          "run " + std::to_string(j + 1) + " covers different tiles (row " +
                              std::to_string(cell / board_width + 1) + ", column " +
                              std::to_string(cell % board_width + 1) +
                              "): the tiles no longer fit the runs; leave runs out to pack the board afresh");
                    return;
                }
            }
            start = end;
        }
        if (start < playfield_cells) {
            error(board_text.runs_place, "the runs cover " + std::to_string(start) + " of the playfield's 1500 cells");
        }
    }

    std::vector<std::u32string> lines_;
    std::vector<bool> valid_;
    size_t line_index_ = 0;

    // Errors and the world's own fields are written here while reading; the boards are added by
    // build().
    CompiledWorld result_;
    Section section_ = Section::top;
    std::set<std::string> fields_seen_;
    bool seen_statement_ = false;
    bool world_seen_ = false;
    std::map<char32_t, LegendItem> world_legend_;
    std::vector<BoardText> boards_;
    ActorText* current_actor_ = nullptr;
    // The place named when the board in play is refused and no current-board statement was
    // written.
    Place current_board_place_{1, 1};
    Place header_padding_place_{};
};

}  // namespace

// The decoded lines are the Reader's own copies, so the text has to last only for this call.
CompiledWorld compile_world_text(std::string_view text) {
    return Reader(text).run();
}

}  // namespace yeb
