/*
 * Puts keys and mouse events into the fixture's scripted backend and checks what the input layer
 * makes of them. Each read_input() call is one poll: it delivers at most one event and leaves the
 * result in globals such as input_key, input_delta_x, input_shift_held and input_mouse, so a test
 * checks them before it polls again. The waiting tests hook the simulated clock to type a key
 * later. The cells_on_line cases stand apart and use no backend.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace yeb {
namespace {

class InputTest : public testing::EngineTest {};

TEST_F(InputTest, NoKeyGivesNothingAndForgetsTheLastStep) {
    backend.type_key(key_up);
    read_input();
    EXPECT_EQ(input_delta_y, -1);
    // Nothing is queued now, so this poll must clear the step of -1; left standing, one key press
    // would go on steering.
    read_input();
    EXPECT_EQ(input_key, 0);
    EXPECT_EQ(input_delta_x, 0);
    EXPECT_EQ(input_delta_y, 0);
}

TEST_F(InputTest, KeysTypedBetweenPollsComeOneAPollInOrder) {
    backend.type_text("abc");
    read_input();
    EXPECT_EQ(input_key, 'a');
    read_input();
    EXPECT_EQ(input_key, 'b');
    read_input();
    EXPECT_EQ(input_key, 'c');
    read_input();
    EXPECT_EQ(input_key, 0);
}

struct StepCase {
    uint8_t key;
    int16_t dx, dy;
};

// GoogleTest finds this through the namespace of StepCase. The cast prints the key's number, since
// a uint8_t would print as a character.
void PrintTo(const StepCase& c, std::ostream* os) { *os << "key " << int(c.key); }

class StepKeyTest : public InputTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepKeyTest, ArrowsAndDigitsSteer) {
    backend.type_key(GetParam().key);
    read_input();
    EXPECT_EQ(input_key, GetParam().key);
    EXPECT_EQ(input_delta_x, GetParam().dx);
    EXPECT_EQ(input_delta_y, GetParam().dy);
    EXPECT_FALSE(input_shift_held);
}

// Rows grow downwards, so up is -1. The last two cases show that a key without a step still
// arrives in input_key.
INSTANTIATE_TEST_SUITE_P(Keys, StepKeyTest,
                         ::testing::Values(StepCase{key_up, 0, -1}, StepCase{'8', 0, -1},
                                           StepCase{key_left, -1, 0}, StepCase{'4', -1, 0},
                                           StepCase{key_right, 1, 0}, StepCase{'6', 1, 0},
                                           StepCase{key_down, 0, 1}, StepCase{'2', 0, 1},
                                           StepCase{'5', 0, 0}, StepCase{key_page_up, 0, 0}));

TEST_F(InputTest, ShiftCountsOnlyWithAStep) {
    backend.type_key(key_right, true);
    read_input();
    EXPECT_EQ(input_delta_x, 1);
    EXPECT_TRUE(input_shift_held);
    // Shift is held here too, but 'a' makes no step, so the flag must be false again.
    backend.type_key('a', true);
    read_input();
    EXPECT_EQ(input_key, 'a');
    EXPECT_FALSE(input_shift_held);
}

TEST_F(InputTest, ExtendedKeysAndPrefixes) {
    backend.type_key(key_f1);
    backend.type_key(key_alt_p);
    backend.type_key(1);  // Ctrl-A, then x: one key, 'x' + 128
    backend.type_key('x');
    // Four typed keys arrive in three polls, because the prefix takes no poll of its own. 'x' is
    // 120, hence 120 + 128 = 248.
    read_input();
    EXPECT_EQ(input_key, 187);
    read_input();
    EXPECT_EQ(input_key, 153);
    read_input();
    EXPECT_EQ(input_key, 248);
}

TEST_F(InputTest, TheQueueHolds255Keys) {
    for (int i = 0; i < 300; ++i) backend.type_key('k');
    read_input();
    EXPECT_EQ(key_queue.size(), 254u);  // 255 queued, one delivered
}

TEST_F(InputTest, WaitForKeySleepsUntilAKeyComes) {
    bool typed = false;
    // Runs as simulated time passes; the flag keeps it from typing a second 'q' at a later call.
    backend.on_time = [&](int64_t now) {
        if (now >= 2'000'000 && !typed) {
            backend.type_key('q');
            typed = true;
        }
    };
    wait_for_key();
    // The hook refers to locals of this test, so it must be gone before they are.
    backend.on_time = nullptr;
    EXPECT_EQ(input_key, 'q');
    EXPECT_GE(backend.now_us(), 2'000'000);
    EXPECT_LT(backend.now_us(), 2'100'000);
}

// --- The mouse ---------------------------------------------------------------------

platform::MouseEvent click_at(int16_t column, int16_t row) {
    return platform::MouseEvent{platform::MouseAction::press, column, row, 0};
}

TEST_F(InputTest, MouseEventsComeInTheirTurnAmongTheKeys) {
    backend.type_key('a');
    backend.use_mouse(click_at(3, 4));
    backend.type_key(key_right, true);
    backend.use_mouse(click_at(5, 6));
    backend.use_mouse(click_at(7, 8));

    // A poll yields a key or a mouse event, not both, and resets the other: input_key is 0 beside
    // a click, and the action is none beside a key.
    read_input();
    EXPECT_EQ(input_key, 'a');
    EXPECT_EQ(input_mouse.action, platform::MouseAction::none);
    read_input();
    EXPECT_EQ(input_key, 0);
    EXPECT_EQ(input_mouse, click_at(3, 4));
    EXPECT_TRUE(input_came());
    read_input();
    EXPECT_EQ(input_key, key_right);
    EXPECT_TRUE(input_shift_held);
    EXPECT_EQ(input_mouse.action, platform::MouseAction::none);
    read_input();
    EXPECT_EQ(input_mouse, click_at(5, 6));
    read_input();
    EXPECT_EQ(input_mouse, click_at(7, 8));
    read_input();
    EXPECT_FALSE(input_came());
}

TEST_F(InputTest, KeysTypedBeforeAPollAreAllDeliveredBeforeTheMouse) {
    // Keys already in the queue of taken keys come first, one a poll.
    backend.type_text("xy");
    // Takes 'x' and leaves 'y' waiting in the queue, so the click added next must come after it.
    read_input();
    backend.use_mouse(click_at(1, 1));
    read_input();
    EXPECT_EQ(input_key, 'y');
    EXPECT_EQ(input_mouse.action, platform::MouseAction::none);
    read_input();
    EXPECT_EQ(input_mouse, click_at(1, 1));
}

TEST_F(InputTest, AMouseEventEndsTheWaitForAKeyButIsNotAKey) {
    backend.use_mouse(click_at(0, 0));
    const int64_t before = backend.now_us();
    backend.wait_for_key_or(5000);
    // The click is already waiting, so the wait ends in under 10 ms of simulated time.
    EXPECT_LT(backend.now_us() - before, 10'000);
    bool typed = false;
    backend.on_time = [&](int64_t now) {
        if (now >= before + 1'000'000 && !typed) {
            backend.type_key('k');
            typed = true;
        }
    };
    // Must pass over the click and sleep on until 'k' is typed a second later.
    wait_for_key();
    backend.on_time = nullptr;
    EXPECT_EQ(input_key, 'k');
}

struct LineCase {
    // Doubles as the test's name in GoogleTest, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<GridCell> cells;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineCellsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCellsTest, PassesEveryCellBetweenTheEnds) {
    const LineCase& c = GetParam();
    EXPECT_EQ(cells_on_line(c.x1, c.y1, c.x2, c.y2), c.cells);
}

// Both ends are included, in order from the first to the second. In "shallow" y rises by 1/3 a
// column and is rounded: 0.33 gives 0, 0.67 gives 1. In "steep_back" the tie at x = 1.5 goes to 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineCellsTest,
    ::testing::Values(LineCase{"one_cell", 4, 4, 4, 4, {{4, 4}}},
                      LineCase{"east", 1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
                      LineCase{"north", 3, 3, 3, 1, {{3, 3}, {3, 2}, {3, 1}}},
                      LineCase{"diagonal", 0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
                      LineCase{"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
                      LineCase{"steep_back", 2, 4, 1, 0, {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {1, 0}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace yeb
