/*
 * Checks how an object's program text is read: characters, words, numbers, lines, directions,
 * labels, tile kinds and statement memos, along with the tile search and the flag slots. Most
 * tests put an object with a short text on the board, pass a position by reference through the
 * reader and compare where it ends. The readers also answer through shared state, current_char,
 * current_word and current_number, so a test must look at these before the next read overwrites
 * them. Tables of cases pin down single results. Two randomised tests at the end compare the
 * quicker readings with a plain reading built from the simpler calls.
 */
#include "script/program_reader.h"

#include <gtest/gtest.h>

#include <random>

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "platform/random.h"
#include "script/language.h"
#include "script/script_support.h"

namespace yeb {
namespace {

using testing::ScriptTest;

class ProgramReaderTest : public ScriptTest {};

TEST_F(ProgramReaderTest, ReadsPastTheEndYieldZeroAndStay) {
    const int16_t object = add_object(10, 10, "ab");
    int16_t position = 0;
    read_char(object, position);
    EXPECT_EQ(current_char, 'a');
    read_char(object, position);
    EXPECT_EQ(current_char, 'b');
    EXPECT_EQ(position, 2);
    // Position 2 equals the length of "ab" and is where reading rests. A read there gives zero and
    // must not advance, or a loop reading on until zero would leave a position that drifts with
    // each further call.
    for (int i = 0; i < 3; ++i) {
        read_char(object, position);
        EXPECT_EQ(current_char, 0);
        EXPECT_EQ(position, 2);
    }
    // The nearest positions outside the text, -1 and 3, and the two ends of int16_t. The position
    // must come back untouched: stepping on from 32767 would not fit the type.
    for (int16_t outside : {int16_t{-1}, int16_t{-32768}, int16_t{3}, int16_t{32767}}) {
        position = outside;
        read_char(object, position);
        EXPECT_EQ(current_char, 0);
        EXPECT_EQ(position, outside);
    }
}

TEST_F(ProgramReaderTest, TheReadableTextIsNeverLongerThanItsBlock) {
    const int16_t object = add_object(10, 10, "abc");
    // The declared length and the block are separate, so the usable length is the declared one
    // held between 0 and the block's size: 32767 gives 3 and -5 gives 0. Position 3 would count as
    // inside if the declared length alone were believed.
    actor(object).program_len = 32767;  // a damaged length
    EXPECT_EQ(program_text_length(object), 3);
    int16_t position = 3;
    read_char(object, position);
    EXPECT_EQ(current_char, 0);
    actor(object).program_len = -5;
    EXPECT_EQ(program_text_length(object), 0);
    // Without a block, a declared length of 100 counts for nothing: the length is 0, a search
    // finds nothing and a write reports false instead of touching memory.
    actor(object).program.reset();
    actor(object).program_len = 100;
    EXPECT_EQ(program_text_length(object), 0);
    EXPECT_EQ(find_in_program(object, "a"), -1);
    EXPECT_FALSE(set_program_byte(object, 0, 'x'));
}

// One call of read_word: the text, where reading starts, the word expected in upper case, and the
// position the next read would start from.
struct WordCase {
    const char* text;
    int16_t start;
    const char* word;
    int16_t position_after;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const WordCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" from " << c.start;
}

class ProgramWordTest : public ScriptTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ProgramWordTest, ReadsTheWordAndStopsOnItsEnd) {
    const WordCase& c = GetParam();
    const int16_t object = add_object(10, 10, c.text);
    int16_t position = c.start;
    read_word(object, position);
    EXPECT_EQ(current_word, c.word);
    EXPECT_EQ(position, c.position_after);
}

// The end position follows from reading one character too many and stepping back. In "Obj:Label
// rest" the space at 9 is read, which moves to 10, and the step back gives 9. In "#end" the read
// at 4 gives zero without moving, so the same step lands on 3, the last letter. A position of 0 is
// not stepped below.
INSTANTIATE_TEST_SUITE_P(
    Words, ProgramWordTest,
    ::testing::Values(
        WordCase{"12abc", 0, "", 0},                    // no word starts with a digit
        WordCase{"Obj:Label rest", 0, "OBJ:LABEL", 9},  // the colon stays in the word
        WordCase{"   go\r", 0, "GO", 5},                // only spaces are skipped
        WordCase{"\tgo", 0, "", 0},                     // a tab is no space
        WordCase{"snake_case2 x", 0, "SNAKE_CASE2", 11},
        WordCase{"abcdefghijklmnopqrstuvwxyz!", 0, "ABCDEFGHIJKLMNOPQRST", 26},  // cut, consumed
        WordCase{"#end", 1, "END", 3},  // at the very end: back onto the last character
        WordCase{"x", 1, "", 0},        // nothing left: steps back all the same
        WordCase{"", 0, "", 0}));

struct NumberCase {
    const char* text;
    int16_t number;
    int16_t position_after;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ProgramNumberTest : public ScriptTest, public ::testing::WithParamInterface<NumberCase> {};

// Without a digit the number is -1, which no digits can produce, so it is distinct from a written
// 0. The position then goes back onto the character that was no digit.
TEST_P(ProgramNumberTest, ReadsDigitsOnly) {
    const NumberCase& c = GetParam();
    const int16_t object = add_object(10, 10, c.text);
    int16_t position = 0;
    read_number(object, position);
    EXPECT_EQ(current_number, c.number);
    EXPECT_EQ(position, c.position_after);
}

// Values stop at 32767 instead of wrapping, yet all the digits are consumed: thirty digits leave
// the position at 30, on the space. "32767" ends with the text, so the step back leaves 4, on its
// last digit, as with words.
INSTANTIATE_TEST_SUITE_P(Numbers, ProgramNumberTest,
                         ::testing::Values(NumberCase{"  42 x", 42, 4},
                                           NumberCase{"-5", -1, 0},  // no sign
                                           NumberCase{"x", -1, 0}, NumberCase{"007\r", 7, 3},
                                           NumberCase{"32767", 32767, 4},
                                           NumberCase{"32768", 32767, 4},
                                           NumberCase{"123456789012345678901234567890 ", 32767, 30},
                                           NumberCase{"", -1, 0}));

TEST_F(ProgramReaderTest, LinesAreSkippedAndReadToTheirCarriageReturn) {
    // Longer than the 255 characters a read line keeps, so the cut and the consumed length can be
    // told apart. The first line takes bytes 0 to 10, the x's 11 to 310 and their carriage return
    // 311, which gives 312 below.
    const std::string long_line(300, 'x');
    const int16_t object = add_object(10, 10, "first line\r" + long_line + "\rlast");
    int16_t position = 0;
    skip_line(object, position);
    EXPECT_EQ(position, 11);
    EXPECT_EQ(read_rest_of_line(object, position), std::string(255, 'x'));
    EXPECT_EQ(position, 312);  // the whole line and its carriage return are consumed
    EXPECT_EQ(read_rest_of_line(object, position), "last");
    EXPECT_EQ(read_rest_of_line(object, position), "");
    skip_line(object, position);
    EXPECT_EQ(current_char, 0);
}

struct DirectionCase {
    const char* words;
    bool valid;
    int16_t dx;
    int16_t dy;
};

void PrintTo(const DirectionCase& c, std::ostream* out) {
    *out << '"' << c.words << '"';
}

class ProgramDirectionTest : public ScriptTest,
                             public ::testing::WithParamInterface<DirectionCase> {};

// parse_direction starts from the word already in current_word, so read_word has to come first. It
// reads further words itself, through the same position, when a modifier calls for them.
TEST_P(ProgramDirectionTest, ParsesTheStep) {
    const DirectionCase& c = GetParam();
    // The object stands west of the player (30, 12) and flows south-east.
    const int16_t object = add_object(20, 12, c.words);
    // The object's own step is what "flow" gives back, hence 1, 1 in that case.
    actor(object).step_x = 1;
    actor(object).step_y = 1;
    int16_t position = 0;
    // No direction gives 7, so the failing cases also prove that both values are set to 0 when the
    // words are refused.
    int16_t dx = 7;
    int16_t dy = 7;
    read_word(object, position);
    EXPECT_EQ(parse_direction(object, position, dx, dy), c.valid);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
}

// North is -1 in y, as rows count downwards. Modifiers work on the direction after them, the last
// one first: in "opp cw n", n is 0, -1, cw turns it to 1, 0 and opp reverses that to -1, 0. Words
// must match whole, so "northwest" is not taken for north.
INSTANTIATE_TEST_SUITE_P(
    Directions, ProgramDirectionTest,
    ::testing::Values(DirectionCase{"n", true, 0, -1}, DirectionCase{"NORTH", true, 0, -1},
                      DirectionCase{"s", true, 0, 1}, DirectionCase{"south", true, 0, 1},
                      DirectionCase{"e", true, 1, 0}, DirectionCase{"east", true, 1, 0},
                      DirectionCase{"w", true, -1, 0}, DirectionCase{"west", true, -1, 0},
                      DirectionCase{"i", true, 0, 0}, DirectionCase{"idle", true, 0, 0},
                      DirectionCase{"seek", true, 1, 0},  // same row: straight at the player
                      DirectionCase{"opp seek", true, -1, 0}, DirectionCase{"flow", true, 1, 1},
                      DirectionCase{"cw n", true, 1, 0}, DirectionCase{"cw cw n", true, 0, 1},
                      DirectionCase{"ccw n", true, -1, 0}, DirectionCase{"opp cw n", true, -1, 0},
                      DirectionCase{"cw\r", false, 0, 0},  // a modifier needs a direction
                      DirectionCase{"opp up", false, 0, 0}, DirectionCase{"northwest", false, 0, 0},
                      DirectionCase{"", false, 0, 0}));

TEST_F(ProgramReaderTest, RandomDirectionsKeepToTheirSteps) {
    struct RandomCase {
        const char* words;
        std::set<std::pair<int, int>> steps;
    };
    // The steps listed are the complete set each phrase may give. For "cw rndne" the choice is
    // made first and then turned: north becomes east and east becomes south.
    const RandomCase cases[] = {
        {"rnd", {{0, -1}, {0, 1}, {-1, 0}, {1, 0}}},
        {"rndns", {{0, -1}, {0, 1}}},
        {"rndne", {{1, 0}, {0, -1}}},
        {"cw rndne", {{1, 0}, {0, 1}}},
        {"rndp n", {{1, 0}, {-1, 0}}},
    };
    for (const RandomCase& c : cases) {
        const int16_t object = add_object(20, 12, c.words);
        std::set<std::pair<int, int>> seen;
        // Many seeds are tried because one draw shows only one step. Comparing the whole sets
        // afterwards fails both on a step that must not occur and on one that was never drawn.
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            seed_random(seed);
            int16_t position = 0;
            int16_t dx = 0;
            int16_t dy = 0;
            read_word(object, position);
            ASSERT_TRUE(parse_direction(object, position, dx, dy)) << c.words;
            seen.insert({dx, dy});
        }
        EXPECT_EQ(seen, c.steps) << c.words;
        remove_actor(object);
    }
}

TEST_F(ProgramReaderTest, ModifiersNestToAnyDepth) {
    std::string words;
    // 6000 quarter turns are 1500 full circles and change nothing, so the one left over turns
    // north to east. The text is 6001 * 3 + 1 = 18004 bytes, still within an int16_t position. A
    // reader that called itself for each modifier would need thousands of nested calls here.
    for (int i = 0; i < 6001; ++i) words += "cw ";  // 6001 quarter turns: one more than 6000
    words += "n";
    const int16_t object = add_object(20, 12, words);
    int16_t position = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    read_word(object, position);
    EXPECT_TRUE(parse_direction(object, position, dx, dy));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
}

TEST_F(ProgramReaderTest, ABadDirectionStopsTheProgram) {
    const int16_t object = add_object(20, 12, "sideways");
    int16_t position = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    // Unlike parse_direction, read_direction fetches the first word itself and deals with the
    // failure: it flashes the message and sets program_pos to -1, the value of a stopped program.
    EXPECT_FALSE(read_direction(object, position, dx, dy));
    EXPECT_EQ(flashed(), "ERR: Bad direction");
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(ProgramReaderTest, FindsLabelsAsWholeNames) {
    const int16_t object = add_object(10, 10, ":start\r#go n\r:LoopY\r:Loop\r:loop2\r");
    // The result is the position of the carriage return before the colon, not of the label. The
    // lines ":start" and "#go n" put carriage returns at 6 and 12, ":LoopY" the next at 19. Case
    // is ignored, but a match followed by a letter is passed over, so the search goes on from 12
    // to 19.
    EXPECT_EQ(find_in_program(object, "\r:loop"), 19);  // not :LoopY
    EXPECT_EQ(find_in_program(object, "\r:LOOPY"), 12);
    EXPECT_EQ(find_in_program(object, "\r:loop2"), 25);
    EXPECT_EQ(find_in_program(object, "\r:start"),
              -1);  // the first line has no carriage return before it

    const int16_t digits = add_object(11, 10, "x\r:loop2\r");
    EXPECT_EQ(find_in_program(digits, "\r:loop"), 1);  // a digit may follow the name
    const int16_t at_end = add_object(12, 10, "x\r:loop");
    EXPECT_EQ(find_in_program(at_end, "\r:LOOP"), 1);
    EXPECT_EQ(find_in_program(at_end, ""), 1);  // not before the letter x
    EXPECT_EQ(find_in_program(at_end, "\r:loops"), -1);
}

// The answers a text keeps for its label searches are told apart by the
// whole key: a key that differs from a kept one in any single byte is
// searched for, at every length a kept key can have and one beyond.
TEST_F(ProgramReaderTest, KeptLabelSearchesTellKeysApartByEveryByte) {
    // The size includes the two bytes of "\r:", so the labels run from 1 to 23 letters.
    for (size_t size = 3; size <= 25; ++size) {
        const std::string label(size - 2, 'K');
        const std::string key = "\r:" + label;
        const int16_t object = add_object(10, 10, "x" + key + "\r#end\r");
        ASSERT_EQ(find_in_program(object, key), 1) << size;
        for (size_t at = 0; at < size; ++at) {
            std::string other = key;
            // '#' occurs nowhere in the key, so the altered key differs at exactly this byte,
            // whether that is the carriage return, the colon or a letter.
            other[at] = '#';
            EXPECT_EQ(find_in_program(object, other), -1) << size << " " << at;
            // Asking for the real key again after each altered one shows that the -1 just found
            // was not stored as the answer for this key.
            EXPECT_EQ(find_in_program(object, key), 1) << size << " " << at;
        }
        remove_actor(object);
    }
}

TEST_F(ProgramReaderTest, NameKeysKeepLettersAndDigits) {
    // Names of elements contain spaces and brackets that a program's single word cannot, so both
    // sides are compared by this reduced upper-case form. It is cut at 50 characters, as the last
    // check shows with 60.
    EXPECT_EQ(name_key("Spinning gun"), "SPINNINGGUN");
    EXPECT_EQ(name_key("Slider (NS)"), "SLIDERNS");
    EXPECT_EQ(name_key("Blink wall"), "BLINKWALL");
    EXPECT_EQ(name_key(""), "");
    EXPECT_EQ(name_key(std::string(60, 'a')), std::string(50, 'A'));
}

struct KindCase {
    const char* words;
    bool valid;
    ElementKind kind;
    uint8_t colour;
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << '"' << c.words << '"';
}

class ProgramKindTest : public ScriptTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ProgramKindTest, ReadsAColourAndAKind) {
    const KindCase& c = GetParam();
    const int16_t object = add_object(10, 10, c.words);
    int16_t position = 0;
    // Start values that differ from the results: a failed read must leave kind_gem in place, while
    // the colour is set in every case, to 0 when none is named.
    Tile tile{kind_gem, 0x55};
    EXPECT_EQ(read_kind(object, position, tile), c.valid);
    EXPECT_EQ(tile.kind, c.kind);
    EXPECT_EQ(tile.colour, c.colour);
}

// A colour is optional and only one is taken. In "red red gem" the first word sets colour 12, then
// the second is looked up as a kind and fails, so the colour has changed although the read reports
// false.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgramKindTest,
    ::testing::Values(KindCase{"boulder", true, kind_boulder, 0},
                      KindCase{"red boulder", true, kind_boulder, 12},
                      KindCase{"White spinninggun", true, kind_spinning_gun, 15},
                      KindCase{"sliderns", true, kind_slider_ns, 0},
                      KindCase{"empty", true, kind_empty, 0},
                      KindCase{"blue\r", true, kind_board_edge, 9},  // the empty word: kind 1
                      KindCase{"", true, kind_board_edge, 0},
                      KindCase{"dragon", false, kind_gem, 0},  // the kind is left as it was
                      KindCase{"red red gem", false, kind_gem, 12}));

