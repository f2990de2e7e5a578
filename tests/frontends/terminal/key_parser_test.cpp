/*
 * Feeds raw terminal bytes to a KeySequenceParser and checks the keys and mouse events that come
 * out. The parser keeps an unfinished sequence from one feed to the next, so the table cases are
 * run whole and in pieces and must give the same result. Where the bytes end in the middle of a
 * sequence, the parser stays waiting until timeout_elapsed settles what it holds. Results are
 * compared as text, with mouse events merged into their place among the keys.
 */
#include "frontends/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace yeb::platform {
namespace {

TerminalKey plain(uint8_t byte) { return TerminalKey{byte, false, false}; }
TerminalKey extended(uint8_t scan_code, bool shift = false) {
    return TerminalKey{scan_code, true, shift};
}

struct SequenceCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    std::vector<TerminalKey> keys;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// Runs the pieces through one fresh parser. All feeds share the keys vector, so feed has to append
// to it and not replace it. Input that still needs the timeout fails here; such cases belong in
// the timeout tests below.
std::vector<TerminalKey> parse(const std::vector<std::string>& pieces) {
    KeySequenceParser parser;
    std::vector<TerminalKey> keys;
    for (const std::string& piece : pieces) parser.feed(piece, keys);
    EXPECT_FALSE(parser.waiting()) << "bytes left waiting for a timeout";
    return keys;
}

// Turns keys into text so that a mismatch is readable: a shifted up arrow gives "ext 72 shift; ",
// and no keys give an empty string.
std::string describe(const std::vector<TerminalKey>& keys) {
    std::string text;
    for (const TerminalKey& key : keys) {
        text += (key.extended ? "ext " : "chr ") + std::to_string(key.byte) +
                (key.shift ? " shift" : "") + "; ";
    }
    return text;
}

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Every case is read whole, one byte at a time, and split in two at every
// place: terminals and links cut their writes anywhere.
TEST_P(SequenceTest, GivesItsKeysHoweverTheBytesAreSplit) {
    const SequenceCase& c = GetParam();
    const std::string expected = describe(c.keys);
    EXPECT_EQ(describe(parse({c.bytes})), expected) << "read whole";
    std::vector<std::string> single_bytes;
    for (char byte : c.bytes) single_bytes.emplace_back(1, byte);
    EXPECT_EQ(describe(parse(single_bytes)), expected) << "one byte at a time";
    // Both halves are non-empty, so a one-byte case has no cuts. For "\x1b[A" the cuts fall after
    // 1 and 2 bytes; after the first, the parser must hold the Escape back, not report it as a
    // key.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
        EXPECT_EQ(describe(parse({c.bytes.substr(0, cut), c.bytes.substr(cut)})), expected)
            << "split after " << cut << " bytes";
    }
}

