// The lines of a world text as tokens: words, strings and characters in
// quotes, and parentheses, each with its column. Strings and characters
// become the stored characters their glyphs stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world_text/text_reader.h"

namespace yeb {

struct Token {
    enum class Type { word, string, character, open, close };
    Type type = Type::word;
    std::string text;            // a word as written
    std::vector<uint8_t> bytes;  // the stored characters of a string or character
    int column = 0;
};

inline bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

// Decodes UTF-8; false at the first byte that is not part of a character,
// whose index among the characters is left in bad_at.
bool decode_utf8(std::string_view text, std::u32string& out, size_t& bad_at);
std::string utf8_of(std::u32string_view text);
std::string lower_case(std::string text);

// Where the text of a line is read, and where its mistakes go.
struct LineContext {
    int line = 0;
    std::vector<TextError>& errors;
    void error(int column, std::string message) const { errors.push_back({line, column, std::move(message)}); }
};

// Appends the stored character a glyph stands for; false (reported at
// column) when it has none.
bool stored_character(char32_t glyph, int column, std::vector<uint8_t>& out, const LineContext& context);
// Splits a line into tokens from index start; false (reported) on a
// malformed string or character.
bool tokenize(const std::u32string& line, size_t start, std::vector<Token>& tokens, const LineContext& context);

}  // namespace yeb
