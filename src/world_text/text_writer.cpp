#include "world_text/text_writer.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "elements/element_table.h"
#include "platform/cp437.h"
#include "script/colour_names.h"
#include "world_text/text_syntax.h"

namespace yeb {

namespace {

constexpr size_t hex_bytes_per_line = 32;
constexpr size_t runs_per_line = 20;

// --- Choosing the legend's characters ---------------------------------------------

// Characters for tiles whose own glyph is taken: readable ones first, then
// as many more as a board of 1500 different tiles could need.
const std::vector<char32_t>& spare_characters() {
    // Built once, on the first call. The order counts, because choose_legend walks the list from
    // the front. A character may occur twice, which does no harm: one that is taken is skipped.
    static const std::vector<char32_t> spares = [] {
        std::vector<char32_t> built;
        // Has no # or ', which legend_character would have to quote, and no |, which frames the
        // rows of the grid.
        const std::string_view ascii =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-./:;<=>?@[]^_`{}~";
        for (const char c : ascii) built.push_back(static_cast<char32_t>(c));
        for (int c = 1; c < 0x7F; ++c) {
            if (c < 0x20) built.push_back(text_glyph(static_cast<uint8_t>(c)));
        }
        // 0xFF stays out: in code page 437 it is a no-break space, which would look like the blank
        // of Empty.
        for (int c = 0x7F; c < 0xFF; ++c) built.push_back(text_glyph(static_cast<uint8_t>(c)));
        for (char32_t c = 0x100; c < 0x180; ++c) built.push_back(c);   // Latin
        for (char32_t c = 0x391; c <= 0x3C9; ++c) {                   // Greek
            // Skips U+03A2, which Unicode leaves unassigned, and the accented letters between
            // capital omega and small alpha.
            if (c != 0x3A2 && (c <= 0x3A9 || c >= 0x3B1)) built.push_back(c);
        }
        for (char32_t c = 0x410; c < 0x450; ++c) built.push_back(c);   // Cyrillic
        for (char32_t c = 0x4E00; built.size() < 4 * playfield_cells; ++c) built.push_back(c);
        return built;
    }();
    return spares;
}

// The character a tile would like: its own glyph, or for a text kind the
// character it shows. Space belongs to Empty alone.
std::optional<char32_t> own_glyph(Tile tile) {
    // Empty of any colour wants the space, so on a board with Empty in several colours only the
    // most frequent one gets it.
    if (tile.kind == kind_empty) return U' ';
    // A kind past the end of the table counts as blank, which keeps the lookup inside the table.
    uint8_t glyph = tile.kind < element_kind_count ? play_element_table()[tile.kind].glyph : ' ';
    // A text tile keeps its character in the colour byte, so 0x41 there asks for the glyph of A.
    if (is_text_kind(tile.kind)) glyph = tile.colour;
    if (glyph == ' ') return std::nullopt;
    return text_glyph(glyph);
}

// What a tile takes when its own glyph is taken: a text tile's letter in the
// other case ("_" for a space), else the first letter of its kind's name.
std::vector<char32_t> second_choices(Tile tile) {
    const auto letter_pair = [](char c) {
        // The capital is offered before the small letter: a name that begins with l gives L, then
        // l.
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return std::vector<char32_t>{static_cast<char32_t>(upper), static_cast<char32_t>(upper - 'A' + 'a')};
    };
    if (is_text_kind(tile.kind)) {
        const char c = static_cast<char>(tile.colour);
        if (c == ' ') return {U'_'};
        if (c >= 'a' && c <= 'z') return {static_cast<char32_t>(c - 'a' + 'A')};
        if (c >= 'A' && c <= 'Z') return {static_cast<char32_t>(c - 'A' + 'a')};
        // Digits and signs have no other case, so such a text tile goes straight to the spare
        // characters.
        return {};
    }
    const std::string name = kind_text_name(tile.kind);
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return {};
    return letter_pair(name[0]);
}

// One character of the grid and the tile it stands for, kind and colour together. Within a legend
// neither side occurs twice.
struct LegendEntry {
    char32_t character;
    Tile tile;
};

// Packs a tile into one number with the kind in the high byte: kind 0x12 with colour 0x0F gives
// 0x120F. choose_legend takes keys apart with the matching shift and mask, so the two must change
// together.
uint16_t tile_key(Tile tile) { return static_cast<uint16_t>(tile.kind << 8 | tile.colour); }

// One character per different tile of the board, the most frequent tiles
// first. Every tile gets its own glyph if no more frequent tile wants it;
// the rest take the first letter of their kind's name or a spare character.
std::vector<LegendEntry> choose_legend(const std::array<Tile, playfield_cells>& cells) {
    std::map<uint16_t, int> counts;
    for (const Tile tile : cells) counts[tile_key(tile)] += 1;
    std::vector<std::pair<int, uint16_t>> order;
    // The count is negated so that an ascending sort puts frequent tiles first: 900 and 3 become
    // -900 and -3. Equal counts fall back to the lower key, so the same board gives the same
    // legend each time.
    for (const auto& [key, count] : counts) order.emplace_back(-count, key);
    std::sort(order.begin(), order.end());

    std::vector<LegendEntry> legend;
    std::set<char32_t> taken;
    std::vector<bool> placed(order.size(), false);
    // First pass: insert reports false for a character already taken, so the more frequent tile,
    // met earlier, keeps it. The pass covers the whole board before any substitute is handed out;
    // otherwise a substitute could use up the glyph of a rarer tile.
    for (size_t i = 0; i < order.size(); ++i) {
        const Tile tile{static_cast<ElementKind>(order[i].second >> 8),
                        static_cast<uint8_t>(order[i].second & 0xFF)};
        const auto glyph = own_glyph(tile);
        if (glyph && taken.insert(*glyph).second) {
            legend.push_back({*glyph, tile});
            placed[i] = true;
        }
    }
    // Kept from tile to tile, since every spare already passed is taken and need not be tried
    // again.
    size_t spare = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (placed[i]) continue;
        const Tile tile{static_cast<ElementKind>(order[i].second >> 8),
                        static_cast<uint8_t>(order[i].second & 0xFF)};
        char32_t chosen = 0;
        for (const char32_t candidate : second_choices(tile)) {
            if (taken.insert(candidate).second) {
                chosen = candidate;
                break;
            }
        }
        // 0 means nothing chosen yet. With 1500 cells fewer than 1500 characters can be taken
        // here, while the list has 6000 entries, under 500 of them before its long last run, so
        // the index stays inside it.
        while (chosen == 0) {
            const char32_t candidate = spare_characters()[spare++];
            if (taken.insert(candidate).second) chosen = candidate;
        }
        legend.push_back({chosen, tile});
    }
    return legend;
}

// --- Writing --------------------------------------------------------------------------

class Writer {
  public:
    // The whole output so far. Text is only added at its end.
    std::string text;

    void line(int indent, std::string_view content) {
        text.append(static_cast<size_t>(indent), ' ');
        text += content;
        text += '\n';
    }

    // A field of bytes, left out when they are all zero; long ones over
    // several lines of the same field.
    void bytes_field(int indent, std::string_view name, std::span<const uint8_t> bytes) {
        // Trimming first is what drops an all-zero field: nothing is left and the loop does not
        // run. 40 remaining bytes give one line of 32 and one of 8. Since trailing zeros are lost,
        // the file tail and a board's extra bytes, written whole, have loops of their own.
        const auto significant = without_trailing_zeros(bytes);
        for (size_t at = 0; at < significant.size(); at += hex_bytes_per_line) {
            const auto part = significant.subspan(at, std::min(hex_bytes_per_line, significant.size() - at));
            line(indent, std::string(name) + " " + hex_bytes(part));
        }
    }

    // Counters are written even when they are zero. Only the reserved bytes, the mark of an older
    // header, the padding and the tail disappear when there is nothing to tell.
    void world(const StoredWorld& stored) {
        const WorldState& state = stored.state;
        line(0, "world");
        line(2, "name " + short_string_text(state.world_name));
        line(2, "current-board " + std::to_string(state.current_board));
        line(2, "health " + std::to_string(state.health));
        line(2, "ammo " + std::to_string(state.ammo));
        line(2, "gems " + std::to_string(state.gems));
        line(2, "torches " + std::to_string(state.torches));
        line(2, "score " + std::to_string(state.score));
        line(2, "keys " + keys_text(state));
        line(2, "flags " + flags_text(state));
        line(2, "torch-ticks " + std::to_string(state.torch_ticks));
        line(2, "energizer-ticks " + std::to_string(state.energizer_ticks));
        line(2, "board-time " + std::to_string(state.board_time));
        line(2, "board-time-stamp " + std::to_string(state.board_time_stamp));
        line(2, "needs-reload " + yes_no(state.needs_reload));
        if (state.reserved_21 != 0) line(2, "reserved-21 " + std::to_string(state.reserved_21));
        bytes_field(2, "reserved-261", state.reserved_261);
        if (stored.older_header) line(2, "header older");
        bytes_field(2, "header-padding", stored.header_padding);
        // The tail is written whole: its zeros at the end are bytes of the file.
        for (size_t at = 0; at < stored.tail.size(); at += hex_bytes_per_line) {
            const auto part = std::span<const uint8_t>(stored.tail).subspan(
                at, std::min(hex_bytes_per_line, stored.tail.size() - at));
            line(2, "file-tail " + hex_bytes(part));
        }
    }

    void board_section(int16_t index, const StoredBoard& stored) {
        line(0, "");
        line(0, "board " + std::to_string(index) + " " + short_string_text(stored.title));
        const BoardSettings& settings = stored.settings;
        line(2, "max-shots " + std::to_string(settings.max_shots));
        line(2, "dark " + yes_no(settings.is_dark));
        line(2, "exits " + exits_text(settings));
        line(2, "reenter-when-zapped " + yes_no(settings.reenter_when_zapped));
        line(2, "entry " + std::to_string(settings.entry_x) + " " + std::to_string(settings.entry_y));
        line(2, "time-limit " + std::to_string(settings.time_limit));
        line(2, "message " + short_string_text(settings.message));
        bytes_field(2, "reserved", settings.reserved);
        // Written when leaving it out would make the reader add actors that the stored board does
        // not have.
        if (!every_acting_tile_has_actor(stored)) line(2, "auto-actors no");
        // The same cells can be packed into runs in more than one way. The stored counts are
        // written only if packing the cells afresh gives different ones.
        if (stored.run_counts != packed_run_counts(stored.cells)) runs(stored.run_counts);
        for (size_t at = 0; at < stored.extra.size(); at += hex_bytes_per_line) {
            const auto part = std::span<const uint8_t>(stored.extra).subspan(
                at, std::min(hex_bytes_per_line, stored.extra.size() - at));
            line(2, "extra-bytes " + hex_bytes(part));
        }

        const std::vector<LegendEntry> legend = choose_legend(stored.cells);
        line(2, "legend");
        // The lookup in the grid below finds every tile, because the legend was chosen from these
        // same cells.
        std::unordered_map<uint16_t, char32_t> character_of;
        for (const LegendEntry& entry : legend) {
            character_of[tile_key(entry.tile)] = entry.character;
            line(4, legend_character(entry.character) + " " + tile_text(entry.tile));
        }
        line(2, "tiles");
        for (int y = 0; y < board_height; ++y) {
            // The bars at both ends keep blanks at the edge of a row visible.
            std::string row = "|";
            for (int x = 0; x < board_width; ++x) {
                append_utf8(row, character_of[tile_key(stored.cells[static_cast<size_t>(y * board_width + x)])]);
            }
            row += '|';
            line(4, row);
        }
        for (size_t i = 0; i < stored.actors.size(); ++i) actor(stored, static_cast<int16_t>(i));
    }

  private:
    static void append_word(std::string& out, const std::string& word) {
        if (!out.empty()) out += ' ';
        out += word;
    }

    static std::string keys_text(const WorldState& state) {
        bool plain = true;
        // Names can only say held or not held. One count above 1 therefore switches all seven keys
        // to numbers: two of the first key and no others gives 2 0 0 0 0 0 0.
        for (int k = 1; k <= 7; ++k) plain = plain && state.keys[static_cast<size_t>(k)] <= 1;
        std::string out;
        for (int k = 1; k <= 7; ++k) {
            const uint8_t held = state.keys[static_cast<size_t>(k)];
            if (!plain) {
                append_word(out, std::to_string(held));
            } else if (held != 0) {
                std::string name(colour_names[static_cast<size_t>(k)]);
                name[0] = static_cast<char>(name[0] - 'A' + 'a');
                append_word(out, name);
            }
        }
        return out.empty() ? "none" : out;
    }

    static std::string flags_text(const WorldState& state) {
        // Empty flags before the last filled one are written as a pair of quotes, so each flag
        // keeps its position; those after it are dropped. With only flags 1 and 3 filled, three
        // strings come out.
        int last = 0;
        for (int f = 1; f <= flag_count; ++f) {
            if (short_string_text(state.flags[static_cast<size_t>(f)]) != "\"\"") last = f;
        }
        if (last == 0) return "none";
        std::string out;
        for (int f = 1; f <= last; ++f) append_word(out, short_string_text(state.flags[static_cast<size_t>(f)]));
        return out;
    }

    static std::string exits_text(const BoardSettings& settings) {
        static constexpr std::string_view names[] = {"north", "south", "west", "east"};
        std::string out;
        for (size_t d = 0; d < 4; ++d) {
            // 0 stands for no exit on that side. Neighbours 3, 0, 0, 5 give "north 3 east 5".
            if (settings.neighbours[d] == 0) continue;
            append_word(out, std::string(names[d]) + " " + std::to_string(settings.neighbours[d]));
        }
        return out.empty() ? "none" : out;
    }

    static std::string legend_character(char32_t character) {
        // A bare space would be lost beside the indent, # opens the comment line at the top of the
        // output, and the apostrophe is the quote mark itself.
        if (character == U' ' || character == U'\'' || character == U'#') {
            std::string out = "'";
            append_utf8(out, character);
            return out + "'";
        }
        std::string out;
        append_utf8(out, character);
        return out;
    }

    static std::string tile_text(Tile tile) {
        std::string out = kind_text_name(tile.kind);
        // For text kinds the colour byte is the character shown, so it is written as one and not
        // as a colour.
        if (is_text_kind(tile.kind)) return out + " " + quoted_character(tile.colour);
        if (!colour_goes_without_saying(tile)) out += " " + attribute_text(tile.colour);
        return out;
    }

    // Whether every tile of a kind that acts has an actor on it, so the
    // reader's automatic actors would add none.
    static bool every_acting_tile_has_actor(const StoredBoard& stored) {
        std::set<int> occupied;
        for (const StoredActor& actor : stored.actors) occupied.insert(actor.record.x * 100 + actor.record.y);
        for (int cell = 0; cell < playfield_cells; ++cell) {
            // Cells count from 0 along the rows, actor positions from 1: cell 0 is x 1, y 1, and
            // cell board_width is x 1, y 2.
            const int x = cell % board_width + 1;
            const int y = cell / board_width + 1;
            if (gets_automatic_actor(stored.cells[static_cast<size_t>(cell)].kind) &&
                occupied.count(x * 100 + y) == 0) {
                return false;
            }
        }
        return true;
    }

    void runs(const std::vector<uint8_t>& counts) {
        for (size_t at = 0; at < counts.size(); at += runs_per_line) {
            std::string out = "runs";
            for (size_t i = at; i < std::min(counts.size(), at + runs_per_line); ++i) {
                out += ' ';
                out += std::to_string(counts[i]);
            }
            line(2, out);
        }
    }

    void actor(const StoredBoard& stored, int16_t index) {
        const Actor& record = stored.actors[static_cast<size_t>(index)].record;
        const bool player = index == 0;
        const bool on_playfield =
            record.x >= 1 && record.x <= board_width && record.y >= 1 && record.y <= board_height;
        // Stays empty for an actor outside the playfield, which has no cell to take a kind from.
        // The defaults and the wording of the parameters then do without one.
        std::optional<ElementKind> kind;
        if (on_playfield) kind = stored.cells[static_cast<size_t>((record.y - 1) * board_width + record.x - 1)].kind;
        // The defaults depend on the kind under the actor, so the fields below are left out or
        // written relative to the tile in the grid.
        const Actor defaults = default_actor(player, kind);
        const std::string position = "at " + std::to_string(record.x) + " " + std::to_string(record.y);
        line(2, player ? "player " + position : "actor " + std::to_string(index) + " " + position);

        const ElementInfo* info = kind ? &play_element_table()[*kind] : nullptr;
        const bool is_character = info != nullptr && !info->text_prompt.empty() && !info->param1_prompt.empty();
        const bool is_destination = info != nullptr && !info->board_prompt.empty();
        if (record.step_x != defaults.step_x || record.step_y != defaults.step_y) {
            line(4, "step " + std::to_string(record.step_x) + " " + std::to_string(record.step_y));
        }
        if (record.cycle != defaults.cycle) line(4, "cycle " + std::to_string(record.cycle));
        if (record.param1 != defaults.param1) {
            line(4, is_character ? "char " + quoted_character(record.param1)
                                 : "param1 " + std::to_string(record.param1));
        }
        if (record.param2 != defaults.param2) line(4, "param2 " + std::to_string(record.param2));
        if (record.param3 != defaults.param3) {
            line(4, std::string(is_destination ? "destination " : "param3 ") + std::to_string(record.param3));
        }
        if (record.leader != defaults.leader) line(4, "leader " + std::to_string(record.leader));
        if (record.follower != defaults.follower) line(4, "follower " + std::to_string(record.follower));
        // Compared with Empty of colour 0 whatever the kind, not with the defaults.
        if (!(record.under == Tile{kind_empty, 0})) line(4, "under " + tile_text(record.under));
        if (record.program_pos != defaults.program_pos) {
            line(4, "program-pos " + std::to_string(record.program_pos));
        }
        bytes_field(4, "reference", record.program_stored);
        bytes_field(4, "reserved", record.reserved);
        // A negative length is a reference: -3 is written as "program shared-with 3" and no text
        // follows. Length 0 writes nothing at all.
        if (record.program_len < 0) {
            line(4, "program shared-with " + std::to_string(-record.program_len));
        } else if (record.program_len > 0) {
            program(stored.actors[static_cast<size_t>(index)].text);
        }
    }

    // Needs at least one byte, since back() is read below; actor calls it only for a length above
    // 0.
    void program(const std::vector<uint8_t>& program_text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t i = 0; i <= program_text.size(); ++i) {
            if (i == program_text.size() || program_text[i] == '\r') {
                // A final carriage return ends the last line and does not start an empty one:
                // "@A\r#end\r" gives two lines. "@A\r#end" gives the same two, and the word
                // unended in the header tells them apart.
                if (i == program_text.size() && start == i) break;
                lines.push_back(glyphs_of(std::span<const uint8_t>(program_text).subspan(start, i - start)));
                start = i + 1;
            }
        }
        const bool unended = program_text.back() != '\r';
        std::string terminator = "end";
        // Looks for an end mark that no program line equals, blanks around it ignored. A program
        // with a line "end" is closed by "end-1", or by "end-2" if that occurs too. The search
        // stops because the lines are finite.
        for (int attempt = 1; std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                 return trimmed(l) == terminator;
             });
             ++attempt) {
            terminator = "end-" + std::to_string(attempt);
        }
        std::string header = "program";
        if (terminator != "end") header += " until " + terminator;
        if (unended) header += " unended";
        line(4, header);
        // No indent here: any blanks at the start of the line belong to the program.
        for (const std::string& program_line : lines) line(0, program_line);
        line(4, terminator);
    }

    // The result points into the argument and lives no longer than it. A line of blanks only gives
    // an empty view.
    static std::string_view trimmed(std::string_view text) {
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) return {};
        const size_t last = text.find_last_not_of(" \t");
        return text.substr(first, last - first + 1);
    }
};

}  // namespace

// A board's number in the text is its position in the vector, so the boards must be written in
// stored order.
std::string decompile_world(const StoredWorld& world) {
    Writer writer;
    writer.line(0, "# A YEB world as text: yeb-world compile turns it into the world file.");
    writer.line(0, "yeb-world-text 1");
    writer.line(0, "");
    writer.world(world);
    for (size_t i = 0; i < world.boards.size(); ++i) {
        writer.board_section(static_cast<int16_t>(i), world.boards[i]);
    }
    return writer.text;
}

}  // namespace yeb
