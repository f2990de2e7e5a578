/*
 * Checks scripted runs from the text of a script to the exit code of the program it drives. Key
 * names and script lines are parsed first, into commands or one error with its line number. A
 * ScriptRunner attached to a headless backend then carries out the commands as the virtual clock
 * moves, feeding keys and mouse events and writing dumps, until the script or the program ends.
 * The last tests go through run_automated, which does all this around a whole program and writes
 * the final screen and the sound log.
 */
#include "frontends/headless/script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontends/headless/screen_dump.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "replay/session.h"
#include "test_support.h"

namespace yeb::platform {
namespace {

// --- Key names -----------------------------------------------------------------

struct KeyNameCase {
    const char* name;
    std::vector<uint8_t> bytes;  // as the program reads them from the keyboard
    // What shift_held() must report once all the bytes of the key have been taken.
    bool shift;
};

// GoogleTest finds this overload by the argument's type and shows the key name for a case instead
// of its raw bytes.
void PrintTo(const KeyNameCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, DeliverTheBytesOfARealKeyboard) {
    const std::optional<ScriptKey> key = parse_key_name(GetParam().name);
    ASSERT_TRUE(key.has_value());
    HeadlessBackend keyboard;
    keyboard.type_key(key->code, key->shift);
    // Codes are compared as the bytes read back, not as code values, so one ScriptKey may give one
    // byte or two.
    std::vector<uint8_t> bytes;
    while (keyboard.key_waiting()) bytes.push_back(keyboard.next_key_byte());
    EXPECT_EQ(bytes, GetParam().bytes);
    EXPECT_EQ(keyboard.shift_held(), GetParam().shift);
}

// Keys without a character of their own give two bytes, 0 and then a scan code, and the others
// give one. Different names may share bytes: enter and ctrl-m both give 13, and shift+up differs
// from up only in the shift state.
const KeyNameCase key_name_cases[] = {
    {"enter", {13}, false},
    {"esc", {27}, false},
    {"tab", {9}, false},
    {"backspace", {8}, false},
    {"space", {32}, false},
    {"up", {0, 0x48}, false},
    {"down", {0, 0x50}, false},
    {"left", {0, 0x4B}, false},
    {"right", {0, 0x4D}, false},
    {"pgup", {0, 0x49}, false},
    {"pgdn", {0, 0x51}, false},
    {"ins", {0, 0x52}, false},
    {"del", {0, 0x53}, false},
    {"home", {0, 0x47}, false},
    {"end", {0, 0x4F}, false},
    {"f1", {0, 0x3B}, false},
    {"f2", {0, 0x3C}, false},
    {"f3", {0, 0x3D}, false},
    {"f4", {0, 0x3E}, false},
    {"f5", {0, 0x3F}, false},
    {"f6", {0, 0x40}, false},
    {"f7", {0, 0x41}, false},
    {"f8", {0, 0x42}, false},
    {"f9", {0, 0x43}, false},
    {"f10", {0, 0x44}, false},
    {"alt-p", {0, 0x19}, false},
    {"ctrl-a", {1}, false},
    {"ctrl-b", {2}, false},
    {"ctrl-m", {13}, false},
    {"ctrl-y", {25}, false},
    {"ctrl-z", {26}, false},
    {"shift+up", {0, 0x48}, true},
    {"shift+down", {0, 0x50}, true},
    {"shift+left", {0, 0x4B}, true},
    {"shift+right", {0, 0x4D}, true},
    // Names are read without regard to case; single characters stand for
    // themselves, their case kept.
    {"ENTER", {13}, false},
    {"F10", {0, 0x44}, false},
    {"Shift+Up", {0, 0x48}, true},
    {"a", {'a'}, false},
    {"A", {'A'}, false},
    {"#", {'#'}, false},
    {"8", {'8'}, false},
    {"~", {'~'}, false},
};

// The prefix makes this suite Table/KeyNames, so the plain TEST(KeyNames, ...) cases below form a
// separate suite and need no parameter.
INSTANTIATE_TEST_SUITE_P(Table, KeyNames, ::testing::ValuesIn(key_name_cases));

TEST(KeyNames, EveryCtrlLetterIsItsControlByte) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::optional<ScriptKey> key = parse_key_name(std::string("ctrl-") + letter);
        ASSERT_TRUE(key.has_value()) << letter;
        // For example, ctrl-c gives 'c' - 'a' + 1 = 3.
        EXPECT_EQ(key->code, letter - 'a' + 1);
        EXPECT_FALSE(key->shift);
    }
}

