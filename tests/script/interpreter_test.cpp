/*
 * Runs small programs on objects of a test board and checks what each turn leaves behind in the
 * board, the world state, the flags, the flashed message and the note queue. add_object gives an
 * object its text and returns its actor index; run executes one turn and returns the index the
 * actor has afterwards, or -1 when it is gone. Between turns program_pos holds the place to go on
 * from, with -1 for a stopped program, so tests run an object again to continue it, or set
 * program_pos back to 0 to start it over. Because removing an actor closes up the list, an index
 * taken before a run may be out of date after it.
 */
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/sound.h"
#include "script/program_reader.h"
#include "script/script_support.h"
#include "shell/sidebar.h"
#include "sim/damage.h"

namespace yeb {
namespace {

using testing::ScriptTest;

class InterpreterTest : public ScriptTest {
  protected:
    // Flags are looked up in capitals, though the programs set them in small letters: "#set yes"
    // is found as YES. A negative index means that no such flag is set.
    static bool flag_set(const char* name) { return find_flag(name) >= 0; }
};

// --- The run: text, the end of the text, the command limit --------------------------

TEST_F(InterpreterTest, ASingleTextLineIsFlashedAndTheProgramStops) {
    const int16_t object = add_object(10, 10, "\r\rHello there\r");  // leading empty lines dropped
    EXPECT_EQ(run(object), object);
    EXPECT_EQ(flashed(), "Hello there");
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(InterpreterTest, LabelsCommentsAndTheNameLineArePassedOver) {
    const int16_t object = add_object(10, 10, "@Name\r:label\r'comment\r:another\r#set yes\r");
    // Nothing may be flashed here: a label, comment or name line taken for text would show up as a
    // message.
    run(object);
    EXPECT_TRUE(flag_set("YES"));
    EXPECT_EQ(flashed(), "");
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(InterpreterTest, PositionsOutsideTheTextStopTheProgram) {
    // "#idle" has 5 characters, so 5 is the first position past its end, and 32767 is the largest
    // an int16_t holds. The program stops, but the actor stays on the board with its index.
    for (int16_t position : {int16_t{5}, int16_t{6}, int16_t{30000}, int16_t{32767}}) {
        const int16_t object = add_object(10, 10, "#idle");
        actor(object).program_pos = position;
        EXPECT_EQ(run(object), object);
        EXPECT_EQ(actor(object).program_pos, -1) << position;
        remove_actor(object);
    }
}

TEST_F(InterpreterTest, ATextEndingInAHashEndsTheRun) {
    // In each text the last hash has no word after it. The score of 1 checked at the end comes
    // from the second text, whose first line must still run in full.
    for (const char* program :
         {"#", "#give score 1\r#", "#if energized #", "#if not energized #"}) {
        const int16_t object = add_object(10, 10, program);
        run(object);
        EXPECT_EQ(actor(object).program_pos, -1) << program;
        remove_actor(object);
    }
    EXPECT_EQ(world_state.score, 1);
}

TEST_F(InterpreterTest, ARunExecutesAtMost33CommandWords) {
    // One command more than a turn allows. The first run stops after 33 and keeps its place; the
    // second does the 34th and then meets the end of the text.
    std::string program;
    for (int i = 0; i < 34; ++i) program += "#give score 1\r";
    const int16_t object = add_object(10, 10, program);
    run(object);
    EXPECT_EQ(world_state.score, 33);
    EXPECT_GE(actor(object).program_pos, 0);
    run(object);
    EXPECT_EQ(world_state.score, 34);
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(InterpreterTest, AJumpBackToItselfHandsControlBack) {
    // "#give score 1" and its line end take up positions 0 to 13, so 14 is the hash of the
    // restart.
    const int16_t object = add_object(10, 10, "#give score 1\r#restart\r");
    run(object);
    EXPECT_EQ(world_state.score, 17);          // 17 gives and 16 restarts make 33 command words
    EXPECT_EQ(actor(object).program_pos, 14);  // the next turn goes on with the restart
}

// --- Movement -----------------------------------------------------------------------

TEST_F(InterpreterTest, AMovementLineWithTwoStepsTakesTwoTurns) {
    // Each step ends the turn and leaves program_pos just behind it: 2 after the first "/n". The
    // second step ends its turn as well, so the flag is set only in the third run.
    const int16_t object = add_object(10, 10, "/n/n\r#set done\r");
    run(object);
    EXPECT_EQ(actor(object).y, 9);
    EXPECT_EQ(actor(object).program_pos, 2);
    run(object);
    EXPECT_EQ(actor(object).y, 8);
    EXPECT_FALSE(flag_set("DONE"));
    run(object);
    EXPECT_TRUE(flag_set("DONE"));
}

TEST_F(InterpreterTest, SlashWaitsForTheWayQuestionMarkGoesOn) {
    // Both objects stand in row 2, right below the border, so neither can go north. The one with
    // the slash stays at position 0 and tries again, while the one with the question mark goes on
    // to 3, past its line end.
    const int16_t waiting = add_object(10, 2, "/n\r#set moved\r");  // the border wall is north
    const int16_t trying = add_object(12, 2, "?n\r#set tried\r");
    run(waiting);
    run(trying);
    EXPECT_EQ(actor(waiting).program_pos, 0);
    EXPECT_EQ(actor(trying).program_pos, 3);
    EXPECT_EQ(actor(waiting).y, 2);
    run(trying);
    EXPECT_TRUE(flag_set("TRIED"));

    // An opening in the border lets the waiting step succeed. That step uses up its turn, so the
    // next line needs another run.
    put_tile(10, 1, kind_empty, 0);
    run(waiting);
    EXPECT_EQ(actor(waiting).y, 1);
    run(waiting);
    EXPECT_TRUE(flag_set("MOVED"));
}

TEST_F(InterpreterTest, AnIdleStepEndsTheTurnAndSucceeds) {
    const int16_t object = add_object(10, 10, "/i\r#set next\r");
    run(object);
    EXPECT_FALSE(flag_set("NEXT"));
    EXPECT_EQ(actor(object).program_pos, 3);
}

TEST_F(InterpreterTest, ABadDirectionAfterSlashRepeatsAfterQuestionMarkStops) {
    const int16_t slash = add_object(10, 10, "/up\r");
    const int16_t question = add_object(12, 10, "?up\r");
    run(slash);
    EXPECT_EQ(flashed(), "ERR: Bad direction");
    EXPECT_EQ(actor(slash).program_pos, 0);  // tried again next turn
    run(question);
    // A bad direction is not the same as a blocked one: "?n" against a wall goes on to the next
    // line, while "?up" stops the program.
    EXPECT_EQ(actor(question).program_pos, -1);
    // The error's message replaced the one before, closing up the list.
    const int16_t at_end = add_object(14, 10, "/up");
    EXPECT_EQ(run(at_end), at_end - 1);
    EXPECT_EQ(actor(at_end - 1).x, 14);
    EXPECT_EQ(actor(at_end - 1).program_pos, -1);  // the text ends right after the bad word
}

TEST_F(InterpreterTest, GoRepeatsUntilTheWayIsFree) {
    const int16_t object = add_object(10, 2, "#go n\r#set moved\r");
    // Two blocked turns in a row leave position and place as they were, which shows that the
    // command starts over each turn and does not give up.
    run(object);
    run(object);
    EXPECT_EQ(actor(object).program_pos, 0);
    EXPECT_EQ(actor(object).y, 2);
    put_tile(10, 1, kind_empty, 0);
    run(object);
    EXPECT_EQ(actor(object).y, 1);
    EXPECT_FALSE(flag_set("MOVED"));  // the move ended the turn
    run(object);
    EXPECT_TRUE(flag_set("MOVED"));
}

TEST_F(InterpreterTest, GoIdleNeverCompletes) {
    // The idle direction leads nowhere, so the command never gets its move, and the program stays
    // at position 0 every turn.
    const int16_t object = add_object(10, 10, "#go i\r#set done\r");
    for (int i = 0; i < 3; ++i) run(object);
    EXPECT_EQ(actor(object).program_pos, 0);
    EXPECT_FALSE(flag_set("DONE"));
}

TEST_F(InterpreterTest, TryMovesOrRunsTheRestOfTheLine) {
    const int16_t blocked = add_object(10, 2, "#try n set blocked\r#set after\r");
    run(blocked);
    EXPECT_TRUE(flag_set("BLOCKED"));
    EXPECT_TRUE(flag_set("AFTER"));  // no move: the turn went on
    // With the way free, the move is made and ends the turn. The rest of the line is for a blocked
    // move only, so STUCK stays unset, and LATER has to wait for another turn.
    const int16_t free = add_object(20, 10, "#try n set stuck\r#set later\r");
    run(free);
    EXPECT_EQ(actor(free).y, 9);
    EXPECT_FALSE(flag_set("STUCK"));
    EXPECT_FALSE(flag_set("LATER"));
}

TEST_F(InterpreterTest, WalkSetsTheStepForTheTickHandler) {
    const int16_t object = add_object(10, 10, "#walk e\r#walk bogus\r");
    run(object);
    EXPECT_EQ(actor(object).step_x, 0);  // the bad direction left (0, 0)
    EXPECT_EQ(actor(object).step_y, 0);
    EXPECT_EQ(flashed(), "ERR: Bad direction");
    actor(object).program_pos = 0;
    // "#walk e" and its line end are 8 characters. Shortening the length hides the second line, so
    // the step set by the first one stays to be checked.
    actor(object).program_len = 8;  // only the first line
    run(object);
    EXPECT_EQ(actor(object).step_x, 1);
    EXPECT_EQ(actor(object).step_y, 0);
    EXPECT_EQ(actor(object).x, 10);  // walking is the tick handler's business
}

// --- Conditions ---------------------------------------------------------------------------

struct ConditionCase {
    const char* program;
    int16_t x;
    int16_t y;
    // Prepares the board or the world before the run; it may be empty when the starting state will
    // do.
    std::function<void()> setup;
    bool holds;
};

// GoogleTest finds this function by its name and argument type and shows the program text when a
// case fails; without it the struct would be printed as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* out) {
    *out << '"' << c.program << '"';
}

class ConditionTest : public InterpreterTest,
                      public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, RunsTheRestOfTheLineOnlyWhenItHolds) {
    const ConditionCase& c = GetParam();
    if (c.setup) c.setup();
    const int16_t object = add_object(c.x, c.y, c.program);
    run(object);
    EXPECT_EQ(flag_set("YES"), c.holds);
}

const auto energize = [] { world_state.energizer_ticks = 5; };

// The command after a condition may follow "then", a hash or neither. Two nots cancel out, so "not
// not blocked" is as false in the open as "blocked". Against the player at (30,12), an object at
// (30,5) shares the column and one at (10,12) the row; (30,13) touches, while (31,13) is only
// diagonal and does not. The condition word is spelled "alligned": the usual spelling is read as
// the name of a flag.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        ConditionCase{"#if blocked n then set yes\r", 10, 2, nullptr, true},
        ConditionCase{"#if blocked n #set yes\r", 10, 2, nullptr, true},
        ConditionCase{"#if blocked n set yes\r", 10, 2, nullptr, true},
        ConditionCase{"#if blocked n set yes\r", 10, 10, nullptr, false},
        ConditionCase{"#if not blocked n set yes\r", 10, 10, nullptr, true},
        ConditionCase{"#if not not blocked n set yes\r", 10, 10, nullptr, false},
        ConditionCase{"#if energized set yes\r", 10, 10, energize, true},
        ConditionCase{"#if energized set yes\r", 10, 10, nullptr, false},
        ConditionCase{"#if alligned set yes\r", 30, 5, nullptr, true},
        ConditionCase{"#if alligned set yes\r", 10, 12, nullptr, true},
        ConditionCase{"#if alligned set yes\r", 10, 10, nullptr, false},
        ConditionCase{"#if aligned set yes\r", 30, 5, nullptr, false},  // a flag named ALIGNED
        ConditionCase{"#if aligned set yes\r", 10, 10, [] { set_flag("ALIGNED"); }, true},
        ConditionCase{"#if contact set yes\r", 30, 13, nullptr, true},
        ConditionCase{"#if contact set yes\r", 31, 13, nullptr, false},
        ConditionCase{"#if any red boulder set yes\r", 10, 10,
                      [] {
                          board.tiles[40][20] = Tile{kind_boulder, 0x0C};
                      },
                      true},
        ConditionCase{"#if any blue boulder set yes\r", 10, 10,
                      [] {
                          // The only boulder here is red, so the kind matches and the colour alone
                          // makes the condition fail.
                          board.tiles[40][20] = Tile{kind_boulder, 0x0C};
                      },
                      false},
        ConditionCase{"#if any dragon set yes\r", 10, 10, nullptr, false}));

TEST_F(InterpreterTest, IfNotEnergizedEndStopsTheProgram) {
    const int16_t object = add_object(10, 10, "#if not energized end\r#set yes\r");
    run(object);
    EXPECT_EQ(actor(object).program_pos, -1);
    // With the energizer running the condition is false, so its "end" is skipped and the next line
    // runs.
    world_state.energizer_ticks = 3;
    actor(object).program_pos = 0;
    run(object);
    EXPECT_TRUE(flag_set("YES"));
}

TEST_F(InterpreterTest, AnUnknownKindInAConditionIsAnError) {
    // The case table only shows that YES stays unset for this program. Here the reason is checked:
    // the unknown kind flashes an error and stops the program, which a condition that is merely
    // false does not do.
    const int16_t object = add_object(10, 10, "#if any dragon set yes\r");
    run(object);
    EXPECT_EQ(flashed(), "ERR: Bad object kind");
    EXPECT_EQ(actor(object).program_pos, -1);
}

// --- Counters -------------------------------------------------------------------------------

struct CounterCase {
    const char* program;
    // A pointer to the member, so that a single test body can set and check whichever counter the
    // case names.
    int16_t WorldState::*counter;
    int16_t before;
    int16_t after;
    bool alternative_ran;  // the flag POOR was set
};

void PrintTo(const CounterCase& c, std::ostream* out) {
    *out << '"' << c.program << '"';
}

class CounterTest : public InterpreterTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterTest, GivesAndTakesWithinTheCounterRange) {
    const CounterCase& c = GetParam();
    world_state.*c.counter = c.before;
    const int16_t object = add_object(10, 10, c.program);
    run(object);
    EXPECT_EQ(world_state.*c.counter, c.after);
    EXPECT_EQ(flag_set("POOR"), c.alternative_ran);
}

