/*
 * Drives the text editor through a headless backend: keys are queued first, edit_text then runs
 * until it reads an Escape, and the test looks at the text, the screen or the notes left behind.
 * The table of key cases goes through edit(), which builds a window from strings, opens it, edits
 * it and gives strings back. Tests that run the editor twice on one window queue the keys of both
 * runs at once, each run with its own Escape.
 */
#include "text/text_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "test_support.h"

namespace yeb {
namespace {

using Lines = std::vector<std::string>;

// The middle body row, where the current line stands, and the screen column
// of a line's first character.
constexpr int current_row = 3 + 18 / 2 + 1;
constexpr int text_column = 5 + 4;

class TextEditorTest : public testing::EngineTest {
  protected:
    // A hook set by a test refers to that test's local variables, which are gone by now, so it is
    // taken out before the base class does its own work.
    void TearDown() override {
        backend.on_time = nullptr;
        EngineTest::TearDown();
    }

    static TextWindow window_of(const Lines& lines) {
        TextWindow window;
        init_text_window(window);
        window.title = "Editing";
        for (const std::string& line : lines) append_window_line(window, line);
        return window;
    }

    static Lines lines_of(const TextWindow& window) {
        // Lines are numbered from 1, and the vector behind them has to hold exactly line_count
        // entries; a mismatch means that an insert or a delete changed one and not the other.
        EXPECT_EQ(window.lines.size(), static_cast<size_t>(window.line_count));
        Lines lines;
        for (int i = 1; i <= window.line_count; ++i) lines.push_back(window.line(i).str());
        return lines;
    }

    void type_keys(const std::vector<uint8_t>& keys) {
        for (const uint8_t key : keys) backend.type_key(key);
    }

