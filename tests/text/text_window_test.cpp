#include "text/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace yeb {
namespace {

class WindowGeometryTest : public testing::EngineTest {
  protected:
    void TearDown() override {
        set_window_geometry(5, 3, 50, 18);
        EngineTest::TearDown();
    }
};

std::string repeated(char c, size_t count) {
    return std::string(count, c);
}

// The 1-based positions holding the end-of-text dot.
std::vector<int> dot_positions(const std::string& row) {
    std::vector<int> positions;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\x07') {
            positions.push_back(static_cast<int>(i) + 1);
        } else {
            EXPECT_EQ(row[i], ' ') << "position " << i + 1;
        }
    }
    return positions;
}

TEST_F(WindowGeometryTest, StoresTheGeometry) {
    set_window_geometry(7, 2, 40, 16);
    EXPECT_EQ(window_x, 7);
    EXPECT_EQ(window_y, 2);
    EXPECT_EQ(window_width, 40);
    EXPECT_EQ(window_height, 16);
}

TEST_F(WindowGeometryTest, FramePiecesAtTheStartUpWidth) {
    set_window_geometry(5, 3, 50, 18);
    const WindowFrame& frame = window_frame;
    const std::string rule = repeated('\xCD', 45);
    const std::string blank = repeated(' ', 45);
    EXPECT_EQ(frame.blank_row, blank);
    EXPECT_EQ(frame.rule, rule);
    EXPECT_EQ(frame.top_border, "\xC6\xD1" + rule + "\xD1\xB5");
    EXPECT_EQ(frame.bottom_border, "\xC6\xCF" + rule + "\xCF\xB5");
    EXPECT_EQ(frame.title_separator, " \xC6" + rule + "\xB5 ");
    EXPECT_EQ(frame.side_row, " \xB3" + blank + "\xB3 ");
    EXPECT_EQ(frame.current_line_row, "\xAF" + repeated(' ', 43) + "\xAE");
    EXPECT_EQ(frame.top_border.size(), 49u);
    EXPECT_EQ(dot_positions(frame.end_of_text_row),
              (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

TEST_F(WindowGeometryTest, TheStartUpFrameIsReadyBeforeAnyCall) {
    EXPECT_EQ(build_window_frame(50).side_row, window_frame.side_row);
    EXPECT_EQ(window_frame.side_row.size(), 49u);
}

TEST_F(WindowGeometryTest, DotsShiftWithTheWidthAndStopAtTheRowEnd) {
    // 42 mod 5 = 2, so the dots sit at 1 + 5 i; 41 lies past the 37-cell row.
    const WindowFrame frame = build_window_frame(42);
    EXPECT_EQ(frame.end_of_text_row.size(), 37u);
    EXPECT_EQ(dot_positions(frame.end_of_text_row), (std::vector<int>{6, 11, 16, 21, 26, 31, 36}));
}

TEST_F(WindowGeometryTest, ExtremeWidthsKeepEveryPieceOnOneRow) {
    for (int16_t width :
         {int16_t{-3}, int16_t{0}, int16_t{5}, int16_t{6}, int16_t{90}, int16_t{300}}) {
        const WindowFrame frame = build_window_frame(width);
        for (const std::string* piece :
             {&frame.blank_row, &frame.rule, &frame.top_border, &frame.bottom_border,
              &frame.title_separator, &frame.side_row, &frame.current_line_row,
              &frame.end_of_text_row}) {
            EXPECT_LE(piece->size(), 80u) << "width " << width;
        }
    }
    EXPECT_TRUE(build_window_frame(4).blank_row.empty());
    EXPECT_EQ(build_window_frame(6).current_line_row, "\xAE");
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

TEST(TextWindowLines, AppendCutsTo50AndClearingKeepsTheCurrentLine) {
    TextWindow window;
    init_text_window(window);
    append_window_line(window, "first");
    append_window_line(window, std::string(60, 'x'));
    EXPECT_EQ(window.line_count, 2);
    EXPECT_EQ(window.line(1).view(), "first");
    EXPECT_EQ(window.line(2).size(), 50);
    window.current_line = 2;
    window.file_name = "GAME.HLP";
    clear_window_lines(window);
    EXPECT_EQ(window.line_count, 0);
    EXPECT_TRUE(window.file_name.empty());
    EXPECT_EQ(window.current_line, 2);
    init_text_window(window);
    EXPECT_EQ(window.current_line, 1);
}

TEST(TextWindowLines, MoreThan1024LinesAreKept) {
    TextWindow window;
    init_text_window(window);
    for (int i = 0; i < 1500; ++i) append_window_line(window, std::to_string(i));
    EXPECT_EQ(window.line_count, 1500);
    EXPECT_EQ(window.line(1500).view(), "1499");
}

}  // namespace
}  // namespace yeb