// A change that would leave the range is refused whole, never cut to fit: 32760 + 10 passes the
// int16_t limit of 32767, so the score stays at 32760 and the alternative runs, while 32760 + 7
// just fits. Taking 3 gems from 3 is allowed and leaves 0. An amount of 0, an amount that is no
// number or an unknown counter changes nothing and does not run the alternative either.
INSTANTIATE_TEST_SUITE_P(
    Counters, CounterTest,
    ::testing::Values(
        CounterCase{"#give gems 5\r", &WorldState::gems, 2, 7, false},
        CounterCase{"#give health 5\r", &WorldState::health, 100, 105, false},
        CounterCase{"#give ammo 5\r", &WorldState::ammo, 0, 5, false},
        CounterCase{"#give torches 2\r", &WorldState::torches, 1, 3, false},
        CounterCase{"#give score 10\r", &WorldState::score, 7, 17, false},
        CounterCase{"#give time 10\r", &WorldState::board_time, 5, 15, false},
        CounterCase{"#take gems 5 set poor\r", &WorldState::gems, 3, 3, true},
        CounterCase{"#take gems 5 #set poor\r", &WorldState::gems, 3, 3, true},
        CounterCase{"#take gems 5 poor\r#end\r:poor\r#set poor\r", &WorldState::gems, 3, 3, true},
        CounterCase{"#take gems 3 set poor\r", &WorldState::gems, 3, 0, false},
        CounterCase{"#give score 10 set poor\r", &WorldState::score, 32760, 32760, true},
        CounterCase{"#give score 7 set poor\r", &WorldState::score, 32760, 32767, false},
        CounterCase{"#give gems 0 set poor\r", &WorldState::gems, 4, 4, false},
        CounterCase{"#take gems lots set poor\r", &WorldState::gems, 4, 4, false},
        CounterCase{"#give keys 1 set poor\r", &WorldState::gems, 4, 4, false}));