TEST(KeyNames, UnknownNamesAreRefused) {
    // The near misses mark the edges of the name table: f0 and f11 lie on either side of f1 to
    // f10, shift+ is refused before a letter or enter, and a lone blank is refused because that
    // key is written "space".
    for (const char* name : {"", "enterr", "f11", "f0", "ctrl-", "ctrl-1", "ctrl-ab", "alt-q",
                             "shift+", "shift+a", "shift+enter", "ab", " "}) {
        EXPECT_FALSE(parse_key_name(name).has_value()) << '"' << name << '"';
    }
}

// --- Script lines ----------------------------------------------------------------

TEST(ParseScript, ReadsEveryKindOfLine) {
    const ParsedScript script = parse_script(
        "# A comment, then a blank line\n"
        "\n"
        "wait 150\n"
        "   key shift+right   \r\n"
        "type Hi, #2!\n"
        "type  two  \n"
        "\t# an indented comment\n"
        "dump screens/first.txt\n"
        "WAIT 0");
    ASSERT_FALSE(script.error.has_value()) << script.error->message;
    ASSERT_EQ(script.commands.size(), 6u);

    EXPECT_EQ(script.commands[0].kind, ScriptCommandKind::wait);
    EXPECT_EQ(script.commands[0].wait_hundredths, 150);
    EXPECT_EQ(script.commands[0].line_number, 3);

    EXPECT_EQ(script.commands[1].kind, ScriptCommandKind::keys);
    // 0x4D + 128 is 205: a key that is read as 0 and a scan code is held as one code with 128
    // added.
    EXPECT_EQ(script.commands[1].keys, (std::vector<ScriptKey>{{0x4D + 128, true}}));
    EXPECT_EQ(script.commands[1].line_number, 4);

    // Text is everything after one space; a # in it is typed.
    const auto typed = [](const ScriptCommand& command) {
        std::string text;
        for (const ScriptKey& key : command.keys) {
            // A capital such as the H is carried by its character code alone, without the shift
            // flag.
            EXPECT_FALSE(key.shift);
            text += static_cast<char>(key.code);
        }
        return text;
    };
    EXPECT_EQ(typed(script.commands[2]), "Hi, #2!");
    EXPECT_EQ(typed(script.commands[3]), " two  ");

    EXPECT_EQ(script.commands[4].kind, ScriptCommandKind::dump);
    EXPECT_EQ(script.commands[4].file_name, "screens/first.txt");
    EXPECT_EQ(script.commands[4].line_number, 8);

    EXPECT_EQ(script.commands[5].wait_hundredths, 0);
    EXPECT_EQ(script.commands[5].line_number, 9);
}

TEST(ParseScript, TypedGlyphsBecomeTheirCodePage437Characters) {
    const ParsedScript script = parse_script("type \u2593\u263B\u00E9\n");
    ASSERT_FALSE(script.error.has_value()) << script.error->message;
    ASSERT_EQ(script.commands.size(), 1u);
    // The third field is set for these glyphs. Their codes overlap those of the two-byte keys:
    // 0xB2 is also 0x32 + 128, so the code alone would not tell the two apart.
    EXPECT_EQ(script.commands[0].keys,
              (std::vector<ScriptKey>{{0xB2, false, true}, {0x02, false, true}, {0x82, false, true}}));
    EXPECT_EQ(parse_key_name("\u2593"), (ScriptKey{0xB2, false, true}));
}

TEST(ParseScript, AnEmptyScriptHasNoCommands) {
    // None of these is an error: a script without commands is valid, and a line of only blanks
    // counts as empty.
    for (const char* text : {"", "\n\n", "# only a comment\n", "   \t\n"}) {
        const ParsedScript script = parse_script(text);
        EXPECT_FALSE(script.error.has_value()) << text;
        EXPECT_TRUE(script.commands.empty()) << text;
    }
}

