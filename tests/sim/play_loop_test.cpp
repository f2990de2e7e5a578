#include "sim/play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "sim/actors.h"
#include "sim/damage.h"
#include "sim/play_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

using testing::Timeline;

// A screen cell as seen at a moment of a run.
struct SeenCell {
    double hundredths = 0;
    uint8_t glyph = 0;
    uint8_t colour = 0;
};

// --- Recording the turns ---------------------------------------------------------
//
// The tests give two kinds without behaviour of their own a tick handler: a
// "Tiger" is the stopper that ends the run after a number of its turns, a
// "Lion" only records its turns.

struct Turn {
    int16_t actor = 0;
    int16_t tick = 0;
    int64_t time_us = 0;
    int16_t stamp = 0;  // the clock reading of the tick
};

std::vector<Turn> turns;
platform::HeadlessBackend* clock_source = nullptr;
int stopper_turns_wanted = 0;

void record_turn(int16_t actor_index) {
    turns.push_back(Turn{actor_index, current_tick, clock_source->now_us(), tick_stamp});
}

void stopper_turn(int16_t actor_index) {
    record_turn(actor_index);
    const auto taken = std::count_if(turns.begin(), turns.end(),
                                     [&](const Turn& t) { return t.actor == actor_index; });
    if (taken >= stopper_turns_wanted) game_over = true;
}

std::vector<Turn> turns_of(int16_t actor_index) {
    std::vector<Turn> result;
    for (const Turn& t : turns) {
        if (t.actor == actor_index) result.push_back(t);
    }
    return result;
}

class PlayLoopTest : public testing::PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        turns.clear();
        clock_source = &backend;
        element_table[kind_tiger].tick_handler = stopper_turn;
        element_table[kind_lion].tick_handler = record_turn;
    }

    // Adds an actor of kind with the cycle on (x, 5) and returns its index.
    static int16_t add(int16_t x, ElementKind kind, int16_t cycle) {
        add_actor(x, 5, kind, 0x0C, cycle, blank_actor);
        return board.actor_count;
    }

    // Runs play (not paused) for the stopper's given number of turns.
    void play_ticks(int ticks) {
        stopper_turns_wanted = ticks;
        play_as_kind = kind_player;
        paused = false;
        run_game(false);
    }
};

// --- Tick timing ----------------------------------------------------------------------

class TickLengthTest : public PlayLoopTest, public ::testing::WithParamInterface<int> {};

