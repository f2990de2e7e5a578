/*
 * These tests put tiles straight into the global board, call draw_tile for the cells in question
 * and compare character and attribute on the screen. They cover what a dark board hides, the reach
 * of a torch, the editor's view, text tiles, draw handlers and painting the whole playfield.
 * Nothing reaches the screen until a draw call is made, so a change to a tile, a setting or the
 * element table is followed by a new draw before the next check.
 */
#include "sim/rendering.h"

#include <gtest/gtest.h>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

class RenderingTest : public testing::EngineTest {
protected:
    // The light is measured from the player's actor, so its place is pinned here for the offsets
    // and coordinates used below.
    void SetUp() override {
        EngineTest::SetUp();
        board.actors[0].x = 30;
        board.actors[0].y = 12;
    }
    // The screen cell of board cell (x, y).
    static ScreenCell cell(int x, int y) { return screen.at(x - 1, y - 1); }
};

// Cells 5 to 8 differ only in their tile. The empty cell and the gem get the same dark shade, so
// darkness hides even whether a cell is occupied.
TEST_F(RenderingTest, DarkBoardWithoutTorchShowsOnlyPlayerTorchesAndPassages) {
    board.settings.is_dark = 1;
    board.tiles[5][5] = Tile{kind_empty, 0};
    board.tiles[6][5] = Tile{kind_torch, 0x06};
    board.tiles[7][5] = Tile{kind_passage, 0x1F};
    board.tiles[8][5] = Tile{kind_gem, 0x0C};
    for (int16_t x = 5; x <= 8; ++x) draw_tile(x, 5);
    draw_tile(30, 12);
    EXPECT_EQ(cell(5, 5), (ScreenCell{0xB0, 0x07}));
    EXPECT_EQ(cell(6, 5), (ScreenCell{0x9D, 0x06}));
    EXPECT_EQ(cell(7, 5), (ScreenCell{0xF0, 0x1F}));
    EXPECT_EQ(cell(8, 5), (ScreenCell{0xB0, 0x07}));
    EXPECT_EQ(cell(30, 12), (ScreenCell{0x02, 0x1F}));
}

// An offset from the player at (30, 12), and whether a burning torch lights that cell.
struct LitCase {
    int dx, dy;
    bool lit;
};

void PrintTo(const LitCase& c, std::ostream* os) {
    *os << "dx " << c.dx << " dy " << c.dy << (c.lit ? " lit" : " dark");
}

class TorchEllipseTest : public RenderingTest, public ::testing::WithParamInterface<LitCase> {};

TEST_P(TorchEllipseTest, EdgesOfTheLight) {
    board.settings.is_dark = 1;
    world_state.torch_ticks = 100;
    const int x = 30 + GetParam().dx;
    const int y = 12 + GetParam().dy;
    board.tiles[x][y] = Tile{kind_normal, 0x0E};
    draw_tile(static_cast<int16_t>(x), static_cast<int16_t>(y));
    const ScreenCell expected = GetParam().lit ? ScreenCell{0xB2, 0x0E} : ScreenCell{0xB0, 0x07};
    EXPECT_EQ(cell(x, y), expected);
}

// All the cases fit dx*dx + 2*dy*dy < 50, so the light is wider than it is high: (7, 0) gives 49
// and is lit, (0, 5) gives 50 and is dark, (5, 3) gives 43 and (6, 3) gives 54.
INSTANTIATE_TEST_SUITE_P(Edges, TorchEllipseTest,
                         ::testing::Values(LitCase{7, 0, true}, LitCase{-7, 0, true},
                                           LitCase{8, 0, false}, LitCase{0, 5, false},
                                           LitCase{0, -4, true}, LitCase{5, 3, true},
                                           LitCase{-5, -3, true}, LitCase{6, 3, false}));

TEST_F(RenderingTest, TorchOutMeansDarkEverywhere) {
    board.settings.is_dark = 1;
    world_state.torch_ticks = 0;
    // Right beside the player, where a burning torch would light it, so the darkness can come only
    // from torch_ticks being 0.
    board.tiles[31][12] = Tile{kind_normal, 0x0E};
    draw_tile(31, 12);
    EXPECT_EQ(cell(31, 12), (ScreenCell{0xB0, 0x07}));
}

