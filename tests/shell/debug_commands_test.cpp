/*
 * Types words into the debug prompt and checks what they do to the world state, the flags, the
 * board, the sound queue and the sidebar. The fixture's run queues the keys first and then calls
 * debug_command, which reads them and returns, so most tests set up globals, run one command and
 * compare. Tables of cases cover counters, flags and darkness. Where the moment matters, a
 * Timeline delivers keys and takes looks at the screen while the prompt is still open. The last
 * two tests reach the prompt through tick_player and main_menu instead of calling it.
 */
#include "shell/debug_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "elements/player.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/main_menu.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/play_support.h"
#include "sim/rendering.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::Timeline;

// Play on a new world's board 0 (the player at (30, 12)) with the play
// sidebar drawn; a command is typed before the prompt opens.
class DebugCommandTest : public testing::PlayTest {
  protected:
    // Ends the prompt with Enter unless the text ends it with Escape.
    void run(const std::string& typed) {
        backend.type_text(typed);
        // Escape already ends the prompt, so an Enter queued after it would stay unread and fail
        // the empty keyboard check below.
        if (typed.find('\x1B') == std::string::npos) backend.type_key(key_enter);
        debug_command();
        EXPECT_TRUE(backend.keyboard_empty());
    }

    // Collects the names in slot order, counting from slot 1, and skips empty slots. A gap left by
    // a cleared flag does not show: slots A, empty, B come out as {A, B}.
    static std::vector<std::string> flags_set() {
        std::vector<std::string> names;
        for (int f = 1; f <= flag_count; ++f) {
            if (!world_state.flags[f].empty()) names.push_back(world_state.flags[f].str());
        }
        return names;
    }
    // Fills the slots from 1 upwards, names[0] into slot 1, and leaves the others as they are.
    // Nothing checks the length, so a case may give at most flag_count names.
    static void set_flags(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) world_state.flags[i + 1] = names[i];
    }
    static bool sidebar_row_blank(int row) { return text_at(61, row, 19) == std::string(19, ' '); }
    // The ending a command must have even when its word is unknown or the prompt was left with
    // Escape: this sound queued at priority 10, and row 5, where the word was typed, blank again.
    static void expect_beep_and_blank_prompt() {
        EXPECT_EQ(note_queue, std::string("\x1B\x04"));
        EXPECT_EQ(current_priority, 10);
        EXPECT_TRUE(sidebar_row_blank(5));
    }
};

// --- The counters ------------------------------------------------------------------

struct CounterCase {
    const char* name;
    std::string typed;
    // A pointer to member lets one test body serve all the counters. Cases that expect no change
    // name health with a delta of 0.
    int16_t WorldState::*counter;
    // Negative for time: taking 30 off board_time gives the player 30 more seconds.
    int delta;
    std::vector<std::string> flags_after;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the case in a failure
// message, so it must stay in the namespace of CounterCase.
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name;
}

class DebugCounterTest : public DebugCommandTest,
                         public ::testing::WithParamInterface<CounterCase> {};

TEST_P(DebugCounterTest, ChangesItsCounterBeepsAndRefreshesTheSidebar) {
    const CounterCase& c = GetParam();
    // Changed without a sidebar update: only the command's refresh shows them.
    WorldState& state = world_state;
    // No two counters start alike, so a command that changed the wrong one, or a sidebar line
    // showing the wrong one, cannot match by accident.
    state.health = 10;
    state.ammo = 11;
    state.torches = 12;
    state.gems = 13;
    state.score = 14;
    state.board_time = 15;
    WorldState expected = state;
    // Only the chosen counter moves in the copy. For "Ammo" that is 11 + 5 = 16 with the rest as
    // set; for "time" it is 15 - 30 = -15, so no clamp at zero is expected.
    expected.*(c.counter) = static_cast<int16_t>(expected.*(c.counter) + c.delta);
    // Row 4 is dirtied on purpose: it must be blank afterwards, which shows that the command's
    // refresh wipes it when debug mode is off.
    clear_sidebar_row(4);
    write_text_at(63, 4, 0x1F, "junk");

    run(c.typed);

    EXPECT_EQ(state.health, expected.health);
    EXPECT_EQ(state.ammo, expected.ammo);
    EXPECT_EQ(state.torches, expected.torches);
    EXPECT_EQ(state.gems, expected.gems);
    EXPECT_EQ(state.score, expected.score);
    EXPECT_EQ(state.board_time, expected.board_time);
    EXPECT_EQ(state.keys, expected.keys);
    EXPECT_EQ(flags_set(), c.flags_after);
    EXPECT_FALSE(debug_mode);
    expect_beep_and_blank_prompt();
    EXPECT_TRUE(sidebar_row_blank(4));
    // Three cells hold two digits and the blank after them, such as "60 " for 10 + 50. The
    // starting values must keep each result at two digits, or the strings would differ in length.
    EXPECT_EQ(text_at(72, 7, 3), std::to_string(expected.health) + " ");
    EXPECT_EQ(text_at(72, 8, 3), std::to_string(expected.ammo) + " ");
    EXPECT_EQ(text_at(72, 9, 3), std::to_string(expected.torches) + " ");
    EXPECT_EQ(text_at(72, 10, 3), std::to_string(expected.gems) + " ");
}