TEST_P(TickLengthTest, ATickLastsAtLeastTwiceTheGameSpeedInHundredths) {
    const int speed = GetParam();
    game_speed = static_cast<uint8_t>(speed);
    const int16_t stopper = add(5, kind_tiger, 1);
    play_ticks(25);
    EXPECT_EQ(tick_interval, 2 * speed);

    const std::vector<Turn> ticks = turns_of(stopper);
    ASSERT_EQ(ticks.size(), 25u);
    int64_t total_us = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const int64_t gap_us = ticks[i].time_us - ticks[i - 1].time_us;
        total_us += gap_us;
        if (speed == 0) {
            // No wait at all: only the one keyboard poll of each tick.
            EXPECT_LE(gap_us, 1'000) << "tick " << i;
        } else {
            // The clock the game reads counts whole hundredths, so a tick
            // may begin late in its first hundredth and end early in its
            // last one.
            const int stamp_gap = (ticks[i].stamp - ticks[i - 1].stamp + 6000) % 6000;
            EXPECT_GE(stamp_gap, 2 * speed) << "tick " << i;
            EXPECT_GT(gap_us, (2 * speed - 1) * 10'000) << "tick " << i;
        }
    }
    if (speed > 0) {
        // ... and the loop does not wait longer than the tick needs.
        const double mean_hundredths = static_cast<double>(total_us) / 24 / 10'000;
        EXPECT_LT(mean_hundredths, 2 * speed + 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, TickLengthTest, ::testing::Values(0, 1, 4, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "speed" + std::to_string(info.param);
                         });

// --- Turn order --------------------------------------------------------------------------

// Cycles of every size, neighbours sharing a cycle or not, and cycles
// beyond the small ones and below zero: each actor acts exactly in the ticks
// where its index and the tick agree modulo its cycle.
TEST_F(PlayLoopTest, MixedCyclesEachActInTheirOwnTicks) {
    game_speed = 0;
    const int16_t stopper = add(2, kind_tiger, 1);
    const int16_t cycles[] = {1, 2, 2, 2, 3, 5, 5, 0, 7, 32, 33, 100, 1, -3, -3, 4, 4, 4, 31, 2};
    std::vector<int16_t> actors;
    int16_t x = 3;
    for (const int16_t cycle : cycles) actors.push_back(add(x++, kind_lion, cycle));
    play_ticks(430);  // past the tick counter's wrap from 420 to 1

    const std::vector<Turn> ticks = turns_of(stopper);
    ASSERT_EQ(ticks.size(), 430u);
    for (size_t a = 0; a < actors.size(); ++a) {
        const int16_t index = actors[a];
        const int cycle = cycles[a];
        std::vector<int16_t> expected;
        // The stopper ends the run in its last turn, before the others' turns.
        for (size_t i = 0; i + 1 < ticks.size(); ++i) {
            if (cycle != 0 && index % cycle == ticks[i].tick % cycle)
                expected.push_back(ticks[i].tick);
        }
        std::vector<int16_t> seen;
        for (const Turn& t : turns_of(index)) seen.push_back(t.tick);
        EXPECT_EQ(seen, expected) << "actor " << index << " with cycle " << cycle;
    }
}

TEST_F(PlayLoopTest, AnActorActsInTheTicksWhereItsIndexAndTheTickAgreeModuloItsCycle) {
    game_speed = 0;
    const int16_t stopper = add(5, kind_tiger, 1);
    std::vector<int16_t> idle;
    for (int16_t x = 6; x <= 10; ++x) idle.push_back(add(x, kind_lion, 0));
    const int16_t every_third = add(11, kind_lion, 3);
    const int16_t every_second = add(12, kind_lion, 2);
    ASSERT_EQ(every_third, 7);
    play_ticks(30);

    const std::vector<Turn> ticks = turns_of(stopper);
    ASSERT_EQ(ticks.size(), 30u);
    // The stopper ends the run in its last turn, before the others' turns.
    std::vector<int16_t> third_expected;
    std::vector<int16_t> second_expected;
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        if (ticks[i].tick % 3 == 1) third_expected.push_back(ticks[i].tick);
        if (ticks[i].tick % 2 == every_second % 2) second_expected.push_back(ticks[i].tick);
    }
    std::vector<int16_t> third_seen;
    for (const Turn& t : turns_of(every_third)) third_seen.push_back(t.tick);
    std::vector<int16_t> second_seen;
    for (const Turn& t : turns_of(every_second)) second_seen.push_back(t.tick);
    EXPECT_EQ(third_seen, third_expected);
    EXPECT_EQ(second_seen, second_expected);
    EXPECT_GE(third_seen.size(), 9u);
    for (int16_t i : idle) {
        EXPECT_TRUE(turns_of(i).empty()) << "actor " << i << " has cycle 0";
        EXPECT_EQ(board.tiles[board.actors[i].x][board.actors[i].y].kind, kind_lion);
    }
    // Within a tick the actors run in index order.
    for (size_t i = 1; i < turns.size(); ++i) {
        if (turns[i].tick == turns[i - 1].tick) {
            EXPECT_GT(turns[i].actor, turns[i - 1].actor);
        }
    }
}

TEST_F(PlayLoopTest, TheTickCounterRunsFrom1To420AndStartsAtRandom) {
    game_speed = 0;
    const int16_t stopper = add(5, kind_tiger, 1);
    seed_random(99);
    const int start = random_int(100);
    seed_random(99);
    play_ticks(450);
    const std::vector<Turn> ticks = turns_of(stopper);
    ASSERT_EQ(ticks.size(), 450u);
    EXPECT_EQ(ticks[0].tick, start + 1);
    int wraps = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        if (ticks[i - 1].tick == 420) {
            EXPECT_EQ(ticks[i].tick, 1);
            ++wraps;
        } else {
            EXPECT_EQ(ticks[i].tick, ticks[i - 1].tick + 1);
        }
        EXPECT_GE(ticks[i].tick, 1);
        EXPECT_LE(ticks[i].tick, 420);
    }
    EXPECT_EQ(wraps, 1);

    // Every run draws its start afresh, 0..99.
    std::set<int> starts;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        seed_random(seed);
        const int expected = random_int(100);
        seed_random(seed);
        turns.clear();
        play_ticks(1);
        ASSERT_EQ(turns.size(), 1u);
        EXPECT_EQ(turns[0].tick, expected + 1) << "seed " << seed;
        starts.insert(turns[0].tick - 1);
    }
    EXPECT_GT(starts.size(), 5u);
    EXPECT_GE(*starts.begin(), 0);
    EXPECT_LE(*starts.rbegin(), 99);
}