TEST(ParseScript, MouseLinesGiveTheEventsOfTheirGestures) {
    const ParsedScript script =
        parse_script("click 0 0\nrclick 79 24\ndrag 10 5 13 3\nwheel -2\nWHEEL 3\n");
    ASSERT_FALSE(script.error.has_value()) << script.error->message;
    ASSERT_EQ(script.commands.size(), 5u);
    for (const ScriptCommand& command : script.commands) {
        EXPECT_EQ(command.kind, ScriptCommandKind::mouse);
    }
    // Builds an event with no wheel steps, as expected for all the gestures here except the wheel.
    const auto at = [](MouseAction action, int16_t column, int16_t row) {
        return MouseEvent{action, column, row, 0};
    };
    EXPECT_EQ(script.commands[0].mouse_events,
              (std::vector<MouseEvent>{at(MouseAction::press, 0, 0),
                                       at(MouseAction::release, 0, 0)}));
    // A right click is one event with no release after it, unlike the left click above.
    EXPECT_EQ(script.commands[1].mouse_events,
              (std::vector<MouseEvent>{at(MouseAction::right_press, 79, 24)}));
    // Every cell of the line after the first, then the let-go on the last.
    EXPECT_EQ(script.commands[2].mouse_events,
              (std::vector<MouseEvent>{at(MouseAction::press, 10, 5), at(MouseAction::drag, 11, 4),
                                       at(MouseAction::drag, 12, 4), at(MouseAction::drag, 13, 3),
                                       at(MouseAction::release, 13, 3)}));
    // A wheel line names no cell, so its event carries column 0 and row 0 and keeps the sign of
    // the steps.
    EXPECT_EQ(script.commands[3].mouse_events,
              (std::vector<MouseEvent>{{MouseAction::wheel, 0, 0, -2}}));
    EXPECT_EQ(script.commands[4].mouse_events[0].wheel_steps, 3);
}

struct ScriptErrorCase {
    const char* text;
    // Counted from 1, with comments and blank lines included.
    int line_number;
    const char* message;
};

void PrintTo(const ScriptErrorCase& c, std::ostream* os) {
    *os << c.text;
}

class ScriptErrors : public ::testing::TestWithParam<ScriptErrorCase> {};

TEST_P(ScriptErrors, NameTheLineAndWhatIsWrong) {
    const ParsedScript script = parse_script(GetParam().text);
    ASSERT_TRUE(script.error.has_value());
    EXPECT_EQ(script.error->line_number, GetParam().line_number);
    EXPECT_EQ(script.error->message, GetParam().message);
    // An error leaves no commands at all, even when the lines before it were good, so a script
    // cannot run halfway up to its mistake.
    EXPECT_TRUE(script.commands.empty());
}

