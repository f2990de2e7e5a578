// The values after a statement's keyword, read one by one: numbers, yes or
// no, strings with what lies beyond their length, bytes, tiles and colours.
// Each mistake is reported at its column, and the reading goes on.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/data_model.h"
#include "world_text/text_tokens.h"

namespace yeb {

class Values {
  public:
    Values(std::vector<Token>& tokens, const LineContext& context) : tokens(tokens), context_(context) {}

    std::vector<Token>& tokens;
    size_t next = 1;  // the token after the keyword

    bool more() const { return next < tokens.size(); }
    // The token read last (the keyword before any value).
    const Token& last() const { return tokens[std::min(next, tokens.size()) - 1]; }
    // Reports that what was expected is missing after the last token.
    void missing(const std::string& what);

    // The next token when it is a word; nullptr (nothing read) otherwise.
    const Token* word();
    std::optional<int> number(int low, int high);
    // A word's number, decimal or 0x hexadecimal, or nullopt.
    static std::optional<long> parse_number(const Token& token);
    std::optional<int16_t> int16();
    std::optional<uint8_t> byte();
    // A number or a character.
    std::optional<uint8_t> byte_or_character();
    // yes, no, or a stored byte's number.
    std::optional<uint8_t> yes_no();

    // A string with what lies beyond its length.
    template <int N>
    bool short_string(ShortString<N>& out) {
        if (!more() || tokens[next].type != Token::Type::string) {
            if (more()) {
                error_at(tokens[next++], "expected a string in double quotes");
            } else {
                missing("a string in double quotes");
            }
            return false;
        }
        const Token& token = tokens[next++];
        ShortString<N> value;
        if (token.bytes.size() > static_cast<size_t>(N)) {
            error_at(token, "the string has " + std::to_string(token.bytes.size()) +
                                       " characters; it holds at most " + std::to_string(N));
            return false;
        }
        value.length = static_cast<uint8_t>(token.bytes.size());
        std::copy(token.bytes.begin(), token.bytes.end(), value.chars.begin());
        if (more() && tokens[next].type == Token::Type::open) {
            const Token& open = tokens[next++];
            const Token* what = word();
            const std::string name = what ? lower_case(what->text) : "";
            if (name == "unused") {
                if (!more() || tokens[next].type != Token::Type::string) {
                    missing("the unused characters in double quotes");
                    return false;
                }
                const Token& unused = tokens[next++];
                if (unused.bytes.size() > static_cast<size_t>(N) - token.bytes.size()) {
                    error_at(unused, "the string has room for " +
                                                std::to_string(N - token.bytes.size()) +
                                                " unused characters only");
                    return false;
                }
                std::copy(unused.bytes.begin(), unused.bytes.end(),
                          value.chars.begin() + static_cast<std::ptrdiff_t>(token.bytes.size()));
            } else if (name == "length") {
                const auto length = number(N + 1, 255);
                if (!length) return false;
                if (token.bytes.size() != static_cast<size_t>(N)) {
                    error_at(token, "a length beyond the string's room needs all " +
                                               std::to_string(N) + " characters");
                    return false;
                }
                value.length = static_cast<uint8_t>(*length);
            } else {
                error_at(what ? *what : open, "expected unused or length");
                return false;
            }
            if (!more() || tokens[next].type != Token::Type::close) {
                missing(")");
                return false;
            }
            ++next;
        }
        out = value;
        return true;
    }

    // Hexadecimal bytes in one or more groups, appended to out.
    bool hex(std::vector<uint8_t>& out);

    // Bytes for a field of N of them; fewer are padded with zeros.
    template <size_t N>
    bool fixed_hex(std::array<uint8_t, N>& out) {
        const Token& first = more() ? tokens[next] : last();
        std::vector<uint8_t> bytes;
        if (!hex(bytes)) return false;
        if (bytes.size() > N) {
            error_at(first, "expected at most " + std::to_string(N) + " bytes");
            return false;
        }
        out.fill(0);
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return true;
    }

    // A kind and its colour, as in a legend.
    std::optional<Tile> tile();
    // A colour: a number, a character, or [blinking] FOREGROUND [on BACKGROUND].
    std::optional<uint8_t> colour();
    // Reports a token left over after the values.
    void end();
    static std::string token_text(const Token& token);
  private:
    void error_at(const Token& token, std::string message) { context_.error(token.column, std::move(message)); }

    LineContext context_;
};

}  // namespace yeb