// --- The pause --------------------------------------------------------------------------

class PauseTest : public PlayLoopTest {
  protected:
    // Starts play paused and records every change of the screen cell of
    // board cell (x, y) until the run ends.
    void run_paused_watching(Timeline& timeline, int16_t x, int16_t y) {
        seen.clear();
        timeline.watch([this, &timeline, x, y] {
            const ScreenCell cell = screen.at(x - 1, y - 1);
            if (seen.empty() || seen.back().glyph != cell.character ||
                seen.back().colour != cell.attribute) {
                seen.push_back(SeenCell{timeline.now_hundredths(), cell.character, cell.attribute});
            }
        });
        play_as_kind = kind_player;
        paused = true;
        run_game(false);
    }

    std::vector<SeenCell> seen;
};

TEST_F(PauseTest, ThePlayerBlinksEveryQuarterSecondUntilTheGameEnds) {
    // The last tick before the pause was long ago: the blink is due at once.
    interval_elapsed(tick_stamp, -1);
    backend.advance_us(500'000);
    Timeline timeline(backend);
    std::string pausing;
    timeline.at(100, [&] { pausing = text_at(64, 5, 10); });
    timeline.at(100, [&] { EXPECT_EQ(colour_at(64, 5), 0x1F); });
    timeline.key_at(200, key_escape);
    timeline.key_at(200, 'y');
    run_paused_watching(timeline, 30, 12);

    EXPECT_EQ(pausing, "Pausing...");
    EXPECT_TRUE(game_over);
    ASSERT_GE(seen.size(), 7u);
    for (size_t i = 0; i < seen.size(); ++i) {
        const bool shown = i % 2 == 0;
        EXPECT_EQ(seen[i].glyph, shown ? 0x02 : ' ') << "change " << i;
        EXPECT_EQ(seen[i].colour, shown ? 0x1F : 0x0F) << "change " << i;
    }
    // The first tick of the run takes the shared stamp 8 hundredths in, so
    // the first blink lasts 25 + 8; every later one a quarter second.
    EXPECT_NEAR(seen[1].hundredths - seen[0].hundredths, 33, 1);
    for (size_t i = 2; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].hundredths - seen[i - 1].hundredths, 25, 1) << "change " << i;
    }
    // The question took the keys and ended the run at once.
    EXPECT_NEAR(timeline.now_hundredths(), 200, 1);
    EXPECT_EQ(board.actors[0].x, 30);
}

TEST_F(PauseTest, AMoveIntoAWallDoesNotEndThePause) {
    put_tile(31, 12, kind_normal, 0x0E);
    Timeline timeline(backend);
    timeline.key_at(50, key_right);
    bool still_paused = false;
    std::string pausing;
    timeline.at(150, [&] {
        still_paused = paused;
        pausing = text_at(64, 5, 10);
    });
    timeline.key_at(200, key_escape);
    timeline.key_at(200, 'y');
    run_paused_watching(timeline, 30, 12);

    EXPECT_TRUE(still_paused);
    EXPECT_EQ(pausing, "Pausing...");
    EXPECT_EQ(board.actors[0].x, 30);
    EXPECT_EQ(board.tiles[31][12].kind, kind_normal);
    EXPECT_EQ(world_state.needs_reload, 0);
    // The blink went on after the bump.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(),
                            [](const SeenCell& c) { return c.hundredths > 60; }),
              3);
}

// A gem that is taken when touched: the cell empties and the gem is counted.
void touch_take_gem(int16_t x, int16_t y, int16_t, int16_t&, int16_t&) {
    board.tiles[x][y].kind = kind_empty;
    world_state.gems = static_cast<int16_t>(world_state.gems + 1);
}