// --- Commands on the actor itself -------------------------------------------------------------

TEST_F(InterpreterTest, CharAndCycleTakeOnlyValuesInRange) {
    struct Case {
        const char* program;
        uint8_t param1;
        int16_t cycle;
    };
    // A refused value leaves what a new object has here, a param1 of 1 and a cycle of 3. For the
    // character 0 is refused, and so is 256, which a uint8_t cannot hold.
    const Case cases[] = {
        {"#char 65\r", 65, 3}, {"#char 0\r", 1, 3},  {"#char 256\r", 1, 3},
        {"#char x\r", 1, 3},   {"#cycle 7\r", 1, 7}, {"#cycle 0\r", 1, 3},
    };
    for (const Case& c : cases) {
        const int16_t object = add_object(10, 10, c.program);
        run(object);
        EXPECT_EQ(actor(object).param1, c.param1) << c.program;
        EXPECT_EQ(actor(object).cycle, c.cycle) << c.program;
        remove_actor(object);
    }
    const int16_t drawn = add_object(10, 10, "#char 66\r");
    run(drawn);
    // Board cells count from 1 and screen cells from 0, so the object at (10,10) is drawn at
    // (9,9).
    EXPECT_EQ(glyph_at(9, 9), 66);
}

TEST_F(InterpreterTest, LockAndUnlockSetTheSecondParameter) {
    // The idle in the middle ends the first turn, so the locked state can be seen before the
    // second turn undoes it.
    const int16_t object = add_object(10, 10, "#lock\r#idle\r#unlock\r");
    run(object);
    EXPECT_EQ(actor(object).param2, 1);
    run(object);
    EXPECT_EQ(actor(object).param2, 0);
}