TEST_F(ProgramReaderTest, FindTileScansThePlayfieldByColourNumber) {
    put_tile(5, 3, kind_boulder, 0x0C);
    put_tile(7, 3, kind_boulder, 0x4C);  // background ignored: counts as 12
    put_tile(2, 4, kind_boulder, 0x09);
    put_tile(3, 3, kind_ammo, 0x0C);  // fixed colour: never a named colour
    put_tile(4, 5, kind_door, 0x4F);  // a door counts by its background: 4 + 8

    struct Search {
        Tile tile;
        std::vector<std::pair<int, int>> hits;
    };
    // Colour 0 matches any colour. The hits are listed in scan order, along each row and then
    // down, which is why 7, 3 comes before 2, 4.
    const Search searches[] = {
        {{kind_boulder, 0}, {{5, 3}, {7, 3}, {2, 4}}},
        {{kind_boulder, 12}, {{5, 3}, {7, 3}}},
        {{kind_ammo, 0}, {{3, 3}}},
        {{kind_ammo, 12}, {}},
        {{kind_ammo, 3}, {{3, 3}}},  // only an unnamed number can match
        {{kind_door, 12}, {{4, 5}}},
    };
    for (const Search& search : searches) {
        std::vector<std::pair<int, int>> hits;
        // x and y carry the scan from call to call. find_tile moves on before it looks, so the
        // start is one step before the first tile of row 1, and passing a hit back in finds the
        // next one instead of the same again.
        int16_t x = 0;
        int16_t y = 1;
        while (find_tile(x, y, search.tile)) hits.emplace_back(x, y);
        EXPECT_EQ(hits, search.hits) << int(search.tile.kind) << "/" << int(search.tile.colour);
    }
}

