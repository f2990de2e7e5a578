// The world checker on small worlds written as text: each world holds one
// kind of mistake and the checker finds exactly that one; the shipped world
// and the documented example hold none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "checker/world_check.h"
#include "test_support.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"

namespace yeb::testing {
namespace {

// A board of the test worlds: the player at (30, 12), cells of the world's
// legend placed on an empty playfield, settings and actors as text.
struct BoardSpec {
    // Whole lines, indented and ending in a newline: world_text puts them unchanged between the
    // board's heading and its tiles line, so an empty string adds nothing.
    std::string settings;
    std::vector<std::tuple<int, int, std::string>> cells;  // x, y, legend character
    std::string actors;
};

// The position in the vector is the board's number, and current-board is fixed at 1, so callers
// pass at least two boards: the title board, then the start board.
std::string world_text(const std::vector<BoardSpec>& boards, const std::string& world = "") {
    std::string text = "world\n  current-board 1\n" + world +
                       "legend\n  ' ' empty\n  \u263B player\n  P passage white on blue\n  Q passage white on red\n"
                       "  O object white\n  \u2593 normal yellow\n  L lion\n";
    for (size_t b = 0; b < boards.size(); ++b) {
        // Number and title both come from the index, giving "Board 2" for index 2; the expected
        // messages quote these titles.
        text += "board " + std::to_string(b) + " \"Board " + std::to_string(b) + "\"\n" + boards[b].settings;
        text += "  tiles\n";
        for (int y = 1; y <= 25; ++y) {
            // One string for each cell keeps the column index right even when a glyph is several
            // bytes long.
            std::vector<std::string> row(60, " ");
            // Index 29 is x 30. The player is set before the cells are applied, so a cell given at
            // (30, 12) would replace it.
            if (y == 12) row[29] = "\u263B";
            for (const auto& [x, cell_y, character] : boards[b].cells) {
                if (cell_y == y) row[static_cast<size_t>(x - 1)] = character;
            }
            text += "    |";
            for (const std::string& cell : row) text += cell;
            text += "|\n";
        }
        text += boards[b].actors;
    }
    return text;
}

// The title board and the start board 1, the game's way in and out of it.
std::vector<BoardSpec> two_boards(BoardSpec start) { return {BoardSpec{}, std::move(start)}; }

// A compile failure is reported with EXPECT because ASSERT cannot be used in a function that
// returns a value; the check then still runs on whatever world came back. The conditional keeps
// front() from being called on an empty error list.
std::vector<Finding> findings_of(const std::string& text) {
    const CompiledWorld compiled = compile_world_text(text);
    EXPECT_TRUE(compiled.accepted()) << (compiled.errors.empty() ? "" : compiled.errors.front().message);
    return check_world(compiled.world);
}

struct Expected {
    Severity severity;
    int16_t board;
    int x;  // 0: a finding about the board
    int y;
    int program_line;
    // Only a part of the message: the test looks for it anywhere in the finding's text.
    const char* message;
};

struct WorldCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    Expected expected;
};

// Serves both the parameterized test and the plain TEST_F tests below; the latter have no
// parameter and must not call GetParam.
class WorldCheckTest : public EngineTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(WorldCheckTest, FindsExactlyTheMistake) {
    const std::vector<Finding> found = findings_of(GetParam().text);
    // Stops here on a wrong count, since found[0] needs an element. The lambda then lists all the
    // messages, which shows which extra finding a changed world or rule brought in.
    ASSERT_EQ(found.size(), 1u) << [&] {
        std::string all;
        for (const Finding& finding : found) all += "\n  " + finding.message;
        return all;
    }();
    const Finding& finding = found[0];
    const Expected& expected = GetParam().expected;
    EXPECT_EQ(finding.severity, expected.severity) << finding.message;
    EXPECT_EQ(finding.board, expected.board);
    EXPECT_EQ(finding.x, expected.x);
    EXPECT_EQ(finding.y, expected.y);
    EXPECT_EQ(finding.program_line, expected.program_line);
    EXPECT_NE(finding.message.find(expected.message), std::string::npos) << finding.message;
}

// Opens a program block and leaves it open: the caller adds the program's lines and the closing "
// end". The board also needs an "O" cell at (10, 5) for the actor to stand on.
const std::string object_at_10_5 = "  actor at 10 5\n    program\n";

// A new case must keep the rest of its world free of findings, as a second one fails the test.
// That is why the flag cases only set or only test a flag, and why the board with the missing edge
// target has nothing else on it. Names are written in lower case in the programs but expected in
// upper case, as in #walkk and #WALKK.
INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldCheckTest,
    ::testing::Values(
        WorldCase{"PassageWithoutAPassageOfItsColourToArriveAt",
                  world_text({BoardSpec{}, BoardSpec{"", {{5, 5, "P"}}, "  actor at 5 5\n    destination 2\n"},
                              BoardSpec{}}),
                  {Severity::warning, 1, 5, 5, 0, "leads to board 2 \"Board 2\", which has no passage of its colour"}},
        WorldCase{"PassageToABoardThatDoesNotExist",
                  world_text(two_boards({"", {{5, 5, "P"}}, "  actor at 5 5\n    destination 9\n"})),
                  {Severity::error, 1, 5, 5, 0, "the passage leads to board 9, which this world does not have"}},
        WorldCase{"EdgeToABoardThatDoesNotExist", world_text(two_boards({"  exits east 7\n", {}, ""})),
                  {Severity::error, 1, 0, 0, 0, "the east edge leads to board 7, which this world does not have"}},
        WorldCase{"BoardThatNothingLeadsTo", world_text({BoardSpec{}, BoardSpec{}, BoardSpec{}}),
                  {Severity::warning, 2, 0, 0, 0, "no edge, passage or program leads here from the start board 1"}},
        WorldCase{"UnknownCommand",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#walkk n\n    end\n"})),
                  {Severity::error, 1, 10, 5, 2, "unknown command #WALKK"}},
        WorldCase{"UnknownDirection",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#go up\n    end\n"})),
                  {Severity::error, 1, 10, 5, 2, "unknown direction UP"}},
        WorldCase{"MessageToALabelNoObjectHas",
                  world_text(two_boards({"", {{10, 5, "O"}, {12, 5, "O"}},
                                         object_at_10_5 + "@Guard\n#send dog:bark\n    end\n" +
                                             "  actor at 12 5\n    program\n@Dog\n#end\n    end\n"})),
                  {Severity::error, 1, 10, 5, 2, "the object DOG has no label :BARK"}},
        WorldCase{"LabelNothingSendsTo",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#end\n:spare\nHi\n    end\n"})),
                  {Severity::note, 1, 10, 5, 3, "nothing sends :SPARE"}},
        WorldCase{"FlagTestedButNeverSet",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#if open go n\n    end\n"})),
                  {Severity::warning, 1, 10, 5, 2, "the flag OPEN is tested here, but nothing in the world sets it"}},
        WorldCase{"FlagSetButNeverTested",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#set open\n    end\n"})),
                  {Severity::warning, 1, 10, 5, 2, "the flag OPEN is set here, but nothing in the world tests it"}},
        WorldCase{"BecomeAnUnknownKind",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#become dragon\n    end\n"})),
                  {Severity::error, 1, 10, 5, 2, "#BECOME: unknown kind DRAGON"}},
        WorldCase{"LoopThatNeverEndsItsTurn",
                  world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n:again\n#again\n    end\n"})),
                  {Severity::warning, 1, 10, 5, 3, "without ever ending its turn"}},
        WorldCase{"BoardNearTheSizeLimit",
                  world_text(two_boards({"", {{10, 5, "O"}, {12, 5, "O"}},
                                         [] {
                                             std::string lines;
                                             // Each line is 51 characters with its newline, so one
                                             // program holds 600 * 51 = 30600 and the two together
                                             // 61200. That is close to 65535 but still under it,
                                             // so the world compiles and draws a warning.
                                             for (int i = 0; i < 600; ++i) lines += std::string(50, 'x') + "\n";
                                             return object_at_10_5 + lines + "    end\n" + "  actor at 12 5\n    program\n" +
                                                    lines + "    end\n";
                                         }()})),
                  {Severity::warning, 1, 0, 0, 0, "near the limit of 65535"}},
        WorldCase{"ActorOnATileThatNeverActs", world_text(two_boards({"", {{10, 5, "\u2593"}}, "  actor at 10 5\n"})),
                  {Severity::warning, 1, 10, 5, 0, "stands on a normal tile, a kind that never acts"}},
        WorldCase{"TwoActorsOnOneCell", world_text(two_boards({"", {{10, 5, "L"}}, "  actor at 10 5\n  actor at 10 5\n"})),
                  {Severity::warning, 1, 10, 5, 0, "stands on the cell of actor 1"}},
        WorldCase{"PlayerOffAPlayerTile", world_text(two_boards({"", {}, "  player at 3 3\n"})),
                  {Severity::warning, 1, 3, 3, 0, "the player stands on an empty tile"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag is set on board 1 and tested on board 2, so this also shows that flags are matched
// across the whole world. Nothing in the text sends :touch, yet it draws no note, unlike :spare
// above. Both passages use the legend's P and so share a colour.
TEST_F(WorldCheckTest, AWorldWithoutMistakesHasNoFindings) {
    // Passages both ways, an edge, a flag set and tested, a program placing a
    // passage back to the title board, and the game's own messages.
    const std::string text = world_text(
        {BoardSpec{},
         BoardSpec{"  exits east 2\n", {{5, 5, "P"}, {10, 5, "O"}},
                   "  actor at 5 5\n    destination 2\n" + object_at_10_5 +
                       "@Guard\n#end\n:touch\n#set seen\n#put s passage\n#end\n    end\n"},
         BoardSpec{"", {{6, 6, "P"}, {10, 5, "O"}},
                   "  actor at 6 6\n    destination 1\n" + object_at_10_5 +
                       "@Gate\n:wait\n/i\n#if not seen wait\n#zap wait\n#end\n    end\n"}});
    EXPECT_TRUE(findings_of(text).empty());
}

TEST_F(WorldCheckTest, TheShippedWorldsAndTheDocumentedExampleHaveNoFindings) {
    std::vector<std::string> paths = {YEB_SOURCE_DIR "/docs/world-text.md"};
    for (const auto& entry : std::filesystem::directory_iterator(YEB_SOURCE_DIR "/worlds")) {
        // Other files in the folder are skipped; the document was added by name above.
        if (entry.path().extension() == ".yebt") paths.push_back(entry.path().string());
    }
    // The document and at least two worlds. Without this check an empty folder would let the loop
    // below pass with almost nothing tested.
    EXPECT_GE(paths.size(), 3u);
    for (const std::string& path : paths) {
        // Binary mode hands the compiler the bytes as stored, with no translation of line ends.
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        std::string text = content.str();
        if (path.ends_with(".md")) {
            // The search starts at the heading, so code blocks earlier in the document are passed
            // over; adding 4 steps past the three backticks and the newline.
            const size_t start = text.find("```\n", text.find("## A complete small example")) + 4;
            // Cuts just before the closing fence, leaving only the world text.
            text = text.substr(start, text.find("```\n", start) - start);
        }
        const std::vector<Finding> found = findings_of(text);
        EXPECT_TRUE(found.empty()) << path << ": " << (found.empty() ? "" : found.front().message);
    }
}

TEST_F(WorldCheckTest, FindingsNameTheirBoardCellAndProgramLine) {
    // Compiled here and not through findings_of, because finding_place needs the world itself as
    // well as the finding.
    const CompiledWorld compiled =
        compile_world_text(world_text(two_boards({"", {{10, 5, "O"}}, object_at_10_5 + "@Guard\n#go up\n    end\n"})));
    const std::vector<Finding> found = check_world(compiled.world);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(finding_place(compiled.world, found[0]), "board 1 \"Board 1\" (10,5), program line 2");
}

}  // namespace
}  // namespace yeb::testing
