/*
 * These tests drive the board dialogs of the editor through a scripted keyboard. A test queues
 * keys with press and press_text, and callbacks with then, before it calls the function under
 * test; the function uses up that script while it runs, and a callback sees the screen as it
 * stands once the keys queued ahead of it are spent. The results are read from shared globals:
 * board is the board being edited, world holds the stored boards, and world_state.current_board
 * says which index board belongs to. Because board is a single live copy, a test must switch back
 * to an earlier board to look at it.
 */
#include "editor/board_info.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/board_editor.h"
#include "editor/editor_support.h"
#include "platform/input.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::EditorTest;
using testing::Key;

constexpr Key down{key_down};
constexpr Key enter{key_enter};
constexpr Key escape{key_escape};
constexpr Key backspace{key_backspace};

// A world of four boards (titles "Title screen", "Work", "Cave", "Tower"),
// on board 1, in the editor's fresh state.
class BoardInfoTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The base fixture leaves boards 0 and 1, so the two rounds make 2 and 3. The live board
        // has to be packed before new_board resets it, and packing must come before current_board
        // moves on, or the contents would be stored under the wrong index.
        for (const char* title : {"Cave", "Tower"}) {
            ASSERT_TRUE(pack_board());
            world.last_board += 1;
            world_state.current_board = world.last_board;
            new_board();
            board.title = title;
        }
        // The loop leaves "Tower" as the live board without packing it. This switch stores it as
        // board 3 and then brings back board 1.
        ASSERT_TRUE(switch_board(1));
        start_editing();
    }

    // Whether some screen row shows text.
    bool on_screen(std::string_view text) const {
        // Searches each of the 25 rows over its full 80 columns. Text that wraps onto a second row
        // is not found, so callers look for pieces that fit on one row.
        for (int row = 0; row < 25; ++row) {
            if (text_at(0, row, 80).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// One lookup by index. With none_for_zero, index 0 gives "None", as an exit that leads nowhere;
// without it, board 0 gives its own title. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must be unique in its suite.
struct TitleCase {
    const char* name;
    int16_t index;
    bool none_for_zero;
    const char* title;
};

// GoogleTest calls this to print a parameter, so a failing case shows its name instead of the raw
// bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardTitleTest : public BoardInfoTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(BoardTitleTest, NamesTheBoard) {
    const TitleCase& c = GetParam();
    board.title = "Workshop";  // the current board's stored copy still says "Work"
    EXPECT_EQ(board_title_of(c.index, c.none_for_zero), c.title);
}

// The world has boards 0 to 3, so index 4 is the first one without a board, and 101 is one more
// than the highest index a world can have. Both must give an empty title.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardTitleTest,
    ::testing::Values(TitleCase{"zero_as_none", 0, true, "None"},
                      TitleCase{"zero_by_title", 0, false, "Title screen"},
                      TitleCase{"the_current_board_as_edited", 1, true, "Workshop"},
                      TitleCase{"a_stored_board", 3, true, "Tower"},
                      TitleCase{"past_the_last_board", 4, true, ""},
                      TitleCase{"past_the_world", 101, true, ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST(YesNoTextTest, IsThreeCharactersWide) {
    // "No " carries a trailing space to match the width of "Yes"; the dialog test below looks for
    // it in that form.
    EXPECT_EQ(yes_no_text(true), "Yes");
    EXPECT_EQ(yes_no_text(false), "No ");
}

// --- Adding boards ---------------------------------------------------------------------

TEST_F(BoardInfoTest, AddBoardStoresTheCurrentOneAndInsistsOnATitle) {
    // The gem marks board 1: it must be absent from the new board and present again after the
    // switch back.
    board.tiles[10][10] = Tile{kind_gem, 0x0C};
    std::string prompt;
    then([&] { prompt = on_screen("Room's Title:") ? "shown" : "missing"; });
    // The first Enter confirms an empty title, which is not accepted, so the prompt stays for
    // "Den" and the second Enter.
    press({{key_enter}});
    press_text("Den");
    press({{key_enter}});
    add_board();
    EXPECT_EQ(prompt, "shown");
    EXPECT_EQ(world.last_board, 4);
    EXPECT_EQ(world_state.current_board, 4);
    EXPECT_EQ(board.title, "Den");
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);

    // add_board packs board 1 before it clears the live board, so the edit made above, which was
    // never saved by hand, has to return here.
    ASSERT_TRUE(switch_board(1));
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_gem, 0x0C}));
    EXPECT_EQ(board_title_of(4, true), "Den");
}

TEST_F(BoardInfoTest, TheHundredAndSecondBoardIsRefused) {
    // Fills the world from last_board 3 up to max_board_index, which is 100. Counting board 0 that
    // makes 101 boards, so one more would be the hundred and second.
    while (world.last_board < max_board_index) {
        ASSERT_TRUE(pack_board());
        world.last_board += 1;
        world_state.current_board = world.last_board;
        new_board();
        board.title = "More";
    }
    board.title = "Last";
    add_board();  // asks nothing
    EXPECT_EQ(world.last_board, 100);
    EXPECT_EQ(world_state.current_board, 100);
    // The title was set only on the live board, so finding it again shows that the refused call
    // did not reset that board.
    EXPECT_EQ(board.title, "Last");
}