TEST_F(InterpreterTest, EndEndgameIdleAndRestart) {
    const int16_t ending = add_object(10, 10, "#end\r#set never\r");
    run(ending);
    EXPECT_EQ(actor(ending).program_pos, -1);
    EXPECT_FALSE(flag_set("NEVER"));

    const int16_t idle = add_object(11, 10, "#idle\r#endgame\r");
    play_as_kind = kind_player;
    // The sidebar is drawn before the runs, and the test does not update it afterwards, so the 0
    // read below must come from the endgame command itself. Four cells are read so that digits
    // left over from 100 would show.
    draw_sidebar();
    update_sidebar();
    run(idle);
    EXPECT_EQ(world_state.health, 100);
    run(idle);
    EXPECT_EQ(world_state.health, 0);
    EXPECT_EQ(text_at(72, 7, 4), "0   ");  // the sidebar shows it at once

    // The restart runs from the top in the same turn.
    const int16_t again = add_object(12, 10, "#set a\r#if b end\r#set b\r#restart\r");
    run(again);
    EXPECT_TRUE(flag_set("A"));
    EXPECT_TRUE(flag_set("B"));
    EXPECT_EQ(actor(again).program_pos, -1);
}

TEST_F(InterpreterTest, SetAndClearFlags) {
    const int16_t object = add_object(10, 10, "#set door\r#set key\r#clear door\r");
    run(object);
    EXPECT_FALSE(flag_set("DOOR"));
    EXPECT_TRUE(flag_set("KEY"));
}

// --- Messages from the program ------------------------------------------------------------------

TEST_F(InterpreterTest, AWordThatIsALabelJumpsThereInTheSameTurn) {
    const int16_t object = add_object(10, 10, "#skip\r#set no\r:skip\r#set yes\r");
    run(object);
    EXPECT_TRUE(flag_set("YES"));
    EXPECT_FALSE(flag_set("NO"));
}