TEST_F(ProgramReaderTest, FlagsFillTheFirstFreeSlotAndReplaceTheLast) {
    // Slots are numbered from 1, and find_flag gives the slot or -1, so any result of 0 or more
    // means the flag is set.
    set_flag("A");
    set_flag("A");  // already set: nothing
    EXPECT_EQ(find_flag("A"), 1);
    // A second "A" would have landed here. Were it stored twice, clearing one copy could leave the
    // flag set.
    EXPECT_EQ(world_state.flags[2].view(), "");
    for (const char* name : {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}) set_flag(name);
    EXPECT_EQ(world_state.flags[10].view(), "F10");
    set_flag("NEW");  // all ten in use: slot 10 gives way
    EXPECT_EQ(world_state.flags[10].view(), "NEW");
    EXPECT_EQ(find_flag("F10"), -1);
    clear_flag("F5");
    EXPECT_EQ(find_flag("F5"), -1);
    set_flag("AGAIN");  // the freed slot is taken before slot 10
    EXPECT_EQ(find_flag("AGAIN"), 5);
    EXPECT_EQ(find_flag("a"), -1);  // names are compared as stored
    clear_flag("NOT SET");          // nothing to clear
    EXPECT_EQ(find_flag("NEW"), 10);
}

TEST_F(ProgramReaderTest, TheLastSlotHoldingANameWins) {
    // The slots are written directly because set_flag does not store a name that is already there,
    // so it could not produce this state.
    world_state.flags[2] = "TWICE";
    world_state.flags[7] = "TWICE";
    EXPECT_EQ(find_flag("TWICE"), 7);
    EXPECT_EQ(find_flag(""), 10);  // the empty name finds the last free slot
    // Names are cut to 20 characters, and the lookup must cut its argument in the same way:
    // otherwise the 30-letter name would not be found under what was stored for it.
    set_flag(std::string(30, 'L'));
    EXPECT_EQ(world_state.flags[1].view(), std::string(20, 'L'));
    EXPECT_EQ(find_flag(std::string(30, 'L')), 1);
}

