/*
 * Reads a statement's values from left to right through one cursor, next, which the readers share
 * and move past what they take. A reader that fails reports the mistake and returns nothing or
 * false. The whole-number readers rest on number, which checks the range and words the message.
 * After an unknown kind or colour the cursor jumps to the end of the line, so that end does not
 * complain about the rest as well.
 */
#include "world_text/text_values.h"

#include "script/program_reader.h"
#include "world_text/text_syntax.h"

namespace yeb {

// Points to where the next word would begin after one blank: a word of five letters at column 1
// gives column 7. The token list must not be empty, since last reads the token before the cursor.
void Values::missing(const std::string& what) {
    const Token& after = last();
    context_.error(after.column + static_cast<int>(after.text.size()) + 1, "expected " + what);
}

const Token* Values::word() {
    if (!more() || tokens[next].type != Token::Type::word) return nullptr;
    return &tokens[next++];
}

std::optional<int> Values::number(int low, int high) {
    const std::string what = "a number from " + std::to_string(low) + " to " + std::to_string(high);
    if (!more()) {
        missing(what);
        return std::nullopt;
    }
    // The token is taken even when it is refused, so the next reader starts after it.
    const Token& token = tokens[next++];
    const auto value = parse_number(token);
    if (!value || *value < low || *value > high) {
        error_at(token, "expected " + what);
        return std::nullopt;
    }
    return *value;
}

// "-0x1F" sets negative, skips the prefix and gives -(1 * 16 + 15) = -31. A bare "0x" stays
// decimal and fails at the x.
std::optional<long> Values::parse_number(const Token& token) {
    if (token.type != Token::Type::word || token.text.empty()) return std::nullopt;
    const std::string& text = token.text;
    size_t at = 0;
    bool negative = false;
    int base = 10;
    if (text[0] == '-') {
        negative = true;
        at = 1;
    }
    if (text.size() > at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    // Refuses a lone "-" and more than eight digits, leading zeros included.
    if (at >= text.size() || text.size() - at > 8) return std::nullopt;
    long value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // Stays -1 for a letter in a decimal number, so "12a" is no number at all.
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

std::optional<int16_t> Values::int16() {
    // The limits are those of int16_t, so the cast loses nothing.
    const auto value = number(-32768, 32767);
    if (!value) return std::nullopt;
    return static_cast<int16_t>(*value);
}

std::optional<uint8_t> Values::byte() {
    const auto value = number(0, 255);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

std::optional<uint8_t> Values::byte_or_character() {
    // tokenize gives a character token exactly one byte, so the first can be read without a check.
    if (more() && tokens[next].type == Token::Type::character) return tokens[next++].bytes[0];
    return byte();
}

std::optional<uint8_t> Values::yes_no() {
    if (more() && tokens[next].type == Token::Type::word) {
        const std::string word = lower_case(tokens[next].text);
        if (word == "yes") {
            ++next;
            return uint8_t{1};
        }
        if (word == "no") {
            ++next;
            return uint8_t{0};
        }
    }
    if (!more()) {
        missing("yes or no");
        return std::nullopt;
    }
    // Tested before byte so that a stray word is told "expected yes or no", while a number such as
    // 300 gets the message about the range.
    if (!Values::parse_number(tokens[next])) {
        error_at(tokens[next++], "expected yes or no");
        return std::nullopt;
    }
    return byte();
}

// Takes tokens up to the end of the line, so nothing can follow it. Bytes read before a mistake
// remain in out.
bool Values::hex(std::vector<uint8_t>& out) {
    if (!more()) {
        missing("bytes in hexadecimal");
        return false;
    }
    while (more()) {
        const Token& token = tokens[next++];
        const std::string& text = token.text;
        // The even length also keeps text[i + 1] below in range.
        if (token.type != Token::Type::word || text.size() % 2 != 0) {
            error_at(token, "expected bytes in hexadecimal, two digits each");
            return false;
        }
        for (size_t i = 0; i < text.size(); i += 2) {
            const auto digit = [](char c) {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            const int high = digit(text[i]);
            const int low = digit(text[i + 1]);
            if (high < 0 || low < 0) {
                error_at(token, "expected bytes in hexadecimal, two digits each");
                return false;
            }
            // "1f" gives 1 * 16 + 15 = 31.
            out.push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }
    return true;
}

std::optional<Tile> Values::tile() {
    if (!more()) {
        missing("a kind");
        return std::nullopt;
    }
    // The longest run of words that names a kind.
    int kind = -1;
    // One past the last token of the best match so far; words tried beyond it are left for the
    // colour.
    size_t kind_end = next;
    std::string key;
    // Tries the key after each of up to six tokens, and a later match replaces an earlier one.
    // Parentheses add nothing to the key but count as tokens; one right after a match finds the
    // same kind again and is taken with it. A string or character ends the run.
    for (size_t end = next; end < tokens.size() && end < next + 6; ++end) {
        const Token& token = tokens[end];
        if (token.type == Token::Type::word) {
            key += name_key(token.text);
        } else if (token.type != Token::Type::open && token.type != Token::Type::close) {
            break;
        }
        const int found = kind_of_name_key(key);
        if (found >= 0) {
            kind = found;
            kind_end = end + 1;
        }
    }
    if (kind < 0) {
        error_at(tokens[next], "unknown kind \"" + tokens[next].text + "\"");
        // Without a kind there is no telling where its name ends, so the rest is skipped.
        next = tokens.size();
        return std::nullopt;
    }
    // Kept from before the cursor moves, so that the message below points at the kind.
    const Token& kind_token = tokens[next];
    next = kind_end;
    Tile tile{static_cast<ElementKind>(kind), 0};
    if (!more()) {
        const auto colour = default_tile_colour(tile.kind);
        if (!colour) {
            error_at(kind_token, "a text tile needs its character, as in white text 'A'");
            return std::nullopt;
        }
        tile.colour = *colour;
        return tile;
    }
    // Needs this-> because the variable declared here hides the method of the same name.
    const auto colour = this->colour();
    if (!colour) return std::nullopt;
    tile.colour = *colour;
    return tile;
}

// The caller must make sure that a token is left, since the first is read unchecked. A character
// or number is the whole attribute; otherwise it is built up from names.
std::optional<uint8_t> Values::colour() {
    const Token& first = tokens[next];
    if (first.type == Token::Type::character) {
        ++next;
        return first.bytes[0];
    }
    if (parse_number(first)) return byte();
    uint8_t attribute = 0;
    // Gives an empty key past the end or for a token that is not a word, so looking ahead needs no
    // check of its own.
    const auto key_at = [this](size_t at) {
        return at < tokens.size() && tokens[at].type == Token::Type::word ? name_key(tokens[at].text) : std::string();
    };
    if (key_at(next) == "BLINKING") {
        attribute |= 0x80;
        ++next;
    }
    // A colour's name is one word or two ("dark blue").
    const auto named = [&](int (*lookup)(std::string_view)) -> int {
        // Two words are tried before one. With a single word left, the joined key equals that
        // word's key, so the test for an empty second key keeps the cursor from moving two places.
        const int two = lookup(key_at(next) + key_at(next + 1));
        if (!key_at(next + 1).empty() && two >= 0) {
            next += 2;
            return two;
        }
        const int one = lookup(key_at(next));
        if (one >= 0) ++next;
        return one;
    };
    const int foreground = named(foreground_of_key);
    if (foreground < 0) {
        // When "blinking" was the last word no token is left, so the message falls back to the
        // first one.
        error_at(more() ? tokens[next] : first, "unknown colour \"" + (more() ? tokens[next].text : first.text) + "\"");
        next = tokens.size();
        return std::nullopt;
    }
    attribute |= static_cast<uint8_t>(foreground);
    if (key_at(next) == "ON") {
        ++next;
        const int background = named(background_of_key);
        if (background < 0) {
            if (more()) {
                error_at(tokens[next], "unknown background \"" + tokens[next].text + "\"");
            } else {
                missing("a background colour");
            }
            next = tokens.size();
            return std::nullopt;
        }
        // A background is at most 7, so the shift stays clear of the blinking bit: blinking,
        // foreground 14 and background 1 make 0x9E.
        attribute |= static_cast<uint8_t>(background << 4);
    }
    return attribute;
}

// Only the first leftover token is reported, then the rest are passed over.
void Values::end() {
    if (more()) error_at(tokens[next], "unexpected \"" + token_text(tokens[next]) + "\"");
    next = tokens.size();
}

std::string Values::token_text(const Token& token) {
    switch (token.type) {
        case Token::Type::word: return token.text;
        // A string or character holds stored bytes rather than its source text, so it is written
        // out again in quotes.
        case Token::Type::string: return quoted(token.bytes);
        case Token::Type::character: return quoted_character(token.bytes[0]);
        case Token::Type::open: return "(";
        case Token::Type::close: return ")";
    }
    return "";
}

}  // namespace yeb