TEST_F(InterpreterTest, AWordThatIsNoLabelIsABadCommand) {
    const int16_t object = add_object(10, 10, "#jump\r#set no\r");
    run(object);
    // A bare word is tried as a label of the object's own program. When there is none it is
    // reported as a bad command, in capitals, and the program stops.
    EXPECT_EQ(flashed(), "ERR: Bad command JUMP");
    EXPECT_EQ(actor(object).program_pos, -1);
    EXPECT_FALSE(flag_set("NO"));

    const int16_t targeted = add_object(11, 10, "#nobody:jump\r#set yes\r");
    run(targeted);  // a message with a target that reaches nobody is ignored
    EXPECT_TRUE(flag_set("YES"));
}

TEST_F(InterpreterTest, SendMovesOtherProgramsAndItsOwn) {
    const int16_t guard = add_object(10, 10, "@guard\r#end\r:alarm\r#set alarmed\r");
    actor(guard).program_pos = -1;
    const int16_t sender =
        add_object(12, 10, "#send guard:alarm\r#send done\r#set no\r:done\r#set yes\r");
    run(sender);
    // Position 11 is the line end just before ":alarm", where a jump leaves the program. The guard
    // had stopped, and the message only sets its position: its lines run in its own turn.
    EXPECT_EQ(actor(guard).program_pos, 11);
    EXPECT_TRUE(flag_set("YES"));
    EXPECT_FALSE(flag_set("NO"));
    run(guard);
    EXPECT_TRUE(flag_set("ALARMED"));
}

TEST_F(InterpreterTest, ALockedObjectStillJumpsToItsOwnLabels) {
    // Both ways of sending to oneself are tried under the lock, "#send here" and the bare
    // "#there". If either were refused, the program would reach an "#end" and YES would stay
    // unset.
    const int16_t object =
        add_object(10, 10, "#lock\r#send here\r#end\r:here\r#there\r#end\r:there\r#set yes\r");
    run(object);
    EXPECT_TRUE(flag_set("YES"));
}

TEST_F(InterpreterTest, ZapAndRestoreSwitchTheProgramsLabels) {
    // Zapping turns the first ":hit" into "'hit", a comment line, so the jump finds the second
    // label. The restore stands under the zapped label and is passed over, so the text still holds
    // "'hit" afterwards.
    const int16_t object = add_object(
        10, 10,
        "#zap hit\r#hit\r#end\r:hit\r#set first\r#restore hit\r#hit\r#end\r:hit\r#set second\r");
    run(object);  // the jump goes past the zapped label to the second one
    EXPECT_FALSE(flag_set("FIRST"));
    EXPECT_TRUE(flag_set("SECOND"));
    EXPECT_NE(program_text(object).find("'hit"), std::string::npos);  // the restore was not reached

    // Here the restore does run before the jump. It has to bring back the only ":a" in the text,
    // or THIRD could not be set.
    const int16_t restoring = add_object(11, 10, "#zap a\r#restore a\r#a\r#end\r:a\r#set third\r");
    run(restoring);
    EXPECT_TRUE(flag_set("THIRD"));
}

// --- Tiles -------------------------------------------------------------------------------------

TEST_F(InterpreterTest, PutPlacesATileNextToTheObject) {
    // Tiles are indexed by x and then y, and y grows southwards, so the cell south of (10,10) is
    // tiles[10][11].
    const int16_t object = add_object(10, 10, "#put s red boulder\r#put n gem\r#put e ammo\r");
    run(object);
    EXPECT_EQ(board.tiles[10][11], (Tile{kind_boulder, 0x0C}));
    EXPECT_EQ(board.tiles[10][9], (Tile{kind_gem, 0x0F}));    // no colour on an empty cell: white
    EXPECT_EQ(board.tiles[11][10], (Tile{kind_ammo, 0x03}));  // ammo's own colour
}

TEST_F(InterpreterTest, PutPushesWhatIsThereFirst) {
    put_tile(10, 11, kind_gem, 0x0A);
    const int16_t object = add_object(10, 10, "#put s red boulder\r");
    run(object);
    EXPECT_EQ(board.tiles[10][11], (Tile{kind_boulder, 0x0C}));
    EXPECT_EQ(board.tiles[10][12], (Tile{kind_gem, 0x0A}));

    put_tile(30, 3, kind_boulder, 0x0E);  // against the border wall: it cannot give way
    const int16_t walled = add_object(30, 4, "#put n blue gem\r");
    run(walled);
    EXPECT_EQ(board.tiles[30][3], (Tile{kind_gem, 0x09}));  // placed over it all the same
}

TEST_F(InterpreterTest, MovementPushesWhatBlocksTheWay) {
    struct Case {
        const char* program;
        bool moves;
    };
    const Case cases[] = {
        {"#go e\r", true}, {"/e\r", true}, {"?e\r", true}, {"#try e stuck\r", true}};
    for (const Case& c : cases) {
        // Set up anew for each case, because the case before pushed its boulder on to x 12.
        put_tile(11, 10, kind_boulder, 0x0E);
        put_tile(12, 10, kind_empty, 0);
        const int16_t object = add_object(10, 10, c.program);
        run(object);
        EXPECT_EQ(actor(object).x, 11) << c.program;
        EXPECT_EQ(board.tiles[12][10].kind, kind_boulder) << c.program;
        remove_actor(object);
        put_tile(11, 10, kind_empty, 0);
    }
    // A boulder against the wall stays, and so does the object.
    put_tile(58, 10, kind_empty, 0);
    put_tile(59, 10, kind_boulder, 0x0E);
    const int16_t blocked = add_object(58, 10, "#go e\r");
    run(blocked);
    EXPECT_EQ(actor(blocked).x, 58);
    EXPECT_EQ(actor(blocked).program_pos, 0);
}