// Words, numbers and lines are read over the text's bytes at once; they must
// read exactly what reading one character after another reads: the same
// word, character, number and position, from every start, in texts of
// spaces, letters, digits, colons, other characters, carriage returns and
// zero bytes, a declared length shorter than the block included.
TEST_F(ProgramReaderTest, ReadingAtOnceMatchesReadingCharacterByCharacter) {
    // A fixed seed, so a failing round fails again with the same text; the round number in the
    // messages is enough to find it.
    std::mt19937 random(7);
    constexpr char letters[] = "  aZq_:9# \r\0-x";
    // The length is given explicitly because the letters contain a zero byte, at which a view made
    // from the bare pointer would end. The 1 taken off is the literal's own terminator.
    const std::string_view alphabet(letters, sizeof letters - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int size = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
        const int16_t object = add_object(10, 10, text);
        // The declared length falls short of the block by 0, 1 or 2 bytes. For a one-byte text it
        // can even be -1, which has to read as empty.
        board.actors[object].program_len =
            static_cast<int16_t>(size - static_cast<int>(random() % 3));
        // Starts include one before the text and one past its block, where both ways of reading
        // must agree as well.
        for (int16_t start = -1; start <= size + 1; ++start) {
            // The character-by-character reading of a word.
            int16_t expected_position = start;
            std::string expected_word;
            do {
                read_char(object, expected_position);
            } while (current_char == ' ');
            uint8_t c =
                current_char >= 'a' && current_char <= 'z' ? current_char - 32 : current_char;
            const auto word_character = [](uint8_t ch) {
                return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ':' ||
                       ch == '_';
            };
            if (!(c >= '0' && c <= '9')) {
                while (word_character(c)) {
                    // Characters beyond the twentieth are dropped from the word but still read, so
                    // the position ends after the whole word.
                    if (expected_word.size() < 20) expected_word += static_cast<char>(c);
                    read_char(object, expected_position);
                    c = current_char >= 'a' && current_char <= 'z' ? current_char - 32
                                                                   : current_char;
                }
            }
            if (expected_position > 0) expected_position -= 1;

            int16_t position = start;
            read_word(object, position);
            ASSERT_EQ(current_word, expected_word) << "text " << round << " from " << start;
            // current_char must be the character that stopped the word, even at the end of the
            // text: there it is 0, although the position has stepped back onto a letter.
            EXPECT_EQ(current_char, c) << "text " << round << " from " << start;
            EXPECT_EQ(position, expected_position) << "text " << round << " from " << start;

            int16_t line_position = start;
            int16_t expected_line_position = start;
            uint8_t expected_char = 0;
            // A zero byte within the text ends a line just as a carriage return does, so both have
            // to stop this loop.
            do {
                read_char(object, expected_line_position);
                expected_char = current_char;
            } while (current_char != 0 && current_char != carriage_return);
            skip_line(object, line_position);
            EXPECT_EQ(line_position, expected_line_position)
                << "text " << round << " from " << start;
            EXPECT_EQ(current_char, expected_char);
        }
        remove_actor(object);
    }
}

