/*
 * Checks the sidebar, columns 60 to 79 of the text screen, by drawing it and reading back the
 * character and colour attribute of single cells. Tests set the shared globals (play_as_kind,
 * world_state, board.settings), call draw_sidebar for the fixed labels or update_sidebar for the
 * changing values, and then compare cells. The value of play_as_kind selects the form, so it has
 * to be set before either call. The value tests start from a play form that is already drawn,
 * because update_sidebar leaves the title form alone.
 */
#include "shell/sidebar.h"

#include <gtest/gtest.h>

#include <string>

#include "elements/element_table.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

// The sidebar reads globals that outlive a single test, so SetUp gives them known values after the
// base class has done its part, and TearDown puts back those that would change another test's form
// or rows.
class SidebarTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        init_element_table_for_play();
        editor_enabled = true;
        debug_mode = false;
        sound_enabled = true;
        game_speed = 4;
        board.settings.time_limit = 0;
    }
    void TearDown() override {
        play_as_kind = kind_monitor;
        debug_mode = false;
        editor_enabled = true;
        EngineTest::TearDown();
    }

    // Attribute 0x11 has the same colour in both halves, so the line character in column 60 cannot
    // be seen. A cleared row still has to hold it, which is why that column is compared apart from
    // the blanks in 61 to 79.
    static bool row_is_plain_blue(int row) {
        if (screen.at(60, row) != ScreenCell{0xB3, 0x11}) return false;
        for (int column = 61; column < 80; ++column) {
            if (screen.at(column, row) != ScreenCell{' ', 0x11}) return false;
        }
        return true;
    }
};

// One run of text expected on the screen, starting at column and row, with every cell in the same
// colour.
struct Label {
    int column, row;
    const char* text;
    uint8_t colour;
};

// Compares cell by cell and goes on after a mismatch, so one run reports every wrong cell. The
// cast to uint8_t matters where char is signed: "\x84" would otherwise be -124 and never equal the
// stored 0x84.
void expect_labels(std::initializer_list<Label> labels) {
    for (const Label& label : labels) {
        const std::string text = label.text;
        for (size_t i = 0; i < text.size(); ++i) {
            const ScreenCell& cell = screen.at(label.column + static_cast<int>(i), label.row);
            EXPECT_EQ(cell.character, static_cast<uint8_t>(text[i]))
                << "\"" << text << "\" at " << label.column << "," << label.row;
            EXPECT_EQ(cell.attribute, label.colour)
                << "\"" << text << "\" at " << label.column << "," << label.row;
        }
    }
}

TEST_F(SidebarTest, ClearingARowMakesItPlainBlue) {
    // Twenty characters from column 59 cover 59 to 78, so the text straddles the edge: its 's'
    // lies on the board and must survive, while the rest must go.
    write_text_at(59, 9, 0x4F, "something on the row");
    clear_sidebar_row(9);
    EXPECT_TRUE(row_is_plain_blue(9));
    EXPECT_EQ(screen.at(59, 9), (ScreenCell{'s', 0x4F})) << "the board's last column stays";
}

TEST_F(SidebarTest, PlayForm) {
    play_as_kind = kind_player;
    // Row 20 has no label on this form, so only a real clearing of the old screen can remove this
    // text.
    write_text_at(60, 20, 0x4F, "old menu text");
    draw_sidebar();
    expect_labels({
        {61, 0, "    - - - - -      ", 0x1F},
        {62, 1, "      YEB      ", 0x70},
        {61, 2, "    - - - - -      ", 0x1F},
        {62, 7, "\x02", 0x1F},
        {64, 7, " Health:", 0x1E},
        {62, 8, "\x84", 0x1B},
        {64, 8, "   Ammo:", 0x1E},
        {62, 9, "\x9D", 0x16},
        {64, 9, "Torches:", 0x1E},
        {62, 10, "\x04", 0x1B},
        {64, 11, "  Score:", 0x1E},
        {62, 12, "\x0C", 0x1F},
        {64, 12, "   Keys:", 0x1E},
        {62, 14, " T ", 0x70},
        {65, 14, " Torch", 0x1F},
        {62, 15, " B ", 0x30},
        {62, 16, " H ", 0x70},
        // The key labels' closing spaces lie under the words' opening ones.
        {67, 18, " \x18\x19\x1A\x1B", 0x30},
        {72, 18, " Move", 0x1F},
        {61, 19, " Shift \x18\x19\x1A\x1B", 0x70},
        {72, 19, " Shoot", 0x1F},
        {65, 21, " Save game", 0x1F},
        {62, 22, " P ", 0x30},
        {65, 23, " Quit", 0x1F},
    });
    EXPECT_TRUE(row_is_plain_blue(20));
    EXPECT_TRUE(row_is_plain_blue(24));
}