TEST_F(InterpreterTest, APushThatCrushesAnActorBeforeItStillMovesItsOwnObject) {
    // The lion has to be added first, to get a lower index than the object. The boulder pushed
    // from x 11 crushes it at x 12, the list closes up and the object slips from 2 to 1. The move
    // that follows must use the new index; with the old one it would act on an actor that is no
    // longer there.
    add_actor(12, 10, kind_lion, 0x0C, 2, blank_actor);  // actor 1, crushed against the wall
    put_tile(13, 10, kind_normal, 0x0E);
    put_tile(11, 10, kind_boulder, 0x0E);
    const int16_t object = add_object(10, 10, "#go e\r#set done\r");
    ASSERT_EQ(object, 2);
    EXPECT_EQ(run(object), 1);
    EXPECT_EQ(actor(1).x, 11);
    EXPECT_EQ(board.tiles[11][10].kind, kind_object);
    EXPECT_EQ(board.tiles[12][10].kind, kind_boulder);
    // actor_count is the highest index in use and not the number of actors, since the player is
    // actor 0. A count of 1 means the player and the object.
    EXPECT_EQ(board.actor_count, 1);
}

TEST_F(InterpreterTest, PutRefusesTheBottomRowAndThePlayer) {
    const int16_t bottom = add_object(10, 24, "#put s red boulder\r");
    run(bottom);
    EXPECT_EQ(board.tiles[10][25], border_wall_tile);
    // The wall at (30,11) leaves the player at (30,12) no way north, so the gem must not be
    // placed. Once the wall is gone the same command pushes the player up one cell and puts the
    // gem where the player stood.
    put_tile(30, 11, kind_normal, 0x0E);  // the player cannot be pushed out of the way
    const int16_t above = add_object(30, 13, "#put n gem\r");
    run(above);
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);

    put_tile(30, 11, kind_empty, 0);  // now it can
    actor(above).program_pos = 0;
    run(above);
    EXPECT_EQ(board.actors[0].y, 11);
    EXPECT_EQ(board.tiles[30][11].kind, kind_player);
    EXPECT_EQ(board.tiles[30][12].kind, kind_gem);
}

TEST_F(InterpreterTest, PutErrors) {
    // A direction without a cell, an unknown direction and an unknown kind all give the same
    // message, and the cell to the north stays empty.
    for (const char* program : {"#put i gem\r", "#put nowhere gem\r", "#put n dragon\r"}) {
        const int16_t object = add_object(10, 10, program);
        run(object);
        EXPECT_EQ(flashed(), "ERR: Bad #PUT") << program;
        EXPECT_EQ(board.tiles[10][9].kind, kind_empty) << program;
        remove_actor(object);
    }
}

TEST_F(InterpreterTest, PutOfACreatureWithAFullActorListOnlyClearsTheCell) {
    const int16_t object = add_object(10, 10, "#put e lion\r");
    put_tile(11, 10, kind_gem, 0x0A);
    // Fills the actor list with bears, 50 to a row from row 20 down, away from the object and the
    // player: a count of 49 gives column 51 of row 20, and 50 gives column 2 of row 21.
    while (board.actor_count < max_actor_index) {
        add_actor(static_cast<int16_t>(2 + board.actor_count % 50),
                  static_cast<int16_t>(20 + board.actor_count / 50), kind_bear, 0x06, 3,
                  blank_actor);
    }
    run(object);
    // The gem has already been cleared when the lion finds no free slot, so the cell ends up
    // empty, and without a lion tile that has no actor behind it.
    EXPECT_EQ(board.tiles[11][10].kind, kind_empty);
    EXPECT_EQ(board.actor_count, max_actor_index);
}

TEST_F(InterpreterTest, PutOfACreatureAddsItsActor) {
    const int16_t object = add_object(10, 10, "#put e lion\r");
    run(object);
    EXPECT_EQ(board.actor_count, object + 1);
    EXPECT_EQ(board.tiles[11][10].kind, kind_lion);
    EXPECT_EQ(actor(object + 1).x, 11);
    // A creature placed by a program takes its cycle from the element table, as the command names
    // none.
    EXPECT_EQ(actor(object + 1).cycle, element_table[kind_lion].cycle);
}

