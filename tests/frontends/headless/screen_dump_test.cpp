/*
 * Checks the text form of an 80 by 25 screen: 25 lines of glyphs in UTF-8, a "--" line, then 25
 * lines with two hex digits for each attribute. The input is a flat byte list, character then
 * attribute for each cell, row by row, which screen_cell_bytes makes from a Screen.
 */
#include "frontends/headless/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace yeb::platform {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline drops the newline and gives no extra empty line after the last one, so the count
    // equals the lines of the dump.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(ScreenDump, GlyphsInUtf8ThenAttributesInHex) {
    std::vector<uint8_t> cells(2 * 80 * 25);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    // Row 0 begins with characters 0, 1, 2, B2h, FFh in attributes 00, 1f, 0e, a9, ff.
    const uint8_t characters[] = {0x00, 0x01, 0x02, 0xB2, 0xFF};
    const uint8_t attributes[] = {0x00, 0x1F, 0x0E, 0xA9, 0xFF};
    for (int i = 0; i < 5; ++i) {
        cells[2 * i] = characters[i];
        cells[2 * i + 1] = attributes[i];
    }
    // The last cell of the screen.
    cells[2 * 1999] = 'z';
    cells[2 * 1999 + 1] = 0x4C;

    const std::string dump = format_screen_dump(cells);
    ASSERT_EQ(dump.back(), '\n');
    const std::vector<std::string> lines = lines_of(dump);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], " \u263A\u263B\u2593\u00A0" + std::string(75, ' '));
    EXPECT_EQ(lines[1], std::string(80, ' '));
    EXPECT_EQ(lines[24], std::string(79, ' ') + "z");
    EXPECT_EQ(lines[25], "--");
    std::string grey_row;
    for (int i = 0; i < 80; ++i) grey_row += "07";
    // Each cell takes two digits, so the five cells set above replace the first ten characters of
    // the row.
    EXPECT_EQ(lines[26], "001f0ea9ff" + grey_row.substr(10));
    EXPECT_EQ(lines[27], grey_row);
    EXPECT_EQ(lines[50], grey_row.substr(2) + "4c");
}

TEST(ScreenDump, TakesTheScreenGridCellByCell) {
    Screen grid;
    grid.at(79, 24) = ScreenCell{0xDB, 0x9E};
    const std::vector<uint8_t> bytes = screen_cell_bytes(grid);
    ASSERT_EQ(bytes.size(), 4000u);
    EXPECT_EQ(bytes[3998], 0xDB);
    EXPECT_EQ(bytes[3999], 0x9E);
    EXPECT_EQ(bytes[0], ' ');
    EXPECT_EQ(bytes[1], 0x07);
}

TEST(ScreenDump, MissingCellsAreBlank) {
    const std::vector<std::string> lines = lines_of(format_screen_dump({'A', 0x1F}));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "A" + std::string(79, ' '));
    // A missing cell gets attribute 00, not the 07 of a blank screen; 79 such cells make 158
    // zeros.
    EXPECT_EQ(lines[26], "1f" + std::string(158, '0'));
}

}  // namespace
}  // namespace yeb::platform