// The messages are compared word for word, so a change to the parser's wording must be made here
// too. Some cases pin down finer rules: a # after a number is part of the argument and not a
// comment, a tab does not replace the space after type, and a carriage return before the newline
// is not counted as text. The byte C3 alone is a cut-off UTF-8 sequence, and E0 80 80 is an
// overlong one; both are refused like a character outside the code page.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        ScriptErrorCase{"wait 10\npress enter\n", 2,
                        "unknown line \"press enter\" (a line is wait, key, type, dump, png, "
                        "click, rclick, drag or wheel)"},
        ScriptErrorCase{"# fine\n\nkey entr\n", 3, "unknown key name \"entr\""},
        ScriptErrorCase{"key\n", 1, "key needs a key name"},
        ScriptErrorCase{"key shift+a\n", 1, "unknown key name \"shift+a\""},
        ScriptErrorCase{"wait\n", 1,
                        "wait needs a whole number of hundredths of a second from 0 to "
                        "99999999, not \"\""},
        ScriptErrorCase{"wait -5\n", 1,
                        "wait needs a whole number of hundredths of a second from 0 to "
                        "99999999, not \"-5\""},
        ScriptErrorCase{"wait 1.5\n", 1,
                        "wait needs a whole number of hundredths of a second from 0 to "
                        "99999999, not \"1.5\""},
        ScriptErrorCase{"wait 100 # one second\n", 1,
                        "wait needs a whole number of hundredths of a second from 0 to "
                        "99999999, not \"100 # one second\""},
        ScriptErrorCase{"wait 100000000\n", 1,
                        "wait needs a whole number of hundredths of a second from 0 to "
                        "99999999, not \"100000000\""},
        ScriptErrorCase{"wait 1\r\ntype\r\n", 2, "type needs a text after one space"},
        ScriptErrorCase{"type \n", 1, "type needs a text after one space"},
        ScriptErrorCase{"type\tx\n", 1, "type needs a text after one space"},
        ScriptErrorCase{"type caf\xC3\n", 1, "type holds a character that is not in code page 437"},
        ScriptErrorCase{"type \u20AC\n", 1, "type holds a character that is not in code page 437"},
        ScriptErrorCase{"type \xE0\x80\x80\n", 1,
                        "type holds a character that is not in code page 437"},
        ScriptErrorCase{"dump   \n", 1, "dump needs a file name"},
        ScriptErrorCase{"click 80 0\n", 1,
                        "click needs a column (0 to 79) and a row (0 to 24) of the screen, not "
                        "\"80 0\""},
        ScriptErrorCase{"rclick 5\n", 1,
                        "rclick needs a column (0 to 79) and a row (0 to 24) of the screen, not "
                        "\"5\""},
        ScriptErrorCase{"click 5 25\n", 1,
                        "click needs a column (0 to 79) and a row (0 to 24) of the screen, not "
                        "\"5 25\""},
        ScriptErrorCase{"drag 1 2 3 x\n", 1,
                        "drag needs two cells of the screen, each a column (0 to 79) and a row "
                        "(0 to 24), not \"1 2 3 x\""},
        ScriptErrorCase{"wheel 0\n", 1,
                        "wheel needs a number of notches from -99 to 99 other than 0, not \"0\""},
        ScriptErrorCase{"wheel 100\n", 1,
                        "wheel needs a number of notches from -99 to 99 other than 0, not "
                        "\"100\""}));