TEST_F(SidebarTest, TitleForm) {
    play_as_kind = kind_monitor;
    world_state.world_name = "CAVERNS";
    // Differs from the 4 set in SetUp. The scale starts at column 66 with its F, so speed 2 puts
    // the pointer at column 69, over the third dot.
    game_speed = 2;
    draw_sidebar();
    expect_labels({
        {62, 1, "      YEB      ", 0x70},
        {62, 7, " W ", 0x30},
        {65, 7, " World:", 0x1E},
        {69, 8, "CAVERNS", 0x1F},
        {62, 11, " P ", 0x70},
        {65, 11, " Play", 0x1F},
        {65, 12, " Restore game", 0x1E},
        {65, 13, " Quit", 0x1E},
        {65, 16, " About YEB!", 0x1F},
        {65, 17, " High Scores", 0x1E},
        {62, 18, " E ", 0x30},
        {65, 18, " Board Editor", 0x1E},
        {62, 21, " S ", 0x70},
        {66, 21, "Game speed:", 0x1E},
        {66, 23, "F....:....S", 0x1E},
        {69, 22, "\x1F", 0x1F},  // the pointer over speed 2
    });
}

TEST_F(SidebarTest, TitleFormNamesAnUnnamedWorldAndHidesTheEditorWhenDisabled) {
    play_as_kind = kind_monitor;
    world_state.world_name = "";
    editor_enabled = false;
    draw_sidebar();
    expect_labels({{69, 8, "Untitled", 0x1F}});
    // Row 18 holds the Board Editor entry when the editor is enabled; here the whole row has to
    // stay blank, key label included.
    EXPECT_TRUE(row_is_plain_blue(18));
}

TEST_F(SidebarTest, TitleFormMarksAWorldNameTooLongForItsField) {
    play_as_kind = kind_monitor;
    // From column 69 to the edge there are 11 cells. A name of 11 characters fits whole; one of 12
    // or more keeps its first 10 and gets the mark 0xAF in the last cell.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"ELEVENCHARS", "ELEVENCHARS"},
        {"TWELVE CHARS", "TWELVE CHA\xAF"},
        {"TWENTY CHARACTERS!!", "TWENTY CHA\xAF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text running past column 79 of row 8 would land at the start of row 9 in a linear screen
        // buffer. The 19-character name would spill 8 cells, within the 9 blanked here.
        write_text_at(0, 9, 0x07, "         ");
        world_state.world_name = c.name;
        draw_sidebar();
        expect_labels({{69, 8, c.shown, 0x1F}});
        EXPECT_EQ(text_at(0, 9, 9), "         ");  // nothing runs on into the board
    }
}

TEST_F(SidebarTest, UpdateDoesNothingOffThePlayForm) {
    play_as_kind = kind_monitor;
    // On the play form an update stores negative health as zero, so a surviving -5 shows that the
    // call changed neither the state nor the screen.
    world_state.health = -5;
    write_text_at(60, 7, 0x4F, "untouched");
    update_sidebar();
    EXPECT_EQ(world_state.health, -5);
    EXPECT_EQ(text_at(60, 7, 9), "untouched");
}

// Starts each test with the play form drawn. play_as_kind has to be set before draw_sidebar, which
// would otherwise draw the title form.
class SidebarValuesTest : public SidebarTest {
  protected:
    void SetUp() override {
        SidebarTest::SetUp();
        play_as_kind = kind_player;
        draw_sidebar();
    }
};

TEST_F(SidebarValuesTest, PlayerValues) {
    world_state.health = 87;
    world_state.ammo = 5;
    world_state.torches = 3;
    world_state.gems = 12;
    world_state.score = 1450;
    update_sidebar();
    // Values start at column 72, right after the eight-character labels at column 64. The closing
    // space belongs to what is written and carries the value's colour.
    expect_labels({
        {72, 7, "87 ", 0x1E},
        {72, 8, "5  ", 0x1E},
        {72, 9, "3 ", 0x1E},
        {72, 10, "12 ", 0x1E},
        {72, 11, "1450 ", 0x1E},
    });
}

TEST_F(SidebarValuesTest, AShorterValueWipesTheOldOne) {
    // "10 " fills columns 72 to 74. The following "9 " has to cover the old 0 in column 73 with
    // its space, or the row would read 90.
    world_state.gems = 10;
    update_sidebar();
    world_state.gems = 9;
    update_sidebar();
    EXPECT_EQ(text_at(72, 10, 3), "9  ");
}

TEST_F(SidebarValuesTest, NegativeHealthIsShownAndStoredAsZero) {
    world_state.health = -12;
    update_sidebar();
    EXPECT_EQ(world_state.health, 0);
    expect_labels({{72, 7, "0 ", 0x1E}});
}

