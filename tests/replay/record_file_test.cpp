/*
 * Checks the text form of a recording from its smallest parts up: first stamps, key words and
 * escaped names, written and read back, then whole recordings put through parse_recording. One
 * good recording, small_recording, serves the later tests, which cut it short, damage one line or
 * insert others, so a line added to it or taken away moves the line numbers they expect.
 * parse_recording returns the recording or nothing, and when it returns nothing its message is in
 * the string handed to it.
 */
#include "replay/record_file.h"

#include <gtest/gtest.h>

#include "frontends/headless/headless_backend.h"

namespace yeb::replay {
namespace {

TEST(RecordFile, StampsAreTheTickAndTheTimeSinceIt) {
    EXPECT_EQ(format_stamp(0), "0+0");
    EXPECT_EQ(format_stamp(platform::periodic_tick_time_us(18)), "18+0");
    EXPECT_EQ(format_stamp(platform::periodic_tick_time_us(221) + 4500), "221+4500");
    // 54924 and 54925 lie one microsecond apart at about the length of one PC timer tick, so a
    // slip at the change from one tick to the next would show here.
    for (int64_t time : {int64_t{0}, int64_t{54924}, int64_t{54925}, int64_t{1'000'000},
                         int64_t{3'600'000'123}}) {
        EXPECT_EQ(parse_stamp(format_stamp(time)), time) << time;
    }
    // A stamp needs digits on both sides of the plus. "3+60000" has them and is refused for its
    // size: 60000 microseconds is longer than a tick, so that moment belongs to tick 4.
    for (const char* bad : {"", "12", "+5", "12+", "-1+0", "3+60000", "1+x"}) {
        EXPECT_FALSE(parse_stamp(bad).has_value()) << bad;
    }
}

TEST(RecordFile, KeysReadBackAsTheBytesAndShiftTheyWere) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool shift;
        const char* word;
    };
    // A key is one byte, or 0 followed by a scan code. Those without a name of their own get a
    // letter and two hex digits: c for a plain byte (0xE4 is "ce4"), x for a scan code (0x85 is
    // "x85"). The space has a name because spaces separate the words of a line.
    const Case cases[] = {
        {{'p'}, false, "p"},          {{'P'}, true, "shift+P"},       {{' '}, false, "space"},
        {{13}, false, "enter"},       {{1}, false, "ctrl-a"},         {{0xE4}, false, "ce4"},
        {{0, 0x4D}, true, "shift+right"}, {{0, 0x48}, false, "up"},  {{0, 0x3B}, false, "f1"},
        {{0, 0x85}, false, "x85"},    {{0, 0x0F}, false, "x0f"},      {{'#'}, false, "#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_key(c.bytes.data(), static_cast<int>(c.bytes.size()), c.shift), c.word);
        // Fresh for each case, so that a result left by the case before cannot pass for this
        // one's.
        std::vector<uint8_t> bytes;
        bool shift = false;
        ASSERT_TRUE(parse_key(c.word, bytes, shift)) << c.word;
        EXPECT_EQ(bytes, c.bytes) << c.word;
        EXPECT_EQ(shift, c.shift) << c.word;
    }
    std::vector<uint8_t> bytes;
    bool shift = false;
    // "xzz" begins like a scan code, but no hex digits follow the x.
    EXPECT_FALSE(parse_key("nothing", bytes, shift));
    EXPECT_FALSE(parse_key("xzz", bytes, shift));
}

TEST(RecordFile, NamesWithSpacesAndOddBytesSurviveAsOneWord) {
    // The percent sign must be escaped too, as %25: left bare, the "%1." in this name would look
    // like the start of an escape when read back.
    const std::string name = "MY WORLD%1.YEB\x82";
    const std::string word = escape_word(name);
    EXPECT_EQ(word, "MY%20WORLD%251.YEB%82");
    EXPECT_EQ(unescape_word(word), name);
    EXPECT_FALSE(unescape_word("A%2").has_value());
    EXPECT_FALSE(unescape_word("A%zz").has_value());
}

// The change lines stand before the check they belong to, and the stamps never go back from one
// line to the next. A change gives an offset and then the new bytes as hex pairs, so "1798 041f"
// puts 0x04 at 1798 and 0x1F at 1799.
constexpr const char* small_recording =
    "yeb-recording 1\n"
    "program yeb 0.1.0\n"
    "parameter MY%20WORLD\n"
    "seed 7\n"
    "started 2024-05-01 12:30:05\n"
    "file 0+0 yeb.cfg none\n"
    "file 22+2642 DEMO.YEB 5439 d33bb3a0\n"
    "listing 22+3000 .SAV RUN1.SAV\n"
    "change 0 3b91a2cf\n"
    "check 24+0 second 0 2a83de65\n"
    "key 55+11903 p\n"
    "key 91+36789 shift+right\n"
    "change 1798 041f\n"
    "check 93+100 board 1 8e404e6f\n"
    "end 348+18261 quit\n";

TEST(RecordFile, ARecordingReadsBackWhole) {
    std::string error;
    const std::optional<Recording> recording = parse_recording(small_recording, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->program, "yeb 0.1.0");
    EXPECT_EQ(recording->parameters, (std::vector<std::string>{"MY WORLD"}));
    EXPECT_EQ(recording->seed, 7u);
    ASSERT_EQ(recording->files.size(), 2u);
    // The word "none" in place of a size and checksum records that the program looked for the file
    // and did not find it.
    EXPECT_FALSE(recording->files[0].found);
    EXPECT_EQ(recording->files[1].size, 5439u);
    EXPECT_EQ(recording->files[1].checksum, 0xd33bb3a0u);
    ASSERT_EQ(recording->listings.size(), 1u);
    EXPECT_EQ(recording->listings[0].names, (std::vector<std::string>{"RUN1.SAV"}));
    ASSERT_EQ(recording->keys.size(), 2u);
    EXPECT_EQ(recording->keys[1].bytes, (std::vector<uint8_t>{0, 0x4D}));
    EXPECT_TRUE(recording->keys[1].shift);
    ASSERT_EQ(recording->checks.size(), 2u);
    EXPECT_EQ(recording->checks[1].reason, CheckReason::board);
    EXPECT_EQ(recording->checks[1].board, 1);
    // A check holds just the changes written since the check before it: the run at offset 0 went
    // to the first check and is not repeated here.
    EXPECT_EQ(recording->checks[1].changes,
              (std::vector<ByteRun>{ByteRun{1798, {0x04, 0x1F}}}));
    EXPECT_TRUE(recording->ended);
    EXPECT_EQ(recording->end_reason, "quit");
    EXPECT_EQ(recording->last_time_us, *parse_stamp("348+18261"));
}

TEST(RecordFile, ACutOffRecordingKeepsItsWholeLinesAndChecks) {
    const std::string text = small_recording;
    // Cut inside the second check's changes: that check and its changes go.
    const std::string cut = text.substr(0, text.find("change 1798") + 9);
    std::string error;
    const std::optional<Recording> recording = parse_recording(cut, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_FALSE(recording->ended);
    EXPECT_EQ(recording->keys.size(), 2u);
    EXPECT_EQ(recording->checks.size(), 1u);
    EXPECT_EQ(recording->last_time_us, *parse_stamp("91+36789"));
}

TEST(RecordFile, DamagedRecordingsAreRefusedWithTheirLine) {
    const std::string good = small_recording;
    // Each call damages a fresh copy, so the cases stay independent. The text to replace must
    // occur in the recording: otherwise find gives npos and std::string::replace throws.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* error;
    };
    // Each damaged text differs from the good one in a single place, so the message can only come
    // from that place. The key after the end record is stamped 400, later than the end at 348, so
    // it is refused for its position and not its time. A missing seed has no line to blame, and
    // the message names none.
    const Case cases[] = {
        {"hello\n", "line 1: this is not a recording of YEB"},
        {replace("yeb-recording 1", "yeb-recording 9"),
         "line 1: a recording in format 9, which this program cannot read (it reads format 1)"},
        {replace("key 55+11903 p", "key 55+11903 nothing"), "line 11: an unknown key \"nothing\""},
        {replace("key 91+36789", "key 50+0"), "line 12: a record earlier than the one before it"},
        {replace("check 24+0 second", "check 24+0 sometimes"),
         "line 10: a check's reason is \"second\" or \"board\""},
        {replace("change 1798 041f", "change 8402 041f"), "line 13: a bad change"},
        {replace("seed 7", "seed x"), "line 4: a bad seed"},
        {replace("listing", "lasting"), "line 8: an unknown record \"lasting\""},
        {good + "key 400+0 p\n", "line 16: a record after the end record"},
        {replace("seed 7\n", ""), "the recording names no seed"},
        {"", "the recording is empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_recording(c.text, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(RecordFile, MouseEventsReadBackInTheirTurnAmongTheKeys) {
    using platform::MouseAction;
    using platform::MouseEvent;
    const MouseEvent events[] = {{MouseAction::press, 10, 5, 0},
                                 {MouseAction::drag, 79, 24, 0},
                                 {MouseAction::release, 0, 0, 0},
                                 {MouseAction::right_press, 3, 4, 0},
                                 {MouseAction::wheel, 0, 0, -3}};
    const char* const words[] = {"press 10 5", "drag 79 24", "release 0 0", "rclick 3 4", "wheel -3"};
    // A button event is written with its column and row, a wheel event with its signed amount
    // alone.
    for (size_t i = 0; i < std::size(events); ++i) EXPECT_EQ(format_mouse(events[i]), words[i]);

    std::string text = small_recording;
    // Replacing zero characters inserts: the two mouse lines land between the keys at ticks 55 and
    // 91, and all four come back in one list, in the order of their lines.
    text.replace(text.find("key 91+36789"), 0, "mouse 60+0 press 10 5\nmouse 70+0 wheel -3\n");
    std::string error;
    const std::optional<Recording> recording = parse_recording(text, error);
    ASSERT_TRUE(recording) << error;
    ASSERT_EQ(recording->keys.size(), 4u);
    EXPECT_FALSE(recording->keys[0].is_mouse);
    EXPECT_TRUE(recording->keys[1].is_mouse);
    EXPECT_EQ(recording->keys[1].mouse, events[0]);
    EXPECT_EQ(recording->keys[1].time_us, *parse_stamp("60+0"));
    EXPECT_EQ(recording->keys[2].mouse, events[4]);
    EXPECT_FALSE(recording->keys[3].is_mouse);

    for (const char* bad : {"mouse 60+0 press 80 5", "mouse 60+0 press 10", "mouse 60+0 tap 1 1",
                            "mouse 60+0 wheel 0", "mouse 60+0 wheel"}) {
        std::string damaged = small_recording;
        damaged.replace(damaged.find("key 91+36789"), 0, std::string(bad) + "\n");
        EXPECT_FALSE(parse_recording(damaged, error).has_value()) << bad;
        EXPECT_EQ(error, "line 12: a bad mouse record") << bad;
    }
}

}  // namespace
}  // namespace yeb::replay
