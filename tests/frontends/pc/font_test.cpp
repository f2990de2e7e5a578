#include "frontends/pc/font_8x14.h"

#include <gtest/gtest.h>

#include <map>

namespace yeb::platform {
namespace {

bool blank(const Glyph8x14& glyph) {
    for (uint8_t row : glyph) {
        if (row != 0) return false;
    }
    return true;
}

bool lit(uint8_t character, int x, int y) {
    return (font_8x14[character][y] & (0x80 >> x)) != 0;
}

TEST(Font8x14, OnlyTheBlanksAreBlank) {
    for (int character = 0; character < 256; ++character) {
        const bool expected_blank = character == 0x00 || character == 0x20 || character == 0xFF;
        EXPECT_EQ(blank(font_8x14[character]), expected_blank) << "character " << character;
    }
}

TEST(Font8x14, NoTwoVisibleCharactersLookAlike) {
    std::map<Glyph8x14, int> first_with;
    for (int character = 0; character < 256; ++character) {
        const Glyph8x14& glyph = font_8x14[character];
        if (blank(glyph)) continue;
        const auto [found, inserted] = first_with.emplace(glyph, character);
        EXPECT_TRUE(inserted) << "characters " << found->second << " and " << character;
    }
}

TEST(Font8x14, BlocksFillTheirPartOfTheCell) {
    for (int y = 0; y < glyph_height; ++y) {
        EXPECT_EQ(font_8x14[0xDB][y], 0xFF) << "full block, row " << y;
        EXPECT_EQ(font_8x14[0xDC][y], y >= 7 ? 0xFF : 0x00) << "lower half, row " << y;
        EXPECT_EQ(font_8x14[0xDF][y], y < 7 ? 0xFF : 0x00) << "upper half, row " << y;
        EXPECT_EQ(font_8x14[0xDD][y], 0xF0) << "left half, row " << y;
        EXPECT_EQ(font_8x14[0xDE][y], 0x0F) << "right half, row " << y;
    }
}

TEST(Font8x14, ControlCodesHaveTheirPictures) {
    // The smiley: a round face, its outline lit at the sides, the eyes apart.
    EXPECT_NE(font_8x14[0x01], font_8x14[0x20]);
    EXPECT_NE(font_8x14[0x01], font_8x14[0x02]);
    EXPECT_TRUE(lit(0x01, 0, 5));
    EXPECT_TRUE(lit(0x01, 7, 5));
    EXPECT_FALSE(lit(0x01, 1, 5));
    // The filled smiley is lit inside where the plain one is not.
    EXPECT_TRUE(lit(0x02, 1, 5));
    // The triangles point their ways: lit at the tip's side only mid-height.
    EXPECT_TRUE(lit(0x10, 0, 3));
    EXPECT_FALSE(lit(0x10, 6, 3));
    EXPECT_TRUE(lit(0x10, 6, 7));
    EXPECT_TRUE(lit(0x11, 6, 3));
    EXPECT_FALSE(lit(0x11, 0, 3));
    // Up and down triangles differ from the arrows 18h and 19h.
    EXPECT_NE(font_8x14[0x1E], font_8x14[0x18]);
    EXPECT_NE(font_8x14[0x1F], font_8x14[0x19]);
}

// Box-drawing characters must meet their neighbours: each arm reaches the
// cell edge on exactly the columns (vertical arms) or rows (horizontal arms)
// of its line, single or double.
struct BoxCase {
    uint8_t character;
    int up, down, left, right;  // 0 none, 1 single, 2 double
};

constexpr BoxCase box_cases[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// The lit columns of a vertical line, as a bit mask of the row byte.
uint8_t vertical_mask(int weight) {
    return weight == 0 ? 0x00 : weight == 1 ? 0x18 : 0x66;
}

bool horizontal_row(int weight, int y) {
    return weight == 1 ? y == 7 : weight == 2 ? (y == 6 || y == 8) : false;
}

TEST(Font8x14, BoxLinesMeetAtTheCellEdges) {
    for (const BoxCase& box : box_cases) {
        const Glyph8x14& glyph = font_8x14[box.character];
        SCOPED_TRACE(testing::Message() << "character " << std::hex << int(box.character));
        EXPECT_EQ(glyph[0], vertical_mask(box.up));
        EXPECT_EQ(glyph[glyph_height - 1], vertical_mask(box.down));
        for (int y = 0; y < glyph_height; ++y) {
            EXPECT_EQ(lit(box.character, 0, y), horizontal_row(box.left, y)) << "left, row " << y;
            EXPECT_EQ(lit(box.character, 7, y), horizontal_row(box.right, y)) << "right, row " << y;
        }
    }
}

}  // namespace
}  // namespace yeb::platform
