/*
 * Runs single turns of the player against a simulated keyboard, clock and speaker, then checks the
 * board, the world state, the screen cells and the queued sound. A key has to be typed and passed
 * through read_input before tick_player can act on it, and the fixture's turn helpers keep that
 * order. Shooting, hints, walking and the question about ending the game are tables of cases, each
 * run by one test body. The torch, energizer and time limit are followed over many turns, with the
 * clock moved by hand where seconds matter. The last test calls the Monitor's tick directly with
 * each possible key value.
 */
#include "elements/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_support.h"
#include "sim/rendering.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::Timeline;

// The player stands at (30, 12) of a new world's board 0, in play.
class PlayerTest : public testing::PlayTest {
  protected:
    // One turn of the player after the key was typed and read, as in a tick.
    void turn_with(uint8_t key, bool shift = false) {
        backend.type_key(key, shift);
        read_input();
        tick_player(0);
    }
    void turn() {
        read_input();
        tick_player(0);
    }

    // The new actor takes the last index, which is how it is found again and returned. An owner of
    // 0 in param1 marks the player's own bullet.
    static int16_t add_bullet(int16_t x, int16_t y, uint8_t owner) {
        add_actor(x, y, kind_bullet, 0x0F, 1, blank_actor);
        board.actors[board.actor_count].param1 = owner;
        return board.actor_count;
    }
    // Counts bullets of both owners. Index 0 is the player, so the search starts at 1.
    static int bullets_on_board() {
        int count = 0;
        for (int16_t i = 1; i <= board.actor_count; ++i) {
            const Actor& actor = board.actors[i];
            if (board.tiles[actor.x][actor.y].kind == kind_bullet) ++count;
        }
        return count;
    }
    // The actor at (0, 0) is the running message's timer. The text in the board settings is not
    // enough by itself, since it says nothing about whether the message is still being shown.
    static bool message_showing(std::string_view text) {
        return actor_index_at(0, 0) != -1 && board.settings.message.view() == text;
    }
    static Step player_position() { return Step{board.actors[0].x, board.actors[0].y}; }
};

// --- Shooting ----------------------------------------------------------------------------

struct ShotCase {
    const char* name;
    // The most player's bullets that may be in flight at once. 0 forbids shooting on the board,
    // and 255 is far above what these cases reach.
    uint8_t max_shots;
    int16_t ammo;
    int own_bullets_in_flight;
    // Space fires in this direction. A shifted arrow overwrites it with its own direction first,
    // which is why the value afterwards is checked as well.
    Step last_step_before;
    uint8_t key;
    bool shift;
    bool fired;
    Step last_step_after;
    const char* message;  // flashed, or "" for none
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

class ShotTest : public PlayerTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTest, ShootingSpendsAmmoWithinTheBoardsLimit) {
    const ShotCase& c = GetParam();
    board.settings.max_shots = c.max_shots;
    world_state.ammo = c.ammo;
    last_step = c.last_step_before;
    // The player's bullets far away, and one enemy bullet, which does not count.
    for (int i = 0; i < c.own_bullets_in_flight; ++i) {
        add_bullet(static_cast<int16_t>(5 + i), 20, 0);
    }
    // This makes TwoOfThreeInFlight tell: with it three bullets are on the board, equal to the
    // limit, yet the shot must still go off because only two are the player's.
    add_bullet(5, 21, 1);
    const int bullets_before = bullets_on_board();
    // Puts the starting ammo on the sidebar, so that the check of the figure also holds when the
    // shot is refused and nothing is redrawn.
    update_sidebar();

    turn_with(c.key, c.shift);