    // Edits lines with the keys (Escape added at the end) and gives back the
    // text the editor leaves.
    Lines edit(const Lines& lines, const std::vector<uint8_t>& keys) {
        TextWindow window = window_of(lines);
        type_keys(keys);
        backend.type_key(key_escape);
        open_window(window);
        edit_text(window);
        // A key still waiting would mean that the editor ended early, and the next edit of the
        // same test would read it.
        EXPECT_TRUE(backend.keyboard_empty());
        return lines_of(window);
    }
};

std::string repeated(char c, int count) {
    return std::string(static_cast<size_t>(count), c);
}

// --- Keys on a text -------------------------------------------------------------------

struct EditCase {
    const char* name;
    Lines before;
    std::vector<uint8_t> keys;  // Escape follows
    Lines after;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditKeysTest : public TextEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeysTest, LeavesTheExpectedText) {
    EXPECT_EQ(edit(GetParam().before, GetParam().keys), GetParam().after);
}

// Typing can fill a line up to 42 characters: line_42 is full, line_41 has room for one more, and
// line_45 is a line that was already longer when the editor got it.
const std::string line_42 = repeated('a', 42);
const std::string line_41 = repeated('a', 41);
const std::string line_45 = repeated('b', 45);

// Letters such as X mark where the cursor ended up. In OverwriteReplacesUpToColumn42, X replaces
// column 1 and leaves the cursor at 2; three Lefts go to 1, to 43 just after the line, and to 42;
// Y replaces column 42 and Z at 43 is refused, so X, 40 a's and Y remain. In the line of 45, four
// Lefts from column 1 reach 43, where X is refused, and a fifth reaches 42 for Y. On leaving, one
// empty last line is dropped, so an untouched empty text comes back with no lines.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeysTest,
    ::testing::Values(
        EditCase{"EmptyTextLeftAtOnceStaysEmpty", {}, {}, {}},
        EditCase{"EmptyTextStartsWithOneLine", {}, {'h', 'i'}, {"hi"}},
        EditCase{"TypingInsertsBeforeTheCursor", {"ac"}, {key_right, 'b'}, {"abc"}},
        EditCase{"LeftAtTheStartGoesToTheEndOfLineOne",
                 {"abc", "def"},
                 {key_left, 'X'},
                 {"abcX", "def"}},
        EditCase{"LeftAtColumnOneGoesToTheEndOfTheLineAbove",
                 {"abc", "def"},
                 {key_down, key_left, 'X'},
                 {"abcX", "def"}},
        EditCase{"RightAtTheEndOfTheLastLineGoesToColumnOne",
                 {"ab"},
                 {key_right, key_right, key_right, 'X'},
                 {"Xab"}},
        EditCase{"RightAtTheEndGoesToTheNextLine",
                 {"ab", "cd"},
                 {key_right, key_right, key_right, 'X'},
                 {"ab", "Xcd"}},
        EditCase{"UpAndDownStopAtTheEnds",
                 {"a", "b"},
                 {key_up, 'X', key_down, key_down, 'Y'},
                 {"Xa", "bY"}},
        EditCase{"DownKeepsTheColumnWithinTheLine",
                 {"abcd", "e"},
                 {key_right, key_right, key_right, key_down, 'X'},
                 {"abcd", "eX"}},
        EditCase{"EnterAtColumnOneOpensALineAbove", {"abc"}, {key_enter, 'X'}, {"", "Xabc"}},
        EditCase{"EnterAtTheEndOpensALineBelow",
                 {"abc", "z"},
                 {key_right, key_right, key_right, key_enter, 'X'},
                 {"abc", "X", "z"}},
        EditCase{"EnterSplitsAtTheCursor",
                 {"abcd"},
                 {key_right, key_right, key_enter, 'X'},
                 {"ab", "Xcd"}},
        EditCase{"BackspaceRemovesTheCharacterBefore",
                 {"abc"},
                 {key_right, key_right, key_backspace},
                 {"ac"}},
        EditCase{"BackspaceAtColumnOneJoinsTheLineAbove",
                 {"ab", "cd", "ef"},
                 {key_down, key_backspace, 'X'},
                 {"abXcd", "ef"}},
        EditCase{"BackspaceJoinsUpTo42Characters",
                 {line_41, "b"},
                 {key_down, key_backspace, 'X'},
                 {line_41 + "b"}},
        EditCase{"BackspaceDoesNotJoinPast42Characters",
                 {line_41, "bc"},
                 {key_down, key_backspace, 'X'},
                 {line_41, "Xbc"}},
        EditCase{"BackspaceAtTheStartOfTheTextDoesNothing",
                 {"ab", "cd"},
                 {key_backspace, 'X'},
                 {"Xab", "cd"}},
        EditCase{"BackspaceOnAnEmptyLineDeletesIt",
                 {"ab", "", "cd"},
                 {key_down, key_backspace, 'X'},
                 {"abX", "cd"}},
        EditCase{"BackspaceOnAnEmptyLastLineGoesToTheEndAbove",
                 {"ab", ""},
                 {key_down, key_backspace, 'X'},
                 {"abX"}},
        EditCase{"DeleteRemovesTheCharacterUnder", {"abc"}, {key_right, key_delete}, {"ac"}},
        EditCase{"DeleteAtTheEndDoesNotJoin",
                 {"ab", "cd"},
                 {key_right, key_right, key_delete, key_delete},
                 {"ab", "cd"}},
        EditCase{"CtrlYOnTheOnlyLineEmptiesIt", {"abc"}, {key_ctrl_y, 'X'}, {"X"}},
        EditCase{"CtrlYOnTheOnlyLineThenLeaving", {"abc"}, {key_ctrl_y}, {}},
        EditCase{"CtrlYInTheMiddleBringsUpTheNextLine",
                 {"a", "b", "c"},
                 {key_down, key_ctrl_y, 'X'},
                 {"a", "Xc"}},
        EditCase{
            "CtrlYOnTheLastLineGoesToTheNewLast", {"a", "b"}, {key_down, key_ctrl_y, 'X'}, {"Xa"}},
        EditCase{"TwoEmptyLinesAtTheEndLoseOnlyOne", {"a", "", ""}, {}, {"a", ""}},
        EditCase{"InsertModeRefusesA42CharacterLine", {line_42}, {'X', key_right, 'Y'}, {line_42}},
        EditCase{"InsertModeFillsUpTo42", {line_41}, {'X', 'Y'}, {"X" + line_41}},
        EditCase{"OverwriteReplacesUpToColumn42",
                 {line_42},
                 {key_insert, 'X', key_left, key_left, key_left, 'Y', 'Z'},
                 {"X" + repeated('a', 40) + "Y"}},
        EditCase{"OverwriteAppendsAtTheEnd",
                 {"ab"},
                 {key_insert, key_right, key_right, 'X', 'Y'},
                 {"abXY"}},
        EditCase{"InsertTogglesBack", {"ab"}, {key_insert, key_insert, 'X'}, {"Xab"}},
        EditCase{"LongLoadedLinesTakeNothingInInsertMode", {line_45}, {'X'}, {line_45}},
        EditCase{"LongLoadedLinesAreOverwrittenUpToColumn42",
                 {line_45},
                 {key_insert, key_left, key_left, key_left, key_left, 'X', key_left, 'Y', 'Z'},
                 {repeated('b', 41) + "Y" + repeated('b', 3)}},
        EditCase{"HomeAndEndGoToTheEndsOfTheLine",
                 {"abc", "de"},
                 {key_end, 'X', key_home, 'Y', key_down, key_end, 'Z'},
                 {"YabcX", "deZ"}},
        EditCase{"ExtendedKeysWithoutAUseAreIgnored",
                 {""},
                 {'a', 'b', 'c', key_home, key_end, key_f5, key_f1, key_alt_p, 0x2D + 128},
                 {"abc"}},
        EditCase{"OtherControlCodesDoNothing", {"ab"}, {key_tab, 12, 31}, {"ab"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The same code arrives once as a character and once as an extended key. Two characters in the
// result show that the extended key was not taken for the letter.
TEST_F(TextEditorTest, TypedCharactersOfTheUpperHalfAreTyped) {
    TextWindow window = window_of({""});
    backend.type_character(0x82);  // typed, as a keyboard layout's letter
    backend.type_key(0x82);        // the extended key of that code (Alt-minus)
    backend.type_character(0xB1);
    backend.type_key(key_escape);
    open_window(window);
    edit_text(window);
    EXPECT_EQ(lines_of(window), Lines{"\x82\xB1"});
}

// The refusal is looked for anywhere in the queue, so other notes of the run do not matter. In
// AJoinTooLong the joined line would have 41 + 2 = 43 characters, one too many; End in the
// overwriting case puts the cursor at column 43.
TEST_F(TextEditorTest, AKeyThatTheFullLineCannotTakeSoundsTheRefusal) {
    const std::string refusal = "\x20\x01";
    struct Case {
        const char* name;
        Lines before;
        std::vector<uint8_t> keys;
        bool refused;
    };
    const Case cases[] = {
        {"TypingIntoAFullLine", {line_42}, {'X'}, true},
        {"OverwritingPastColumn42", {line_42}, {key_insert, key_end, 'X'}, true},
        {"AJoinTooLong", {line_41, "bc"}, {key_down, key_backspace}, true},
        {"TypingWithRoom", {line_41}, {'X'}, false},
        {"AKeyWithoutAUse", {"a"}, {key_f5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one note queue; a refusal left from an earlier case would be found again
        // in a later one that expects none.
        stop_sound();
        edit(c.before, c.keys);
        EXPECT_EQ(note_queue.find(refusal) != std::string::npos, c.refused)
            << "queued: " << note_queue.size() << " bytes";
    }
}

// --- Long texts ----------------------------------------------------------------------

Lines numbered(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i));
    return lines;
}

TEST_F(TextEditorTest, PagesMoveByTheBodyHeightAndStopAtTheEnds) {
    // The body shows 15 lines; a page is 14.
    const Lines after =
        edit(numbered(40),
             {key_page_down, 'X', key_left, key_page_down, key_page_down, key_page_down, 'Y',
              key_left, key_page_up, 'Z', key_left, key_page_up, key_page_up, key_page_up, 'W'});
    Lines expected = numbered(40);
    expected[14] = "X15";
    expected[39] = "Y40";
    expected[25] = "Z26";
    expected[0] = "W1";
    EXPECT_EQ(after, expected);
}

TEST_F(TextEditorTest, EnterStopsAt1024Lines) {
    // The first Enter, at column 1, opens an empty line above and makes the text 1024 lines long;
    // the other two find it full and change nothing.
    Lines after = edit(numbered(1023), {key_enter, key_enter, key_enter});
    ASSERT_EQ(after.size(), 1024u);
    EXPECT_EQ(after[0], "");
    EXPECT_EQ(after[1], "1");

    // A refused Enter must not move the cursor either: X still lands after the 1, where Right had
    // put it.
    after = edit(numbered(1024), {key_right, key_enter, 'X'});
    ASSERT_EQ(after.size(), 1024u);
    EXPECT_EQ(after[0], "1X");
}

TEST_F(TextEditorTest, EditingStartsAtLineOneInInsertModeEachTime) {
    TextWindow window = window_of({"one", "two"});
    window.current_line = 2;
    open_window(window);
    // Both runs read from this one queue: the first stops at the first Escape and leaves X and the
    // last Escape to the second.
    type_keys({key_insert, key_down, key_escape, 'X', key_escape});
    edit_text(window);
    EXPECT_EQ(window.current_line, 2);
    edit_text(window);
    EXPECT_EQ(lines_of(window), (Lines{"Xone", "two"}));
}

TEST_F(TextEditorTest, ACallerCanSendTheAuthorToALine) {
    TextWindow window = window_of({"one", "two", "three"});
    open_window(window);
    type_keys({'X', key_escape, 'Y', key_escape});
    edit_text(window, 2);
    EXPECT_EQ(window.current_line, 2);
    edit_text(window, 40);  // past the text: its last line
    EXPECT_EQ(lines_of(window), (Lines{"one", "Xtwo", "Ythree"}));
}

// --- The screen ----------------------------------------------------------------------

TEST_F(TextEditorTest, ShowsTheInsertModeAfterTheSidebarLabel) {
    // The sidebar can be read after the run because edit() does not close the window. Comparing
    // three cells with a trailing space shows that no letter of a longer word is left.
    EXPECT_EQ(edit({"a"}, {}), Lines{"a"});
    EXPECT_EQ(text_at(insert_mode_column, insert_mode_row, 3), "on ");
    EXPECT_EQ(colour_at(insert_mode_column, insert_mode_row), 0x1E);
    edit({"a"}, {key_insert});
    EXPECT_EQ(text_at(insert_mode_column, insert_mode_row, 3), "off");
}

TEST_F(TextEditorTest, ShowsTheTextAsWrittenWithTheCurrentLineInTheMiddle) {
    edit({"!go;Go there", ":go;Here", "$Heading"}, {key_down});
    EXPECT_EQ(text_at(text_column, current_row - 1, 12), "!go;Go there");
    EXPECT_EQ(text_at(text_column, current_row, 8), ":go;Here");
    EXPECT_EQ(text_at(text_column, current_row + 1, 8), "$Heading");
}

TEST_F(TextEditorTest, TheCursorIsDrawnBlackOnGreyOnTheCharacterOrAfterTheLine) {
    // What the cursor cell shows each time the editor waits for a key.
    std::vector<std::pair<uint8_t, uint8_t>> seen;
    int column = text_column - 1;
    // The hook holds column by reference, so changing column later points it at another cell.
    // Equal cells in a row are stored once.
    backend.on_time = [&](int64_t) {
        const ScreenCell cell = screen.at(column, current_row);
        if (seen.empty() || seen.back() != std::make_pair(cell.character, cell.attribute)) {
            seen.emplace_back(cell.character, cell.attribute);
        }
    };
    TextWindow window = window_of({"ab"});
    open_window(window);
    // Drops what was seen while the window opened, so that front() is the first cell shown by the
    // editor itself.
    seen.clear();
    column = text_column;  // column 1
    type_keys({key_escape});
    edit_text(window);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::make_pair(uint8_t{'a'}, uint8_t{0x70}));

    seen.clear();
    column = text_column + 2;  // just after the line, where Left from line 1 puts it
    // The cursor reaches the watched cell after Left is handled, not at the start, hence the
    // search through all that was seen.
    type_keys({key_left, key_escape});
    edit_text(window);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(uint8_t{' '}, uint8_t{0x70})),
              seen.end());
}

// --- Deleting a line from outside the editor ---------------------------------------------

TEST_F(TextEditorTest, DeleteWindowLineMovesToTheNewLastLine) {
    // Three deletions in turn: the last line, after which current_line drops from 3 to 2 to stay
    // inside the text; the first of two, where the next line moves up; and the only line, which is
    // emptied but kept, so the window still has one line.
    TextWindow window = window_of({"a", "b", "c"});
    window.current_line = 3;
    delete_window_line(window);
    EXPECT_EQ(lines_of(window), (Lines{"a", "b"}));
    EXPECT_EQ(window.current_line, 2);
    window.current_line = 1;
    delete_window_line(window);
    EXPECT_EQ(lines_of(window), Lines{"b"});
    EXPECT_EQ(window.current_line, 1);
    delete_window_line(window);
    EXPECT_EQ(lines_of(window), Lines{""});
}

}  // namespace
}  // namespace yeb
