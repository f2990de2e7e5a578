/*
 * Checks how messages reach labels in program texts, and how labels are switched off and on again.
 * Each test starts from the same three actors, whose positions are all set to -1, then sends, zaps
 * or restores and reads the outcome from program_pos or from the text itself. No turn is played
 * here, so a position found afterwards comes from the set-up or from the call under test. A table
 * of cases covers senders, targets and locks, while single tests cover zapping, shared texts and
 * repeated searches.
 */
#include "script/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/program_reader.h"
#include "script/script_support.h"

namespace yeb {
namespace {

using testing::ScriptTest;

class MessagesTest : public ScriptTest {
  protected:
    // Three objects: a guard and two unnamed ones, each with a label HELLO.
    void SetUp() override {
        ScriptTest::SetUp();
        // The order matters: the tests and the case table name these actors by the plain numbers
        // 1, 2 and 3.
        guard = add_object(10, 10, "@Guard\r#end\r:hello\r");
        first = add_object(11, 10, "#end\r:hello\r");
        second = add_object(12, 10, "#end\r:HELLO\r");
        // -1 marks an actor that nothing has reached. It has to differ from 0, which is where
        // RESTART sends a program.
        for (int16_t i = 1; i <= board.actor_count; ++i) actor(i).program_pos = -1;
    }

    static std::vector<int16_t> targets(int16_t sender, const std::string& target) {
        std::vector<int16_t> found;
        // next_target moves the cursor on to the next match and returns false when none is left; 0
        // starts the search before actor 1.
        int16_t cursor = 0;
        while (next_target(sender, cursor, target)) found.push_back(cursor);
        return found;
    }
    // Leaves the player out, so element 0 belongs to actor 1, as in SendCase.
    static std::vector<int16_t> positions() {
        std::vector<int16_t> result;
        for (int16_t i = 1; i <= board.actor_count; ++i) result.push_back(actor(i).program_pos);
        return result;
    }