    EXPECT_EQ(player_position(), (Step{30, 12})) << "shooting never walks";
    EXPECT_EQ(last_step, c.last_step_after);
    EXPECT_EQ(bullets_on_board(), bullets_before + (c.fired ? 1 : 0));
    EXPECT_EQ(world_state.ammo, c.ammo - (c.fired ? 1 : 0));
    // Three cells are read and two of them must be blank, so the cases have to keep ammo to a
    // single digit.
    EXPECT_EQ(text_at(72, 8, 3), std::to_string(world_state.ammo) + "  ");
    if (c.fired) {
        // The bullet appears one square from the player in the direction of the shot: for
        // ShiftUpAimsAndFires that is (30, 11).
        const int16_t x = static_cast<int16_t>(30 + c.last_step_after.x);
        const int16_t y = static_cast<int16_t>(12 + c.last_step_after.y);
        const int16_t shot = actor_index_at(x, y);
        ASSERT_GT(shot, 0);
        EXPECT_EQ(board.tiles[x][y].kind, kind_bullet);
        EXPECT_EQ(board.actors[shot].param1, 0);
        EXPECT_EQ(board.actors[shot].step_x, c.last_step_after.x);
        EXPECT_EQ(board.actors[shot].step_y, c.last_step_after.y);
        EXPECT_TRUE(sound_playing);
        EXPECT_EQ(current_priority, 2);
        EXPECT_EQ(note_queue, "\x40\x01\x30\x01\x20\x01");
        // The shot uses up the direction that was typed, so nothing is left that could also move
        // the player.
        EXPECT_EQ(input_delta_x, 0);
        EXPECT_EQ(input_delta_y, 0);
    } else {
        EXPECT_FALSE(sound_playing);
    }
    if (*c.message) {
        EXPECT_TRUE(message_showing(c.message)) << board.settings.message.view();
    } else {
        EXPECT_EQ(actor_index_at(0, 0), -1) << board.settings.message.view();
    }
}