TEST(SoundLog, OneLinePerChangeInMilliseconds) {
    // Times are microseconds, written as milliseconds with three decimals. The last one is past
    // the range of a signed 32-bit number, so the time must stay 64 bits wide through the
    // formatting. Frequency 0 means off, and a second off in a row still gets its own line.
    const std::vector<SpeakerEvent> events = {
        {0, 440}, {54925, 1100}, {57925, 0}, {3'600'000'001, 0}};
    EXPECT_EQ(format_sound_log(events),
              "0.000 on 440\n54.925 on 1100\n57.925 off\n3600000.001 off\n");
    EXPECT_EQ(format_sound_log({}), "");
}

// --- The runner ------------------------------------------------------------------

class ScriptRunnerTest : public testing::FolderTest {
  protected:
    struct Arrival {
        // The virtual time at which the reader woke, shared by all the bytes it took on that
        // waking, and not the time the key was typed.
        int64_t time_us;
        uint8_t byte;
    };

    // Attaches a runner for the script; its end is recorded instead of
    // ending the process.
    void start(const std::string& script_text, AutomationOutputs outputs = {}) {
        ParsedScript script = parse_script(script_text);
        // The assertion returns from this helper only and the test goes on with a null runner, so
        // scripts passed here must parse.
        ASSERT_FALSE(script.error.has_value()) << script.error->message;
        runner = std::make_unique<ScriptRunner>(backend, std::move(script.commands), outputs);
        // Set before attach(), so that whichever end comes first is recorded. The clock is read
        // inside the callback because it may move on before the test looks.
        runner->end_run = [this](int exit_code) {
            end_code = exit_code;
            end_time_us = backend.now_us();
        };
        runner->attach();
    }

    // A program that waits for keys in short sleeps, as the menus do, and
    // notes when it woke up to each key byte; it stops when the run ends.
    void run_key_reader(int64_t limit_us = 60'000'000) {
        // The limit of 60 virtual seconds stops the loop if a runner never finishes. A wait lasts
        // at most 100 ms, so both conditions are looked at often.
        while (!runner->finished() && backend.now_us() < limit_us) {
            backend.wait_for_key_or(100);
            const int64_t woken_us = backend.now_us();
            while (backend.key_waiting()) arrivals.push_back({woken_us, backend.next_key_byte()});
        }
    }

    std::unique_ptr<ScriptRunner> runner;
    std::vector<Arrival> arrivals;
    // Stays -1 until the run has ended, which tells a run still going from one that ended with
    // code 0.
    int end_code = -1;
    int64_t end_time_us = -1;
};

TEST_F(ScriptRunnerTest, KeysArriveWhenTheirWaitsHavePassedAndTheRunEndsAfterTheLastLine) {
    // One wait unit is 10 ms. The expected course is a at the start, b 100 ms later, then c, d and
    // shift+up together 200 ms after b, and the end 50 ms after that. The upper bounds below leave
    // up to 30 ms for the steps in which the reader polls.
    start("key a\nwait 10\nkey b\nwait 20\ntype cd\nkey shift+up\nwait 5\n");
    run_key_reader();
    ASSERT_EQ(arrivals.size(), 6u);
    // The first lines are taken the first time the clock moves.
    EXPECT_EQ(arrivals[0].byte, 'a');
    EXPECT_LE(arrivals[0].time_us, 20'000);
    // A wait counts from the moment it is taken.
    EXPECT_EQ(arrivals[1].byte, 'b');
    EXPECT_GE(arrivals[1].time_us, 100'000);
    EXPECT_LE(arrivals[1].time_us, 130'000);
    // Lines with no wait between them arrive in one burst.
    const std::vector<uint8_t> burst = {arrivals[2].byte, arrivals[3].byte, arrivals[4].byte,
                                        arrivals[5].byte};
    EXPECT_EQ(burst, (std::vector<uint8_t>{'c', 'd', 0, 0x48}));
    EXPECT_EQ(arrivals[2].time_us, arrivals[5].time_us);
    EXPECT_GE(arrivals[2].time_us - arrivals[1].time_us, 200'000);
    EXPECT_LE(arrivals[2].time_us - arrivals[1].time_us, 230'000);
    // Shift belongs to the last key taken and stays held, as no later key replaces it.
    EXPECT_TRUE(backend.shift_held());
    EXPECT_EQ(end_code, 0);
    EXPECT_GE(end_time_us - arrivals[5].time_us, 50'000);
    EXPECT_LE(end_time_us - arrivals[5].time_us, 80'000);
}

TEST_F(ScriptRunnerTest, MouseLinesComeInTheirTurnAmongTheKeys) {
    start("key a\nclick 4 5\nkey b\nwait 10\n");
    // The first move of the clock lets the runner take the lines up to the wait, so both keys and
    // the click are already queued when the reading starts.
    backend.sleep_ms(1);
    std::vector<std::string> seen;
    // One read_input() call yields one event. Two keys and the press and release of the click make
    // four, so a lost event or a swapped order shows in the list.
    for (int poll = 0; poll < 4; ++poll) {
        read_input();
        if (input_key != 0) seen.push_back(std::string(1, static_cast<char>(input_key)));
        if (input_mouse.action != MouseAction::none) {
            seen.push_back("mouse " + std::to_string(static_cast<int>(input_mouse.action)) + " " +
                           std::to_string(input_mouse.column) + "," +
                           std::to_string(input_mouse.row));
        }
    }
    // The first number is the MouseAction value: 1 for the press and 3 for the release.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "mouse 1 4,5", "mouse 3 4,5", "b"}));
}

TEST_F(ScriptRunnerTest, KeysWaitInTheKeyboardUntilTheProgramReadsThem) {
    start("type xy\nwait 100\n");
    backend.sleep_ms(500);  // busy: the keys come while the program does not read
    EXPECT_FALSE(backend.keyboard_empty());
    // The script lasts about 1000 ms and only 500 have passed, so the runner is not finished and
    // the reader loop still gets to run.
    run_key_reader();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].byte, 'x');
    EXPECT_EQ(arrivals[1].byte, 'y');
    EXPECT_EQ(end_code, 0);
}

TEST_F(ScriptRunnerTest, DumpLinesWriteTheScreenAsItIsThenAndTheEndWritesTheOutputs) {
    // The folder must exist before the dump line comes due, as a dump into a folder that is not
    // there ends the run with an error.
    std::filesystem::create_directory("shots");
    start("wait 10\ndump shots/early.txt\nwait 10\n", AutomationOutputs{"final.txt", "sound.log", ""});
    write_text_at(0, 0, 0x1E, "early");
    backend.sleep_ms(1);    // the first wait is taken at 1 ms
    backend.sleep_ms(150);  // the dump line is due at 101 ms
    // The screen has not changed since the dump at 101 ms, so formatting it now gives the text the
    // file must hold.
    const std::string early_dump = format_screen_dump(screen_cell_bytes(screen));
    write_text_at(0, 0, 0x4F, "later");
    backend.speaker_on(440);
    // The second wait is taken at 101 ms and ends at 201 ms. This sleep runs from 151 to 251 ms
    // and so takes the clock past the end of the script.
    backend.sleep_ms(100);
    ASSERT_TRUE(runner->finished());
    EXPECT_EQ(end_code, 0);
    EXPECT_EQ(read_file("shots/early.txt"), early_dump);
    EXPECT_EQ(read_file("final.txt"), format_screen_dump(screen_cell_bytes(screen)));
    EXPECT_NE(early_dump, read_file("final.txt"));
    // The speaker was turned on after sleeps of 1 and 150 ms, hence 151.000.
    EXPECT_EQ(read_file("sound.log"), "151.000 on 440\n");
}

TEST_F(ScriptRunnerTest, AProgramWaitingForAKeyThroughALongWaitIsNotCutShort) {
    backend.max_idle_us = 1'000'000;  // starving is reported after one idle second
    // The script waits 5 seconds, five times the idle limit set above, yet the key must still
    // arrive and the run must end with code 0.
    start("wait 500\nkey q\nwait 1\n");
    run_key_reader();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_GE(arrivals[0].time_us, 5'000'000);
    EXPECT_EQ(end_code, 0);
}

TEST_F(ScriptRunnerTest, AFailedDumpEndsTheRunWithCode3) {
    start("dump no/such/folder/screen.txt\nwait 100\n");
    // Ten milliseconds are far less than the one second of the wait line, so a finished runner
    // shows that the failed dump itself ended the run.
    backend.sleep_ms(10);
    EXPECT_TRUE(runner->finished());
    EXPECT_EQ(end_code, exit_output_failed);
}

TEST_F(ScriptRunnerTest, AnEmptyScriptEndsTheRunAtTheFirstWait) {
    start("# nothing to do\n");
    backend.sleep_ms(10);
    EXPECT_EQ(end_code, 0);
    // The end is noticed when the clock first moves, not in attach(), and this sleep moves it by
    // its full 10 ms in one go.
    EXPECT_EQ(end_time_us, 10'000);
}

// --- A whole automated run ----------------------------------------------------------

uint32_t seed_seen = 0;
// Counts the calls of drawing_program, so a test can tell that the program was not started at all.
// SetUp sets it back to 0.
int program_calls = 0;

// A program that draws, quits by itself and clears the screen on the way out.
int drawing_program(const std::vector<std::string>& parameters) {
    ++program_calls;
    randomize();
    // Read after randomize(), so it shows whether the seed from the options took the place of a
    // random one.
    seed_seen = random_seed();
    write_text_at(2, 3, 0x1F, parameters.empty() ? "none" : parameters[0]);
    restore_video_mode();
    // Wipes the text on purpose: the dump of the run must still show the picture from before the
    // program cleaned up.
    clear_screen();
    return 7;
}

class RunAutomatedTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        program_calls = 0;
    }
    void TearDown() override {
        // fixed_random_seed is global and outlives the test; left set, it would give later tests a
        // fixed seed too.
        fixed_random_seed.reset();
        FolderTest::TearDown();
    }
};

using replay::run_automated;

TEST_F(RunAutomatedTest, AProgramThatQuitsByItselfGivesItsCodeAndItsLastPicture) {
    // The program never waits, so the clock does not reach the key line and the program's own
    // return value ends the run.
    write_file("run.txt", "wait 100\nkey enter\n");
    Options options;
    options.frontend = Frontend::headless;
    options.script_file = "run.txt";
    options.seed = 99;
    options.dump_file = "end.txt";
    options.sound_log_file = "sound.log";
    options.program_parameters = {"CASTLE"};
    EXPECT_EQ(run_automated(options, drawing_program), 7);
    EXPECT_EQ(program_calls, 1);
    EXPECT_EQ(seed_seen, 99u);
    const std::string dump = read_file("end.txt");
    // A glyph row is 80 bytes and a newline, an attribute row 160 and a newline, and "--" with its
    // newline takes 3: 2025 + 3 + 4025 = 6053 bytes. This holds only while all the glyphs are
    // ASCII.
    ASSERT_EQ(dump.size(), 25 * 81 + 3 + 25 * 161u);
    EXPECT_EQ(dump.substr(3 * 81, 8), "  CASTLE");
    // Skips the glyph part, three attribute rows and the two cells left of the text at two digits
    // each, which is byte 2515. Six letters give twelve digits.
    EXPECT_EQ(dump.substr(25 * 81 + 3 + 3 * 161 + 4, 12), "1f1f1f1f1f1f");
    EXPECT_EQ(read_file("sound.log"), "");
}

TEST_F(RunAutomatedTest, ABadOrMissingScriptRunsNothing) {
    // The first line is valid and the second is not, so a good start must not be enough to run the
    // program.
    write_file("bad.txt", "wait 10\nkey nothing\n");
    Options options;
    options.frontend = Frontend::headless;
    options.dump_file = "end.txt";
    for (const char* script_file : {"bad.txt", "missing.txt"}) {
        options.script_file = script_file;
        EXPECT_EQ(run_automated(options, drawing_program), exit_bad_usage) << script_file;
    }
    EXPECT_EQ(program_calls, 0);
    // No dump is written either, even though a dump file was asked for.
    EXPECT_FALSE(std::filesystem::exists("end.txt"));
}

// A program that shows every key it reads along the top row and never quits;
// it beeps while it shows a "b".
int typing_program(const std::vector<std::string>&) {
    init_screen();
    init_input();
    set_video_mode(80, 1);
    // The column wraps from 79 to 0. The loop has no exit, so the function never returns a value
    // and a run of it has to be ended from outside.
    for (int column = 0;; column = (column + 1) % 80) {
        wait_for_key();
        write_text_at(column, 0, 0x1E, std::string(1, static_cast<char>(input_key)));
        if (input_key == 'b') {
            backend().speaker_on(880);
        } else {
            // Called for every key other than b, whether or not the speaker is sounding.
            backend().speaker_off();
        }
    }
}

using RunAutomatedDeathTest = RunAutomatedTest;

TEST_F(RunAutomatedDeathTest, TheRunEndsInsideTheProgramsWaitAfterTheLastLine) {
    write_file("run.txt", "type abc\nwait 10\nkey enter\nwait 5\n");
    Options options;
    options.frontend = Frontend::headless;
    options.script_file = "run.txt";
    options.dump_file = "end.txt";
    options.sound_log_file = "sound.log";
    // The end of the script exits the process, so GoogleTest runs this call in a child process and
    // checks its exit code. Variables changed there do not reach this process; only the files it
    // wrote can be examined below.
    EXPECT_EXIT(run_automated(options, typing_program), ::testing::ExitedWithCode(0), "");
    const std::string dump = read_file("end.txt");
    ASSERT_EQ(dump.size(), 25 * 81 + 3 + 25 * 161u + 2);  // the glyph of 13 takes 3 bytes
    // Enter is drawn as character 13, whose glyph is a note that takes three bytes in UTF-8.
    EXPECT_EQ(dump.substr(0, 6), "abc\u266A");
    // The offset has 2 more bytes than in an all-ASCII dump because of that glyph. Four keys were
    // drawn in 1e, and the fifth cell, which the loop has not written, keeps its earlier
    // attribute.
    EXPECT_EQ(dump.substr(25 * 81 + 2 + 3, 10), "1e1e1e1e17");
    const std::string log = read_file("sound.log");
    EXPECT_NE(log.find(" on 880\n"), std::string::npos) << log;
    // The c that follows b turns the speaker off, so the log must not end with the tone still on.
    EXPECT_TRUE(log.ends_with(" off\n")) << log;
}

}  // namespace
}  // namespace yeb::platform
