// Sessions recorded on the virtual clock held back to real time, as the
// window and the terminal record them, replay exactly on the headless clock;
// and the state a recording checks tells what differs.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "frontends/headless/paced_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "replay/recorder.h"
#include "replay/replayer.h"
#include "replay/state_image.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb::replay {
namespace {

using platform::Backend;
using platform::HeadlessBackend;
using platform::PacedBackend;

// A real frontend as the paced backend sees it: its sleeps take real time,
// and a person types the next key after every few of them.
class TypingFrontend : public Backend {
  public:
    std::vector<std::vector<uint8_t>> keys_to_type;  // one key each: a byte, or 0 and a scan code
    std::vector<bool> shifted;
    // Used after the key of the same place in keys_to_type, when one is given.
    std::vector<std::optional<platform::MouseEvent>> mouse_after_key;
    int sleeps_between_keys = 5;
    // Types the next key whenever asked with none waiting, instead of after
    // sleeps, for tests that must not depend on how long the sleeps take.
    bool types_when_asked = false;
    int sleeps = 0;
    int64_t slept_ms = 0;
    int ticks_started = 0;

    bool key_waiting() override {
        if (types_when_asked && keyboard_.empty()) type_next();
        return !keyboard_.empty();
    }
    size_t typed() const { return typed_; }
    uint8_t next_key_byte() override {
        const auto [byte, shift] = keyboard_.front();
        keyboard_.pop_front();
        shift_ = shift;
        return byte;
    }
    bool shift_held() override { return shift_; }
    // The mouse is used after the keys typed before it have been read.
    bool next_mouse_event(platform::MouseEvent& event) override {
        if (!keyboard_.empty() || mouse_.empty()) return false;
        event = mouse_.front();
        mouse_.pop_front();
        return true;
    }
    void speaker_on(uint16_t) override {}
    void speaker_off() override {}
    void delay_ms(int milliseconds) override { sleep_ms(milliseconds); }
    void sleep_ms(int milliseconds) override {
        ++sleeps;
        slept_ms += milliseconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        if (sleeps % sleeps_between_keys == 0) type_next();
    }
    void wait_for_key_or(int milliseconds) override { sleep_ms(milliseconds); }
    platform::TimeOfDay time_of_day() override { return {}; }
    void start_periodic_tick(platform::TickHandler) override { ++ticks_started; }
    void stop_periodic_tick() override {}

  private:
    void type_next() {
        if (typed_ >= keys_to_type.size()) return;
        for (uint8_t byte : keys_to_type[typed_]) keyboard_.push_back({byte, shifted[typed_]});
        if (typed_ < mouse_after_key.size() && mouse_after_key[typed_]) {
            mouse_.push_back(*mouse_after_key[typed_]);
        }
        ++typed_;
    }

    std::deque<std::pair<uint8_t, bool>> keyboard_;
    std::deque<platform::MouseEvent> mouse_;
    bool shift_ = false;
    size_t typed_ = 0;
};

// Reads three keys and shows each with the tick count, the shift state and a
// random number of the moment it was read.
int three_keys_program(const std::vector<std::string>&) {
    init_screen();
    init_sound();
    init_input();
    randomize();
    for (int row = 0; row < 3; ++row) {
        wait_for_key();
        write_text_at(0, row, 0x1F,
                      std::to_string(input_key) + " " + std::to_string(timer_ticks.load()) + " " +
                          std::to_string(input_shift_held) + " " + std::to_string(random_int(1000)));
    }
    restore_timer_interrupt();
    return 0;
}

// Shows the first three keys or mouse events read, each with the tick count
// of the moment it was read.
int three_inputs_program(const std::vector<std::string>&) {
    init_screen();
    init_sound();
    init_input();
    for (int row = 0; row < 3;) {
        read_input();
        if (!input_came()) {
            platform::backend().wait_for_key_or(100);
            continue;
        }
        const std::string what =
            input_key != 0 ? std::to_string(input_key)
                           : "mouse " + std::to_string(input_mouse.column) + "," +
                                 std::to_string(input_mouse.row);
        write_text_at(0, row++, 0x1F, what + " " + std::to_string(timer_ticks.load()));
    }
    restore_timer_interrupt();
    return 0;
}

std::string top_rows() {
    std::string text;
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 20; ++x) text += static_cast<char>(screen.at(x, row).character);
        text += '\n';
    }
    return text;
}

class SessionTest : public testing::FolderTest {
  protected:
    // Replays the recording with the program on the headless clock; the rows
    // the program shows then.
    std::string replayed_rows(Recording recording, int (*program)(const std::vector<std::string>&)) {
        HeadlessBackend headless;
        Replayer replayer(std::move(recording));
        replayer.attach(headless);
        platform::install_backend(&headless);
        init_screen();
        EXPECT_EQ(program({}), 0);
        EXPECT_EQ(replayer.program_ended(headless.now_us()), 0) << replayer.report();
        replayer.detach();
        platform::install_backend(&backend);
        return top_rows();
    }

    void TearDown() override {
        fixed_random_seed.reset();
        platform::watch_files(nullptr);
        FolderTest::TearDown();
    }
};