// LastRound starts with no direction: shifted Down sets (0, 1), the bullet appears at (30, 13) and
// ammo falls from 1 to 0. NoShootingHere still turns the last step to (1, 0), so aiming is
// remembered even when the shot is refused. A full quota and a missing direction are refused
// without a message. The final lambda puts the case names into the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShotTest,
    ::testing::Values(
        ShotCase{"ShiftUpAimsAndFires", 255, 5, 0, {1, 0}, key_up, true, true, {0, -1}, ""},
        ShotCase{"SpaceFiresTheLastWay", 255, 5, 0, {-1, 0}, ' ', false, true, {-1, 0}, ""},
        ShotCase{"SpaceWithoutALastStep", 255, 5, 0, {0, 0}, ' ', false, false, {0, 0}, ""},
        ShotCase{"TwoOfThreeInFlight", 3, 5, 2, {0, 1}, ' ', false, true, {0, 1}, ""},
        ShotCase{"ThreeOfThreeInFlight", 3, 5, 3, {0, 1}, ' ', false, false, {0, 1}, ""},
        ShotCase{"LastRound", 1, 1, 0, {0, 0}, key_down, true, true, {0, 1}, ""},
        ShotCase{"NoShootingHere",
                 0,
                 5,
                 0,
                 {0, 0},
                 key_right,
                 true,
                 false,
                 {1, 0},
                 "Can't shoot in this place!"},
        ShotCase{
            "NoAmmo", 255, 0, 0, {1, 0}, ' ', false, false, {1, 0}, "You don't have any ammo!"}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

TEST_F(PlayerTest, ShootingPointBlankIntoAWallSpendsNothing) {
    // The wall is directly above the player, on the square where the bullet would appear. The aim
    // is still recorded, but neither a bullet nor a round is used.
    board.tiles[30][11] = Tile{kind_normal, 0x0E};
    world_state.ammo = 5;
    turn_with(key_up, true);
    EXPECT_EQ(world_state.ammo, 5);
    EXPECT_EQ(last_step, (Step{0, -1}));
    EXPECT_EQ(bullets_on_board(), 0);
}

// --- One-time hints ------------------------------------------------------------------------

struct HintCase {
    const char* name;
    uint8_t key;
    bool shift;
    const char* text;
    // Sets up the situation that calls for the hint. It is a plain function pointer, so the
    // lambdas in the table cannot capture anything.
    void (*arrange)();
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class HintTest : public PlayerTest, public ::testing::WithParamInterface<HintCase> {};

// Each world gets the same key twice: the first press must show the hint and the second must stay
// silent. Doing it all again after new_world() proves that a new world makes the hint available
// once more.
TEST_P(HintTest, ShowsOncePerNewWorld) {
    const HintCase& c = GetParam();
    for (int world_number = 0; world_number < 2; ++world_number) {
        // Repeated in each round, because new_world() has replaced the state that the case relies
        // on.
        c.arrange();
        turn_with(c.key, c.shift);
        EXPECT_TRUE(message_showing(c.text)) << "world " << world_number;
        // The display time is divided by the tick length to give turns: an interval of 4, for
        // example, would make it 200 / 5 = 40.
        EXPECT_EQ(board.actors[actor_index_at(0, 0)].param2, 200 / (tick_interval + 1));
        // Takes the first message away; otherwise its actor would still be at (0, 0) and look like
        // a second showing.
        flash_message(0, "");
        turn_with(c.key, c.shift);
        EXPECT_EQ(actor_index_at(0, 0), -1) << "world " << world_number << ": shown again";
        new_world();
        draw_sidebar();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintTest,
    ::testing::Values(HintCase{"NoShooting", key_left, true, "Can't shoot in this place!",
                               [] {
                                   board.settings.max_shots = 0;
                                   // There is ammo to spend, so the refusal can only come from the
                                   // board's limit.
                                   world_state.ammo = 3;
                               }},
                      HintCase{"NoAmmo", key_left, true, "You don't have any ammo!",
                               [] { world_state.ammo = 0; }},
                      HintCase{"NoTorches", 't', false, "You don't have any torches!",
                               [] {
                                   // The board is dark, so the empty supply is the only thing that
                                   // stands in the way of lighting a torch.
                                   board.settings.is_dark = 1;
                                   world_state.torches = 0;
                               }},
                      HintCase{"NotDark", 'T', false, "Don't need torch - room is not dark!",
                               [] { world_state.torches = 2; }}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

// --- Walking -----------------------------------------------------------------------------------

// A touch handler that stops the mover, as a locked door or water does.
void touch_stop(int16_t, int16_t, int16_t, int16_t& step_x, int16_t& step_y) {
    // The step is the caller's own variable, so setting it to zero here is what cancels the move.
    step_x = 0;
    step_y = 0;
}

struct WalkCase {
    const char* name;
    Tile east;
    bool sound_on;
    bool sound_busy;
    // Moving and clicking are separate results: walking into a wall clicks without moving, and
    // walking with the sound off moves without clicking.
    bool moves;
    bool clicks;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkTest : public PlayerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, EveryStepNotStoppedByTheTouchClicks) {
    const WalkCase& c = GetParam();
    // From here on a gem stops the mover instead of being taken. StoppedByTheTouch is the one case
    // that has a gem to the east, so the others keep their normal handlers.
    element_table[kind_gem].touch_handler = touch_stop;
    board.tiles[31][12] = c.east;
    sound_enabled = c.sound_on;
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    if (c.sound_busy) queue_sound(1, std::string("\x00\x10", 2));
    // Drops whatever came before the turn, so that the events checked below were caused by the
    // step alone.
    backend.clear_speaker_events();

    turn_with(key_right);

    // Holds for all the cases: the direction is remembered even when the player could not go
    // there, so a later shot would use it.
    EXPECT_EQ(last_step, (Step{1, 0}));
    EXPECT_EQ(player_position(), c.moves ? (Step{31, 12}) : (Step{30, 12}));
    const std::vector<platform::SpeakerEvent>& events = backend.speaker_events();
    if (c.clicks) {
        // On at 110 Hz and off again at once, before the move.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].frequency_hz, 110);
        EXPECT_EQ(events[1].frequency_hz, 0);
        EXPECT_EQ(events[0].time_us, events[1].time_us);
    } else {
        EXPECT_TRUE(events.empty());
    }
    if (c.moves) {
        // After the move, square (31, 12) shows the player at cell (30, 11), and the square left
        // behind is redrawn as empty at (29, 11).
        EXPECT_EQ(screen.at(30, 11), (ScreenCell{0x02, 0x1F}));
        EXPECT_EQ(screen.at(29, 11), (ScreenCell{' ', 0x0F}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(WalkCase{"OntoEmpty", Tile{kind_empty, 0}, true, false, true, true},
                      WalkCase{"IntoAWall", Tile{kind_normal, 0x0E}, true, false, false, true},
                      WalkCase{"StoppedByTheTouch", Tile{kind_gem, 0x0B}, true, false, false,
                               false},
                      WalkCase{"SoundOff", Tile{kind_empty, 0}, false, false, true, false},
                      WalkCase{"WhileASoundPlays", Tile{kind_empty, 0}, true, true, true, false}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// --- Torch
// ----------------------------------------------------------------------------------------

TEST_F(PlayerTest, ATorchLightsTheDarkAndBurnsDownWithTheSidebarEveryFortyTurns) {
    board.settings.is_dark = 1;
    // Three columns east of the player. In the dark its cell shows 0xB0, and once the torch is lit
    // it shows the wall itself, so this one cell tells whether the light reaches it.
    board.tiles[33][12] = Tile{kind_normal, 0x0E};  // inside the light
    world_state.torches = 2;
    draw_tile(33, 12);
    ASSERT_EQ(screen.at(32, 11), (ScreenCell{0xB0, 0x07}));

    // A mark on the health figure shows each sidebar update.
    write_text_at(72, 7, 0x1E, "X");
    turn_with('t');
    EXPECT_NE(text_at(72, 7, 1), "X");
    EXPECT_EQ(world_state.torches, 1);
    EXPECT_EQ(world_state.torch_ticks, 199);  // lit at 200, and this turn burnt one
    EXPECT_EQ(screen.at(32, 11), (ScreenCell{0xB2, 0x0E}));
    EXPECT_EQ(text_at(72, 9, 2), "1 ");
    EXPECT_EQ(text_at(75, 9, 4), "\xB1\xB1\xB1\xB1");

    // "T" while the torch burns spends nothing.
    write_text_at(72, 7, 0x1E, "X");
    turn_with('T');
    EXPECT_EQ(world_state.torches, 1);
    EXPECT_EQ(world_state.torch_ticks, 198);
    EXPECT_EQ(actor_index_at(0, 0), -1);
    // The mark survives, so this turn did not redraw the sidebar: it neither lit a torch nor
    // brought the count to a multiple of 40.
    EXPECT_EQ(text_at(72, 7, 1), "X");

    std::vector<int16_t> updated_at;
    // The mark is written anew before each turn, and when it is gone the ticks left are noted.
    // From 198 downwards the updates come at 160, 120, 80, 40 and finally 0, when the light also
    // goes out.
    while (world_state.torch_ticks > 0) {
        write_text_at(72, 7, 0x1E, "X");
        turn();
        if (text_at(72, 7, 1) != "X") updated_at.push_back(world_state.torch_ticks);
    }
    EXPECT_EQ(updated_at, (std::vector<int16_t>{160, 120, 80, 40, 0}));
    EXPECT_EQ(text_at(75, 9, 4), "    ");
    EXPECT_EQ(screen.at(32, 11), (ScreenCell{0xB0, 0x07}));  // dark again
    EXPECT_EQ(current_priority, 3);
    EXPECT_EQ(note_queue, "\x30\x01\x20\x01\x10\x01");
}

// --- Energizer
// ------------------------------------------------------------------------------------

TEST_F(PlayerTest, TheEnergizerFlashesWarnsAtTenAndEnds) {
    // The four turns below take this from 12 to 11, 10, 9 and 8, so the warning belongs to the
    // second turn alone.
    world_state.energizer_ticks = 12;
    const std::vector<int16_t> ticks = {3, 4, 10, 11};
    // White on black in odd ticks, else on a background of tick mod 7 + 1.
    const std::vector<uint8_t> colours = {0x0F, 0x5F, 0x4F, 0x0F};
    // The glyph changes with each turn whatever the tick number is, while the colour depends on
    // the tick. Tick 4 gives background 5 and so 0x5F; tick 10 gives 10 mod 7 + 1 = 4 and so 0x4F.
    const std::vector<uint8_t> glyphs = {0x01, 0x02, 0x01, 0x02};
    for (size_t i = 0; i < ticks.size(); ++i) {
        current_tick = ticks[i];
        turn();
        EXPECT_EQ(board.tiles[30][12].colour, colours[i]) << "tick " << ticks[i];
        EXPECT_EQ(screen.at(29, 11), (ScreenCell{glyphs[i], colours[i]})) << "tick " << ticks[i];
        EXPECT_EQ(element_table[kind_player].glyph, glyphs[i]);
        if (world_state.energizer_ticks == 10) {
            EXPECT_EQ(current_priority, 9);
            EXPECT_EQ(note_queue, "\x20\x03\x1A\x03\x17\x03\x16\x03\x15\x03\x13\x03\x10\x03");
        } else {
            EXPECT_FALSE(sound_playing) << "at " << world_state.energizer_ticks;
        }
        // Silences the warning before the next turn, which would otherwise still find a sound
        // playing.
        stop_sound();
    }
    EXPECT_EQ(world_state.energizer_ticks, 8);
    while (world_state.energizer_ticks > 1) turn();
    // On an even tick an energized player would turn 0x5F. Getting 0x1F shows that the turn which
    // reaches 0 restores the normal colour instead of flashing once more.
    current_tick = 4;
    turn();
    EXPECT_EQ(world_state.energizer_ticks, 0);
    EXPECT_EQ(board.tiles[30][12].colour, 0x1F);
    EXPECT_EQ(screen.at(29, 11).attribute, 0x1F);
    turn();
    EXPECT_EQ(screen.at(29, 11), (ScreenCell{0x02, 0x1F}));
    EXPECT_EQ(element_table[kind_player].glyph, 0x02);
}

// --- Time limit
// -----------------------------------------------------------------------------------

TEST_F(PlayerTest, TheTimeLimitWarnsTenSecondsAheadThenHurtsAndStartsAgain) {
    board.settings.time_limit = 30;
    int16_t stamp = 0;
    // Brings the stamp up to the present, so that the board's time is counted from here and the
    // first second passed below is second 1.
    interval_elapsed(stamp, 0);
    world_state.board_time_stamp = stamp;
    update_sidebar();
    EXPECT_EQ(text_at(64, 6, 11), "   Time:30 ");

    struct Second {
        int number;
        int16_t health;
        bool warned;
    };
    std::vector<Second> seconds;
    for (int second = 1; second <= 62; ++second) {
        // One turn per second. Sound and message are cleared before each turn, so a warning that
        // is found belongs to that second and not to an earlier one.
        backend.advance_us(1'000'000);
        stop_sound();
        flash_message(0, "");
        turn();
        seconds.push_back(
            Second{second, world_state.health, message_showing("Running out of time!")});
        if (second == 19 || second == 20) {
            // At seconds 19 and 20 the sidebar must show 11 and 10 seconds left.
            EXPECT_EQ(text_at(72, 6, 3), std::to_string(30 - second) + " ");
        }
        if (seconds.back().warned) {
            EXPECT_EQ(current_priority, 3);
            EXPECT_EQ(note_queue, "\x40\x06\x45\x06\x40\x06\x35\x06\x40\x06\x45\x06\x40\x0A");
        }
    }
    std::vector<int> warned_at;
    std::vector<int> hurt_at;
    int16_t health = 100;
    for (const Second& s : seconds) {
        if (s.warned) warned_at.push_back(s.number);
        // A hit is recognised by health falling below the previous second's value, so the starting
        // 100 must match the player's health at the beginning.
        if (s.health < health) hurt_at.push_back(s.number);
        health = s.health;
    }
    // A hit starts the board's time again, so the clock runs its 30 seconds
    // once more before the next.
    EXPECT_EQ(warned_at, (std::vector<int>{20, 51}));
    // The hit comes at 31 because the limit of 30 has to be passed, not just reached. The time
    // then starts again from 0, which puts the second warning at 31 + 20 = 51 and the second hit
    // at 31 + 31 = 62. Each hit costs 10, so health goes from 100 to 90 to 80.
    EXPECT_EQ(hurt_at, (std::vector<int>{31, 62}));
    EXPECT_EQ(world_state.health, 80);
    EXPECT_EQ(world_state.board_time, 0);
    EXPECT_EQ(text_at(72, 6, 3), "30 ");
    EXPECT_EQ(text_at(72, 7, 3), "80 ");
}

TEST_F(PlayerTest, NoTimeLimitWithoutOneOrOnceDead) {
    backend.advance_us(5'000'000);
    turn();
    EXPECT_EQ(world_state.board_time, 0);
    board.settings.time_limit = 30;
    // This time there is a limit and five more seconds go by, so only the player's death keeps the
    // board's time at 0.
    world_state.health = 0;
    backend.advance_us(5'000'000);
    turn();
    EXPECT_EQ(world_state.board_time, 0);
}

// --- Command keys -------------------------------------------------------------------------------

TEST_F(PlayerTest, PPausesOnlyWhileAlive) {
    turn_with('p');
    EXPECT_TRUE(paused);
    // Released by hand, so that the check after the second key cannot be met by the first pause.
    paused = false;
    world_state.health = 0;
    turn_with('P');
    EXPECT_FALSE(paused);
}

TEST_F(PlayerTest, BTogglesTheSoundAndItsSidebarLine) {
    queue_sound(3, "\x30\x05");
    // Gives the queued note time to reach the speaker. The assertion after it makes sure there is
    // a tone to cut off; without one the check for silence would prove nothing.
    backend.advance_us(200'000);
    ASSERT_NE(backend.speaker_frequency(), 0);
    turn_with('b');
    EXPECT_FALSE(sound_enabled);
    EXPECT_FALSE(sound_playing);
    EXPECT_EQ(backend.speaker_frequency(), 0);
    // The sidebar names what the key will do next, so it reads "Be noisy" while the sound is off.
    EXPECT_EQ(text_at(65, 15, 9), " Be noisy");
    EXPECT_EQ(input_key, ' ');
    turn_with('B');
    EXPECT_TRUE(sound_enabled);
    EXPECT_EQ(text_at(65, 15, 9), " Be quiet");
}

TEST_F(PlayerTest, TheDeadPlayerShowsTheGameOverMessageAndNeitherWalksNorSounds) {
    world_state.health = 0;
    world_state.ammo = 5;
    // Chosen for the sum below: the message's time is divided by 8 + 1, so the interval has to be
    // read before the same turn sets it to 0.
    tick_interval = 8;
    turn_with(key_right);
    EXPECT_EQ(player_position(), (Step{30, 12}));
    EXPECT_TRUE(message_showing(" Game over  -  Press ESCAPE"));
    // 32000 / 9 is 3555, which does not fit in a byte. The cast keeps the low eight bits, 3555 -
    // 13 * 256 = 227.
    EXPECT_EQ(board.actors[actor_index_at(0, 0)].param2, static_cast<uint8_t>(32000 / 9));
    EXPECT_EQ(tick_interval, 0);
    EXPECT_TRUE(sound_blocked);
    // Even a high priority gets no sound through once sounds are blocked.
    queue_sound(9, "\x10\x01");
    EXPECT_FALSE(sound_playing);

    // Shown again only when none is showing.
    const int16_t actors = board.actor_count;
    turn();
    EXPECT_EQ(board.actor_count, actors);
    flash_message(0, "");
    turn_with(key_up, true);
    EXPECT_TRUE(message_showing(" Game over  -  Press ESCAPE"));
    // The count is the same as before the message was cleared: one message actor went and one
    // came. A bullet from the shifted arrow would have raised it.
    EXPECT_EQ(board.actor_count, actors);
    EXPECT_EQ(bullets_on_board(), 0);

    // Escape ends the game at once and wipes the message.
    tick_messenger(actor_index_at(0, 0));
    // The messenger's tick has to draw the text first, or there would be nothing on the bottom row
    // for Escape to wipe.
    ASSERT_EQ(text_at(17, 24, 27), " Game over  -  Press ESCAPE");
    turn_with(key_escape);
    EXPECT_TRUE(game_over);
    EXPECT_EQ(input_key, 0);
    EXPECT_EQ(text_at(17, 24, 27), std::string(27, '\xB2'));
}

struct EndCase {
    const char* name;
    uint8_t answer;
    bool ends;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmEndTest : public PlayerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ConfirmEndTest, AsksWhetherToEndThisGame) {
    Timeline timeline(backend);
    std::string question;
    for (uint8_t key : {uint8_t{key_escape}, uint8_t{'q'}}) {
        // The question is on screen while it waits; the answer comes later.
        const auto now = static_cast<int64_t>(timeline.now_hundredths());
        // turn_with waits inside the question until an answer comes, so the text has to be read by
        // a timed callback. It runs at 10 hundredths of a second, before the answer is typed at
        // 20.
        timeline.at(now + 10, [&] { question = text_at(63, 5, 16); });
        timeline.key_at(now + 20, GetParam().answer);
        // Starts from the opposite of the expected result, so a turn that left game_over untouched
        // would fail for yes and for no.
        game_over = !GetParam().ends;
        turn_with(key);
        EXPECT_EQ(question, "End this game? _");
        EXPECT_EQ(game_over, GetParam().ends);
        EXPECT_EQ(input_key, 0);
        // The question is wiped again: the border character at column 60 stays, followed by 19
        // blanks.
        EXPECT_EQ(text_at(60, 5, 20), "\xB3" + std::string(19, ' '));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmEndTest,
                         ::testing::Values(EndCase{"Y", 'Y', true}, EndCase{"y", 'y', true},
                                           EndCase{"N", 'N', false},
                                           EndCase{"Escape", key_escape, false}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return info.param.name;
                         });

// --- The Monitor
// -----------------------------------------------------------------------------------

TEST_F(PlayerTest, TheMonitorEndsTheTitleRunOnTheMenuKeysOnly) {
    // Written as two literals because a hex escape takes in all the hex digits that follow, and A
    // and E would count as part of it.
    const std::string menu_keys =
        "\x1B"
        "AEHNPQRSW|";
    add_actor(20, 5, kind_monitor, 0x07, 1, blank_actor);
    for (int key = 0; key < 256; ++key) {
        // The key is set directly, without the keyboard, so all 256 values can be tried, including
        // those that no key press would give.
        input_key = static_cast<uint8_t>(key);
        game_over = false;
        tick_monitor(board.actor_count);
        // 0 means that no key was pressed and must not end the run. Letters are raised to upper
        // case before the search, so both p and P count.
        const bool menu_key =
            key != 0 && menu_keys.find(static_cast<char>(upper_case(static_cast<uint8_t>(key)))) !=
                            std::string::npos;
        EXPECT_EQ(game_over, menu_key) << "key " << key;
        EXPECT_EQ(board.actors[board.actor_count].x, 20);
    }
}

}  // namespace
}  // namespace yeb
