/*
 * Checks the sidebar choosers, the text field, the yes/no question and the two prompts built round
 * the text field, both for the value they return and for the cells they draw. These calls block
 * until a key ends them, so a test queues its keys beforehand or has the backend's on_time
 * callback type them while the prompt waits. That callback also lets a test look at a prompt that
 * is erased before it returns. Choosers called with false as first argument draw themselves and
 * return without reading a key.
 */
#include "shell/prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "sim/rendering.h"
#include "test_support.h"
#include "text/text_window.h"
#include "world/data_model.h"

namespace yeb {
namespace {

class PromptTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        init_element_table_for_play();
        // The text box tests count on this geometry: a width of 50 gives the centring sums and the
        // field of 50 - 16 characters.
        set_window_geometry(5, 3, 50, 18);
    }

    // Types each code as one key; codes from 128 up are extended keys.
    void type_keys(const std::vector<uint8_t>& keys) {
        for (uint8_t key : keys) backend.type_key(key);
    }

    // Runs look once, the first time the program polls the keyboard while it
    // is empty, that is once the prompt is drawn and waits; then types keys.
    void when_waiting(std::function<void()> look, std::vector<uint8_t> keys) {
        // The callback owns its copies of look and keys, because when_waiting has returned long
        // before the prompt calls it.
        backend.on_time = [this, look = std::move(look), keys = std::move(keys),
                           done = false](int64_t) mutable {
            if (done || !backend.keyboard_empty()) return;
            // Set before the work is done, so that later calls do nothing. This also keeps look
            // from touching the test's locals once the prompt has returned.
            done = true;
            look();
            type_keys(keys);
        };
    }

    // Types the keys once a virtual second has passed: a prompt that ought
    // to have returned by then but still waits gets them instead.
    void type_later(std::vector<uint8_t> keys) {
        // Counted from now on the backend's virtual clock, so the wait costs no real time.
        const int64_t due_us = backend.now_us() + 1'000'000;
        backend.on_time = [this, due_us, keys = std::move(keys),
                           done = false](int64_t now_us) mutable {
            if (done || now_us < due_us) return;
            done = true;
            type_keys(keys);
        };
    }

    static ScreenCell cell(int column, int row) { return screen.at(column, row); }
};

// --- choose_number -------------------------------------------------------------

TEST_F(PromptTest, NumberWithoutLabelsShowsOneAndNineAndADigitSelects) {
    // Digits count from 1 and values from 0, so '5' gives 4. The pointer is drawn at the prompt's
    // column plus the value plus 1, here 68, and the one for the starting value 0 must be wiped
    // from column 64.
    uint8_t value = 0;
    backend.type_text("5\r");
    choose_number(true, 63, 10, "Intelligence?", value);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(input_key, key_enter);
    EXPECT_EQ(text_at(63, 10, 13), "Intelligence?");
    EXPECT_EQ(colour_at(63, 10), 0x1F);
    EXPECT_EQ(text_at(63, 12, 11), "1....:....9");
    EXPECT_EQ(colour_at(63, 12), 0x1E);
    EXPECT_EQ(cell(63 + 4 + 1, 11), (ScreenCell{0x1F, 0x1F}));
    EXPECT_EQ(cell(63 + 0 + 1, 11), (ScreenCell{' ', 0x11})) << "the old pointer is gone";
}

// The two characters after the ';' replace the 1 and the 9 at the ends of the scale. Neither they
// nor the ';' may appear in the prompt, hence the three blanks read after "Game speed:".
TEST_F(PromptTest, NumberLabelsFromThePrompt) {
    uint8_t value = 8;
    choose_number(false, 66, 21, "Game speed:;FS", value);
    EXPECT_EQ(text_at(66, 21, 14), "Game speed:   ");
    EXPECT_EQ(colour_at(66, 21), 0x1E);
    EXPECT_EQ(text_at(66, 23, 11), "F....:....S");
    EXPECT_EQ(cell(66 + 8 + 1, 22), (ScreenCell{0x1F, 0x1F}));
}

struct NumberKeyCase {
    uint8_t start;
    uint8_t key;
    uint8_t expected;
};

void PrintTo(const NumberKeyCase& c, std::ostream* os) {
    *os << "from " << int(c.start) << " key " << int(c.key);
}

class NumberKeyTest : public PromptTest, public ::testing::WithParamInterface<NumberKeyCase> {};

TEST_P(NumberKeyTest, StaysOnTheSlider) {
    uint8_t value = GetParam().start;
    type_keys({GetParam().key, key_enter});
    choose_number(true, 63, 10, "Rate?", value);
    EXPECT_EQ(value, GetParam().expected);
}