// --- Choosing a board ------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    int16_t current;
    std::vector<Key> keys;
    int16_t chosen;
    bool cancelled;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseBoardTest : public BoardInfoTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseBoardTest, GivesTheBoardOfTheLineChosen) {
    const ChoiceCase& c = GetParam();
    press(c.keys);
    EXPECT_EQ(choose_board("Pick", c.current, false), c.chosen);
    EXPECT_EQ(window_cancelled, c.cancelled);
}

// The highlight starts on the line of the current board. From 3, one Down reaches the add line at
// 4, and two further presses stay there instead of wrapping to the top.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChooseBoardTest,
    ::testing::Values(ChoiceCase{"starts_on_the_current_board", 2, {{key_enter}}, 2, false},
                      ChoiceCase{"moved_up_to_board_zero", 1, {{key_up}, {key_enter}}, 0, false},
                      ChoiceCase{"the_add_line", 3, {{key_down}, {key_enter}}, 4, false},
                      ChoiceCase{"stops_at_the_last_line",
                                 3,
                                 {{key_down}, {key_down}, {key_down}, {key_enter}},
                                 4,
                                 false},
                      ChoiceCase{"escape", 2, {{key_escape}}, 0, true}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(BoardInfoTest, BoardZeroIsNoneInExitListsAndTitledInTheSwitchList) {
    std::vector<bool> exits_shown;
    std::vector<bool> switch_shown;
    // Each callback is queued ahead of the Escape that closes its list, so the first one sees the
    // exit list and the second one the switch list.
    then([&] { exits_shown = {on_screen("None"), on_screen("Title screen")}; });
    press({{key_escape}});
    then([&] { switch_shown = {on_screen("None"), on_screen("Title screen")}; });
    press({{key_escape}});
    choose_board("Exits", 0, true);
    choose_board("Switch boards", 0, false);
    EXPECT_EQ(exits_shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(switch_shown, (std::vector<bool>{false, true}));
}

// --- Board Information ------------------------------------------------------------------

TEST_F(BoardInfoTest, TheDialogShowsTheBoardsSettings) {
    board.settings.max_shots = 12;
    board.settings.is_dark = 1;
    // The entries are the exits north, south, west and east, in that order. Here 2 is Cave to the
    // south, 3 is Tower to the west, and 0 means no exit.
    board.settings.neighbours = {0, 2, 3, 0};
    board.settings.time_limit = 75;
    std::vector<std::string> missing;
    const auto look_for = [&](std::vector<std::string> lines) {
        // The callback runs long after look_for has returned, so it copies lines; missing outlives
        // the dialog and is captured by reference to collect the failures.
        then([&, lines] {
            for (const std::string& line : lines) {
                if (!on_screen(line)) missing.push_back(line);
            }
        });
    };
    // The window shows eight lines below the highlighted first one.
    look_for({"Board Information", "         Title: Work", "      Can fire: 12 shots.",
              " Board is dark: Yes", "       Board \x18: None", "       Board \x19: Cave",
              "       Board \x1B: Tower", "       Board \x1A: None", "Re-enter when zapped: No "});
    // The dialog has ten lines: title, shots, darkness, four exits, re-entry, time limit and quit.
    // Nine Downs from the first line reach the quit line and scroll the last two into view.
    for (int i = 0; i < 9; ++i) press({down});
    look_for({"  Time limit, 0=None: 75 sec.", "          Quit!"});
    press({escape});
    board_information();
    EXPECT_EQ(missing, std::vector<std::string>{});
    // Opening the dialog, moving through it and leaving with Escape must not count as a change.
    EXPECT_FALSE(editor_state.world_modified);
}

struct SettingCase {
    const char* name;
    std::vector<Key> keys;  // in the dialog, from line 1; the dialog must end
    uint8_t max_shots;
    uint8_t is_dark;
    uint8_t reenter_when_zapped;
    int16_t time_limit;
    // The expected world_modified flag. It does not simply follow whether a value differs:
    // toggling darkness twice sets it, while changing the time limit does not.
    bool modified;
};

void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardSettingTest : public BoardInfoTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(BoardSettingTest, StoresTheSettingInTheCurrentBoard) {
    const SettingCase& c = GetParam();
    press(c.keys);
    board_information();
    EXPECT_EQ(board.settings.max_shots, c.max_shots);
    EXPECT_EQ(board.settings.is_dark, c.is_dark);
    EXPECT_EQ(board.settings.reenter_when_zapped, c.reenter_when_zapped);
    EXPECT_EQ(board.settings.time_limit, c.time_limit);
    EXPECT_EQ(editor_state.world_modified, c.modified);
}

// Each case starts from a new board's settings: 255 shots and zeros. Typed digits replace the
// number offered, so 3, 0, 0 gives 300, stored in eight bits as 300 - 256 = 44. A time limit of
// 40000 becomes 40000 - 65536 = -25536 in sixteen signed bits. Toggles and numbers leave the
// dialog open, hence the closing Escape; the quit line ends it by itself.
INSTANTIATE_TEST_SUITE_P(
    Settings, BoardSettingTest,
    ::testing::Values(
        SettingCase{"shots_wrap_to_eight_bits",
                    {down, enter, {'3'}, {'0'}, {'0'}, enter, escape},
                    44,
                    0,
                    0,
                    0,
                    true},
        SettingCase{"an_emptied_number_keeps_the_old_value",
                    {down, enter, backspace, backspace, backspace, enter, escape},
                    255,
                    0,
                    0,
                    0,
                    true},
        SettingCase{
            "darkness_toggled_twice", {down, down, enter, enter, escape}, 255, 0, 0, 0, true},
        SettingCase{"darkness_on", {down, down, enter, escape}, 255, 1, 0, 0, true},
        SettingCase{"reenter_when_zapped",
                    {down, down, down, down, down, down, down, enter, escape},
                    255,
                    0,
                    1,
                    0,
                    true},
        SettingCase{
            "time_limit_only_is_no_modification",
            {down, down, down, down, down, down, down, down, enter, {'9'}, {'0'}, enter, escape},
            255,
            0,
            0,
            90,
            false},
        SettingCase{"time_limit_wraps_to_sixteen_signed_bits",
                    {down,
                     down,
                     down,
                     down,
                     down,
                     down,
                     down,
                     down,
                     enter,
                     {'4'},
                     {'0'},
                     {'0'},
                     {'0'},
                     {'0'},
                     enter,
                     escape},
                    255,
                    0,
                    0,
                    -25536,
                    false},
        SettingCase{"quit_line",
                    {down, down, down, down, down, down, down, down, down, enter},
                    255,
                    0,
                    0,
                    0,
                    false}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

TEST_F(BoardInfoTest, TheTitleLineAsksANewTitleAndEndsTheDialog) {
    press({{key_enter}});
    press_text("Great hall");
    // No Escape follows, because confirming the new title closes the dialog as well.
    press({{key_enter}});
    board_information();
    EXPECT_EQ(board.title, "Great hall");
    EXPECT_TRUE(editor_state.world_modified);
}

TEST_F(BoardInfoTest, AnExitIsChosenFromTheBoardListAndEscapeClearsIt) {
    // South exit: Cave is board 2; the list starts on its current value.
    board.settings.neighbours = {3, 0, 0, 0};
    std::string list_title_shown;
    press({down, down, down, down, enter});
    then([&] { list_title_shown = on_screen("       Board \x19") ? "yes" : "no"; });
    press({down, down, enter});
    board_information();
    EXPECT_EQ(list_title_shown, "yes");
    EXPECT_EQ(board.settings.neighbours[1], 2);
    EXPECT_TRUE(editor_state.world_modified);

    // North exit, the list left with Escape.
    press({down, down, down, enter, escape});
    board_information();
    EXPECT_EQ(board.settings.neighbours[0], 0);
    EXPECT_EQ(world_state.current_board, 1);
}

TEST_F(BoardInfoTest, AddingABoardForAnExitMovesTheEditorThere) {
    press({down, down, down, down, down, down, enter});  // east
    press({down, down, down, down, enter});              // from None to "Add new board"
    press_text("Annex");
    press({enter});
    board_information();
    EXPECT_EQ(world.last_board, 4);
    EXPECT_EQ(world_state.current_board, 4);
    EXPECT_EQ(board.title, "Annex");
    // The new exit belongs to board 1, which was packed away when "Annex" became current, so it
    // can be checked only after switching back.
    ASSERT_TRUE(switch_board(1));
    EXPECT_EQ(board.settings.neighbours[3], 4);
}

TEST_F(BoardInfoTest, InAFullWorldTheAddLineStoresAnIndexThatNamesNoBoard) {
    while (world.last_board < max_board_index) {
        ASSERT_TRUE(pack_board());
        world.last_board += 1;
        world_state.current_board = world.last_board;
        new_board();
        board.title = "More";
    }
    // West exit, then the list's last line, "Add new board", by paging down.
    press({down, down, down, down, down, enter});
    // The list has 102 lines, boards 0 to 100 and the add line. Eight pages are enough to reach
    // the end, where the highlight stops.
    for (int i = 0; i < 8; ++i) press({{key_page_down}});
    press({enter});
    board_information();
    // The add line's index is stored although no board is added: 101 is last_board + 1. The live
    // board is 100 here, so the exit is set there.
    EXPECT_EQ(board.settings.neighbours[2], 101);
    EXPECT_EQ(world.last_board, 100);
    EXPECT_EQ(world_state.current_board, 100);

    bool exit_line_shown = false;
    // Index 101 has an empty title, so the exit line is blank after its colon. The second space in
    // the pattern matters, since a title would start in that place.
    then([&] { exit_line_shown = on_screen("       Board \x1B:  "); });
    press({escape});
    board_information();
    EXPECT_TRUE(exit_line_shown);
}

}  // namespace
}  // namespace yeb
