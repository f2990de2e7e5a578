/*
 * Plays through the title screen's menu by keyboard and checks what is loaded, drawn and set.
 * Since main_menu does not return until the user quits, each test first schedules its keys and
 * looks on a Timeline, in hundredths of a second, then calls main_menu, and compares the values
 * the looks stored in locals afterwards. The first fixture works on a world in memory, the second
 * on a start world saved to disk, and the third adds another world and a saved game for the
 * choosers. A look must fall after the key whose effect it checks and before the next one.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/startup.h"
#include "sim/play_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using testing::Timeline;

// The main menu of a new world with no start world to load; every test ends
// it with Q and Y.
class MainMenuTest : public testing::PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Comes after the base's set-up, so that nothing done there replaces it. The monitor as
        // the played kind is what marks the title screen.
        play_as_kind = kind_monitor;
    }
};

struct SpeedCase {
    const char* name;
    std::vector<uint8_t> keys;  // after S, ending the slider
    uint8_t speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class GameSpeedTest : public MainMenuTest, public ::testing::WithParamInterface<SpeedCase> {};

// The slider starts at 4, which gives an interval of 2 * 4 = 8. That interval must hold while the
// user is still choosing; only when the title screen runs again does it follow the new speed, so
// two steps right give speed 6 and interval 12.
TEST_P(GameSpeedTest, STakesTheSliderAndTheNextRunTicksAtTheNewSpeed) {
    const SpeedCase& c = GetParam();
    Timeline timeline(backend);
    std::string prompt;
    uint8_t prompt_colour = 0;
    // A value no case expects, so a look that never ran shows up as a failure.
    int16_t interval_while_choosing = -1;
    timeline.key_at(50, 's');
    timeline.at(60, [&] {
        prompt = text_at(66, 21, 11);
        prompt_colour = colour_at(66, 21);
        interval_while_choosing = tick_interval;
    });
    // One key every ten hundredths from 70 on. The longest case has six keys and ends at 120, well
    // before the look at 300.
    for (size_t i = 0; i < c.keys.size(); ++i) {
        timeline.key_at(70 + 10 * static_cast<int64_t>(i), c.keys[i]);
    }
    int16_t interval_after = -1;
    std::string pick_after;
    uint8_t pointer_after = 0;
    timeline.at(300, [&] {
        interval_after = tick_interval;
        pick_after = text_at(62, 5, 15);
        // The pointer stands one column right of the prompt's start plus the speed: speed 6 puts
        // it at 66 + 6 + 1 = 73.
        pointer_after = glyph_at(66 + c.speed + 1, 22);
    });
    timeline.key_at(310, 'q');
    timeline.key_at(320, 'y');
    main_menu();

    EXPECT_EQ(prompt, "Game speed:");
    EXPECT_EQ(prompt_colour, 0x1F);
    EXPECT_EQ(interval_while_choosing, 8);
    EXPECT_EQ(game_speed, c.speed);
    EXPECT_EQ(interval_after, 2 * c.speed);
    EXPECT_EQ(pick_after, "Pick a command:");
    EXPECT_EQ(pointer_after, 0x1F);
    EXPECT_TRUE(quit_requested);
}

// A digit picks the speed one below it, so '9' gives 8, and '3' followed by Left gives 2 and then
// 1. The fifth Left from 4 is past the end and stays at 0. Escape ends the slider without
// restoring the old speed.
INSTANTIATE_TEST_SUITE_P(
    Keys, GameSpeedTest,
    ::testing::Values(SpeedCase{"RightRight", {key_right, key_right, key_enter}, 6},
                      SpeedCase{"LeftPastTheEnd",
                                {key_left, key_left, key_left, key_left, key_left, key_enter},
                                0},
                      SpeedCase{"Digit9", {'9', key_enter}, 8},
                      SpeedCase{"Digit3ThenLeft", {'3', key_left, key_enter}, 1},
                      SpeedCase{"EscapeKeepsTheChange", {'7', key_escape}, 6}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

TEST_F(MainMenuTest, QuitAsksAndNoOrEscapeReturnsToTheTitleScreen) {
    Timeline timeline(backend);
    struct Asked {
        std::string question;
        std::string afterwards;
    };
    const std::vector<std::pair<uint8_t, uint8_t>> tries = {
        {'Q', 'N'}, {'q', 'n'}, {key_escape, key_escape}, {key_escape, 'N'}, {'Q', key_escape}};
    // Sized before the loop because the callbacks hold references to its elements; growing the
    // vector later would leave them dangling.
    std::vector<Asked> asked(tries.size());
    int64_t at = 50;
    // Each try takes 100 hundredths: the opener, a look at the question 10 later, the answer at 20
    // and a look at the menu at 50. With five tries starting at 50, the loop leaves at on 550.
    for (size_t i = 0; i < tries.size(); ++i) {
        const auto [opener, answer] = tries[i];
        Asked& entry = asked[i];
        timeline.key_at(at, opener);
        timeline.at(at + 10, [&entry] { entry.question = text_at(63, 5, 11); });
        timeline.key_at(at + 20, answer);
        timeline.at(at + 50, [&entry] { entry.afterwards = text_at(62, 5, 15); });
        at += 100;
    }
    bool running = false;
    // Checked just before the real quit, so it shows that none of the five refusals set
    // quit_requested.
    timeline.at(at, [&] { running = !quit_requested; });
    timeline.key_at(at + 10, 'Q');
    timeline.key_at(at + 20, 'Y');
    main_menu();

    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].question, "Quit YEB? _") << "try " << i;
        EXPECT_EQ(asked[i].afterwards, "Pick a command:") << "try " << i;
    }
    EXPECT_TRUE(running);
    EXPECT_TRUE(quit_requested);
    // The menu must end at the moment of the 'Y', 570 on this clock, neither at an earlier try nor
    // after a further wait.
    EXPECT_NEAR(timeline.now_hundredths(), at + 20, 1);
}

// With no start world to load, P plays what is already in memory. The look at 100 catches the game
// in its opening pause; Escape and 'y' then end play, and the look at 250 must find the menu and
// the monitor back.
TEST_F(MainMenuTest, PPlaysTheWorldInMemoryPausedAndEndingItReturnsToTheTitle) {
    Timeline timeline(backend);
    bool paused_in_play = false;
    int16_t kind_in_play = 0;
    std::string pausing;
    std::string health;
    timeline.key_at(50, 'p');
    timeline.at(100, [&] {
        paused_in_play = paused;
        kind_in_play = play_as_kind;
        pausing = text_at(64, 5, 10);
        health = text_at(64, 7, 8);
    });
    timeline.key_at(150, key_escape);
    timeline.key_at(160, 'y');
    std::string pick_after;
    int16_t kind_after = 0;
    timeline.at(250, [&] {
        pick_after = text_at(62, 5, 15);
        kind_after = play_as_kind;
    });
    timeline.key_at(300, 'q');
    timeline.key_at(310, 'y');
    main_menu();

    EXPECT_TRUE(paused_in_play);
    EXPECT_EQ(kind_in_play, kind_player);
    EXPECT_EQ(pausing, "Pausing...");
    EXPECT_EQ(health, " Health:");
    EXPECT_EQ(pick_after, "Pick a command:");
    EXPECT_EQ(kind_after, kind_monitor);
    EXPECT_EQ(board.settings.entry_x, 30);  // entered through enter_board
}

// A world of two boards whose game starts on board 1, saved in the test's
// folder, named in the title screen's start world.
class MainMenuReloadTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        first_title_run = false;
        debug_mode = false;
        game_speed = 4;
        board.title = "Title board";
        // Stores the title board as board 0 before new_board replaces the open board; without this
        // step its title would be lost.
        ASSERT_TRUE(pack_board());
        world.last_board = 1;
        new_board();
        // Makes the new board number 1 and the one the game starts on. It has to be set before
        // saving, since the file records it.
        world_state.current_board = 1;
        board.title = "Play board";
        board.tiles[10][10] = Tile{kind_normal, 0x0E};
        world_state.world_name = "MENUTEST";
        world_state.ammo = 7;
        ASSERT_TRUE(save_world("MENUTEST", ".YEB"));
        // What is in memory now differs from the file.
        new_world();
        // The name goes without its extension; the file on disk is MENUTEST.YEB.
        start_world_name = "MENUTEST";
    }
    void TearDown() override {
        // This is a global that outlives the test, so a name left here would make a later menu
        // test look for a file that is no longer there.
        start_world_name = "";
        // The callbacks may refer to locals of the finished test, so they are dropped before the
        // base tears down.
        backend.on_time = nullptr;
        backend.on_starved = nullptr;
        FolderTest::TearDown();
    }
};

// On the title screen just the title board is in use and needs_reload is set. P must then read the
// file again in full, which the ammo of 7, the board title and the wall on (10, 10) prove, as the
// blank world left in memory by the set-up has none of them.
TEST_F(MainMenuReloadTest, PLoadsTheWholeWorldFromItsFileAndPlaysItsBoard) {
    Timeline timeline(backend);
    std::string title_in_menu;
    uint8_t reload_in_menu = 0;
    timeline.at(50, [&] {
        title_in_menu = board.title.str();
        reload_in_menu = world_state.needs_reload;
    });
    timeline.key_at(60, 'p');
    std::string title_in_play;
    int16_t ammo_in_play = 0;
    Tile wall{};
    timeline.at(150, [&] {
        title_in_play = board.title.str();
        ammo_in_play = world_state.ammo;
        wall = board.tiles[10][10];
    });
    timeline.key_at(200, key_escape);
    timeline.key_at(210, 'y');
    timeline.key_at(300, 'q');
    timeline.key_at(310, 'y');
    // This fixture's set-up leaves the played kind alone, unlike MainMenuTest, so the test sets it
    // before entering the menu.
    play_as_kind = kind_monitor;
    main_menu();

    EXPECT_EQ(title_in_menu, "Title board");
    EXPECT_EQ(reload_in_menu, 1);
    EXPECT_EQ(title_in_play, "Play board");
    EXPECT_EQ(ammo_in_play, 7);
    EXPECT_EQ(wall, (Tile{kind_normal, 0x0E}));
    EXPECT_EQ(world_state.world_name.view(), "MENUTEST");
}

TEST_F(MainMenuReloadTest, AWorldThatFailsToLoadKeepsTheTitleScreen) {
    Timeline timeline(backend);
    // The file goes after the menu has read the title board and before P asks for the whole world,
    // so the menu itself starts normally and only the reload fails.
    timeline.at(50, [] { std::filesystem::remove("MENUTEST.YEB"); });
    timeline.key_at(60, 'p');
    std::string screen_text;
    timeline.at(100, [&] {
        // All 25 rows are gathered, so the search for the error text does not depend on where the
        // window is drawn.
        for (int row = 0; row < 25; ++row) screen_text += text_at(0, row, 80);
    });
    timeline.key_at(110, key_enter);  // the error window
    bool in_title = false;
    std::string pick;
    timeline.at(200, [&] {
        // Both parts matter: a failed load must neither switch to the player nor begin the pause
        // that opens a game.
        in_title = play_as_kind == kind_monitor && !paused;
        pick = text_at(62, 5, 15);
    });
    timeline.key_at(300, 'q');
    timeline.key_at(310, 'y');
    play_as_kind = kind_monitor;
    main_menu();

    EXPECT_NE(screen_text.find("Error # "), std::string::npos);
    EXPECT_TRUE(in_title);
    EXPECT_EQ(pick, "Pick a command:");
    EXPECT_EQ(board.title.view(), "Title board");
}

// The start world MENUTEST of the fixture above, another world OTHER and a
// saved game GAME, all in the test's folder.
class MainMenuFilesTest : public MainMenuReloadTest {
  protected:
    void SetUp() override {
        MainMenuReloadTest::SetUp();
        fill_world_table();
        save_two_boards("OTHER", ".YEB", "Other title", "Other play", 0);
        save_two_boards("GAME", ".SAV", "Game title", "Saved play", 55);
        // Leaves a blank world in memory, so that titles and scores seen by the tests can only
        // come from a file.
        new_world();
        play_as_kind = kind_monitor;
    }
    // A world of a title board (a red wall at (5, 5)) and a board 1 to play on.
    static void save_two_boards(const char* name, const char* ext, const char* title,
                                const char* play_title, int16_t score) {
        // Starts from a blank world each time, so nothing of the world saved before gets into this
        // one. The steps then follow the same order as in MainMenuReloadTest: pack board 0, open
        // board 1, make it current, save.
        new_world();
        board.title = title;
        board.tiles[5][5] = Tile{kind_normal, 0x0C};
        ASSERT_TRUE(pack_board());
        world.last_board = 1;
        new_board();
        world_state.current_board = 1;
        board.title = play_title;
        world_state.world_name = name;
        world_state.score = score;
        ASSERT_TRUE(save_world(name, ext));
    }
    // Keys that pick name in the chooser: the files are listed in the
    // folder's order.
    void pick_at(Timeline& timeline, int64_t at, const std::string& name, std::string_view ext) {
        // Reads the folder when the keys are scheduled, not when the chooser opens, so the files
        // must exist by now and must not change before then.
        const std::vector<std::string> files = platform::find_files(ext);
        const auto position = std::find(files.begin(), files.end(), name);
        ASSERT_NE(position, files.end());
        // One Down for each file listed before the wanted one: the second file takes one Down and
        // then Enter. All keys share one time and rely on being delivered in the order they were
        // added.
        for (auto i = files.begin(); i != position; ++i) timeline.key_at(at, key_down);
        timeline.key_at(at, key_enter);
    }
};

TEST_F(MainMenuFilesTest, WLoadsTheChosenWorldShowsItsTitleBoardAndPPlaysIt) {
    Timeline timeline(backend);
    timeline.key_at(50, 'w');
    std::string chooser_title;
    // Reads a stretch of the window's title row, in which the test then searches for the title, so
    // its exact column does not matter.
    timeline.at(100, [&] { chooser_title = text_at(20, 4, 20); });
    pick_at(timeline, 110, "OTHER.YEB", ".YEB");
    std::string title_after, pick_after;
    uint8_t wall_glyph = 0, wall_colour = 0;
    int16_t board_after = -1;
    timeline.at(300, [&] {
        title_after = board.title.str();
        board_after = world_state.current_board;
        pick_after = text_at(62, 5, 15);
        wall_glyph = glyph_at(4, 4);
        wall_colour = colour_at(4, 4);
    });
    timeline.key_at(310, 'p');
    std::string title_in_play;
    timeline.at(400, [&] { title_in_play = board.title.str(); });
    timeline.key_at(410, key_escape);
    timeline.key_at(420, 'y');
    timeline.key_at(500, 'q');
    timeline.key_at(510, 'y');
    main_menu();

    EXPECT_NE(chooser_title.find("YEB Worlds"), std::string::npos) << chooser_title;
    EXPECT_EQ(title_after, "Other title");
    // The file was saved with board 1 current, yet the title screen shows board 0. The saved board
    // is not forgotten: P goes to it, as the last check shows.
    EXPECT_EQ(board_after, 0);
    EXPECT_EQ(pick_after, "Pick a command:");
    EXPECT_EQ(wall_glyph, element_table[kind_normal].glyph);  // dissolved into view
    EXPECT_EQ(wall_colour, 0x0C);
    // Loaded whole, it is played from memory on the board it was saved on.
    EXPECT_EQ(title_in_play, "Other play");
}

// Leaves the chooser twice, first with Escape and then through the "Exit" line after the files,
// and expects the start world to be loaded still.
TEST_F(MainMenuFilesTest, WLeftWithExitOrEscapeKeepsTheWorld) {
    Timeline timeline(backend);
    timeline.key_at(50, 'w');
    timeline.key_at(100, key_escape);
    timeline.key_at(150, 'W');
    timeline.key_at(200, key_up);         // on the first line: stays there
    timeline.key_at(200, key_page_down);  // the last line: "Exit"
    timeline.key_at(200, key_enter);
    std::string title_after, pick_after;
    timeline.at(300, [&] {
        title_after = board.title.str();
        pick_after = text_at(62, 5, 15);
    });
    timeline.key_at(310, 'q');
    timeline.key_at(320, 'y');
    main_menu();
    EXPECT_EQ(title_after, "Title board");
    EXPECT_EQ(pick_after, "Pick a command:");
    EXPECT_EQ(loaded_world_file.view(), "MENUTEST");
}

// Unlike W, picking a file here goes straight into play without a P. The score of 55 was given to
// this file alone, so it identifies the saved game.
TEST_F(MainMenuFilesTest, RRestoresASavedGameAndPlaysItPausedOnItsBoard) {
    Timeline timeline(backend);
    timeline.key_at(50, 'r');
    std::string chooser_title;
    timeline.at(100, [&] { chooser_title = text_at(20, 4, 20); });
    pick_at(timeline, 110, "GAME.SAV", ".SAV");
    std::string title_in_play, pausing;
    int16_t kind_in_play = 0, score_in_play = 0;
    timeline.at(250, [&] {
        title_in_play = board.title.str();
        kind_in_play = play_as_kind;
        score_in_play = world_state.score;
        pausing = text_at(64, 5, 10);
    });
    timeline.key_at(300, key_escape);
    timeline.key_at(310, 'y');
    std::string title_after;
    // Once play ends, the title screen must show board 0 of the restored game and not that of the
    // start world.
    timeline.at(400, [&] { title_after = board.title.str(); });
    timeline.key_at(410, 'q');
    timeline.key_at(420, 'y');
    main_menu();

    EXPECT_NE(chooser_title.find("Saved Games"), std::string::npos) << chooser_title;
    EXPECT_EQ(title_in_play, "Saved play");
    EXPECT_EQ(kind_in_play, kind_player);
    EXPECT_EQ(score_in_play, 55);
    EXPECT_EQ(pausing, "Pausing...");
    EXPECT_EQ(title_after, "Game title");  // back on the title board of the game
}

TEST_F(MainMenuFilesTest, TheAboutTextShowsOnTheFirstTitleRunAndOnA) {
    write_file("ABOUT.HLP", "$About this test\r\nA line of it.\r\n");
    Timeline timeline(backend);
    std::string first_title, first_heading, world_during_about;
    timeline.at(50, [&] {
        // Centres the 12 characters of the title in the 50 columns from column 5: 5 + 19 = 24.
        first_title = text_at(5 + (50 - 12) / 2, 4, 12);
        // The line is centred with its leading '$' counted, 16 characters in all, which puts the
        // 15 visible ones at 5 + 17 = 22.
        first_heading = text_at(5 + (50 - 16) / 2, 13, 15);
        world_during_about = loaded_world_file.str();
    });
    // Closes the text, after which the menu goes on to the title board seen at 200. The second
    // showing, opened with 'a', is closed with Escape instead.
    timeline.key_at(60, key_enter);
    std::string title_board;
    timeline.at(200, [&] { title_board = board.title.str(); });
    timeline.key_at(210, 'a');
    std::string again;
    timeline.at(300, [&] { again = text_at(5 + (50 - 12) / 2, 4, 12); });
    timeline.key_at(310, key_escape);
    std::string pick_after;
    timeline.at(400, [&] { pick_after = text_at(62, 5, 15); });
    timeline.key_at(410, 'q');
    timeline.key_at(420, 'y');
    main_menu();

    EXPECT_EQ(first_title, "About YEB...");
    EXPECT_EQ(first_heading, "About this test");
    EXPECT_EQ(world_during_about, "");  // shown before the start world loads
    EXPECT_EQ(title_board, "Title board");
    EXPECT_EQ(again, "About YEB...");
    EXPECT_EQ(pick_after, "Pick a command:");
}

}  // namespace
}  // namespace yeb