// The word must match whole and in any case: "HEALTHY" and " HEALTH" give nothing. A sign is taken
// off first, so "+HEALTH" both sets a flag and gives health, while "-AMMO" still gives ammo.
INSTANTIATE_TEST_SUITE_P(
    Words, DebugCounterTest,
    ::testing::Values(
        CounterCase{"Health", "HEALTH", &WorldState::health, 50, {}},
        CounterCase{"HealthInLowerCase", "health", &WorldState::health, 50, {}},
        CounterCase{"PlusHealthAlsoSetsAFlag", "+HEALTH", &WorldState::health, 50, {"HEALTH"}},
        CounterCase{"Ammo", "Ammo", &WorldState::ammo, 5, {}},
        CounterCase{"MinusAmmoStillGivesAmmo", "-AMMO", &WorldState::ammo, 5, {}},
        CounterCase{"Torches", "torches", &WorldState::torches, 3, {}},
        CounterCase{"Gems", "GEMS", &WorldState::gems, 5, {}},
        CounterCase{"TimeWithoutALimit", "time", &WorldState::board_time, -30, {}},
        CounterCase{"UnknownWord", "HEALTHY", &WorldState::health, 0, {}},
        CounterCase{"LeadingSpace", " HEALTH", &WorldState::health, 0, {}},
        CounterCase{"NothingTyped", "", &WorldState::health, 0, {}},
        CounterCase{"EscapeGivesUp", "HEALTH\x1B", &WorldState::health, 0, {}}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

TEST_F(DebugCommandTest, TimeUnderALimitGivesThirtySeconds) {
    board.settings.time_limit = 100;
    world_state.board_time = 80;
    run("TIME");
    EXPECT_EQ(world_state.board_time, 50);
    // With a time limit set, the sidebar also has a time line on row 6 to check.
    EXPECT_EQ(text_at(64, 6, 11), "   Time:50 ");
}

TEST_F(DebugCommandTest, KeysGivesAllSevenKeys) {
    run("keys");
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(world_state.keys[k], 1) << "key " << k;
        // Key 1 is drawn at column 72 and key 7 at column 78. Slot 0 of keys belongs to no key and
        // must stay 0.
        EXPECT_EQ(glyph_at(71 + k, 12), element_table[kind_key].glyph) << "key " << k;
    }
    EXPECT_EQ(world_state.keys[0], 0);
}

TEST_F(DebugCommandTest, ThePromptTakesElevenCharactersAtColumn63) {
    Timeline timeline(backend);
    std::string shown;
    uint8_t shown_colour = 0;
    timeline.text_at(50, "+ABCDEFGHIJKLMN");
    timeline.at(100, [&] {
        // Twelve cells are read, one more than the field holds, so that the blank at the end
        // proves the twelfth character was refused. Of the 15 typed, the sign and ten letters
        // remain, and the flag gets those ten letters.
        shown = text_at(63, 5, 12);
        shown_colour = colour_at(63, 5);
    });
    timeline.key_at(110, key_enter);
    debug_command();
    EXPECT_EQ(shown, "+ABCDEFGHIJ ");
    EXPECT_EQ(shown_colour, 0x0F);
    EXPECT_EQ(flags_set(), std::vector<std::string>{"ABCDEFGHIJ"});
}

// --- Flags and debug mode ------------------------------------------------------------

struct FlagCase {
    const char* name;
    std::string typed;
    std::vector<std::string> flags_before;
    // Set apart from flags_before, so the two may disagree when the command starts.
    bool debug_before;
    std::vector<std::string> flags_after;
    bool debug_after;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class DebugFlagTest : public DebugCommandTest, public ::testing::WithParamInterface<FlagCase> {};

// Debug mode must be worked out again from the flags after each command. With debug_mode true and
// no DEBUG flag, typing "DEBUG" turns it off; with the flag set and the mode false, it turns it
// on. Health is compared to show that these words leave it alone.
TEST_P(DebugFlagTest, SignsSetAndClearFlagsAndDebugModeFollowsTheFlag) {
    const FlagCase& c = GetParam();
    set_flags(c.flags_before);
    debug_mode = c.debug_before;
    const int16_t health = world_state.health;

    run(c.typed);

    EXPECT_EQ(flags_set(), c.flags_after);
    EXPECT_EQ(debug_mode, c.debug_after);
    EXPECT_EQ(world_state.health, health);
    expect_beep_and_blank_prompt();
    // Debug mode shows the free memory on row 4.
    if (c.debug_after) {
        // One letter is enough to tell the row is in use, and it does not tie the test to the
        // amount of memory shown.
        EXPECT_EQ(glyph_at(69, 4), 'm');
    } else {
        EXPECT_TRUE(sidebar_row_blank(4));
    }
}

// Setting a name twice must not fill a second slot, so "+A" with A set leaves {A}. Clearing a name
// that is not set changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DebugFlagTest,
    ::testing::Values(
        FlagCase{"PlusDebugTurnsDebugOn", "+DEBUG", {}, false, {"DEBUG"}, true},
        FlagCase{"PlusDebugInLowerCase", "+debug", {}, false, {"DEBUG"}, true},
        FlagCase{"MinusDebugTurnsItOff", "-DEBUG", {"A", "DEBUG"}, true, {"A"}, false},
        FlagCase{"DebugAloneRecomputesOn", "DEBUG", {"DEBUG"}, false, {"DEBUG"}, true},
        FlagCase{"DebugAloneRecomputesOff", "DEBUG", {}, true, {}, false},
        FlagCase{"PlusAnyName", "+DOOR_OPEN", {"A"}, false, {"A", "DOOR_OPEN"}, false},
        FlagCase{"MinusAnUnsetName", "-NONE", {"A"}, false, {"A"}, false},
        FlagCase{"PlusASetNameChangesNothing", "+A", {"A"}, false, {"A"}, false}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// --- Darkness ----------------------------------------------------------------------------

struct DarkCase {
    const char* name;
    std::string typed;
    bool dark_before;
    std::vector<std::string> flags_before;
    bool dark_after;
    std::vector<std::string> flags_after;
};

void PrintTo(const DarkCase& c, std::ostream* os) {
    *os << c.name;
}

class DebugDarkTest : public DebugCommandTest, public ::testing::WithParamInterface<DarkCase> {};

TEST_P(DebugDarkTest, SetsTheBoardsDarknessAndRedrawsIt) {
    const DarkCase& c = GetParam();
    // Board squares count from 1 and screen cells from 0, so the wall on (50, 20) is looked up at
    // (49, 19) below.
    put_tile(50, 20, kind_normal, 0x0E);
    board.settings.is_dark = c.dark_before ? 1 : 0;
    set_flags(c.flags_before);
    // Draws the board in its old light first, so that a changed cell afterwards can only come from
    // the command's own redraw.
    redraw_board();

    run(c.typed);

    EXPECT_EQ(board.settings.is_dark != 0, c.dark_after);
    EXPECT_EQ(flags_set(), c.flags_after);
    const ScreenCell wall = screen.at(49, 19);
    // A dark square shows the same shade whatever stands on it, so the wall's glyph and colour
    // must both be gone.
    if (c.dark_after) {
        EXPECT_EQ(wall, (ScreenCell{0xB0, 0x07}));
    } else {
        EXPECT_EQ(wall, (ScreenCell{element_table[kind_normal].glyph, 0x0E}));
    }
    expect_beep_and_blank_prompt();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DebugDarkTest,
    ::testing::Values(DarkCase{"DarkDarkens", "DARK", false, {}, true, {}},
                      DarkCase{"PlusDarkAlsoSetsAFlag", "+dark", false, {}, true, {"DARK"}},
                      DarkCase{
                          "MinusDarkLightsAndClearsTheFlag", "-DARK", true, {"DARK"}, false, {}},
                      DarkCase{"MinusDarkOnALitBoard", "-Dark", false, {}, false, {}}),
    [](const ::testing::TestParamInfo<DarkCase>& info) { return info.param.name; });

// --- Zap --------------------------------------------------------------------------------------

TEST_F(DebugCommandTest, ZapClearsTheFourNeighboursAndDestroysAnObject) {
    // North: an object standing on a fake wall, which it leaves behind.
    put_tile(30, 11, kind_fake, 0x0D);
    // The object goes on top of the fake wall, which comes back when the object is destroyed. Zap
    // then empties that square but keeps its colour, hence the 0x0D of the wall and not the 0x0B
    // of the object further down.
    add_actor(30, 11, kind_object, 0x0B, 1, blank_actor);
    // The player is actor 0 and is not counted, so 1 means just the object and the 0 after the zap
    // means the player alone.
    ASSERT_EQ(board.actor_count, 1);
    put_tile(30, 13, kind_breakable, 0x0A);  // south
    put_tile(29, 12, kind_gem, 0x0C);        // west
    put_tile(31, 12, kind_normal, 0x0E);     // east
    put_tile(31, 11, kind_normal, 0x0E);     // diagonal: stays
    redraw_board();

    run("zap");

    EXPECT_EQ(board.actor_count, 0);
    EXPECT_EQ(actor_index_at(30, 11), -1);
    // Zapping replaces the kind and leaves the colour, so each square is empty in the colour it
    // had.
    EXPECT_EQ(board.tiles[30][13], (Tile{kind_empty, 0x0A}));
    EXPECT_EQ(board.tiles[29][12], (Tile{kind_empty, 0x0C}));
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_empty, 0x0E}));
    EXPECT_EQ(board.tiles[30][11], (Tile{kind_empty, 0x0D}));
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{30, 11}, {30, 13}, {29, 12}, {31, 12}}) {
        EXPECT_EQ(glyph_at(x - 1, y - 1), ' ') << x << "," << y;
    }
    EXPECT_EQ(board.tiles[31][11], (Tile{kind_normal, 0x0E}));
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
    EXPECT_EQ(world_state.health, 100);
    expect_beep_and_blank_prompt();
}