    int16_t guard = 0;
    int16_t first = 0;
    int16_t second = 0;
};

TEST_F(MessagesTest, TargetsNameActorsFromOneOn) {
    EXPECT_EQ(targets(first, "ALL"), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(targets(first, "OTHERS"), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(targets(second, "OTHERS"), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(targets(first, "SELF"), (std::vector<int16_t>{2}));
    EXPECT_EQ(targets(0, "SELF"), (std::vector<int16_t>{}));  // the player is never a target
    EXPECT_EQ(targets(first, "GUARD"), (std::vector<int16_t>{1}));
    EXPECT_EQ(targets(first, "Guard"), (std::vector<int16_t>{}));  // targets compare exactly
    EXPECT_EQ(targets(first, "NOBODY"), (std::vector<int16_t>{}));
}

TEST_F(MessagesTest, NamesAreReadWithoutDisturbingTheReader) {
    // Marker values: finding GUARD means reading names out of program texts, and the shared
    // reading state must come back unchanged.
    current_char = 'q';
    current_word = "KEPT";
    EXPECT_EQ(targets(first, "GUARD"), (std::vector<int16_t>{1}));
    EXPECT_EQ(current_char, 'q');
    EXPECT_EQ(current_word, "KEPT");
}

struct SendCase {
    const char* name;
    // A sender of -2 addresses actor 2 just as 2 does, but the message counts as foreign, so a
    // lock refuses it.
    int16_t sender;  // negative: from outside
    const char* message;
    bool locked_first;
    // The expected return value: whether the sender, or the actor a negative sender names, was
    // itself moved. OTHERS gives false although other actors move.
    bool moved_sender;
    std::vector<int16_t> positions;  // of actors 1..3 afterwards (-1: not reached)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name rather than its
// raw bytes.
void PrintTo(const SendCase& c, std::ostream* out) {
    *out << c.name;
}

class SendMessageTest : public MessagesTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendMessageTest, DeliversToTheLabel) {
    const SendCase& c = GetParam();
    if (c.locked_first) actor(first).param2 = 1;
    EXPECT_EQ(send_message(c.sender, c.message), c.moved_sender);
    EXPECT_EQ(positions(), c.positions);
}

// The label lines sit after the carriage return at 11 (guard) and 4 (others).
INSTANTIATE_TEST_SUITE_P(
    Messages, SendMessageTest,
    ::testing::Values(
        SendCase{"PlainLabelReachesTheSenderOnly", 2, "HELLO", false, true, {-1, 4, -1}},
        SendCase{"ALabelThatIsMissingReachesNobody", 2, "GOODBYE", false, false, {-1, -1, -1}},
        SendCase{"AllIncludesTheSender", 2, "ALL:HELLO", false, true, {11, 4, 4}},
        SendCase{"OthersSkipsTheSender", 2, "OTHERS:hello", false, false, {11, -1, 4}},
        SendCase{"ANameReachesItsObject", 3, "GUARD:HELLO", false, false, {11, -1, -1}},
        SendCase{"SelfReachesTheSender", 3, "SELF:HELLO", false, true, {-1, -1, 4}},
        SendCase{"RestartIsTheStart", 2, "ALL:RESTART", false, true, {0, 0, 0}},
        SendCase{"ALowerCaseRestartIsALabel", 2, "ALL:restart", false, false, {-1, -1, -1}},
        SendCase{"ALockedObjectRefusesOthers", 3, "ALL:HELLO", true, true, {11, -1, 4}},
        SendCase{"ALockedObjectHearsItself", 2, "HELLO", true, true, {-1, 4, -1}},
        SendCase{"ALockedObjectRefusesTheOutside", -2, "HELLO", true, false, {-1, -1, -1}},
        SendCase{"AnUnlockedObjectHearsTheOutside", -2, "HELLO", false, true, {-1, 4, -1}},
        SendCase{"ThePlayerSendsToTargetsOnly", 0, "HELLO", false, false, {-1, -1, -1}},
        SendCase{"ThePlayerEnergizesAll", 0, "ALL:HELLO", false, false, {11, 4, 4}},
        SendCase{"ALowerCaseTargetReachesNobody", 3, "guard:hello", false, false, {-1, -1, -1}}));

TEST_F(MessagesTest, ALabelOnTheFirstLineCannotBeReached) {
    // A reached label is recorded as the position of the carriage return before it, and :top has
    // none before it.
    const int16_t top = add_object(13, 10, ":top\r#end\r");
    actor(top).program_pos = -1;
    EXPECT_FALSE(send_message(top, "TOP"));
    EXPECT_EQ(actor(top).program_pos, -1);
}

TEST_F(MessagesTest, ZappedLabelsAreSkippedAndRestored) {
    const int16_t twice = add_object(13, 10, "#end\r:hit\r#end\r:hit\r#end\r");
    actor(twice).program_pos = -1;
    zap_label(twice, "HIT");
    EXPECT_EQ(program_text(twice), "#end\r'hit\r#end\r:hit\r#end\r");
    EXPECT_TRUE(send_message(twice, "HIT"));  // reaches the second occurrence
    // The carriage return before the second :hit: 5 bytes for the first #end line, 5 for the first
    // :hit line and 4 for the next #end make 14.
    EXPECT_EQ(actor(twice).program_pos, 14);
    zap_label(twice, "HIT");
    EXPECT_EQ(program_text(twice), "#end\r'hit\r#end\r'hit\r#end\r");
    EXPECT_FALSE(send_message(twice, "HIT"));
    restore_label(twice, "HIT");  // one restore switches both lines back on
    EXPECT_EQ(program_text(twice), "#end\r:hit\r#end\r:hit\r#end\r");
}

TEST_F(MessagesTest, RestoreLeavesZappedLinesWithMoreOnThemAfterTheFirst) {
    const int16_t object = add_object(13, 10, "x\r'hit\r'hit;more\r'hit\r");
    restore_label(object, "hit");
    EXPECT_EQ(program_text(object), "x\r:hit\r'hit;more\r:hit\r");
}

TEST_F(MessagesTest, ZapWithATargetSwitchesOneOccurrencePerTarget) {
    zap_label(first, "ALL:HELLO");
    EXPECT_EQ(program_text(guard), "@Guard\r#end\r'hello\r");
    EXPECT_EQ(program_text(first), "#end\r'hello\r");
    EXPECT_EQ(program_text(second), "#end\r'HELLO\r");
    // OTHERS leaves out the sender, so its own label stays switched off while the other two come
    // back.
    restore_label(first, "OTHERS:HELLO");
    EXPECT_EQ(program_text(guard), "@Guard\r#end\r:hello\r");
    EXPECT_EQ(program_text(first), "#end\r'hello\r");
    EXPECT_EQ(program_text(second), "#end\r:HELLO\r");
}

TEST_F(MessagesTest, ZapIgnoresLocksAndTheStartOfTheProgram) {
    // This lock would make the actor refuse a message from another one, yet the zap below still
    // changes its text.
    actor(second).param2 = 1;
    zap_label(first, "ALL:RESTART");  // the start is no label line: nothing changes
    EXPECT_EQ(program_text(guard), "@Guard\r#end\r:hello\r");
    zap_label(first, "ALL:HELLO");
    EXPECT_EQ(program_text(second), "#end\r'HELLO\r");
}

TEST_F(MessagesTest, BoundObjectsShareZappedLabels) {
    // Both actors now hold one text. The lower-case hello expected below shows that it is the
    // first actor's, since the second one's own label was HELLO.
    actor(second).program = actor(first).program;
    zap_label(first, "HELLO");
    EXPECT_EQ(program_text(second), "#end\r'hello\r");
}

// Label searches are remembered with the text; switching a label off or on
// changes the text, and the next message finds what the text holds now.
TEST_F(MessagesTest, AZappedOrRestoredLabelIsSearchedAnew) {
    const int16_t twice = add_object(13, 10, "#end\r:ping\r#end\r:ping\r#end\r");
    const int16_t first_label = 4;
    const int16_t second_label = 15;
    EXPECT_TRUE(send_message(twice, "PING"));
    EXPECT_EQ(board.actors[twice].program_pos, first_label);
    // The search just made found the label at 4; a remembered result must not survive this change,
    // or the next message would land on a label that is switched off.
    zap_label(twice, "PING");
    EXPECT_TRUE(send_message(twice, "PING"));
    EXPECT_EQ(board.actors[twice].program_pos, second_label);
    restore_label(twice, "PING");
    EXPECT_TRUE(send_message(twice, "PING"));
    EXPECT_EQ(board.actors[twice].program_pos, first_label);
}

}  // namespace
}  // namespace yeb
