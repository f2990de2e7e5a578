#include "frontends/pc/text_renderer.h"

#include <gtest/gtest.h>

#include "frontends/pc/palette.h"

namespace yeb::platform {
namespace {

TEST(TextPalette, HoldsTheSixteenColours) {
    constexpr uint32_t expected[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(text_palette[colour], expected[colour]) << "colour " << colour;
        EXPECT_EQ(palette_pixel(colour), 0xFF000000u | expected[colour]);
    }
}

TEST(TextPalette, AttributeSplitsIntoForegroundBackgroundAndBlink) {
    EXPECT_EQ(foreground_of(0x1E), 14);
    EXPECT_EQ(background_of(0x1E), 1);
    EXPECT_FALSE(blinks(0x1E));
    // Bit 7 blinks; it does not brighten the background.
    EXPECT_EQ(foreground_of(0xF4), 4);
    EXPECT_EQ(background_of(0xF4), 7);
    EXPECT_TRUE(blinks(0xF4));
}

class TextRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (ScreenCell& cell : grid.cells) cell = ScreenCell{' ', 0x07};
    }

    // Every pixel of the cell at (x, y) has one colour.
    bool cell_is(int x, int y, uint32_t colour) const {
        for (int row = 0; row < 14; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (renderer.pixel(x * 8 + column, y * 14 + row) != colour) return false;
            }
        }
        return true;
    }

    Screen grid;
    TextRenderer renderer;
};

TEST_F(TextRendererTest, DrawsGlyphsInTheirCellsAndColours) {
    grid.at(0, 0) = {0xDB, 0x1E};   // full block, yellow on blue
    grid.at(79, 24) = {' ', 0x47};  // space, red background
    grid.at(5, 3) = {0x01, 0x4F};   // smiley, white on red
    ASSERT_TRUE(renderer.render(grid, true));

    EXPECT_TRUE(cell_is(0, 0, palette_pixel(14)));
    EXPECT_TRUE(cell_is(79, 24, palette_pixel(4)));
    EXPECT_TRUE(cell_is(1, 0, palette_pixel(0)));
    // The smiley's row 2 is .######. : its leftmost pixel is background,
    // the next one foreground.
    EXPECT_EQ(renderer.pixel(5 * 8 + 0, 3 * 14 + 2), palette_pixel(4));
    EXPECT_EQ(renderer.pixel(5 * 8 + 1, 3 * 14 + 2), palette_pixel(15));
    EXPECT_EQ(renderer.pixel(5 * 8 + 7, 3 * 14 + 2), palette_pixel(4));
    // Its eyes (row 4, #.#..#.#) are background between lit pixels.
    EXPECT_EQ(renderer.pixel(5 * 8 + 1, 3 * 14 + 4), palette_pixel(4));
    EXPECT_EQ(renderer.pixel(5 * 8 + 2, 3 * 14 + 4), palette_pixel(15));
}

TEST_F(TextRendererTest, BlinkingForegroundShowsInOnePhaseOnly) {
    grid.at(10, 10) = {0xDB, 0x8E};  // blinking yellow block on black
    grid.at(11, 10) = {0xDB, 0x0E};  // the same, not blinking
    renderer.render(grid, true);
    EXPECT_TRUE(renderer.has_blinking_cells());
    EXPECT_TRUE(cell_is(10, 10, palette_pixel(14)));

    ASSERT_TRUE(renderer.render(grid, false));
    EXPECT_TRUE(cell_is(10, 10, palette_pixel(0)));
    EXPECT_TRUE(cell_is(11, 10, palette_pixel(14)));
    EXPECT_EQ(renderer.first_changed_row(), 10);
    EXPECT_EQ(renderer.last_changed_row(), 10);
}

TEST_F(TextRendererTest, DrawsOnlyWhatChanged) {
    renderer.render(grid, true);
    EXPECT_FALSE(renderer.render(grid, true));
    // A phase flip with nothing blinking changes nothing.
    EXPECT_FALSE(renderer.render(grid, false));
    EXPECT_FALSE(renderer.has_blinking_cells());

    grid.at(40, 12) = {'A', 0x1F};
    grid.at(3, 15) = {'B', 0x1F};
    ASSERT_TRUE(renderer.render(grid, false));
    EXPECT_EQ(renderer.first_changed_row(), 12);
    EXPECT_EQ(renderer.last_changed_row(), 15);
    EXPECT_TRUE(cell_is(41, 12, palette_pixel(0)));

    renderer.invalidate();
    ASSERT_TRUE(renderer.render(grid, false));
    EXPECT_EQ(renderer.first_changed_row(), 0);
    EXPECT_EQ(renderer.last_changed_row(), 24);
}

}  // namespace
}  // namespace yeb::platform
