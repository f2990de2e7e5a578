// What the world text's writer and reader share: the names of kinds and
// colours, stored characters as the glyphs the screen shows, the values a
// text may leave out, and the writing of values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/data_model.h"

namespace yeb {

// Character 0 shows as a space, so the text writes it as this glyph.
inline constexpr char32_t null_character_glyph = 0x2400;  // ␀

// --- Stored characters as glyphs -------------------------------------------------

// The glyph a stored character is written as.
char32_t text_glyph(uint8_t character);
// The stored character a glyph stands for, or nullopt when it has none.
std::optional<uint8_t> character_of_glyph(char32_t glyph);
// The stored characters as UTF-8 glyphs.
std::string glyphs_of(std::span<const uint8_t> characters);

// --- Kinds --------------------------------------------------------------------------

// How the text names a kind: the element table's name in lower case, or the
// text's own name for the kinds without one.
std::string kind_text_name(ElementKind kind);
// The kind whose name has this key (see name_key), or -1.
int kind_of_name_key(std::string_view key);
inline bool is_text_kind(ElementKind kind) { return kind >= kind_text_blue && kind <= kind_text_white; }

// --- Colours -----------------------------------------------------------------------

// "[blinking] FOREGROUND [on BACKGROUND]".
std::string attribute_text(uint8_t attribute);
// The foreground (0..15) or background (0..7) a name's key stands for, or -1.
int foreground_of_key(std::string_view key);
int background_of_key(std::string_view key);

// --- What a text may leave out ------------------------------------------------------

// The colour a tile of the kind gets when the text names none: the kind's
// fixed colour (Empty black), or the editor's first colour for the free ones.
// Nothing for the text kinds, whose colour is their character.
std::optional<uint8_t> default_tile_colour(ElementKind kind);
// Whether the writer leaves a tile's colour out: only fixed colours are.
bool colour_goes_without_saying(Tile tile);
// The actor the text's fields start from: the player as a new board has it,
// or an actor of the kind on its cell (none off the playfield) as the editor
// first places one.
Actor default_actor(bool player, std::optional<ElementKind> kind);
// Whether tiles of the kind get an actor of their own when the text writes
// none on them: the kinds that act, but not the player or the monitor.
bool gets_automatic_actor(ElementKind kind);

// --- Writing values --------------------------------------------------------------------

// "text" with each " doubled.
std::string quoted(std::span<const uint8_t> characters);
// 'c'.
std::string quoted_character(uint8_t character);
// A stored string and, when it is not zero, what lies beyond its length.
template <int N>
std::string short_string_text(const ShortString<N>& text);
// Two lower-case hexadecimal digits per byte.
std::string hex_bytes(std::span<const uint8_t> bytes);
std::string yes_no(uint8_t stored_bool);
// The bytes without the zeros at their end.
std::span<const uint8_t> without_trailing_zeros(std::span<const uint8_t> bytes);

template <int N>
std::string short_string_text(const ShortString<N>& text) {
    const int length = text.size();
    std::string out = quoted(std::span<const uint8_t>(text.chars.data(), static_cast<size_t>(length)));
    if (text.length > N) {
        out += " (length " + std::to_string(text.length) + ")";
    } else {
        const auto unused = without_trailing_zeros(
            std::span<const uint8_t>(text.chars.data() + length, static_cast<size_t>(N - length)));
        if (!unused.empty()) out += " (unused " + quoted(unused) + ")";
    }
    return out;
}

}  // namespace yeb