// In a colour byte the low four bits are the foreground and the high ones the background; a colour
// of 0 in the tile to place means that none was named. A door carries its colour as background
// with white on it: 0x09 loses its bright bit to become background 1, which gives 0x1F, and white,
// 0x0F, gives 0x7F in the same way.
TEST_F(InterpreterTest, PlacedColoursFollowTheKindsColourRule) {
    put_tile(20, 5, kind_gem, 0x0D);
    put_tile(21, 5, kind_empty, 0x00);
    put_tile(22, 5, kind_gem, 0x02);
    place_tile(20, 5, Tile{kind_boulder, 0});  // the cell's colour is kept
    place_tile(21, 5, Tile{kind_boulder, 0});  // none there: white
    place_tile(22, 5, Tile{kind_gem, 0x0C});   // the same kind: only the colour changes
    place_tile(23, 5, Tile{kind_door, 0x09});  // the named colour as background
    place_tile(24, 5, Tile{kind_door, 0});     // an empty cell: white, as background
    EXPECT_EQ(board.tiles[20][5], (Tile{kind_boulder, 0x0D}));
    EXPECT_EQ(board.tiles[21][5], (Tile{kind_boulder, 0x0F}));
    EXPECT_EQ(board.tiles[22][5], (Tile{kind_gem, 0x0C}));
    EXPECT_EQ(board.tiles[23][5], (Tile{kind_door, 0x1F}));
    EXPECT_EQ(board.tiles[24][5], (Tile{kind_door, 0x7F}));
}

TEST_F(InterpreterTest, ChangeReplacesMatchingTilesEverywhere) {
    put_tile(5, 5, kind_boulder, 0x0C);
    put_tile(6, 5, kind_boulder, 0x09);
    // Red on a coloured background. It still counts as a red boulder, because only the foreground,
    // 0x0C, is compared.
    put_tile(7, 20, kind_boulder, 0x4C);
    put_tile(8, 8, kind_gem, 0x0A);
    // The second change names no colour, so it takes the gems just made by the first one along
    // with the one that was there from the start. All become ammo in its own colour, whatever they
    // had before.
    const int16_t object = add_object(10, 10, "#change red boulder blue gem\r#change gem ammo\r");
    run(object);
    EXPECT_EQ(board.tiles[5][5], (Tile{kind_ammo, 0x03}));
    EXPECT_EQ(board.tiles[6][5], (Tile{kind_boulder, 0x09}));
    EXPECT_EQ(board.tiles[7][20], (Tile{kind_ammo, 0x03}));
    EXPECT_EQ(board.tiles[8][8], (Tile{kind_ammo, 0x03}));
}

TEST_F(InterpreterTest, ChangeWithABadKindChangesNothing) {
    put_tile(5, 5, kind_boulder, 0x0C);
    // The unknown kind stands once as the replacement and once as what to look for. Either way the
    // whole command is refused before a tile is touched.
    for (const char* program : {"#change boulder dragon\r", "#change dragon gem\r"}) {
        const int16_t object = add_object(10, 10, program);
        run(object);
        EXPECT_EQ(flashed(), "ERR: Bad #CHANGE") << program;
        EXPECT_EQ(board.tiles[5][5].kind, kind_boulder) << program;
        remove_actor(object);
    }
}

TEST_F(InterpreterTest, DieAndBecomeReplaceTheObject) {
    const int16_t dying = add_object(10, 10, "#die\r#set never\r");
    // The result of -1 tells the caller that the actor is gone, so its old index must not be used
    // again. Only the player, actor 0, is left.
    EXPECT_EQ(run(dying), -1);
    EXPECT_EQ(board.tiles[10][10].kind, kind_empty);
    EXPECT_EQ(board.actor_count, 0);
    EXPECT_FALSE(flag_set("NEVER"));

    const int16_t becoming = add_object(10, 10, "#become ammo\r");
    EXPECT_EQ(run(becoming), -1);
    EXPECT_EQ(board.tiles[10][10], (Tile{kind_ammo, 0x03}));

    const int16_t bad = add_object(12, 10, "#become dragon\r");
    // A refused change leaves the object in place, so the run returns its index as usual.
    EXPECT_EQ(run(bad), bad);
    EXPECT_EQ(flashed(), "ERR: Bad #BECOME");
    EXPECT_EQ(board.tiles[12][10].kind, kind_object);
}

TEST_F(InterpreterTest, ShootAndThrowstarFireFromTheObject) {
    const int16_t shooter = add_object(10, 10, "#shoot e\r#set after\r");
    run(shooter);
    // The bullet is a new actor at the end of the list, one past the shooter.
    ASSERT_EQ(board.actor_count, shooter + 1);
    const Actor& bullet = actor(shooter + 1);
    EXPECT_EQ(board.tiles[11][10].kind, kind_bullet);
    EXPECT_EQ(bullet.step_x, 1);
    EXPECT_EQ(bullet.param1, owner_enemy);
    EXPECT_EQ(note_queue, std::string("\x30\x01\x26\x01"));
    EXPECT_FALSE(flag_set("AFTER"));  // shooting ends the turn

    // Empties the note queue, so the checks below show that a thrown star and a blocked shot queue
    // no notes of their own.
    stop_sound();
    const int16_t thrower = add_object(20, 10, "#throwstar s\r");
    run(thrower);
    EXPECT_EQ(board.tiles[20][11].kind, kind_star);
    EXPECT_EQ(note_queue, "");

    const int16_t walled = add_object(10, 2, "#shoot n\r");
    run(walled);  // into the wall: nothing fired, no sound
    EXPECT_EQ(board.tiles[10][1], border_wall_tile);
    EXPECT_EQ(note_queue, "");
}