// A statement's memo holds what the reader reads at the statement's start,
// one read after another: the label lines passed over, the first character,
// the line's end, the word after "#", "/" or "?" (THEN passed over after
// "#"), what it names, where a jump's label is and where a movement ends
// its turn; from every start, in texts of statements, labels, words and
// stray characters, a declared
// length shorter than the block included. Asked twice, the memo kept with
// the text says the same.
TEST_F(ProgramReaderTest, AStatementMemoHoldsWhatReadingTheStatementReads) {
    std::mt19937 random(11);
    // "\r" is listed twice to make line ends more frequent. The zero byte needs its explicit
    // length of 1, since a plain "\0" would convert to an empty view.
    const std::string_view pieces[] = {
        "#", "/", "?", ":", "'", "@", "\r", "\r", " ", "then ", "go", "n", "cw ", "x", "loop",
        "restart", "RESTART", "end", "a:b", std::string_view("\0", 1), "12", "i", "thenx",
    };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        const int16_t object = add_object(10, 10, text);
        const auto size = static_cast<int16_t>(text.size());
        board.actors[object].program_len = static_cast<int16_t>(size - static_cast<int>(random() % 2));
        const int16_t length = board.actors[object].program_len;
        const ProgramView view(object);
        for (int16_t start = -1; start <= size + 1; ++start) {
            const std::string where = "text " + std::to_string(round) + " from " + std::to_string(start);
            int16_t position = start;
            read_char(object, position);
            // Label lines are no statements and are passed over, several in a row if need be. From
            // 0 in ":loop\r#go", skip_line moves to 6, the next read gives '#', and the body
            // starts at 7.
            while (current_char == ':') {
                skip_line(object, position);
                read_char(object, position);
            }
            const uint8_t first = current_char;
            const int16_t body = position;

            // A memo is kept only for starts within the declared length; elsewhere the result is
            // null. read_statement fills one directly, so the checks below also cover the starts
            // outside.
            const StatementMemo* kept = statement_memo(view, start);
            StatementMemo read_now;
            read_statement(view, start, read_now);
            const StatementMemo& memo = kept != nullptr ? *kept : read_now;
            EXPECT_EQ(kept != nullptr, start >= 0 && start < length) << where;
            ASSERT_EQ(memo.first, first) << where;
            ASSERT_EQ(memo.body, body) << where;
            if (first == 0) continue;

            int16_t line_position = body;
            skip_line(object, line_position);
            // line_end is the index of the byte ending the line, a carriage return or a zero, and
            // skip_line stops one past it. When the text runs out first, line_end is not below the
            // length and skip_line rests at the length itself.
            const bool ends_in_text = memo.line_end < length;
            EXPECT_EQ(line_position, ends_in_text ? memo.line_end + 1 : length) << where;
            if (ends_in_text) {
                EXPECT_EQ(current_char, program_byte(object, memo.line_end)) << where;
            }

            if (first != '#' && first != '/' && first != '?') continue;
            int16_t word_position = body;
            read_word(object, word_position);
            if (first == '#' && current_word == "THEN") read_word(object, word_position);
            EXPECT_EQ(std::string_view(memo.word, memo.word_length), current_word.view()) << where;
            EXPECT_EQ(memo.after_word, word_position) << where;
            EXPECT_EQ(memo.after_word_char, current_char) << where;
            const std::string word(current_word.view());
            if (first == '#') {
                const LanguageWord<Command>* command = find_language_word(command_words, word);
                // The command is stored as its index in command_words, so the order of that table
                // and the memo belong together.
                EXPECT_EQ(memo.command, command == nullptr ? no_command
                                                           : static_cast<uint8_t>(command - command_words.data()))
                    << where;
                int16_t label = not_a_jump;
                // Only a plain word that is no command is a jump within this object; one with a
                // colon is left out, as is the empty word. RESTART stands for position 0 and is
                // decided before the search, so a ":restart" line in the text does not change it.
                // A jump to a missing label keeps the search's -1.
                if (command == nullptr && !word.empty() && word.find(':') == std::string::npos) {
                    label = word == "RESTART" ? int16_t{0} : find_in_program(object, "\r:" + word);
                }
                EXPECT_EQ(memo.label, label) << where;
            } else {
                int16_t end = word_position;
                read_char(object, end);
                // A carriage return right after the word belongs to the movement and is consumed;
                // any other character is given back. "/n\r" ends its turn at 3, "/n x" at 2, on
                // the space.
                if (current_char != carriage_return && end > 0) end -= 1;
                EXPECT_EQ(memo.turn_end_char, current_char) << where;
                EXPECT_EQ(memo.turn_end, current_char == 0 ? -1 : end) << where;
                const LanguageWord<Direction>* direction = find_language_word(direction_words, word);
                // A modifier gets a mark of its own because its step depends on the words after
                // it, which the memo does not hold.
                const uint8_t expected = find_language_word(modifier_words, word) != nullptr ? a_modifier
                                         : direction != nullptr ? static_cast<uint8_t>(direction->meaning)
                                                                : no_direction;
                EXPECT_EQ(memo.direction, expected) << where;
            }
            if (kept != nullptr) {
                // Compares addresses, not contents: the second call must return the very memo kept
                // before, not an equal one built anew.
                EXPECT_EQ(statement_memo(view, start), kept) << where;
            }
        }
        remove_actor(object);
    }
}

}  // namespace
}  // namespace yeb
