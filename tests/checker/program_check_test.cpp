// Checking one program against its board: what check_program finds, with
// the line and column of each finding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/program_check.h"
#include "test_support.h"

namespace yeb::testing {
namespace {

// A view, not a copy: the string has to outlive the span. The char pointer is cast because
// programs are handled as unsigned bytes.
std::span<const uint8_t> bytes_of(const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// "LINE:COLUMN severity: message", one a finding.
std::vector<std::string> findings_of(const std::string& program, const std::vector<std::string>& others = {}) {
    ProgramContext context;
    for (const std::string& other : others) context.others.push_back(bytes_of(other));
    std::vector<std::string> lines;
    for (const ProgramFinding& finding : check_program(bytes_of(program), context)) {
        // Whatever is neither an error nor a warning is shown as a note.
        const char* severity = finding.severity == Severity::error     ? "error"
                               : finding.severity == Severity::warning ? "warning"
                                                                       : "note";
        lines.push_back(std::to_string(finding.line) + ":" + std::to_string(finding.column) + " " + severity + ": " +
                        finding.message);
    }
    return lines;
}

// One program and what the checker should say about it. The expected findings are compared by
// position, so they must stand in the order check_program reports them. An empty list is a claim
// too: the program must give no finding at all.
struct ProgramCase {
    const char* name;
    std::string program;  // lines end in a carriage return, as the editor writes them
    std::vector<std::string> others;
    // Each expected finding: its "LINE:COLUMN severity" and a part of its message.
    std::vector<std::pair<std::string, std::string>> expected;
};

// TEST_P needs both bases: the fixture, and the interface that supplies GetParam.
class ProgramCheckTest : public EngineTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramCheckTest, FindsWhatIsWrong) {
    const std::vector<std::string> found = findings_of(GetParam().program, GetParam().others);
    // Stops the test when the numbers differ, since the loop below indexes expected by the
    // position in found. The findings are printed to show which one is extra or absent.
    ASSERT_EQ(found.size(), GetParam().expected.size()) << ::testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i) {
        const auto& [where, message] = GetParam().expected[i];
        // Only the start is compared: "2:2 error" matches "2:2 error: unknown command #WALKK".
        EXPECT_EQ(found[i].substr(0, where.size()), where) << found[i];
        // A part of the message is enough, so its wording can grow without breaking the case.
        EXPECT_NE(found[i].find(message), std::string::npos) << found[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCheckTest,
    ::testing::Values(
        ProgramCase{"AGoodProgram",
                    "@Guard\r#end\r:touch\rHalt!\r#send guard:shot\r/i\r#if blocked n #go s\r#end\r:shot\rOuch\r#end\r",
                    {},
                    {}},
        ProgramCase{"UnknownCommand", "@A\r#walkk n\r", {}, {{"2:2 error", "unknown command #WALKK"}}},
        ProgramCase{"UnknownDirection", "@A\r#go up\r", {}, {{"2:5 error", "unknown direction UP"}}},
        ProgramCase{"UnknownDirectionAfterAModifier", "@A\r/cw opp sideways\r", {}, {{"2:9 error", "unknown direction SIDEWAYS"}}},
        ProgramCase{"UnknownDirectionInACondition", "@A\r#if blocked x go n\r", {}, {{"2:13 error", "unknown direction X"}}},
        ProgramCase{"UnknownKind", "@A\r#put n dragon\r", {}, {{"2:8 error", "#PUT: unknown kind DRAGON"}}},
        ProgramCase{"UnknownKindAfterAColour", "@A\r#change red boulder blue dragon\r", {},
                    {{"2:26 error", "#CHANGE: unknown kind DRAGON"}}},
        ProgramCase{"MissingKind", "@A\r#become\r", {}, {{"2:8 error", "#BECOME: expected a kind"}}},
        ProgramCase{"UnknownKindInACondition", "@A\r#if any blue dragon end\r", {}, {{"2:14 error", "#IF ANY: unknown kind DRAGON"}}},
        ProgramCase{"UnknownCounter", "@A\r#give lives 3\r", {}, {{"2:7 error", "unknown counter"}}},
        ProgramCase{"JumpToAMissingLabel", "@A\r#send nowhere\r", {}, {{"2:7 error", "the program has no label :NOWHERE"}}},
        ProgramCase{"MessageToAnObjectWithoutTheLabel", "@A\r#send b:hello\r", {"@B\r#end\r:hi\r"},
                    {{"2:7 error", "the object B has no label :HELLO"}}},
        ProgramCase{"MessageToAnObjectThatIsNotThere", "@A\r#c:hello\r", {"@B\r#end\r:hello\r"},
                    {{"2:2 error", "no object named C on this board"}}},
        ProgramCase{"MessageToAllThatNobodyHas", "@A\r#all:gone\r", {"@B\r"}, {{"2:2 error", "no object on this board has the label :GONE"}}},
        ProgramCase{"LinkWithALowerCaseTarget", "@A\r!b:hi;Go\r", {"@B\r#end\r:hi\r"},
                    {{"2:2 error", "a link's target must be written in capitals"}}},
        ProgramCase{"LinkToAMissingLabel", "@A\r!bye;Leave\rHello\r", {}, {{"2:2 error", "the program has no label :bye"}}},
        ProgramCase{"ZapOfAMissingLabel", "@A\r#zap touch\r", {}, {{"2:6 error", "#ZAP TOUCH: the program has no label :TOUCH"}}},
        ProgramCase{"RestoreOfAZappedLabel", "@A\r#restore touch\r#end\r'touch\rHi\r", {}, {}},
        ProgramCase{"BindToNobody", "@A\r#bind ghost\r", {}, {{"2:7 error", "no object named GHOST"}}},
        ProgramCase{"LabelNothingSendsTo", "@A\r#end\r:spare\rHi\r", {}, {{"3:1 note", "nothing sends :SPARE"}}},
        ProgramCase{"LabelAnotherObjectSendsTo", "@A\r#end\r:wake\r/n\r", {"@B\r#a:wake\r"}, {}},
        ProgramCase{"LabelTheGameSendsTo", "@A\r#end\r:bombed\rBoom\r", {}, {}},
        ProgramCase{"SecondLabelOfANameReachedAfterAZap", "@A\r#end\r:touch\r#zap touch\r#end\r:touch\rAgain\r", {}, {}},
        ProgramCase{"LabelOnTheFirstLine", ":start\r/n\r#start\r", {},
                    {{"1:1 warning", "a label on the first line is never reached"},
                     {"3:2 error", "unknown command #START"}}},
        ProgramCase{"LoopThatNeverEndsItsTurn", "@A\r:again\r#again\r", {},
                    {{"3:1 warning", "can go round a loop from here back to line 2"}}},
        ProgramCase{"RestartLoop", "@A\r#char 2\r#restart\r", {}, {{"3:1 warning", "back to line 1"}}},
        ProgramCase{"LoopThroughACondition", "@A\r:wait\rWaiting\r#if not ready wait\r", {},
                    {{"4:1 warning", "back to line 2"}}},
        ProgramCase{"LoopThatMoves", "@A\r:again\r/i\r#again\r", {}, {}},
        ProgramCase{"HashAtTheVeryEnd", "@A\r#", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yeb::testing
