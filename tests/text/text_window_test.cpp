/*
 * Checks the scrolling text window from its frame strings and stored lines up to full runs with
 * keys, mouse, help files and printing. Most tests build a TextWindow, queue input on the backend,
 * call run_text_window and then compare the window's fields, the globals and the cells of the
 * shared screen. Geometry, frame, screen, key queue and the cancelled flag are global, so a test
 * that changes one in a lasting way has to put it back. Input is queued before the run starts, so
 * a sequence must contain something that ends the run. Expected rows and columns assume the
 * start-up geometry of 5, 3, 50, 18.
 */
#include "text/text_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "test_support.h"

namespace yeb {
namespace {

// Fixture for the tests that may change the global geometry, which the drawing tests further down
// take to be at its start-up values.
class WindowGeometryTest : public testing::EngineTest {
  protected:
    // Puts the start-up geometry back, and with it window_frame, before the base class cleans up.
    // Without this, the row and column numbers in later tests would depend on the order in which
    // the tests run.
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
        // A cell that is not a dot has to be a blank. EXPECT does not stop the function, so a
        // stray character is reported with its position and the scan still returns the dots it
        // finds.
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

// With width 50 the inner area is 50 - 5 = 45 cells. The borders, the title separator and the side
// row add two cells at either end, which gives 49, one less than the window width.
TEST_F(WindowGeometryTest, FramePiecesAtTheStartUpWidth) {
    set_window_geometry(5, 3, 50, 18);
    // This refers to the global frame, so the checks below see what set_window_geometry rebuilt,
    // not a frame made for the test.
    const WindowFrame& frame = window_frame;
    const std::string rule = repeated('\xCD', 45);
    const std::string blank = repeated(' ', 45);
    EXPECT_EQ(frame.blank_row, blank);
    EXPECT_EQ(frame.rule, rule);
    EXPECT_EQ(frame.top_border, "\xC6\xD1" + rule + "\xD1\xB5");
    EXPECT_EQ(frame.bottom_border, "\xC6\xCF" + rule + "\xCF\xB5");
    EXPECT_EQ(frame.title_separator, " \xC6" + rule + "\xB5 ");
    EXPECT_EQ(frame.side_row, " \xB3" + blank + "\xB3 ");
    // The two markers take the first and last of the 45 inner cells, which leaves 43 blanks
    // between them.
    EXPECT_EQ(frame.current_line_row, std::string("\xAF").append(43, ' ').append("\xAE"));
    EXPECT_EQ(frame.top_border.size(), 49u);
    EXPECT_EQ(dot_positions(frame.end_of_text_row),
              (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

// No geometry is set here on purpose: the global frame must already match a width of 50. If this
// test runs alone, that proves the frame is ready from start-up.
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

// Covers widths that leave no inner cells, a single one, or more than a screen row can hold.
// Pieces have to be clipped to 80 cells, and a width below 5 must not turn into a negative or huge
// length.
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
    // 4 - 5 is below zero, and the inner width stops at 0.
    EXPECT_TRUE(build_window_frame(4).blank_row.empty());
    // 6 - 5 leaves one inner cell for two markers, and the right-hand one wins it.
    EXPECT_EQ(build_window_frame(6).current_line_row, "\xAE");
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

// Pins which call resets what: clearing drops the lines and the file name but leaves current_line
// alone, while init_text_window sets it back to 1. Code that refills a cleared window must
// therefore choose the current line itself.
TEST(TextWindowLines, AppendCutsTo50AndClearingKeepsTheCurrentLine) {
    TextWindow window;
    init_text_window(window);
    append_window_line(window, "first");
    append_window_line(window, std::string(60, 'x'));
    EXPECT_EQ(window.line_count, 2);
    // Lines are numbered from 1, so the first one appended is line(1).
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

// --- Showing and running the window --------------------------------------------------

namespace yeb {
namespace {

// At the start-up geometry the body rows are 6..20, the current line sits on
// row 13 and the title on row 4; the inner area runs from column 7 for 45
// cells.
constexpr int title_row = 4;
constexpr int current_row = 13;
// The window's left column 5 plus the two cells of the side frame.
constexpr int inner_column = 7;
// The window width of 50 less 5, so the inner area covers columns 7 to 51.
constexpr int inner_width = 45;

// Shared base of the drawing, key, mouse and printing tests. It builds windows, feeds them keys
// and reads rows back from the screen in the form the tests compare.
class RunWindowTest : public testing::FolderTest {
  protected:
    static TextWindow window_of(const std::vector<std::string>& lines, int current = 1) {
        TextWindow window;
        init_text_window(window);
        window.title = "Test title";
        for (const std::string& line : lines) append_window_line(window, line);
        // Set after init_text_window, which would put it back to 1.
        window.current_line = static_cast<int16_t>(current);
        return window;
    }
    // Types the keys, then runs the window on them.
    void run(TextWindow& window, const std::vector<uint8_t>& keys, bool selection = false,
             bool hints = false, bool shift = false) {
        // The keys are queued before the window starts, and shift applies to the whole list. The
        // list needs a key that ends the run, usually Escape.
        for (uint8_t key : keys) backend.type_key(key, shift);
        run_text_window(window, selection, hints);
    }
    // The screen writes one run of the window makes.
    uint64_t writes_of_run(std::vector<std::string> lines, int current,
                           const std::vector<uint8_t>& keys) {
        TextWindow window = window_of(lines, current);
        // The difference in generation counts the writes of this run alone, whatever was drawn
        // earlier in the test.
        const uint64_t before = screen.generation;
        run(window, keys);
        return screen.generation - before;
    }
    static std::string inner_row(int row) { return text_at(inner_column, row, inner_width); }
    static std::string title_text() {
        // Trims the blanks on both sides, so a test can compare a centred title without working
        // out its column. An all-blank row is handled first, because substr throws when its start
        // is npos.
        std::string title = inner_row(title_row);
        const size_t first = title.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return title.substr(first, title.find_last_not_of(' ') - first + 1);
    }
    // Inner rows as drawn: a plain line, and the current line between its markers.
    static std::string plain_row(const std::string& text) {
        std::string row = "  " + text;
        // resize pads a short text and cuts a long one, so the result is 45 cells wide whatever
        // the text.
        row.resize(inner_width, ' ');
        return row;
    }
    static std::string marker_row(const std::string& text) {
        std::string row = "\xAF " + text;
        // Stops one cell short of the inner width, so that the right marker lands in the last of
        // the 45 cells.
        row.resize(inner_width - 1, ' ');
        return row + "\xAE";
    }
    // 31 characters and 14 blanks fill the 45 inner cells. The first arrow is at offset 7, which
    // is screen column 14, where the colour check looks for it.
    static inline const std::string first_hint_row =
        "   Use \x18 \x19, Enter to view text," + std::string(14, ' ');
    // 12 + 15 + 18 = 45 cells, with Alt-P starting at screen column 7 + 12 = 19.
    static inline const std::string second_hint_row =
        std::string(12, ' ') + "Alt-P to print." + std::string(18, ' ');

    static std::vector<std::string> numbered_lines(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
        return lines;
    }
};

TEST_F(RunWindowTest, HintRowsAndBulletsFrameTheTextAtLineOne) {
    TextWindow window = window_of({"first", "second"});
    draw_window_body(window, false, true);

    const std::string blank(inner_width, ' ');
    std::string bullets = blank;
    // The dot positions count from 1 and the string index from 0, hence the - 1.
    for (int position = 5; position <= 45; position += 5) bullets[position - 1] = '\x07';
    // Lines -6 .. 0 above the text, then the text, then the row after it.
    const std::vector<std::string> rows = {
        blank, blank,   first_hint_row,      second_hint_row,     blank,
        blank, bullets, marker_row("first"), plain_row("second"), bullets,
        blank};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(inner_row(static_cast<int>(6 + i)), rows[i]) << "row " << 6 + i;
    }
    EXPECT_EQ(colour_at(inner_column, 8), 0x1A);  // hint text
    EXPECT_EQ(colour_at(14, 8), 0x1F);            // the arrows
    EXPECT_EQ(colour_at(inner_column + 3, 9), 0x1A);
    EXPECT_EQ(colour_at(19, 9), 0x1F);             // Alt-P
    EXPECT_EQ(colour_at(inner_column, 12), 0x1E);  // bullets
    EXPECT_EQ(colour_at(inner_column, current_row), 0x1C);
    EXPECT_EQ(colour_at(9, current_row), 0x1E);
    EXPECT_EQ(title_text(), "Test title");

    // Without hints the rows above the bullets stay blank. The first hint
    // row shows while the current line is at most 3, the second while it is
    // at most 4, each on the body's top row at the last.
    draw_window_body(window, false, false);
    EXPECT_EQ(inner_row(8), blank);
    EXPECT_EQ(inner_row(9), blank);
    const std::vector<std::string> top_rows = {first_hint_row, second_hint_row, blank};
    for (int current = 3; current <= 5; ++current) {
        window.current_line = static_cast<int16_t>(current);
        draw_window_body(window, false, true);
        EXPECT_EQ(inner_row(6), top_rows[current - 3]) << "current line " << current;
    }
}

// One line of text with the way it should appear when it is drawn just below the current line.
struct LineCase {
    const char* name;
    std::string line;
    // A raw line is shown as it stands, with its leading mark and label still in it.
    bool raw;
    int column;  // where the shown text begins
    std::string shown;
    uint8_t colour;
    bool arrow;  // the link arrow at column 11
};

// GoogleTest finds this function by argument type and prints the case name in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowLineTest : public RunWindowTest, public ::testing::WithParamInterface<LineCase> {};

// Draws just one line and then looks at its whole row, so text in a wrong column or a leftover
// mark fails the test as well as wrong text.
TEST_P(WindowLineTest, ShowsTheLineByItsKind) {
    const LineCase& c = GetParam();
    TextWindow window = window_of({"above", c.line});
    draw_window_line(window, 2, c.raw, false);
    const int row = current_row + 1;
    EXPECT_EQ(text_at(c.column, row, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(colour_at(c.column, row), c.colour);
    // Nothing else on the row but the blank inner area (and the arrow).
    for (int x = inner_column; x < inner_column + inner_width; ++x) {
        if (x >= c.column && x < c.column + static_cast<int>(c.shown.size())) continue;
        if (c.arrow && x == 11) continue;
        EXPECT_EQ(glyph_at(x, row), ' ') << "column " << x;
    }
    if (c.arrow) {
        EXPECT_EQ(glyph_at(11, row), 0x10);
        EXPECT_EQ(colour_at(11, row), 0x1D);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WindowLineTest,
    ::testing::Values(
        LineCase{"Plain", "Just words; here", false, 9, "Just words; here", 0x1E, false},
        LineCase{"Link", "!next;Go on", false, 14, "Go on", 0x1F, true},
        LineCase{"LinkWithoutSemicolon", "!next", false, 14, "!next", 0x1F, true},
        LineCase{"Label", ":here;You are here", false, 9, "You are here", 0x1F, false},
        LineCase{"LabelWithoutSemicolon", ":here", false, 9, ":here", 0x1F, false},
        // (50 - 6) div 2 = 22 columns in from the window's left edge.
        LineCase{"Heading", "$Hello", false, 27, "Hello", 0x1F, false},
        LineCase{"RawLink", "!next;Go on", true, 9, "!next;Go on", 0x1E, false},
        // Clipped at the frame: 43 of the 50 characters show.
        LineCase{"LongPlainLine", std::string(50, 'w'), false, 9, std::string(43, 'w'), 0x1E,
                 false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Link text starts at column 14, so its 47 characters would run to column 60. They must stop at
// 51, the last inner column. A raw line starts at 9 and may go on to column 54, which shows 46 of
// its 50 characters.
TEST_F(RunWindowTest, LongLinesStayInsideTheWindow) {
    TextWindow window = window_of({"above", "!x;" + std::string(47, 'k'), std::string(50, 'r')});
    // Both cells are saved before any drawing, so the later comparisons catch a change of
    // character or of colour.
    const ScreenCell frame_cell = screen.at(52, current_row + 1);
    const ScreenCell outside_cell = screen.at(55, current_row + 2);
    draw_window_line(window, 2, false, false);
    draw_window_line(window, 3, true, false);
    EXPECT_EQ(glyph_at(51, current_row + 1), 'k');
    EXPECT_EQ(screen.at(52, current_row + 1), frame_cell);  // the frame's column is left alone
    // A raw line reaches to the window's last column and no further.
    EXPECT_EQ(text_at(9, current_row + 2, 46), std::string(46, 'r'));
    EXPECT_EQ(screen.at(55, current_row + 2), outside_cell);
}

// A start line, some keys, the line they should lead to, and whether the window should be drawn
// again on the way.
struct MoveCase {
    const char* name;
    int lines;
    int start;
    std::vector<uint8_t> keys;  // before the Escape that ends the run
    int expected_line;
    bool redraws;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowMoveTest : public RunWindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WindowMoveTest, MovesAndClampsTheCurrentLine) {
    const MoveCase& c = GetParam();
    // A run that gets just Escape still draws the window when it opens. Its write count is the
    // baseline: a key that moves nothing must not push the count above it.
    const uint64_t idle = writes_of_run(numbered_lines(c.lines), c.start, {key_escape});
    TextWindow window = window_of(numbered_lines(c.lines), c.start);
    std::vector<uint8_t> keys = c.keys;
    keys.push_back(key_escape);
    const uint64_t before = screen.generation;
    run(window, keys);
    EXPECT_EQ(window.current_line, c.expected_line);
    EXPECT_TRUE(window_cancelled);
    // Compares both ways: the count must exceed the baseline when a move is expected and must not
    // when the line stays put.
    EXPECT_EQ(screen.generation - before > idle, c.redraws);
    EXPECT_EQ(inner_row(current_row), marker_row("line " + std::to_string(c.expected_line)));
}

// A page is 14 lines and the result is clamped to the text: 1 + 14 = 15, 30 + 14 = 44 becomes 40,
// and 10 - 14 = -4 becomes 1. The characters '2' and '8' move like the down and up keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowMoveTest,
    ::testing::Values(MoveCase{"UpAtTheFirstLine", 5, 1, {key_up}, 1, false},
                      MoveCase{"DownAtTheLastLine", 5, 5, {key_down}, 5, false},
                      MoveCase{"DownAndKeypadTwo", 5, 1, {key_down, '2'}, 3, true},
                      MoveCase{"UpAndKeypadEight", 5, 4, {key_up, '8'}, 2, true},
                      MoveCase{"PageDownBy14", 40, 1, {key_page_down}, 15, true},
                      MoveCase{"PageDownNearTheEnd", 40, 30, {key_page_down}, 40, true},
                      MoveCase{"PageUpNearTheStart", 40, 10, {key_page_up}, 1, true},
                      MoveCase{"PageUpAtTheStart", 40, 1, {key_page_up}, 1, false},
                      MoveCase{"OtherKeysDoNothing", 5, 2, {'x', key_left, key_home}, 2, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// No Escape is queued, so the run has to end by itself after the move. It does not count as
// cancelled, and input_key still holds the direction for the caller to act on.
TEST_F(RunWindowTest, AShiftedDirectionMovesAndEndsTheRun) {
    TextWindow window = window_of(numbered_lines(5), 2);
    run(window, {key_down}, false, false, true);
    EXPECT_EQ(window.current_line, 3);
    EXPECT_FALSE(window_cancelled);
    EXPECT_EQ(input_key, key_down);
}

// Texts and keys with the results a caller reads after the run: the current line, the cancelled
// flag and the chosen label, which is empty when nothing was chosen.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> lines;
    bool selection;
    std::vector<uint8_t> keys;
    int expected_line;
    bool cancelled;
    std::string label;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowChoiceTest : public RunWindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WindowChoiceTest, EndsWithTheResultsOfTheKeys) {
    const ChoiceCase& c = GetParam();
    TextWindow window = window_of(c.lines);
    run(window, c.keys, c.selection);
    // Keys can wait in the backend or in key_queue, so both must be empty to show that the run
    // read everything it was given.
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_TRUE(key_queue.empty()) << "keys left over: the window ended early";
    EXPECT_EQ(window.current_line, c.expected_line);
    EXPECT_EQ(window_cancelled, c.cancelled);
    EXPECT_EQ(window.selected_label.view(), c.label);
}

const std::vector<std::string> loop_text = {"!loop;Go to the loop", "one", "two", ":LOOP;The loop",
                                            "three"};

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowChoiceTest,
    ::testing::Values(
        ChoiceCase{
            "SelectionReturnsTheLabel", {"!yes;Yes", "!no;No"}, true, {key_enter}, 1, false, "yes"},
        ChoiceCase{"SelectionAfterMoving",
                   {"!yes;Yes", "!no;No"},
                   true,
                   {key_down, key_enter},
                   2,
                   false,
                   "no"},
        ChoiceCase{"PlainLineInSelection", {"plain", "!no;No"}, true, {key_enter}, 1, false, ""},
        ChoiceCase{"EscapeCancels", {"!yes;Yes"}, true, {key_escape}, 1, true, ""},
        // The jump keeps the window open: the Escape after it is read.
        ChoiceCase{"LinkScrollsToItsLabel", loop_text, false, {key_enter, key_escape}, 4, true, ""},
        ChoiceCase{"MissingLabelEndsLikeEnter",
                   {"!nowhere;Go", ":elsewhere"},
                   false,
                   {key_enter},
                   1,
                   false,
                   ""},
        ChoiceCase{"LabelShorterThanTheSearchIsNoHit",
                   {"!loopy;Go", ":LOOP"},
                   false,
                   {key_enter},
                   1,
                   false,
                   ""},
        // The label is cut to 20 and the search, ":" included, to 20 as well.
        ChoiceCase{"LongLabelsCompareTheirFirstCharacters",
                   {"!abcdefghijklmnopqrstuvwxyz;Go", "x", ":ABCDEFGHIJKLMNOPQRSzz;Here"},
                   false,
                   {key_enter, key_escape},
                   3,
                   true,
                   ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// --- The mouse --------------------------------------------------------------------

// One thing the user does: a key, or the mouse pressed on a screen cell or
// its wheel turned.
struct Gesture {
    // Zero means that the gesture is a mouse event; any other value is typed as a key and the
    // mouse part is ignored.
    uint8_t key = 0;
    platform::MouseEvent mouse;
};

Gesture press_on(int16_t column, int16_t row) {
    return Gesture{0, platform::MouseEvent{platform::MouseAction::press, column, row, 0}};
}
// Positive notches scroll towards the end of the text, negative ones towards its start.
Gesture wheel_by(int16_t notches) {
    return Gesture{0, platform::MouseEvent{platform::MouseAction::wheel, 0, 0, notches}};
}
Gesture key(uint8_t code) {
    return Gesture{code, {}};
}

// Gives the same text as RunWindowTest::numbered_lines, which is protected and so out of reach for
// the case table below.
std::vector<std::string> counted_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Like ChoiceCase, but with a start line and with mouse gestures mixed in among the keys.
struct MouseCase {
    const char* name;
    std::vector<std::string> lines;
    int start;
    bool selection;
    std::vector<Gesture> gestures;
    int expected_line;
    bool cancelled;
    std::string label;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowMouseTest : public RunWindowTest, public ::testing::WithParamInterface<MouseCase> {};

// The current line is on row 13; the text shows on rows 6..20, columns 5..54.
TEST_P(WindowMouseTest, ClicksChooseLinesAndTheWheelScrolls) {
    const MouseCase& c = GetParam();
    TextWindow window = window_of(c.lines, c.start);
    // Gestures are queued in their listed order, since a later click counts on the scrolling that
    // an earlier one caused.
    for (const Gesture& gesture : c.gestures) {
        if (gesture.key != 0) {
            backend.type_key(gesture.key);
        } else {
            backend.use_mouse(gesture.mouse);
        }
    }
    run_text_window(window, c.selection, false);
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_EQ(window.current_line, c.expected_line);
    EXPECT_EQ(window_cancelled, c.cancelled);
    EXPECT_EQ(window.selected_label.view(), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, WindowMouseTest,
    ::testing::Values(
        MouseCase{"AClickedLinkIsChosen", {"plain", "!yes;Yes", "!no;No"}, 1, true,
                  {press_on(20, 15)}, 3, false, "no"},
        MouseCase{"AClickMarksAPlainLineAndASecondClickTakesIt", counted_lines(5), 1, true,
                  {press_on(30, 15), press_on(30, 13)}, 3, false, ""},
        MouseCase{"AClickedLinkJumpsToItsLabel", loop_text, 2, false,
                  {press_on(10, 12), key(key_escape)}, 4, true, ""},
        MouseCase{"TheWheelScrollsThreeLinesANotch", counted_lines(40), 1, false,
                  {wheel_by(2), wheel_by(-1), key(key_escape)}, 4, true, ""},
        MouseCase{"TheWheelStopsAtTheEnds", counted_lines(5), 2, false,
                  {wheel_by(-3), key(key_escape)}, 1, true, ""},
        MouseCase{"ClicksBesideTheTextDoNothing", counted_lines(5), 1, true,
                  {press_on(30, 4), press_on(30, 12), press_on(70, 14), press_on(30, 21),
                   key(key_escape)},
                  1, true, ""}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return info.param.name; });

// With shift held, the right key chooses the link as Enter would, so the label comes back and no
// further key is needed.
TEST_F(RunWindowTest, AShiftedSideStepActsAsEnter) {
    TextWindow window = window_of({"!yes;Yes"});
    run(window, {key_right}, true, false, true);
    EXPECT_EQ(window.selected_label.view(), "yes");
    EXPECT_FALSE(window_cancelled);
}

TEST_F(RunWindowTest, ThePressEnterTitleShowsOnlyWhenMovingOntoALink) {
    // Opened on a link: the title.
    TextWindow window = window_of({"!a;First", "plain", "!b;Second"});
    run(window, {key_escape});
    EXPECT_EQ(title_text(), "Test title");
    // Moving onto a plain line: the title; onto a link: the hint.
    run(window, {key_down, key_escape});
    EXPECT_EQ(title_text(), "Test title");
    run(window, {key_down, key_escape});
    EXPECT_EQ(title_text(), "\xAEPress ENTER for more info\xAF");
    EXPECT_EQ(colour_at(inner_column, title_row), 0x1E);
    run(window, {key_up, key_up, key_escape}, true);
    EXPECT_EQ(title_text(), "\xAEPress ENTER to select this\xAF");
    // The next redraw puts the title back.
    run(window, {key_escape});
    EXPECT_EQ(title_text(), "Test title");
}

TEST_F(RunWindowTest, AHelpLinkLoadsAnotherTextIntoTheSameWindow) {
    write_file("OTHER.HLP", "$Other text\r\nits second line\r\n!-MISSING;Nowhere\r\n");
    TextWindow window = window_of({"intro", "!-other;More about it"}, 2);
    run(window, {key_enter, key_escape});
    EXPECT_EQ(window.file_name.view(), "OTHER.HLP");
    ASSERT_EQ(window.line_count, 3);
    EXPECT_EQ(window.line(2).view(), "its second line");
    EXPECT_EQ(window.current_line, 1);
    EXPECT_TRUE(window_cancelled);  // the window went on until Escape
    EXPECT_EQ(title_text(), "Test title");
    // Hints are on after the load, though the run began without them.
    EXPECT_EQ(inner_row(current_row - 5), first_hint_row);
    // Centring counts the leading "$": the line has 11 characters, so the text starts at column 5
    // + 19 = 24 and shows 10.
    EXPECT_EQ(text_at(5 + (50 - 11) / 2, current_row, 10), "Other text");

    // A help text that is found nowhere ends the run at once.
    window.current_line = 3;
    run(window, {key_enter, 'x'});
    EXPECT_EQ(window.line_count, 0);
    EXPECT_FALSE(window_cancelled);
    EXPECT_TRUE(window.selected_label.empty());
    EXPECT_EQ(key_queue, "x");  // the key after Enter was not read
    // The queue is global, so the unread key would otherwise reach the next test that runs a
    // window.
    key_queue.clear();
}

// Records the picture at each change while the window opens and closes, then checks the number of
// steps, the time taken and the cells around the window.
TEST_F(RunWindowTest, OpeningGrowsTheFrameAndClosingRestoresTheScreenExactly) {
    for (int i = 0; i < screen_width * screen_height; ++i) {
        // Character and colour both change from one cell to the next, so a restore that is off by
        // a cell or loses the colours would show.
        screen.cells[i] =
            ScreenCell{static_cast<uint8_t>(i * 7 % 256), static_cast<uint8_t>(i % 127)};
    }
    const Screen before = screen;
    std::vector<Screen> frames;
    // Called as the backend's time moves on. A picture equal to the last one kept is skipped, so
    // frames counts visible steps and not calls.
    backend.on_time = [&](int64_t) {
        if (frames.empty() || frames.back().cells != screen.cells) frames.push_back(screen);
    };
    TextWindow window = window_of({"text"});
    const int64_t opening_at = backend.now_us();
    open_window(window);
    EXPECT_EQ(backend.now_us() - opening_at, 10 * 25'000);
    // Ten steps, the first showing only the middle rows 11..13.
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[0].at(5, 12).character, 0xC6);
    EXPECT_EQ(frames[0].at(6, 11).character, 0xB3);
    EXPECT_EQ(frames[0].at(6, 10), before.at(6, 10));
    EXPECT_EQ(frames[9].at(6, 3).character, 0xD1);
    EXPECT_EQ(frames[9].at(6, 21).character, 0xCF);
    EXPECT_EQ(text_at(5, 5, 3), " \xC6\xCD");  // the title separator
    // The 10 characters of the title are centred in the width of 50: 5 + 20 = column 25.
    EXPECT_EQ(text_at(5 + (50 - 10) / 2, title_row, 10), "Test title");
    EXPECT_EQ(colour_at(7, title_row), 0x1E);
    EXPECT_EQ(colour_at(6, 8), 0x0F);
    // The window covers columns 5 to 54, so 4 and 55 are its nearest neighbours on either side.
    EXPECT_EQ(screen.at(4, 8), before.at(4, 8));  // just outside the window
    EXPECT_EQ(screen.at(55, 8), before.at(55, 8));

    // Emptied so that the count below covers the closing steps alone.
    frames.clear();
    const int64_t closing_at = backend.now_us();
    close_window(window);
    EXPECT_EQ(backend.now_us() - closing_at, 10 * 18'000);
    EXPECT_EQ(frames.size(), 10u);
    EXPECT_TRUE(screen.cells == before.cells);
    // The callback refers to frames, a local of this test, so it has to be removed before the test
    // returns.
    backend.on_time = nullptr;
}

// Printing changes lines by kind. Plain text is indented by 10, while links and labels print just
// the text after their ";" and an empty line if there is none. Headings are centred on 80 columns
// with the "$" counted: (80 - 8) / 2 = 36 blanks for "$Heading" and (80 - 50) / 2 = 15 for the
// long one.
TEST_F(RunWindowTest, AltPPrintsTheTextToThePrintFileAndTheWindowGoesOn) {
    const std::vector<std::string> lines = {"$Heading",   "",
                                            "plain text", "!link;Shown text",
                                            "!bare",      ":label;Label text",
                                            ":bare",      std::string("$").append(79, 'h')};
    TextWindow window = window_of(lines);
    run(window, {key_alt_p, key_down, key_escape});
    EXPECT_EQ(window.current_line, 2);
    EXPECT_TRUE(window_cancelled);
    const std::string printed = std::string(36, ' ') + "Heading\r\n" + "\r\n" +
                                std::string(10, ' ') + "plain text\r\n" + "Shown text\r\n" +
                                "\r\n" + "Label text\r\n" + "\r\n" + std::string(15, ' ') +
                                std::string(49, 'h') + "\r\n\f";
    // Lines are 50 characters at most, so the long heading is 49 after its "$".
    EXPECT_EQ(read_file("PRINTED.TXT"), printed);

    // A second print is added after the first, form feed and all.
    run(window, {key_alt_p, key_escape});
    EXPECT_EQ(read_file("PRINTED.TXT"), printed + printed);
    EXPECT_EQ(platform::peek_io_result(), platform::io_ok);

    // A failed line ends the printing there, without the form feed.
    platform::fail_write_after(3);
    run(window, {key_alt_p, key_escape});
    // Reset straight after the run, so that the forced failure does not reach later file work.
    platform::fail_write_after(0);
    EXPECT_EQ(read_file("PRINTED.TXT"),
              printed + printed + std::string(36, ' ') + "Heading\r\n" + "\r\n");
    EXPECT_TRUE(window_cancelled);
    // The failed write must not leave an error result behind for the next caller that checks it.
    EXPECT_EQ(platform::peek_io_result(), platform::io_ok);
}

}  // namespace
}  // namespace yeb
