/*
 * Checks that a ScreenRenderer sends the terminal what has changed since its last frame and
 * nothing more. A test alters the grid, renders it and feeds the output to a terminal model, which
 * tells which cells were written and how they look. Renderer and model both carry state between
 * frames, so most tests draw a first full frame as the baseline for the next one.
 */
#include "frontends/terminal/renderer.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "terminal_model.h"

namespace yeb::platform {
namespace {

// Uses the same depth as the fixture's renderer, so the strings can be compared directly.
std::string colours_of(uint8_t attribute) {
    std::string out;
    append_attribute_colours(out, ColourDepth::truecolor, attribute);
    return out;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every glyph and many colours, none blinking.
        for (int i = 0; i < screen_width * screen_height; ++i) {
            // The attribute stays at 126 or below, so bit 7, the blink bit, is never set.
            grid.cells[i] =
                ScreenCell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i % 127)};
        }
    }

    // Renders one frame and returns the cells it wrote, keyed by terminal column and row, with the
    // origin already added: grid cell (10, 5) is found at (13, 7).
    std::map<std::pair<int, int>, testing::ModelCell> frame(bool blink_visible = true,
                                                            int origin_column = 3,
                                                            int origin_row = 2) {
        std::string out;
        renderer.render(grid, blink_visible, origin_column, origin_row, out);
        model.feed(out);
        return model.take_written();
    }

    Screen grid;
    ScreenRenderer renderer{ColourDepth::truecolor};
    testing::TerminalModel model{100, 30, true};
};

TEST_F(RendererTest, FirstFrameDrawsEveryCellWithItsGlyphAndColours) {
    const auto written = frame();
    ASSERT_EQ(written.size(), 2000u);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const ScreenCell& cell = grid.at(x, y);
            const testing::ModelCell& shown = written.at({3 + x, 2 + y});
            EXPECT_EQ(shown.code_point, cp437_to_unicode[cell.character]) << x << "," << y;
            EXPECT_EQ(shown.colours, colours_of(cell.attribute)) << x << "," << y;
        }
    }
}

TEST_F(RendererTest, UnchangedFrameWritesNothing) {
    frame();
    std::string out;
    // The origin must match the one frame() used, as a moved region is drawn afresh.
    renderer.render(grid, true, 3, 2, out);
    EXPECT_EQ(out, "");
    // Nor does a change of blink phase when nothing blinks.
    renderer.render(grid, false, 3, 2, out);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(renderer.has_blinking_cells());
}

TEST_F(RendererTest, OnlyChangedCellsAreWritten) {
    frame();
    grid.at(10, 5) = ScreenCell{2, 0x1F};
    grid.at(11, 5) = ScreenCell{'A', 0x1F};
    grid.at(79, 24) = ScreenCell{0xDB, 0x4E};
    // Flipping a bit guarantees a different attribute whatever the cell held.
    grid.at(0, 6).attribute ^= 0x10;  // a colour change alone
    const auto written = frame();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written.at({13, 7}).code_point, U'\u263B');
    EXPECT_EQ(written.at({14, 7}).code_point, U'A');
    EXPECT_EQ(written.at({14, 7}).colours, colours_of(0x1F));
    EXPECT_EQ(written.at({82, 26}).code_point, U'\u2588');
    EXPECT_EQ(written.at({82, 26}).colours, colours_of(0x4E));
    EXPECT_EQ(written.at({3, 8}).colours, colours_of(grid.at(0, 6).attribute));
}

TEST_F(RendererTest, ColoursAreSentOnlyWhenTheyChange) {
    for (ScreenCell& cell : grid.cells) cell = ScreenCell{'x', 0x1E};
    std::string out;
    renderer.render(grid, true, 0, 0, out);
    size_t colour_sequences = 0;
    // "38;2;" opens the foreground part and occurs once in a colour sequence, so counting it
    // counts the sequences.
    for (size_t at = out.find("38;2;"); at != std::string::npos; at = out.find("38;2;", at + 1)) {
        ++colour_sequences;
    }
    EXPECT_EQ(colour_sequences, 1u);
}

TEST_F(RendererTest, BlinkingCellsShowOnlyTheirBackgroundInTheOtherPhase) {
    grid.at(2, 7) = ScreenCell{'B', 0x8E};
    grid.at(3, 7) = ScreenCell{'C', 0xF1};
    frame(true);
    EXPECT_TRUE(renderer.has_blinking_cells());
    // The background shows as a space in the attribute without bit 7: 0x8E becomes 0x0E, and 0xF1
    // becomes 0x71.
    auto written = frame(false);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.at({5, 9}).code_point, U' ');
    EXPECT_EQ(written.at({5, 9}).colours, colours_of(0x0E));
    EXPECT_EQ(written.at({6, 9}).code_point, U' ');
    EXPECT_EQ(written.at({6, 9}).colours, colours_of(0x71));
    written = frame(true);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.at({5, 9}).code_point, U'B');
    EXPECT_EQ(written.at({6, 9}).code_point, U'C');
    // The blink bit dropped with the glyph kept: nothing to redraw.
    grid.at(2, 7).attribute = 0x0E;
    grid.at(3, 7).attribute = 0x71;
    EXPECT_TRUE(frame(true).empty());
    EXPECT_FALSE(renderer.has_blinking_cells());
}

TEST_F(RendererTest, InvalidatingOrMovingTheRegionRedrawsEverything) {
    frame();
    renderer.invalidate();
    // The origin is unchanged here, so the full redraw comes from invalidate alone.
    EXPECT_EQ(frame().size(), 2000u);
    const auto moved = frame(true, 0, 0);
    ASSERT_EQ(moved.size(), 2000u);
    EXPECT_EQ(moved.count({0, 0}), 1u);
    EXPECT_EQ(moved.count({79, 24}), 1u);
}

}  // namespace
}  // namespace yeb::platform