TEST_F(DebugCommandTest, ZapInACornerLeavesTheEdgeRingAlone) {
    // An actor's position and the tile it stands on are stored apart, so moving the player by hand
    // means clearing the old tile, setting the position and placing the new tile.
    board.tiles[30][12] = Tile{kind_empty, 0};
    set_actor_position(0, 1, 1);
    put_tile(1, 1, kind_player);
    put_tile(2, 1, kind_normal, 0x0E);
    put_tile(1, 2, kind_normal, 0x0E);

    run("ZAP");

    // From (1, 1) the north and west neighbours are (1, 0) and (0, 1), which lie on the ring round
    // the playfield and must survive. The other two neighbours are ordinary walls and must go.
    EXPECT_EQ(board.tiles[1][0], board_edge_tile);
    EXPECT_EQ(board.tiles[0][1], board_edge_tile);
    EXPECT_EQ(board.tiles[2][1].kind, kind_empty);
    EXPECT_EQ(board.tiles[1][2].kind, kind_empty);
    EXPECT_EQ(board.tiles[1][1].kind, kind_player);
}

// --- Where the prompt is opened --------------------------------------------------------------

TEST_F(DebugCommandTest, QuestionMarkInPlayOpensThePromptAndForgetsTheKey) {
    // The key is put where the player's turn looks for it, not typed; the keyboard queue holds
    // only the word for the prompt and the "\r" that ends it.
    input_key = '?';
    backend.type_text("gems\r");
    tick_player(0);
    EXPECT_EQ(world_state.gems, 5);
    // A key left here would open the prompt again on the next turn.
    EXPECT_EQ(input_key, 0);
    EXPECT_TRUE(backend.keyboard_empty());
}

TEST_F(DebugCommandTest, BarOnTheTitleScreenOpensThePrompt) {
    play_as_kind = kind_monitor;
    Timeline timeline(backend);
    std::string typed;
    timeline.key_at(50, '|');
    timeline.text_at(100, "+debug");
    timeline.at(150, [&] { typed = text_at(63, 5, 7); });
    timeline.key_at(160, key_enter);
    bool debug_on_title = false;
    std::string pick;
    // Taken once the prompt has closed and the menu waits again, so it shows that debug mode holds
    // on the title screen and that the sidebar is back.
    timeline.at(300, [&] {
        debug_on_title = debug_mode;
        pick = text_at(62, 5, 15);
    });
    // main_menu returns only after quitting is confirmed, so the test needs these two keys to end.
    timeline.key_at(350, 'q');
    timeline.key_at(360, 'y');
    main_menu();

    EXPECT_EQ(typed, "+debug ");
    EXPECT_TRUE(debug_on_title);
    EXPECT_EQ(flags_set(), std::vector<std::string>{"DEBUG"});
    EXPECT_EQ(pick, "Pick a command:");
}

}  // namespace
}  // namespace yeb