TEST_F(RenderingTest, EditorDrawsDarkBoardsLit) {
    board.settings.is_dark = 1;
    init_element_table_for_editing();
    board.tiles[3][3] = Tile{kind_normal, 0x0E};
    board.tiles[4][3] = Tile{kind_invisible, 0x0C};
    draw_tile(3, 3);
    draw_tile(4, 3);
    EXPECT_EQ(cell(3, 3), (ScreenCell{0xB2, 0x0E}));
    // The character equals that of the dark shade; only the tile's own colour 0x0C, in place of
    // 0x07, tells the two apart.
    EXPECT_EQ(cell(4, 3), (ScreenCell{0xB0, 0x0C}));
    init_element_table_for_play();
    draw_tile(4, 3);
    EXPECT_EQ(cell(4, 3), (ScreenCell{0xB0, 0x07}));  // dark again
    board.settings.is_dark = 0;
    draw_tile(4, 3);
    EXPECT_EQ(cell(4, 3), (ScreenCell{' ', 0x0C}));  // invisible again
}

struct TextCase {
    ElementKind kind;
    uint8_t attribute;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << "kind " << int(c.kind); }

class TextKindTest : public RenderingTest, public ::testing::WithParamInterface<TextCase> {};

// A text tile keeps its character code in the colour byte, so 65 shows as 'A', and the attribute
// has to come from the kind.
TEST_P(TextKindTest, ColourByteIsTheCharacter) {
    board.tiles[10][10] = Tile{GetParam().kind, 65};
    draw_tile(10, 10);
    EXPECT_EQ(cell(10, 10), (ScreenCell{'A', GetParam().attribute}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextKindTest,
                         ::testing::Values(TextCase{kind_text_blue, 0x1F}, TextCase{kind_text_green, 0x2F},
                                           TextCase{kind_text_cyan, 0x3F}, TextCase{kind_text_red, 0x4F},
                                           TextCase{kind_text_purple, 0x5F}, TextCase{kind_text_brown, 0x6F},
                                           TextCase{kind_text_white, 0x0F}));

TEST_F(RenderingTest, EmptyIsAlwaysAWhiteOnBlackSpace) {
    board.tiles[2][2] = Tile{kind_empty, 0x4C};
    draw_tile(2, 2);
    EXPECT_EQ(cell(2, 2), (ScreenCell{' ', 0x0F}));
}

// A draw handler returns the character through its reference parameter and has no say in the
// colour.
void draw_as_x(int16_t, int16_t, uint8_t& glyph) { glyph = 'X'; }

TEST_F(RenderingTest, DrawHandlersChooseTheGlyphAndTheTileKeepsItsColour) {
    board.tiles[2][2] = Tile{kind_duplicator, 0x0B};
    element_table[kind_duplicator].draw_handler = draw_placeholder;
    draw_tile(2, 2);
    EXPECT_EQ(cell(2, 2), (ScreenCell{'?', 0x0B}));  // the default draw handler
    element_table[kind_duplicator].draw_handler = draw_as_x;
    draw_tile(2, 2);
    EXPECT_EQ(cell(2, 2), (ScreenCell{'X', 0x0B}));
}

TEST_F(RenderingTest, FillInCellOrderPaintsThePlayfieldOnly) {
    write_text_at(60, 0, 0x1F, "sidebar");
    fill_in_cell_order(0xDB, 0x05);
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 60; ++x) ASSERT_EQ(screen.at(x, y), (ScreenCell{0xDB, 0x05}));
    }
    EXPECT_EQ(text_at(60, 0, 7), "sidebar");
    // The seven letters fill columns 60 to 66. Column 67 lies just past them and must still have
    // its attribute from before the fill.
    EXPECT_EQ(screen.at(67, 0).attribute, 0x17);
}

TEST_F(RenderingTest, RedrawBoardDrawsEveryPlayfieldCell) {
    // Covers the playfield first, so that a sampled cell which redraw_board missed would still
    // show 0xDB.
    fill_in_cell_order(0xDB, 0x05);
    redraw_board();
    EXPECT_EQ(cell(1, 1), (ScreenCell{0xB2, 0x0E}));
    EXPECT_EQ(cell(2, 2), (ScreenCell{' ', 0x0F}));
    EXPECT_EQ(cell(30, 12), (ScreenCell{0x02, 0x1F}));
    EXPECT_EQ(cell(60, 25), (ScreenCell{0xB2, 0x0E}));
}

}  // namespace
}  // namespace yeb
