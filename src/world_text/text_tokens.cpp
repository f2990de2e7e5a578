/*
 * Turns text into tokens in two stages. decode_utf8 first yields one element per character, so
 * that an index plus one is a column; tokenize then walks a single line of such characters. Quoted
 * contents go through stored_character and become single stored bytes, while words are turned back
 * into UTF-8. Mistakes in a line are reported through its LineContext, and tokenize gives up on
 * the line at the first one, leaving the earlier tokens in the list.
 */
#include "world_text/text_tokens.h"

#include <cstdio>

#include "platform/cp437.h"
#include "world_text/text_syntax.h"

namespace yeb {

// The lead byte gives the length and top bits, and each following byte adds six more: E2 90 80
// gives 2, then 0x90, then 0x2400. On failure out keeps the characters before the bad one, so its
// size is that character's index.
bool decode_utf8(std::string_view text, std::u32string& out, size_t& bad_at) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (byte < 0x80) {
            length = 1;
            code = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, ends here.
            bad_at = out.size();
            return false;
        }
        // Must precede the loop below, which would otherwise read past a sequence cut off at the
        // end.
        if (i + static_cast<size_t>(length) > text.size()) {
            bad_at = out.size();
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                bad_at = out.size();
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code allowed for each length. C0 80 would decode to 0 in two bytes, below 0x80,
        // and is refused; so are surrogates and codes past 0x10FFFF.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            bad_at = out.size();
            return false;
        }
        out.push_back(code);
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string utf8_of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

std::string lower_case(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Leaves out unchanged when the glyph has no stored form.
bool stored_character(char32_t glyph, int column, std::vector<uint8_t>& out, const LineContext& context) {
    const auto character = character_of_glyph(glyph);
    if (!character) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(glyph));
        context.error(column, std::string("the character ") + code + " has no code-page-437 form");
        return false;
    }
    out.push_back(*character);
    return true;
}

// Appends to tokens without clearing them; start is an index from 0, while columns count from 1.
bool tokenize(const std::u32string& line, size_t start, std::vector<Token>& tokens, const LineContext& context) {
    size_t i = start;
    while (i < line.size()) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        Token token;
        token.column = static_cast<int>(i) + 1;
        const char32_t c = line[i];
        if (c == U'(' || c == U')') {
            token.type = c == U'(' ? Token::Type::open : Token::Type::close;
            ++i;
        } else if (c == U'"') {
            token.type = Token::Type::string;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == U'"') {
                    // A doubled quote is one quote inside the string, so only a quote not followed
                    // by another closes it.
                    if (i + 1 < line.size() && line[i + 1] == U'"') {
                        token.bytes.push_back('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                if (!stored_character(line[i], static_cast<int>(i) + 1, token.bytes, context)) return false;
                ++i;
            }
            if (!closed) {
                context.error(token.column, "the string has no closing \"");
                return false;
            }
        } else if (c == U'\'') {
            token.type = Token::Type::character;
            // Exactly one character must stand between the quotes; the length test comes first to
            // keep the index in range.
            if (i + 2 >= line.size() || line[i + 2] != U'\'') {
                context.error(token.column, "a character is written in single quotes, as 'A'");
                return false;
            }
            if (!stored_character(line[i + 1], static_cast<int>(i) + 2, token.bytes, context)) return false;
            i += 3;
        } else {
            const size_t begin = i;
            // A single quote does not end a word. The first character is never one of the stops,
            // so each word takes at least one character and the loop advances.
            while (i < line.size() && !is_blank(line[i]) && line[i] != U'"' && line[i] != U'(' &&
                   line[i] != U')') {
                ++i;
            }
            token.text = utf8_of(std::u32string_view(line).substr(begin, i - begin));
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

}  // namespace yeb
