/*
 * Maps stored kinds, colours and characters to the names and glyphs of the world text, and maps
 * names and glyphs back. The reverse lookups are built from the forward ones: kind_of_name_key
 * indexes what kind_text_name returns, character_of_glyph indexes text_glyph, and the colour
 * lookups search the same names attribute_text writes, so a changed name changes in both
 * directions. The lookup tables are built on first use and not altered afterwards. Names are
 * matched by name_key, so callers must pass keys, not raw words. The default functions settle what
 * an omitted colour or actor field means.
 */
#include "world_text/text_syntax.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "editor/board_editor.h"
#include "elements/element_table.h"
#include "platform/cp437.h"
#include "script/colour_names.h"
#include "script/program_reader.h"

namespace yeb {

namespace {

// kind_text_name searches these pairs before the element table, so an entry here wins over the
// table's own name.
struct UnnamedKind {
    ElementKind kind;
    std::string_view name;
};

// The kinds the element table leaves without a name.
constexpr std::array<UnnamedKind, 12> unnamed_kinds{{
    {kind_board_edge, "board edge"},
    {kind_messenger, "messenger"},
    {kind_blink_ray_horizontal, "horizontal blink ray"},
    {kind_blink_ray_vertical, "vertical blink ray"},
    {kind_unused, "unused"},
    {kind_text_blue, "text on blue"},
    {kind_text_green, "text on green"},
    {kind_text_cyan, "text on cyan"},
    {kind_text_red, "text on red"},
    {kind_text_purple, "text on purple"},
    {kind_text_brown, "text on brown"},
    {kind_text_white, "white text"},
}};

// Changes only A to Z, so other bytes pass through unaltered.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The object language's names are the bright colours 9..15; their dark
// halves are "dark" and the name, except brown and grey.
struct ColourNames {
    // Indexed by the low four bits of an attribute.
    std::array<std::string, 16> foreground;
    // Indexed by bits 4 to 6 of an attribute, hence eight entries.
    std::array<std::string, 8> background;
};

const ColourNames& colour_texts() {
    static const ColourNames names = [] {
        ColourNames built;
        built.foreground[0] = built.background[0] = "black";
        // Entry i of colour_names serves both halves: for i = 1 the name goes to foreground 9,
        // "dark " and the name to foreground 1, and the plain name to background 1. For 6 and 7
        // only the bright entries 14 and 15 are filled here.
        for (int i = 1; i <= 7; ++i) {
            const std::string name = lower_case(colour_names[static_cast<size_t>(i)]);
            built.foreground[static_cast<size_t>(i + 8)] = name;
            if (i <= 5) {
                built.foreground[static_cast<size_t>(i)] = "dark " + name;
                built.background[static_cast<size_t>(i)] = name;
            }
        }
        // The loop leaves 6, 7 and 8 empty, so they must be set here.
        built.foreground[6] = built.background[6] = "brown";
        built.foreground[7] = built.background[7] = "grey";
        built.foreground[8] = "dark grey";
        return built;
    }();
    return names;
}

}  // namespace

// Character 0 is caught before the table lookup so that its glyph differs from that of character
// 32; otherwise character_of_glyph could not tell the two apart.
char32_t text_glyph(uint8_t character) {
    return character == 0 ? null_character_glyph : cp437_to_unicode[character];
}

std::optional<uint8_t> character_of_glyph(char32_t glyph) {
    static const std::unordered_map<char32_t, uint8_t> characters = [] {
        std::unordered_map<char32_t, uint8_t> built;
        // emplace keeps the first entry, so if two characters shared a glyph the lower one would
        // be returned.
        for (int c = 0; c < 256; ++c) built.emplace(text_glyph(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
        return built;
    }();
    // Printable ASCII, 0x20 to 0x7E, stands for its own number and never reaches the table; 'A'
    // gives 65.
    if (glyph >= 0x20 && glyph < 0x7F) return static_cast<uint8_t>(glyph);
    const auto found = characters.find(glyph);
    if (found == characters.end()) return std::nullopt;
    return found->second;
}

std::string glyphs_of(std::span<const uint8_t> characters) {
    std::string out;
    out.reserve(characters.size());
    for (const uint8_t c : characters) append_utf8(out, text_glyph(c));
    return out;
}

std::string kind_text_name(ElementKind kind) {
    for (const UnnamedKind& unnamed : unnamed_kinds) {
        if (unnamed.kind == kind) return std::string(unnamed.name);
    }
    // Keeps the table index below in range; a kind past the table is written as "kind" and its
    // number.
    if (kind >= element_kind_count) return "kind " + std::to_string(kind);
    return lower_case(play_element_table()[kind].name.view());
}

int kind_of_name_key(std::string_view key) {
    // A kind whose name yields an empty key must not be found by accident, for instance when
    // Values::tile has so far met only parentheses.
    if (key.empty()) return -1;
    static const std::unordered_map<std::string, int> kinds = [] {
        std::unordered_map<std::string, int> built;
        for (int k = 0; k < element_kind_count; ++k) {
            // Where two names share a key, the lowest kind keeps it.
            built.emplace(name_key(kind_text_name(static_cast<ElementKind>(k))), k);
        }
        return built;
    }();
    const auto found = kinds.find(std::string(key));
    return found == kinds.end() ? -1 : found->second;
}

// For 0x9E, bit 7 gives "blinking ", the low four bits give foreground 14 and bits 4 to 6 give
// background 1. Background 0 is left unsaid, so a text without "on" means black.
std::string attribute_text(uint8_t attribute) {
    const ColourNames& names = colour_texts();
    std::string out = (attribute & 0x80) != 0 ? "blinking " : "";
    out += names.foreground[attribute & 0x0F];
    const int background = (attribute >> 4) & 0x07;
    if (background != 0) out += " on " + names.background[static_cast<size_t>(background)];
    return out;
}

int foreground_of_key(std::string_view key) {
    const ColourNames& names = colour_texts();
    for (size_t i = 0; i < names.foreground.size(); ++i) {
        if (name_key(names.foreground[i]) == key) return static_cast<int>(i);
    }
    return -1;
}

int background_of_key(std::string_view key) {
    const ColourNames& names = colour_texts();
    for (size_t i = 0; i < names.background.size(); ++i) {
        if (name_key(names.background[i]) == key) return static_cast<int>(i);
    }
    // "on dark blue" means the same as "on blue": backgrounds are all dark.
    const int foreground = foreground_of_key(key);
    // Foregrounds 1 to 7 have the same numbers as the backgrounds, so a match below 8 can be
    // returned as it is. "dark grey" is 8 and is refused.
    return foreground >= 0 && foreground < 8 ? foreground : -1;
}

std::optional<uint8_t> default_tile_colour(ElementKind kind) {
    // The range check comes first because the table is indexed below.
    if (kind >= element_kind_count || is_text_kind(kind)) return std::nullopt;
    if (kind == kind_empty) return uint8_t{0};
    return placement_colour(play_element_table()[kind].colour, initial_draw_colour);
}

bool colour_goes_without_saying(Tile tile) {
    if (tile.kind >= element_kind_count) return false;
    const uint8_t colour = play_element_table()[tile.kind].colour;
    // Kinds with a free colour have theirs written even when it equals the default.
    if (colour == colour_free || colour == colour_free_background) return false;
    // An empty optional equals no colour, so a kind without a default always has its colour
    // written.
    return default_tile_colour(tile.kind) == tile.colour;
}

Actor default_actor(bool player, std::optional<ElementKind> kind) {
    Actor actor = blank_actor;
    // The player's defaults ignore the kind it stands on.
    if (player) {
        actor.cycle = 1;
        return actor;
    }
    if (!kind || *kind >= element_kind_count) return actor;
    const ElementInfo& info = play_element_table()[*kind];
    const EditorDefaults defaults = initial_editor_defaults(*kind);
    // A negative cycle marks a kind that does not act; an actor placed on one starts with cycle 0
    // instead.
    actor.cycle = std::max<int16_t>(info.cycle, 0);
    // A default is taken only where the kind has a prompt for that field; the others keep the
    // values of blank_actor.
    if (!info.param1_prompt.empty()) actor.param1 = defaults.param1;
    if (!info.param2_prompt.empty()) actor.param2 = defaults.param2;
    if (!info.board_prompt.empty()) actor.param3 = defaults.param3;
    if (!info.direction_prompt.empty()) {
        actor.step_x = defaults.step_x;
        actor.step_y = defaults.step_y;
    }
    return actor;
}

// The range check must stay first, since it guards the table index. A cycle of 0 still counts as
// acting.
bool gets_automatic_actor(ElementKind kind) {
    return kind < element_kind_count && kind != kind_player && kind != kind_monitor &&
           play_element_table()[kind].cycle >= 0;
}

std::string quoted(std::span<const uint8_t> characters) {
    std::string out = "\"";
    for (const uint8_t c : characters) {
        // The stored characters a"b come out as "a""b", which tokenize reads back as one quote.
        if (c == '"') out += '"';
        append_utf8(out, text_glyph(c));
    }
    out += '"';
    return out;
}

// A single quote needs no doubling: tokenize takes exactly one character between the quotes, so
// ''' is unambiguous.
std::string quoted_character(uint8_t character) {
    std::string out = "'";
    append_utf8(out, text_glyph(character));
    out += '\'';
    return out;
}

std::string hex_bytes(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Other values are written as numbers so that the exact byte survives; Values::yes_no accepts
// them.
std::string yes_no(uint8_t stored_bool) {
    if (stored_bool == 0) return "no";
    if (stored_bool == 1) return "yes";
    return std::to_string(stored_bool);
}

// Returns a view into the caller's bytes, which must outlive it. Zeros in the middle stay: 5 0 7 0
// 0 becomes 5 0 7, and all zeros become an empty span.
std::span<const uint8_t> without_trailing_zeros(std::span<const uint8_t> bytes) {
    size_t length = bytes.size();
    while (length > 0 && bytes[length - 1] == 0) --length;
    return bytes.first(length);
}

}  // namespace yeb