TEST_F(PauseTest, AFirstMoveThatTakesAnItemMovesThePlayerAndEndsThePause) {
    element_table[kind_gem].touch_handler = touch_take_gem;
    put_tile(31, 12, kind_gem, 0x0B);
    const int16_t stopper = add(5, kind_tiger, 1);
    seed_random(7);
    random_int(100);  // the run's start
    const int restart = random_int(100);
    seed_random(7);

    const int64_t start_us = backend.now_us();
    Timeline timeline(backend);
    // Early in the pause, before the blink is first due again.
    timeline.key_at(15, key_right);
    bool paused_after = true;
    uint8_t reload_after = 0;
    std::string row_5;
    timeline.at(30, [&] {
        paused_after = paused;
        reload_after = world_state.needs_reload;
        row_5 = text_at(60, 5, 20);
    });
    stopper_turns_wanted = 1000000;
    timeline.at(100, [] { stopper_turns_wanted = 1; });
    run_paused_watching(timeline, 31, 12);

    EXPECT_FALSE(paused_after);
    EXPECT_EQ(reload_after, 1);
    EXPECT_EQ(row_5, "\xB3" + std::string(19, ' '));
    EXPECT_EQ(world_state.gems, 1);
    EXPECT_EQ(board.actors[0].x, 31);
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_player, 0x1F}));
    EXPECT_EQ(board.tiles[30][12].kind, kind_empty);
    EXPECT_EQ(screen.at(30, 11), (ScreenCell{0x02, 0x1F}));
    // No actor had a turn during the pause; the ticks after it count on from
    // a fresh random start.
    const std::vector<Turn> ticks = turns_of(stopper);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks[0].time_us, start_us + 15 * 10'000);
    EXPECT_EQ(ticks[0].tick, restart + 1);
}

// A creature whose first turn zaps the player back to the entry cell (which
// holds a passage), as a hit on a board that re-enters when zapped does.
bool zapped = false;

void zap_player_turn(int16_t) {
    if (zapped) return;
    board.settings.reenter_when_zapped = 1;
    damage_actor(0);
    zapped = true;
}

TEST_F(PauseTest, ThePlayerStandingOnATileBlinksWithItAndLeavesItWhenMoving) {
    element_table[kind_tiger].tick_handler = zap_player_turn;
    zapped = false;
    put_tile(20, 8, kind_passage, 0x1B);
    board.settings.entry_x = 20;
    board.settings.entry_y = 8;
    add(5, kind_tiger, 1);

    Timeline timeline(backend);
    timeline.key_at(200, key_right);
    timeline.key_at(300, key_escape);
    timeline.key_at(300, 'y');
    play_as_kind = kind_player;
    paused = false;  // the zap pauses
    seen.clear();
    timeline.watch([&] {
        const ScreenCell cell = screen.at(19, 7);
        if (seen.empty() || seen.back().glyph != cell.character ||
            seen.back().colour != cell.attribute) {
            seen.push_back(SeenCell{timeline.now_hundredths(), cell.character, cell.attribute});
        }
    });
    run_game(false);

    // From the zap until the move the cell blinks between the player and
    // the passage beneath it.
    EXPECT_TRUE(zapped);
    const auto first_shown =
        std::find_if(seen.begin(), seen.end(), [](const SeenCell& c) { return c.glyph == 0x02; });
    ASSERT_NE(first_shown, seen.end());
    int changes = 0;
    for (auto cell = first_shown; cell != seen.end() && cell->hundredths < 200; ++cell) {
        const bool shown = (cell - first_shown) % 2 == 0;
        EXPECT_EQ(cell->glyph, shown ? 0x02 : 0xF0) << "at " << cell->hundredths;
        EXPECT_EQ(cell->colour, shown ? 0x1F : 0x1B) << "at " << cell->hundredths;
        ++changes;
    }
    EXPECT_GE(changes, 6);
    // The move leaves the passage as it was and ends the pause.
    EXPECT_EQ(board.tiles[20][8], (Tile{kind_passage, 0x1B}));
    EXPECT_EQ(screen.at(19, 7), (ScreenCell{0xF0, 0x1B}));
    EXPECT_EQ(board.actors[0].x, 21);
    EXPECT_EQ(board.tiles[21][8], (Tile{kind_player, 0x1F}));
    EXPECT_FALSE(paused);
}

TEST_F(PauseTest, EscapeWhilePausedAsksWhetherToEnd) {
    Timeline timeline(backend);
    std::string question;
    std::string pausing_again;
    timeline.key_at(50, key_escape);
    timeline.at(60, [&] { question = text_at(63, 5, 16); });
    timeline.key_at(70, 'n');
    timeline.at(120, [&] { pausing_again = text_at(64, 5, 10); });
    timeline.key_at(150, key_escape);
    timeline.key_at(160, key_escape);  // leaves the question too
    bool paused_at_200 = false;
    timeline.at(200, [&] { paused_at_200 = paused && !game_over; });
    timeline.key_at(250, key_escape);
    timeline.key_at(260, 'Y');
    run_paused_watching(timeline, 30, 12);

    EXPECT_EQ(question, "End this game? _");
    EXPECT_EQ(pausing_again, "Pausing...");
    EXPECT_TRUE(paused_at_200);
    EXPECT_TRUE(game_over);
    EXPECT_NEAR(timeline.now_hundredths(), 260, 1);
    EXPECT_EQ(input_key, 0);
}