TEST_F(SessionTest, ASessionTypedInRealTimeReplaysExactlyOnTheHeadlessClock) {
    TypingFrontend person;
    person.keys_to_type = {{'a'}, {0, 0x4D}, {'z'}};
    person.shifted = {false, true, false};
    fixed_random_seed = 1234;
    std::string recorded_rows;
    {
        PacedBackend paced(person, PacedBackend::Keys::from_frontend);
        Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.start("typed.rec", RecordingHeader{{}, 1234}, paced, error)) << error;
        platform::install_backend(&paced);
        EXPECT_EQ(three_keys_program({}), 0);
        recorder.finish("quit");
        recorded_rows = top_rows();
        // The clock was held back: the program's waits became real sleeps.
        EXPECT_GT(person.slept_ms, 0);
        EXPECT_LE(person.slept_ms, paced.now_us() / 1000 + 1);
        EXPECT_EQ(person.ticks_started, 0);  // the ticks are the virtual clock's
    }
    EXPECT_NE(recorded_rows.find("205 "), std::string::npos) << recorded_rows;

    std::string error;
    std::optional<Recording> recording = parse_recording(read_file("typed.rec"), error);
    ASSERT_TRUE(recording) << error;
    ASSERT_EQ(recording->keys.size(), 3u);
    EXPECT_TRUE(recording->keys[1].shift);

    EXPECT_EQ(replayed_rows(std::move(*recording), three_keys_program), recorded_rows);
}

TEST_F(SessionTest, TheMouseIsRecordedAmongTheKeysAndReplayedInItsTurn) {
    TypingFrontend person;
    person.keys_to_type = {{'a'}, {'b'}};
    person.shifted = {false, false};
    person.mouse_after_key = {platform::MouseEvent{platform::MouseAction::press, 12, 7, 0}};
    std::string recorded_rows;
    {
        PacedBackend paced(person, PacedBackend::Keys::from_frontend);
        Recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.start("mouse.rec", RecordingHeader{{}, 5}, paced, error)) << error;
        platform::install_backend(&paced);
        EXPECT_EQ(three_inputs_program({}), 0);
        recorder.finish("quit");
        recorded_rows = top_rows();
    }
    // The key, then the mouse used after it, then the next key.
    std::istringstream rows(recorded_rows);
    std::string row;
    std::vector<std::string> firsts;
    while (std::getline(rows, row)) {
        row.erase(row.find_last_not_of(' ') + 1);
        firsts.push_back(row.substr(0, row.rfind(' ')));  // without the tick count
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"97", "mouse 12,7", "98"})) << recorded_rows;

    std::string error;
    std::optional<Recording> recording = parse_recording(read_file("mouse.rec"), error);
    ASSERT_TRUE(recording) << error;
    ASSERT_EQ(recording->keys.size(), 3u);
    EXPECT_TRUE(recording->keys[1].is_mouse);

    EXPECT_EQ(replayed_rows(std::move(*recording), three_inputs_program), recorded_rows);
}

TEST_F(SessionTest, AReplayShownInAFrontendIgnoresWhatIsTypedMeanwhileButEscape) {
    TypingFrontend person;
    person.keys_to_type = {{'q'}, {27}, {0, 0x48}};
    person.shifted = {false, false, false};
    person.types_when_asked = true;
    PacedBackend paced(person, PacedBackend::Keys::ignored);
    int escapes = 0;
    paced.on_escape = [&] { ++escapes; };
    for (int i = 0; i < 6; ++i) paced.sleep_ms(5);  // the clock moves: the frontend is asked
    ASSERT_EQ(person.typed(), 3u);
    EXPECT_FALSE(paced.key_waiting());
    EXPECT_FALSE(person.key_waiting());  // taken from the frontend and dropped
    EXPECT_EQ(escapes, 1);
}

TEST_F(SessionTest, TheStateImageTellsWhichCellsAndActorFieldsDiffer) {
    new_world();
    const StateImage before = capture_state();
    EXPECT_EQ(before.size(), image_layout::size);
    board.tiles[12][5] = Tile{kind_lion, 0x0C};
    board.actors[0].x = 31;
    world_state.health = 90;
    const StateImage after = capture_state();
    EXPECT_NE(image_checksum(before), image_checksum(after));

    const std::vector<ByteRun> changes = image_changes(before, after);
    EXPECT_EQ(changes.size(), 3u);
    StateImage rebuilt = before;
    ASSERT_TRUE(apply_changes(rebuilt, changes));
    EXPECT_EQ(rebuilt, after);
    EXPECT_FALSE(apply_changes(rebuilt, {ByteRun{image_layout::size - 1, {1, 2}}}));

    const std::vector<std::string> lines = describe_differences(after, before);
    const std::vector<std::string> expected = {
        "world health: recorded 90, replayed 100",
        "cell (12,5): recorded kind 41 (Lion) colour 0c, replayed kind 0 (Empty) colour 00",
        "actor 0 x: recorded 31, replayed 30",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(describe_differences(after, after).empty());
}

TEST_F(SessionTest, AProgramTextCountsByItsContent) {
    new_world();
    board.actor_count = 1;
    board.actors[1] = blank_actor;
    board.actors[1].program = std::make_shared<ProgramText>(ProgramText{'@', 'a', '\r'});
    board.actors[1].program_len = 3;
    const StateImage first = capture_state();
    (*board.actors[1].program)[1] = 'b';
    const std::vector<std::string> lines = describe_differences(first, capture_state());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("actor 1 program text checksum: recorded ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace yeb::replay