// Values run from 0 to 8, and a step past either end stays there. The case of '4' from 5 must give
// 3, since the digit sets the value instead of moving it by one; keys with no meaning leave it
// alone.
INSTANTIATE_TEST_SUITE_P(Keys, NumberKeyTest,
                         ::testing::Values(NumberKeyCase{0, key_left, 0},
                                           NumberKeyCase{8, key_right, 8},
                                           NumberKeyCase{3, key_left, 2},
                                           NumberKeyCase{3, key_right, 4}, NumberKeyCase{3, '9', 8},
                                           NumberKeyCase{7, '1', 0},
                                           NumberKeyCase{5, '4', 3},  // the digit, not a step
                                           NumberKeyCase{5, key_up, 5}, NumberKeyCase{5, 'x', 5}));

TEST_F(PromptTest, EscapeEndsAChooserAndKeepsTheChange) {
    uint8_t value = 2;
    type_keys({key_right, key_escape});
    choose_number(true, 63, 10, "Rate?", value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(input_key, key_escape);
}

// The arrow still moves the value, from 2 to 3, before it ends the chooser. If the chooser went on
// waiting, the late Enter would end it and input_key would hold key_enter, so the test fails
// instead of hanging.
TEST_F(PromptTest, AShiftedArrowEndsAChooser) {
    uint8_t value = 2;
    backend.type_key(key_right, true);
    type_later({key_enter});
    choose_number(true, 63, 10, "Rate?", value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(input_key, key_right);
    EXPECT_TRUE(input_shift_held);
}

// --- choose_character ---------------------------------------------------------

TEST_F(PromptTest, CharacterShowsItsNeighboursAroundThePointer) {
    uint8_t value = 2;
    choose_character(false, 63, 10, "Character?", value);
    EXPECT_EQ(text_at(63, 10, 10), "Character?");
    EXPECT_EQ(colour_at(63, 10), 0x1E);
    // The strip holds the value with four neighbours on each side, wrapping round at 0: for 2 it
    // runs from 254 to 6. The length is given because the string contains a zero byte.
    EXPECT_EQ(text_at(64, 12, 9), std::string("\xFE\xFF\x00\x01\x02\x03\x04\x05\x06", 9));
    EXPECT_EQ(colour_at(64, 12), 0x1E);
    EXPECT_EQ(cell(68, 11), (ScreenCell{0x1F, 0x1F}));
}

TEST_F(PromptTest, CharacterMovesByArrowsAndTabAndWraps) {
    uint8_t value = 1;
    // Tab moves by 9: from 255 that is 264, which wraps to 8.
    type_keys({key_left, key_left, key_tab, key_right, key_enter});
    choose_character(true, 63, 10, "Character?", value);
    EXPECT_EQ(value, 9);  // 1, 0, 255, 8 (wrapped), 9
    EXPECT_EQ(glyph_at(68, 12), 9);
    EXPECT_EQ(input_key, key_enter);
}

// --- choose_option and choose_direction ------------------------------------------

TEST_F(PromptTest, OptionPointerFollowsTheChoice) {
    uint8_t value = 0;
    choose_option(false, 10, "Firing type?", "Bullets Stars", value);
    EXPECT_EQ(text_at(63, 10, 12), "Firing type?");
    EXPECT_EQ(text_at(63, 12, 13), "Bullets Stars");
    EXPECT_EQ(cell(63, 11), (ScreenCell{0x1F, 0x1F}));

    type_keys({key_right, key_right, key_enter});  // the second Right is past the end
    choose_option(true, 10, "Firing type?", "Bullets Stars", value);
    EXPECT_EQ(value, 1);
    // The pointer stands over the first letter of the chosen word. "Bullets " takes eight columns,
    // so "Stars" begins at 63 + 8 = 71.
    EXPECT_EQ(cell(71, 11), (ScreenCell{0x1F, 0x1F}));
    EXPECT_EQ(cell(63, 11), (ScreenCell{' ', 0x11}));
}

// Leaving with a shifted arrow must not skip the redraw: the value moves to 1 and the pointer has
// to be over "Stars" when the call returns.
TEST_F(PromptTest, AShiftedArrowLeavesThePointerOnTheChosenOption) {
    uint8_t value = 0;
    backend.type_key(key_right, true);
    type_later({key_enter});
    choose_option(true, 10, "Firing type?", "Bullets Stars", value);
    EXPECT_TRUE(input_shift_held);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(cell(71, 11), (ScreenCell{0x1F, 0x1F}));
}

struct DirectionCase {
    int16_t dx, dy;
    int pointer_column;
    int16_t result_dx, result_dy;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << "step " << c.dx << "," << c.dy;
}

class DirectionTest : public PromptTest, public ::testing::WithParamInterface<DirectionCase> {};

// The step is turned into one of four options for drawing and back into a step on return. The
// options are two columns apart in the order north, south, west, east, giving pointer columns 63,
// 65, 67 and 69.
TEST_P(DirectionTest, StepToOptionAndBack) {
    int16_t dx = GetParam().dx;
    int16_t dy = GetParam().dy;
    choose_direction(false, 14, "Direction?", dx, dy);
    EXPECT_EQ(text_at(63, 16, 7), "\x18 \x19 \x1B \x1A");
    EXPECT_EQ(cell(GetParam().pointer_column, 15), (ScreenCell{0x1F, 0x1F}));
    EXPECT_EQ(dx, GetParam().result_dx);
    EXPECT_EQ(dy, GetParam().result_dy);
}

// A step of (0, 0) matches none of the four directions and comes out as the last option, east,
// even though no key was read.
INSTANTIATE_TEST_SUITE_P(Steps, DirectionTest,
                         ::testing::Values(DirectionCase{0, -1, 63, 0, -1},
                                           DirectionCase{0, 1, 65, 0, 1},
                                           DirectionCase{-1, 0, 67, -1, 0},
                                           DirectionCase{1, 0, 69, 1, 0},
                                           DirectionCase{0, 0, 69, 1, 0}));

TEST_F(PromptTest, DirectionChosenWithTheArrows) {
    int16_t dx = 0;
    int16_t dy = -1;
    // North is the first option, so two steps right pass south and reach west, (-1, 0).
    type_keys({key_right, key_right, key_enter});
    choose_direction(true, 14, "Direction?", dx, dy);
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, 0);
}

// --- Waiting without spinning -------------------------------------------------------

// Counts the keyboard polls the program makes.
class CountingBackend : public platform::HeadlessBackend {
  public:
    // Counts the call and passes it on, so the program under test sees the usual keyboard.
    bool key_waiting() override {
        ++polls;
        return HeadlessBackend::key_waiting();
    }
    int64_t polls = 0;
};

struct ChooserCase {
    const char* name;
    std::function<void()> run;
};

void PrintTo(const ChooserCase& c, std::ostream* os) {
    *os << c.name;
}

class IdleChooserTest : public PromptTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(IdleChooserTest, RestsWhileNoKeyComes) {
    CountingBackend counting;
    // Replaces the fixture's backend, so the key must be typed into counting; one typed into the
    // fixture's own backend would not reach the chooser.
    platform::install_backend(&counting);
    constexpr int64_t wait_us = 5'000'000;
    counting.on_time = [&counting, typed = false](int64_t now_us) mutable {
        if (!typed && now_us >= wait_us) {
            typed = true;
            counting.type_key(key_enter);
        }
    };
    GetParam().run();
    // Puts the fixture's backend back before counting goes out of scope, as the platform layer
    // would otherwise keep a pointer to a dead object.
    platform::install_backend(&backend);
    EXPECT_EQ(input_key, key_enter);
    const double seconds = static_cast<double>(counting.now_us()) / 1e6;
    // Shows that the chooser really waited for the late Enter; the limit on the polling rate below
    // would mean little for a call that returned at once.
    EXPECT_GE(seconds, 5.0);
    // A loop that never paused would poll ten thousand times a virtual second.
    EXPECT_LT(static_cast<double>(counting.polls) / seconds, 60.0) << counting.polls << " polls";
}

// At namespace scope because the lambdas in the case table run long after the table is built and
// need something that still exists to refer to.
uint8_t chooser_value = 0;

INSTANTIATE_TEST_SUITE_P(
    Choosers, IdleChooserTest,
    ::testing::Values(
        ChooserCase{"number", [] { choose_number(true, 63, 10, "Rate?", chooser_value); }},
        ChooserCase{"character",
                    [] { choose_character(true, 63, 10, "Character?", chooser_value); }},
        ChooserCase{"option", [] { choose_option(true, 10, "Kind?", "A B C", chooser_value); }}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return info.param.name; });

// --- enter_text ------------------------------------------------------------------

struct TextCase {
    const char* name;
    EnterTextMode mode;
    int width;
    const char* initial;
    std::vector<uint8_t> keys;  // ending with Enter or Escape
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class EnterTextTest : public PromptTest, public ::testing::WithParamInterface<TextCase> {};

// The first key decides how the given text is treated: an ordinary key replaces it, so "TEMP" and
// 'z' give "Z", while Backspace edits it to "TEM". Escape brings back the text as it was passed
// in.
TEST_P(EnterTextTest, Typing) {
    std::string text = GetParam().initial;
    type_keys(GetParam().keys);
    enter_text(63, 5, 0x1E, 0x0F, GetParam().width, GetParam().mode, text);
    EXPECT_EQ(text, GetParam().expected);
    EXPECT_TRUE(key_queue.empty()) << "every key up to the last was taken";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterTextTest,
    ::testing::Values(
        //       name                               mode             width initial  keys                                              expected
        TextCase{"FileNameUpperCasesAndFilters",    enter_file_name, 8,  "",      {'a', 'b', '.', '-', '/', '1', key_enter},          "AB-1"},
        TextCase{"WidthEightTakesNoNinth",          enter_file_name, 8,  "",      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', key_enter}, "ABCDEFGH"},
        TextCase{"EscapeRestoresTheTextGiven",      enter_file_name, 8,  "SAVED", {'x', 'y', key_escape},                             "SAVED"},
        TextCase{"FirstKeyReplacesTheText",         enter_file_name, 8,  "TEMP",  {'z', key_enter},                                   "Z"},
        TextCase{"FirstKeyReplacesEvenWhenRefused", enter_file_name, 8,  "TEMP",  {'.', key_enter},                                   ""},
        TextCase{"BackspaceFirstEditsTheText",      enter_file_name, 8,  "TEMP",  {key_backspace, key_enter},                         "TEM"},
        TextCase{"FullFieldRefusesTheFirstKey",     enter_file_name, 4,  "TEMP",  {'z', key_enter},                                   "TEMP"},
        TextCase{"LeftArrowErases",                 enter_any,       20, "",      {'a', 'b', key_left, 'c', key_enter},               "ac"},
        TextCase{"ErasingAnEmptyText",              enter_any,       20, "",      {key_backspace, key_left, 'q', key_enter},          "q"},
        TextCase{"DigitsOnly",                      enter_digits,    3,  "",      {'1', 'a', '2', '-', '3', '4', key_enter},          "123"},
        TextCase{"AnyCharacterAsTyped",             enter_any,       20, "",      {'a', '.', 'B', '/', ' ', 127, key_up, key_enter},  "a.B/ \x7F"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });
// clang-format on

TEST_F(PromptTest, EnterTextKeepsAtMostFiftyCharacters) {
    std::string text;
    // Sixty keys into a field 70 wide: the width would take them all, so the stop at 50 comes from
    // a separate limit on the length.
    type_keys(std::vector<uint8_t>(60, 'x'));
    type_keys({key_enter});
    enter_text(0, 10, 0x1E, 0x0F, 70, enter_any, text);
    EXPECT_EQ(text, std::string(50, 'x'));
}

// --- ask_yes_no ------------------------------------------------------------------

struct AnswerCase {
    uint8_t key;
    bool answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << "key " << int(c.key);
}

class YesNoTest : public PromptTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(YesNoTest, OnlyYNAndEscapeAnswer) {
    std::string prompt_seen;
    ScreenCell underline{};
    when_waiting(
        [&] {
            prompt_seen = text_at(63, 5, 11);
            underline = cell(74, 5);
        },
        {'x', 'q', key_enter, ' ', '1', key_up, GetParam().key, 'y'});
    EXPECT_EQ(ask_yes_no("Quit game? "), GetParam().answer);
    EXPECT_EQ(input_key, GetParam().key);
    EXPECT_EQ(prompt_seen, "Quit game? ");
    EXPECT_EQ(glyph_at(74, 5), ' ');
    // The underline stands just after the 11 characters of the prompt, at 63 + 11 = 74. It is seen
    // only while the question waits, so the blank read after the call shows that it was erased.
    EXPECT_EQ(underline, (ScreenCell{'_', 0x9E}));
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(cell(60, row), (ScreenCell{0xB3, 0x11}));
    EXPECT_EQ(key_queue, "y") << "keys after the answer stay queued";
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNoTest,
                         ::testing::Values(AnswerCase{'y', true}, AnswerCase{'Y', true},
                                           AnswerCase{'n', false}, AnswerCase{'N', false},
                                           AnswerCase{key_escape, false}));

// --- prompt_file_name --------------------------------------------------------------

TEST_F(PromptTest, FileNameLayout) {
    std::string name = "TEMP";
    std::vector<ScreenCell> field;
    std::string prompt_seen;
    when_waiting(
        [&] {
            prompt_seen = text_at(64, 3, 11);
            // Twelve cells: eight for the name, padded with blanks, and four for the extension.
            // The text first shows in full because nothing has been typed yet.
            for (int column = 63; column <= 74; ++column) field.push_back(cell(column, 5));
            // The arrow sits on the row above the field, over the cell where the next character
            // would go: four letters put it at 63 + 4 = 67.
            field.push_back(cell(63 + 4, 4));  // the cursor arrow after "TEMP"
            field.push_back(cell(63, 4));
        },
        {'w', 'o', 'r', 'l', 'd', '1', key_enter});
    prompt_file_name("Save world:", ".YEB", name, enter_file_name);

    EXPECT_EQ(name, "WORLD1");
    EXPECT_EQ(prompt_seen, "Save world:");
    ASSERT_EQ(field.size(), 14u);
    const std::string expected_text = "TEMP    .YEB";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(field[i], (ScreenCell{static_cast<uint8_t>(expected_text[i]), 0x0F})) << i;
    }
    EXPECT_EQ(field[12], (ScreenCell{0x1F, 0x1F}));
    EXPECT_EQ(field[13], (ScreenCell{' ', 0x1E}));
    for (int row = 3; row <= 5; ++row) {
        // After the call the three rows are blank again apart from the line at column 60, which
        // belongs to the sidebar's edge.
        EXPECT_EQ(text_at(60, row, 20), "\xB3" + std::string(19, ' ')) << "row " << row;
        EXPECT_EQ(colour_at(70, row), 0x11);
    }
}

// --- prompt_text_box -----------------------------------------------------------------

TEST_F(PromptTest, TextBoxIsDrawnOverTheBoardAndTheBoardComesBack) {
    // Puts something other than blanks under the box. Board rows 20 and 22 are screen rows 19 and
    // 21, both within the box's rows 18 to 23, so a box that failed to restore them would show.
    for (int x = 1; x <= 60; ++x) board.tiles[x][20] = Tile{kind_normal, 0x0E};
    board.tiles[30][22] = Tile{kind_gem, 0x0C};
    redraw_board();
    // A full copy of the screen, taken before the box is drawn, for the cell by cell comparison at
    // the end.
    const Screen before = screen;

    std::vector<std::string> rows_seen;
    ScreenCell corner{}, prompt_start{}, field_start{};
    when_waiting(
        [&] {
            for (int row = 18; row <= 23; ++row) rows_seen.push_back(text_at(3, row, 49));
            corner = cell(3, 18);
            // The 11 characters are centred in the width of 50: 19 + 4 gives column 23. The rows
            // read above start at column 3, so the same letter is at index 20 there.
            prompt_start = cell((50 - 11) / 2 + 4, 19);
            field_start = cell(10, 22);
        },
        {'M', 'y', ' ', 'b', 'o', 'a', 'r', 'd', key_enter});
    std::string text = "old title";
    prompt_text_box("Board title", text);

    EXPECT_EQ(text, "My board");
    const WindowFrame& frame = window_frame;
    ASSERT_EQ(rows_seen.size(), 6u);
    EXPECT_EQ(rows_seen[0], frame.top_border);
    EXPECT_EQ(rows_seen[1].substr(0, 2), frame.side_row.substr(0, 2));
    EXPECT_EQ(rows_seen[1].substr((50 - 11) / 2 + 1, 11), "Board title");
    EXPECT_EQ(rows_seen[2], frame.title_separator);
    EXPECT_EQ(rows_seen[3].substr(0, 3), " \xB3 ");
    EXPECT_EQ(rows_seen[4].substr(0, 2), " \xB3");
    EXPECT_EQ(rows_seen[5], frame.bottom_border);
    EXPECT_EQ(corner, (ScreenCell{0xC6, 0x4F}));
    EXPECT_EQ(prompt_start, (ScreenCell{'B', 0x4F}));
    // The text passed in, "old title", is not shown for editing; the user starts from nothing.
    EXPECT_EQ(field_start, (ScreenCell{' ', 0x4E})) << "an empty field";

    for (int row = 0; row < screen_height; ++row) {
        for (int column = 0; column < screen_width; ++column) {
            EXPECT_EQ(screen.at(column, row), before.at(column, row))
                << "cell " << column << "," << row;
        }
    }
}

TEST_F(PromptTest, TextBoxFieldIsSixteenNarrowerThanTheWindow) {
    std::string text;
    // Forty letters are more than the field of 50 - 16 = 34 takes, so the last six must be
    // refused. That is below the general limit of 50, so the width is what stops them.
    type_keys(std::vector<uint8_t>(40, 'a'));
    type_keys({key_enter});
    prompt_text_box("Your name?", text);
    EXPECT_EQ(text, std::string(34, 'a'));
}

}  // namespace
}  // namespace yeb
