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
    backend.on_time = [&](int64_t now) {
        if (now >= 2'000'000 && !typed) {
            backend.type_key('q');
            typed = true;
        }
    };
    wait_for_key();
    backend.on_time = nullptr;
    EXPECT_EQ(input_key, 'q');
    EXPECT_GE(backend.now_us(), 2'000'000);
    EXPECT_LT(backend.now_us(), 2'100'000);
}

}  // namespace
}  // namespace yeb
