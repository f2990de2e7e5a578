// A small model of a terminal for the tests: it follows the output of the
// terminal backend (cursor moves, colours, clearing, UTF-8 text) and keeps
// the picture, plus the cells written since it was last asked.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace yeb::platform::testing {

struct ModelCell {
    char32_t code_point = U' ';
    std::string colours;  // the colour sequence in force when it was written
};

class TerminalModel {
public:
    // strict: fail when one cell is written twice before take_written (the
    // renderer writes each changed cell once a frame).
    TerminalModel(int columns, int rows, bool strict = false) : strict_(strict) {
        resize(columns, rows);
    }

    void resize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        cells_.assign(static_cast<size_t>(columns * rows), ModelCell{});
    }

    void feed(const std::string& bytes) {
        pending_ += bytes;
        size_t i = 0;
        while (i < pending_.size()) {
            const size_t used = step(i);
            if (used == 0) break;  // the rest has not come yet
            i += used;
        }
        pending_.erase(0, i);
    }

    // The cells written since the last call, by (column, row).
    std::map<std::pair<int, int>, ModelCell> take_written() { return std::move(written_); }

    const ModelCell& at(int column, int row) const { return cells_[row * columns_ + column]; }

    // The text of a row from column, count cells long, in UTF-8.
    std::string text(int column, int row, int count) const {
        std::string out;
        for (int x = column; x < column + count && x < columns_; ++x) {
            append_utf8(out, at(x, row).code_point);
        }
        return out;
    }

    bool cursor_placed() const { return row_ >= 0; }

private:
    // Interprets what starts at i; returns the bytes used, 0 when incomplete.
    size_t step(size_t i) {
        const auto first = static_cast<uint8_t>(pending_[i]);
        if (first == 0x1B) {
            if (i + 1 >= pending_.size()) return 0;
            EXPECT_EQ(pending_[i + 1], '[') << "only CSI sequences are expected";
            size_t end = i + 2;
            while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E))
                ++end;
            if (end >= pending_.size()) return 0;
            control(pending_.substr(i + 2, end - i - 2), pending_[end],
                    pending_.substr(i, end + 1 - i));
            return end + 1 - i;
        }
        if (first < 0x20) return 1;  // CAN and friends: nothing to show
        const size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        if (i + length > pending_.size()) return 0;
        char32_t code_point = length == 1 ? first : first & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            code_point = (code_point << 6) | (static_cast<uint8_t>(pending_[i + k]) & 0x3F);
        }
        put(code_point);
        return length;
    }

    void control(const std::string& parameters, char final, const std::string& whole) {
        switch (final) {
            case 'H': {
                const size_t semicolon = parameters.find(';');
                row_ = parameters.empty() ? 0 : std::stoi(parameters.substr(0, semicolon)) - 1;
                column_ = semicolon == std::string::npos
                              ? 0
                              : std::stoi(parameters.substr(semicolon + 1)) - 1;
                break;
            }
            case 'J':
                EXPECT_EQ(parameters, "2");
                cells_.assign(cells_.size(), ModelCell{});
                break;
            case 'm':
                colours_ = whole;
                break;
            case 'h':
            case 'l':
                if (parameters == "?7") wrap_ = final == 'h';
                break;
            default:
                ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
    }

    void put(char32_t code_point) {
        EXPECT_TRUE(cursor_placed()) << "text written before the cursor was placed";
        if (wrap_ && column_ >= columns_) {
            column_ = 0;
            ++row_;
        }
        if (row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_) {
            ModelCell& cell = cells_[row_ * columns_ + column_];
            cell = ModelCell{code_point, colours_};
            if (strict_) {
                EXPECT_EQ(written_.count({column_, row_}), 0u) << "a cell written twice";
            }
            written_[{column_, row_}] = cell;
        }
        if (column_ < columns_ - 1 || wrap_) ++column_;
    }

    bool strict_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<ModelCell> cells_;
    std::map<std::pair<int, int>, ModelCell> written_;
    std::string pending_;
    std::string colours_;
    int column_ = -1;
    int row_ = -1;
    bool wrap_ = true;
};

}  // namespace yeb::platform::testing
