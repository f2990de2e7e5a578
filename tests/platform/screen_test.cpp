/*
 * Writes text to the 80 by 25 screen model and reads back its cells, each a character with a
 * colour attribute. The tests fix the rules at the edges: where text wraps, where it is cut and
 * what is left untouched. Apart from the video mode test, they rely on the fixture starting with
 * blank cells of attribute 0x17.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace yeb {
namespace {

class ScreenTest : public testing::EngineTest {};

TEST_F(ScreenTest, VideoModeClearsToBlueAndRestoringMakesItBlack) {
    set_video_mode(80, 1);
    // The high digit of an attribute is the background, the low one the text: 0x17 is light grey
    // on blue.
    for (const ScreenCell& cell : screen.cells) ASSERT_EQ(cell, (ScreenCell{' ', 0x17}));
    EXPECT_EQ(screen.border_colour, 1);
    restore_video_mode();
    EXPECT_EQ(screen.border_colour, 0);
    EXPECT_EQ(screen.at(40, 12), (ScreenCell{' ', 0x07}));
}

TEST_F(ScreenTest, EmptyTextWritesNothing) {
    const uint64_t before = screen.generation;
    write_text_at(3, 3, 0x4F, "");
    EXPECT_EQ(screen.generation, before);
    EXPECT_EQ(screen.at(3, 3), (ScreenCell{' ', 0x17}));
}

TEST_F(ScreenTest, TextPastColumn79WrapsToTheNextRow) {
    // Columns 75 to 79 take five characters and the other five start the next row, so column 5
    // there stays blank.
    write_text_at(75, 3, 0x4F, "0123456789");
    EXPECT_EQ(text_at(75, 3, 5), "01234");
    EXPECT_EQ(text_at(0, 4, 5), "56789");
    EXPECT_EQ(screen.at(5, 4), (ScreenCell{' ', 0x17}));
    EXPECT_EQ(screen.at(0, 4).attribute, 0x4F);
}

TEST_F(ScreenTest, TextIsCutTo80Characters) {
    // The cut comes before any wrapping: of 83 characters the last three are lost and row 6 stays
    // untouched.
    write_text_at(0, 5, 0x1E, std::string(80, 'a') + "bbb");
    EXPECT_EQ(text_at(0, 5, 80), std::string(80, 'a'));
    EXPECT_EQ(screen.at(0, 6), (ScreenCell{' ', 0x17}));
}

TEST_F(ScreenTest, TextRunningOffTheLastRowIsDropped) {
    write_text_at(78, 24, 0x1E, "abcd");
    EXPECT_EQ(text_at(78, 24, 2), "ab");
}

TEST_F(ScreenTest, EveryByteIsAGlyph) {
    std::string all;
    // Gives bytes 0 to 31 and 159 to 206. Control codes must be stored as characters, not acted
    // upon.
    for (int c = 0; c < 80; ++c) all += static_cast<char>(c < 32 ? c : 127 + c);
    write_text_at(0, 0, 0x07, all);
    for (int c = 0; c < 80; ++c) EXPECT_EQ(screen.at(c, 0).character, c < 32 ? c : (127 + c) & 0xFF);
}

TEST_F(ScreenTest, CopiedCellsComeBackExactly) {
    write_text_at(10, 7, 0x9C, "window");
    write_text_at(16, 7, 0x21, "!");
    // Two bytes a cell, character and attribute, for 20 cells. The last argument of the copy picks
    // the direction: false saves, true restores.
    uint8_t saved[2 * 20];
    copy_screen_cells(5, 7, 20, saved, false);
    write_text_at(5, 7, 0x0F, std::string(20, '#'));
    copy_screen_cells(5, 7, 20, saved, true);
    EXPECT_EQ(text_at(10, 7, 7), "window!");
    EXPECT_EQ(screen.at(10, 7).attribute, 0x9C);
    EXPECT_EQ(screen.at(16, 7).attribute, 0x21);
    EXPECT_EQ(screen.at(5, 7), (ScreenCell{' ', 0x17}));
}

TEST_F(ScreenTest, CursorState) {
    hide_cursor();
    EXPECT_FALSE(screen.cursor_visible);
    show_cursor();
    EXPECT_TRUE(screen.cursor_visible);
}

}  // namespace
}  // namespace yeb