// --- Ending runs ----------------------------------------------------------------------------

TEST_F(PlayLoopTest, TheTitleScreenRunShowsTheMonitorAndPutsThePlayerBack) {
    flash_message(200, "Old message");
    Timeline timeline(backend);
    ScreenCell monitor{};
    std::string pick;
    uint8_t pick_colour = 0;
    int16_t messenger = 0;
    timeline.at(50, [&] {
        monitor = screen.at(29, 11);
        pick = text_at(62, 5, 15);
        pick_colour = colour_at(62, 5);
        messenger = actor_index_at(0, 0);
    });
    timeline.key_at(60, 'x');  // not a menu key: the title runs on
    bool running_after_x = false;
    timeline.at(80, [&] { running_after_x = !game_over; });
    timeline.key_at(100, 'p');
    play_as_kind = kind_monitor;
    paused = false;
    run_game(true);

    EXPECT_EQ(monitor, (ScreenCell{' ', 0x07}));
    EXPECT_EQ(pick, "Pick a command:");
    EXPECT_EQ(pick_colour, 0x1B);
    EXPECT_EQ(messenger, -1);
    EXPECT_TRUE(running_after_x);
    EXPECT_EQ(input_key, 'p');
    EXPECT_EQ(board.tiles[30][12], (Tile{kind_player, 0x1F}));
    EXPECT_EQ(text_at(60, 5, 20), "\xB3" + std::string(19, ' '));
}

TEST_F(PlayLoopTest, AStoredPlayerCycleBelowOneStillObeysTheKeys) {
    for (const int16_t cycle : {0, -3}) {
        board.actors[0].cycle = cycle;
        Timeline timeline(backend);
        timeline.key_at(50, 'q');
        play_as_kind = kind_monitor;
        paused = false;
        run_game(false);
        EXPECT_EQ(input_key, 'q') << cycle;
        EXPECT_EQ(board.actors[0].cycle, cycle);  // kept as stored
    }
}

struct DeadEndCase {
    const char* name;
    uint8_t key;
};

void PrintTo(const DeadEndCase& c, std::ostream* os) {
    *os << c.name;
}

class DeadPlayerTest : public PlayLoopTest, public ::testing::WithParamInterface<DeadEndCase> {};

TEST_P(DeadPlayerTest, TheLoopRunsFlatOutUntilTheKeyEndsTheGameWithoutAQuestion) {
    world_state.health = 0;
    const int16_t counter = add(5, kind_lion, 1);
    Timeline timeline(backend);
    std::string message;
    bool blocked = false;
    bool sound_taken = true;
    bool asked = false;
    timeline.at(50, [&] {
        message = text_at(16, 24, 29);
        blocked = sound_blocked;
        queue_sound(5, "\x10\x01");
        sound_taken = sound_playing;
    });
    timeline.watch([&] { asked = asked || text_at(63, 5, 4) == "End "; });
    timeline.key_at(100, GetParam().key);
    play_as_kind = kind_player;
    paused = false;
    run_game(false);

    EXPECT_TRUE(game_over);
    EXPECT_FALSE(asked);
    EXPECT_NEAR(timeline.now_hundredths(), 100, 1);
    // The messenger writes the text with a space on either side.
    EXPECT_EQ(message, "  Game over  -  Press ESCAPE ");
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(sound_taken);
    EXPECT_FALSE(sound_blocked);  // open again once the run is over
    EXPECT_EQ(tick_interval, 0);
    // A tick costs only its keyboard poll: thousands of turns a second.
    EXPECT_GT(turns_of(counter).size(), 5000u);
    // The message is wiped from the bottom row.
    EXPECT_EQ(text_at(16, 24, 29), std::string(29, '\xB2'));
}

INSTANTIATE_TEST_SUITE_P(Keys, DeadPlayerTest,
                         ::testing::Values(DeadEndCase{"Escape", key_escape}, DeadEndCase{"q", 'q'},
                                           DeadEndCase{"Q", 'Q'}),
                         [](const ::testing::TestParamInfo<DeadEndCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace yeb