TEST_F(SidebarValuesTest, TimeRow) {
    update_sidebar();
    EXPECT_TRUE(row_is_plain_blue(6)) << "no limit";

    // The row shows time left, not time used: 100 - 37 = 63. Taking the limit away afterwards must
    // clear both label and number.
    board.settings.time_limit = 100;
    world_state.board_time = 37;
    update_sidebar();
    expect_labels({{64, 6, "   Time:", 0x1E}, {72, 6, "63 ", 0x1E}});

    board.settings.time_limit = 0;
    update_sidebar();
    EXPECT_TRUE(row_is_plain_blue(6)) << "limit removed";
}

// A number of ticks left and the four gauge cells it should give.
struct GaugeCase {
    int16_t torch_ticks;
    const char* cells;  // columns 75..78
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside GaugeCase.
// Failures then name the tick count instead of dumping raw bytes.
void PrintTo(const GaugeCase& c, std::ostream* os) {
    *os << c.torch_ticks << " ticks";
}

class TorchGaugeTest : public SidebarValuesTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(TorchGaugeTest, ShadesByTicksLeft) {
    // Filled beforehand so that the zero-tick case proves the blanks are written, not merely left
    // over.
    write_text_at(75, 9, 0x16, "XXXX");
    world_state.torch_ticks = GetParam().torch_ticks;
    update_sidebar();
    expect_labels({{75, 9, GetParam().cells, 0x16}});
}

// The expected count of 0xB1 cells fits ticks / 40 - 1 in whole numbers, not below zero: 200 gives
// 4, 199 gives 3, 120 gives 2, 80 gives 1 and 79 gives 0. The pairs 200/199 and 80/79 pin the
// steps. Any remaining tick still shows 0xB0 cells; only zero blanks the gauge.
INSTANTIATE_TEST_SUITE_P(Levels, TorchGaugeTest,
                         ::testing::Values(GaugeCase{0, "    "}, GaugeCase{200, "\xB1\xB1\xB1\xB1"},
                                           GaugeCase{199, "\xB1\xB1\xB1\xB0"},
                                           GaugeCase{120, "\xB1\xB1\xB0\xB0"},
                                           GaugeCase{80, "\xB1\xB0\xB0\xB0"},
                                           GaugeCase{79, "\xB0\xB0\xB0\xB0"},
                                           GaugeCase{1, "\xB0\xB0\xB0\xB0"}));

TEST_F(SidebarValuesTest, KeysInTheirColours) {
    world_state.keys = {0, 1, 0, 1, 0, 0, 0, 1};
    write_text_at(72, 12, 0x4F, "XXXXXXX");
    update_sidebar();
    // Key k sits in column 71 + k with attribute 0x18 + k, so key 3 is at column 74 in 0x1B. Index
    // 0 stands for no key. A key not held must overwrite its X with a blank.
    for (int k = 1; k <= 7; ++k) {
        const ScreenCell& cell = screen.at(71 + k, 12);
        if (world_state.keys[k]) {
            EXPECT_EQ(cell, (ScreenCell{0x0C, static_cast<uint8_t>(0x18 + k)})) << "key " << k;
        } else {
            EXPECT_EQ(cell, (ScreenCell{' ', 0x1F})) << "key " << k;
        }
    }
}

TEST_F(SidebarValuesTest, SoundLabelSaysWhatBWouldDo) {
    sound_enabled = true;
    update_sidebar();
    // The label names the change the key would make, so sound on offers quiet. Both texts have
    // nine characters, so each fully replaces the other.
    expect_labels({{65, 15, " Be quiet", 0x1F}});
    sound_enabled = false;
    update_sidebar();
    expect_labels({{65, 15, " Be noisy", 0x1F}});
}

TEST_F(SidebarValuesTest, FreeMemoryOnlyInDebugMode) {
    update_sidebar();
    EXPECT_TRUE(row_is_plain_blue(4));

    debug_mode = true;
    update_sidebar();
    EXPECT_EQ(screen.at(69, 4), (ScreenCell{'m', 0x1E}));
    // The amount is not fixed, so only its form is checked: digits from column 70, then one space.
    // The bound of 80 keeps the scan on this row, and the assertions below stop the test before it
    // reads a cell past the edge.
    int column = 70;
    while (column < 80 && glyph_at(column, 4) >= '0' && glyph_at(column, 4) <= '9') {
        EXPECT_EQ(colour_at(column, 4), 0x1E);
        ++column;
    }
    ASSERT_GT(column, 70) << "a number follows the m";
    ASSERT_LT(column, 80) << "the number and its space stay on the row";
    EXPECT_EQ(screen.at(column, 4), (ScreenCell{' ', 0x1E}));
}

}  // namespace
}  // namespace yeb