// Some literals are written in two parts because a hex escape takes in all hex digits that follow:
// "\x1ba" would be one escape, not Escape and a. The NUL case gives its length, since a plain
// literal would end at the NUL. A modifier number is 1 plus a bit set with shift as 1 and control
// as 4, so 2 and 6 are shifted and 5 is not. A character after a dropped sequence shows that the
// parser has recovered and loses nothing that follows.
const SequenceCase sequence_cases[] = {
    // Plain characters and control keys.
    {"Letters", "aZ", {plain('a'), plain('Z')}},
    {"EnterAsCarriageReturn", "\r", {plain(13)}},
    {"EnterAsLineFeed", "\n", {plain(13)}},
    {"BackspaceAsDelete", "\x7f", {plain(8)}},
    {"BackspaceAsControlH", "\x08", {plain(8)}},
    {"Tab", "\t", {plain(9)}},
    {"ControlKeys", "\x01\x02\x1a", {plain(1), plain(2), plain(26)}},
    {"ControlCIsEscape", "\x03", {plain(27)}},
    {"NulIsDropped", std::string("\0x", 2), {plain('x')}},
    // Cursor keys, plain, in application mode, shifted.
    {"Arrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
     {extended(0x48), extended(0x50), extended(0x4D), extended(0x4B)}},
    {"ApplicationArrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
     {extended(0x48), extended(0x50), extended(0x4D), extended(0x4B)}},
    {"ShiftArrows", "\x1b[1;2A\x1b[1;2B\x1b[1;2C\x1b[1;2D",
     {extended(0x48, true), extended(0x50, true), extended(0x4D, true), extended(0x4B, true)}},
    {"ControlArrowIsNotShifted", "\x1b[1;5C", {extended(0x4D)}},
    {"ControlShiftArrowIsShifted", "\x1b[1;6D", {extended(0x4B, true)}},
    {"RxvtShiftArrows", "\x1b[a\x1b[d", {extended(0x48, true), extended(0x4B, true)}},
    {"RxvtControlArrows", "\x1bOb", {extended(0x50)}},
    // Function keys in the forms of xterm, rxvt and the Linux console.
    {"F1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {extended(0x3B), extended(0x3C), extended(0x3D), extended(0x3E)}},
    {"F1ToF5Numbered", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {extended(0x3B), extended(0x3C), extended(0x3D), extended(0x3E), extended(0x3F)}},
    {"F6ToF10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {extended(0x40), extended(0x41), extended(0x42), extended(0x43), extended(0x44)}},
    {"F11AndF12", "\x1b[23~\x1b[24~", {extended(0x85), extended(0x86)}},
    {"LinuxConsoleF1ToF5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {extended(0x3B), extended(0x3C), extended(0x3D), extended(0x3E), extended(0x3F)}},
    {"ShiftF1", "\x1b[1;2P\x1bO2Q", {extended(0x3B, true), extended(0x3C, true)}},
    // Editing keys.
    {"PageUpAndDown", "\x1b[5~\x1b[6~", {extended(0x49), extended(0x51)}},
    {"ShiftPageUp", "\x1b[5;2~\x1b[5$", {extended(0x49, true), extended(0x49, true)}},
    {"InsertAndDelete", "\x1b[2~\x1b[3~", {extended(0x52), extended(0x53)}},
    {"HomeInEveryForm", "\x1b[H\x1b[1~\x1b[7~\x1bOH",
     {extended(0x47), extended(0x47), extended(0x47), extended(0x47)}},
    {"EndInEveryForm", "\x1b[F\x1b[4~\x1b[8~\x1bOF",
     {extended(0x4F), extended(0x4F), extended(0x4F), extended(0x4F)}},
    {"ShiftTab", "\x1b[Z", {extended(0x0F, true)}},
    {"KeypadEnter", "\x1bOM", {plain(13)}},
    // Alt with a character comes as Escape and the character: one key, the
    // Alt chord's, or nothing where the character makes none.
    {"AltLetters", "\x1b" "p\x1bP\x1bx\x1b" "a\x1bZ",
     {extended(0x19), extended(0x19), extended(0x2D), extended(0x1E), extended(0x2C)}},
    {"AltDigitsMinusEquals", "\x1b" "1\x1b" "9\x1b" "0\x1b-\x1b=",
     {extended(0x78), extended(0x80), extended(0x81), extended(0x82), extended(0x83)}},
    {"AltWithOtherCharactersIsNothing", "\x1b \x1b.\x1b~x", {plain('x')}},
    // Escape followed by keys that do not make a sequence.
    {"EscapeThenEnter", "\x1b\r", {plain(27), plain(13)}},
    {"EscapeThenSequence", "\x1b\x1b[A", {plain(27), extended(0x48)}},
    {"MixedInOneRead", "ab\x1b[Ac", {plain('a'), plain('b'), extended(0x48), plain('c')}},
    // Characters typed in UTF-8.
    {"Utf8WithACodePageGlyph", "\xc3\xa9\xe2\x96\x91", {plain(0x82), plain(0xB0)}},
    {"Utf8WithoutOneIsDropped", "\xe2\x82\xac\xf0\x9f\x98\x80x", {plain('x')}},
    {"Utf8OfALowGlyphIsDropped", "\xe2\x98\xba", {}},
    {"BrokenUtf8IsDropped", "\x80\xc3x\xe0\x80\x80y", {plain('x'), plain('y')}},
    // Sequences that are no key.
    {"UnknownNumberIsDropped", "\x1b[99~x", {plain('x')}},
    {"PrivateReportIsDropped", "\x1b[?1;2cx", {plain('x')}},
    {"ControlByteBreaksASequence", "\x1b[1\r", {plain(13)}},
    {"OverlongSequenceIsDropped", "\x1b[" + std::string(40, '1') + "~y", {plain('y')}},
};

INSTANTIATE_TEST_SUITE_P(Keys, SequenceTest, ::testing::ValuesIn(sequence_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape is a key and also the start of the longer sequences, so it can be reported only once the
// timeout shows that nothing follows.
TEST(KeySequenceParserTest, LoneEscapeWaitsForTheTimeout) {
    KeySequenceParser parser;
    std::vector<TerminalKey> keys;
    parser.feed("\x1b", keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(parser.waiting());
    parser.timeout_elapsed(keys);
    EXPECT_EQ(describe(keys), describe({plain(27)}));
    EXPECT_FALSE(parser.waiting());
    // The parser starts afresh.
    keys.clear();
    parser.feed("\x1b[B", keys);
    EXPECT_EQ(describe(keys), describe({extended(0x50)}));
}

TEST(KeySequenceParserTest, TimeoutSettlesUnfinishedSequences) {
    struct Case {
        std::string bytes;
        std::vector<TerminalKey> keys;
    };
    // The first two are ambiguous: [ and O open longer sequences but are also characters that Alt
    // can be held with, so the timeout settles them as Alt chords. The empty case checks that a
    // timeout with nothing pending gives no key.
    const Case cases[] = {
        {"\x1b[", {}},  // Alt-[ is no key
        {"\x1bO", {extended(0x18)}},  // Alt-O
        {"\x1b[1;", {}},     // the rest of a sequence lost: nothing
        {"\xe2\x96", {}},    // half a UTF-8 character
        {"", {}},
    };
    for (const Case& c : cases) {
        KeySequenceParser parser;
        std::vector<TerminalKey> keys;
        parser.feed(c.bytes, keys);
        EXPECT_TRUE(keys.empty()) << describe(keys);
        EXPECT_EQ(parser.waiting(), !c.bytes.empty());
        parser.timeout_elapsed(keys);
        EXPECT_EQ(describe(keys), describe(c.keys)) << "after " << c.bytes.size() << " bytes";
        EXPECT_FALSE(parser.waiting());
    }
}

// --- Mouse reports ----------------------------------------------------------------------

struct MouseCase {
    const char* name;
    std::string bytes;
    std::string expected;  // events and keys in order, as describe_input writes them
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

// Parses the bytes and writes keys and mouse events as one text in the order they came. The parser
// returns them in two lists, and keys_before, the number of keys ahead of an event, is what joins
// them. Fed byte by byte, that number must count the keys of earlier feeds too, or the event would
// land too early.
std::string describe_input(const std::string& bytes, bool one_byte_at_a_time) {
    KeySequenceParser parser;
    std::vector<TerminalKey> keys;
    std::vector<TerminalMouse> mouse;
    if (one_byte_at_a_time) {
        for (char byte : bytes) parser.feed(std::string(1, byte), keys, &mouse);
    } else {
        parser.feed(bytes, keys, &mouse);
    }
    EXPECT_FALSE(parser.waiting());
    std::string text;
    size_t next = 0;
    // Runs one step past the last key so that events after it are written too. For "a", a press,
    // "b" and an up arrow, the press has keys_before 1: step 0 writes a, step 1 the press and then
    // b, step 2 the arrow, and step 3 finds nothing left.
    for (size_t k = 0; k <= keys.size(); ++k) {
        for (; next < mouse.size() && mouse[next].keys_before <= k; ++next) {
            const MouseEvent& event = mouse[next].event;
            // The action is written as its enum value, so reordering MouseAction changes the
            // expected texts.
            text += "mouse " + std::to_string(static_cast<int>(event.action)) + " " +
                    std::to_string(event.column) + "," + std::to_string(event.row) +
                    (event.wheel_steps != 0 ? " wheel " + std::to_string(event.wheel_steps) : "") +
                    "; ";
        }
        if (k < keys.size()) text += describe({keys[k]});
    }
    return text;
}

class MouseReportTest : public ::testing::TestWithParam<MouseCase> {};

// Reports count cells from 1 and events from 0, so 11;3 becomes 10,2. A final M is a press or a
// move, a final m a release. In the button number, 4 marks shift, 32 a move, and 64 and 65 are the
// wheel. A drag gives an event only when the cell differs from the last one, and the right
// button's release gives none. Reports with a coordinate of 0, or with two or four numbers, are
// dropped whole.
TEST_P(MouseReportTest, GivesTheEventsInTheirPlaceAmongTheKeys) {
    EXPECT_EQ(describe_input(GetParam().bytes, false), GetParam().expected) << "read whole";
    EXPECT_EQ(describe_input(GetParam().bytes, true), GetParam().expected) << "byte by byte";
}

// Actions: 1 press, 2 drag, 3 release, 4 right press, 5 wheel.
const MouseCase mouse_cases[] = {
    {"PressAndRelease", "\x1b[<0;11;3M\x1b[<0;11;3m", "mouse 1 10,2; mouse 3 10,2; "},
    {"RightPress", "\x1b[<2;1;1M\x1b[<2;1;1m", "mouse 4 0,0; "},
    {"DragOnlyOntoAnotherCell", "\x1b[<0;5;5M\x1b[<32;5;5M\x1b[<32;6;5M\x1b[<32;6;5M\x1b[<0;6;5m",
     "mouse 1 4,4; mouse 2 5,4; mouse 3 5,4; "},
    {"ShiftedPressIsAPress", "\x1b[<4;2;2M", "mouse 1 1,1; "},
    {"Wheel", "\x1b[<64;1;1M\x1b[<65;9;9M", "mouse 5 0,0 wheel -1; mouse 5 8,8 wheel 1; "},
    {"MiddleButtonAndBareMovesAreDropped", "\x1b[<1;2;2M\x1b[<35;3;3Mx", "chr 120; "},
    {"AmongKeys", "a\x1b[<0;2;3Mb\x1b[A", "chr 97; mouse 1 1,2; chr 98; ext 72; "},
    {"BrokenReportsAreDropped", "\x1b[<0;0;3M\x1b[<0;4Mz\x1b[<0;1;1;1M", "chr 122; "},
};

INSTANTIATE_TEST_SUITE_P(Mouse, MouseReportTest, ::testing::ValuesIn(mouse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// parse passes no mouse vector. The reports must still be consumed, or their digits and letters
// would turn up as typed keys.
TEST(KeySequenceParserTest, MouseReportsWithoutASinkGiveNoKeys) {
    EXPECT_EQ(describe(parse({"\x1b[<0;11;3Mq\x1b[<0;11;3m"})), describe({plain('q')}));
}

}  // namespace
}  // namespace yeb::platform