TEST_F(InterpreterTest, PlayQueuesTheMusicAndGoesOn) {
    const int16_t object = add_object(10, 10, "#play cdeg\r#set after\r");
    run(object);
    // The queue must equal what parse_music makes of the same text, so this test depends on the
    // command passing the line on whole and not on how notes are encoded.
    EXPECT_EQ(note_queue, parse_music("cdeg"));
    EXPECT_EQ(current_priority, music_priority);
    EXPECT_TRUE(flag_set("AFTER"));
}

// --- Binding -----------------------------------------------------------------------------------

TEST_F(InterpreterTest, BindSharesTheTextAndStartsPastItsFirstLine) {
    const int16_t guard = add_object(10, 10, "@guard\r#set guarded\r#end\r:ping\r#set pinged\r");
    // The guard is stopped so that GUARDED can only be set by the follower, which starts in the
    // shared text after its first line, "@guard".
    actor(guard).program_pos = -1;
    const int16_t follower = add_object(12, 10, "#bind guard\r#set never\r");
    // A weak pointer watches the old text without keeping it alive; a shared one would make the
    // later check for its release fail.
    const std::weak_ptr<ProgramText> own_text = actor(follower).program;
    run(follower);
    EXPECT_EQ(actor(follower).program, actor(guard).program);
    EXPECT_EQ(actor(follower).program_len, actor(guard).program_len);
    EXPECT_TRUE(own_text.expired());  // nobody holds the old text any more
    EXPECT_TRUE(flag_set("GUARDED"));
    EXPECT_FALSE(flag_set("NEVER"));
    EXPECT_EQ(actor(follower).program_pos, -1);

    // Both answer to the shared labels.
    const int16_t caller = add_object(14, 10, "#all:ping\r");
    run(caller);
    // Both actors share one text, so the same label leaves them at the same position.
    EXPECT_EQ(actor(guard).program_pos, actor(follower).program_pos);
    EXPECT_GE(actor(guard).program_pos, 0);
}

TEST_F(InterpreterTest, BindToNobodyKeepsTheOwnText) {
    // With no object of that name, the command changes nothing and the program goes on with its
    // own next line.
    const int16_t object = add_object(12, 10, "#bind nobody\r#set mine\r");
    run(object);
    EXPECT_TRUE(flag_set("MINE"));
}

// What a statement read is kept with the text; a #ZAP changes the text, and
// the same statement, run again, jumps to where the text now has the label.
TEST_F(InterpreterTest, AJumpRunAgainAfterAZapReachesTheLabelLeft) {
    // The first "#loop" jumps to the first ":loop", where the flag is set and that label is
    // zapped. Then "#top" leads back to the same "#loop", which must now find the second label.
    // Were the old target reused, the run would reach "#if zapped then end" and stop with SECOND
    // unset.
    const int16_t object = add_object(
        10, 10,
        "@t\r:top\r#loop\r:loop\r#if zapped then end\r#set zapped\r#zap loop\r#top\r"
        ":loop\r#set second\r#end\r");
    run(object);
    EXPECT_TRUE(flag_set("ZAPPED"));
    EXPECT_TRUE(flag_set("SECOND"));
    // The first and the last match are the same one, so a single ":loop" is left in the text.
    EXPECT_EQ(program_text(object).find(":loop"), program_text(object).rfind(":loop"));
}

// --- Actors removed during a run -----------------------------------------------------------------

TEST_F(InterpreterTest, TheRunFollowsItsActorWhenTheListClosesUp) {
    add_actor(9, 10, kind_lion, 0x0C, 2, blank_actor);
    put_tile(8, 10, kind_normal, 0x0E);  // the lion cannot be pushed aside
    // The lion is actor 1 and cannot give way, so the gem destroys it and the object moves from
    // index 2 to 1 in the middle of its turn. The run has to follow, or "#set done" would be
    // carried out for the wrong index.
    const int16_t object = add_object(10, 10, "#put w gem\r#set done\r");
    EXPECT_EQ(object, 2);
    EXPECT_EQ(run(object), 1);  // the lion below it is gone
    EXPECT_TRUE(flag_set("DONE"));
    EXPECT_EQ(board.tiles[9][10].kind, kind_gem);
    EXPECT_EQ(actor(1).program_pos, -1);
}

TEST_F(InterpreterTest, AnObjectThatChangesItselfEndsItsRun) {
    const int16_t other = add_object(20, 10, "#set other\r");
    // The change takes in every object on the board, the running one and the other alike. Both
    // actors go, so the run has nothing left to continue with, and the lines after the change must
    // not be executed.
    const int16_t object = add_object(10, 10, "#change object gem\r#set after\r");
    EXPECT_EQ(run(object), -1);
    EXPECT_FALSE(flag_set("AFTER"));
    EXPECT_FALSE(flag_set("OTHER"));  // the other object's program did not run either
    EXPECT_EQ(board.tiles[10][10].kind, kind_gem);
    EXPECT_EQ(board.tiles[20][10].kind, kind_gem);
    EXPECT_EQ(board.actor_count, other - 1);
}

}  // namespace
}  // namespace yeb
