// Reading world texts: texts written by hand, with the values they leave
// out, and broken texts refused with the line and column of each mistake.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/packing.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

namespace yeb::testing {
namespace {

// A small world as the lines of its text:
//    1 world              6 board 0 "Start"      35 actor at 20 5
//    2   name "SMALL"     7   legend             36   program
//    3 legend             8     ☻ player         37 @Guard
//    4   ' ' empty        9   tiles              38 #end
//    5   L lion       10..34 the 25 rows         39   end
// with the player at (30, 12) and a lion at (20, 5). Row y is line 9 + y;
// cell x of a row is column 3 + x.
std::vector<std::string> small_world() {
    std::vector<std::string> lines = {"world", "  name \"SMALL\"", "legend", "  ' ' empty", "  L lion",
                                      "board 0 \"Start\"", "  tiles"};
    for (int y = 1; y <= 25; ++y) {
        std::string row(60, ' ');
        std::string cells;
        for (int x = 1; x <= 60; ++x) {
            if (x == 30 && y == 12) {
                // This character takes three bytes in UTF-8, so in row 12 byte offsets and columns
                // part after it. Tests that cut into a row by byte offset have to use another row.
                cells += "\u263B";
            } else if (x == 20 && y == 5) {
                cells += "L";
            } else {
                cells += ' ';
            }
        }
        lines.push_back("  |" + cells + "|");
    }
    lines.insert(lines.begin() + 6, "  legend");
    lines.insert(lines.begin() + 7, "    \u263B player");
    lines.insert(lines.end(), {"  actor at 20 5", "    program", "@Guard", "#end", "    end"});
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its newline too, so adding lines to the end of the list needs no special
    // care.
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

constexpr int board_line = 6;
constexpr int tiles_line = 9;
int row_line(int y) { return tiles_line + y; }
constexpr int actor_line = 35;

class TextReaderTest : public EngineTest {};

TEST_F(TextReaderTest, TheSmallWorldIsAccepted) {
    const CompiledWorld compiled = compile_world_text(joined(small_world()));
    ASSERT_TRUE(compiled.accepted()) << compiled.errors.front().line << ": " << compiled.errors.front().message;
    const StoredBoard& start = compiled.world.boards.at(0);
    EXPECT_EQ(start.title, "Start");
    EXPECT_EQ(compiled.source.boards[0].line, board_line);
    // Index 0 is the player, who has no statement of its own in this text, so the lion's is found
    // at index 1.
    EXPECT_EQ(compiled.source.boards[0].actor_lines[1], actor_line);
    EXPECT_EQ(compiled.source.boards[0].program_lines[1], actor_line + 2);
}

// --- Broken texts ------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing. Each one edits the
    // sound text of small_world in place.
    void (*breaks)(std::vector<std::string>& lines);
    int line;
    // Columns count from 1 and include the indentation: in "  actor at 62 5" the number 62 starts
    // at column 12. For row 5 without its bar the expected column is 24, just past the lion at 3 +
    // 20 = 23, since only spaces follow it.
    int column;
    // Part of the message is enough, so a case can leave out numbers that are tedious to work out.
    const char* message;
};

class BrokenTextTest : public TextReaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTextTest, IsRefusedAtTheMistake) {
    std::vector<std::string> lines = small_world();
    GetParam().breaks(lines);
    const CompiledWorld compiled = compile_world_text(joined(lines));
    ASSERT_FALSE(compiled.accepted());
    // Only the first error is compared; a mistake may bring others after it without failing the
    // case.
    const TextError& error = compiled.errors.front();
    EXPECT_EQ(error.line, GetParam().line) << error.message;
    EXPECT_EQ(error.column, GetParam().column) << error.message;
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    // A refused text must not leave a half-built world behind.
    EXPECT_TRUE(compiled.world.boards.empty());
}

// Where a case inserts a line, the expected numbers are those after the insertion: the unknown
// statement stands at board_line + 1. In the case of the runs, the counts do add up to 1500, so
// only the tiles are at odds: run 2 covers cells 255 to 509 counted from 0, and the lion at (20,
// 5) is cell 4 * 60 + 19 = 259.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BrokenTextTest,
    ::testing::Values(
        BrokenCase{"UnknownKind", [](auto& l) { l[4] = "  L lino"; }, 5, 5, "unknown kind \"lino\""},
        BrokenCase{"UnknownColour", [](auto& l) { l[4] = "  L lion pink"; }, 5, 10, "unknown colour \"pink\""},
        BrokenCase{"RowOfTheWrongWidth", [](auto& l) { l[row_line(3) - 1].erase(5, 1); }, row_line(3), 4,
                   "the row has 59 cells; a row holds 60"},
        BrokenCase{"RowWithoutItsLastBar", [](auto& l) { l[row_line(5) - 1].pop_back(); }, row_line(5), 24,
                   "a row of tiles ends with |"},
        BrokenCase{"TooFewRows", [](auto& l) { l.erase(l.begin() + row_line(25) - 1); }, tiles_line, 1,
                   "the board has 24 rows of tiles; it needs 25"},
        BrokenCase{"CharacterNotInTheLegend", [](auto& l) { l[row_line(7) - 1].replace(3 + 9, 1, "Q"); },
                   row_line(7), 13, "the character Q is in neither the board's legend nor the world's"},
        BrokenCase{"ActorOffTheBoard", [](auto& l) { l[actor_line - 1] = "  actor at 62 5"; }, actor_line, 12,
                   "the actor stands off the board"},
        BrokenCase{"PlayerOffThePlayfield", [](auto& l) { l.insert(l.begin() + actor_line - 1, "  player at 0 5"); },
                   actor_line, 13, "the player must stand on the playfield"},
        BrokenCase{"ProgramOfAMissingActor",
                   [](auto& l) { l.insert(l.end(), {"  actor at 21 5", "    program shared-with 4"}); },
                   actor_line + 6, 5, "can share the program of an earlier actor only (1 to 1), not of actor 4"},
        BrokenCase{"MoreThan150Actors",
                   [](auto& l) {
                       for (int i = 0; i < 150; ++i) l.push_back("  actor at 1 1");
                   },
                   actor_line + 5 + 149, 3, "a board holds at most 151 actors"},
        BrokenCase{"BoardTooLargeToPack",
                   [](auto& l) {
                       // Each program has 500 lines of 50 characters and a return, 25,500 bytes,
                       // which still fits the 16-bit program length. Three of them make 76,500,
                       // too much for one board. As no single line is to blame, the error is
                       // placed at the board's own line.
                       for (int i = 0; i < 3; ++i) {
                           l.push_back("  actor at 2 2");
                           l.push_back("    program");
                           for (int line = 0; line < 500; ++line) l.push_back(std::string(50, 'x'));
                           l.push_back("    end");
                       }
                   },
                   board_line, 1, "the board packs into 76"},
        BrokenCase{"BoardsOutOfOrder", [](auto& l) { l[board_line - 1] = "board 2 \"Start\""; }, board_line, 7,
                   "boards are numbered in order: this is board 0"},
        BrokenCase{"CharacterWithoutCodePage437Form", [](auto& l) { l[1] = "  name \"SMALL\u2713\""; }, 2, 14,
                   "the character U+2713 has no code-page-437 form"},
        BrokenCase{"StringNotClosed", [](auto& l) { l[1] = "  name \"SMALL"; }, 2, 8, "the string has no closing \""},
        BrokenCase{"StringTooLong", [](auto& l) { l[1] = "  name \"" + std::string(21, 'A') + "\""; }, 2, 8,
                   "the string has 21 characters; it holds at most 20"},
        BrokenCase{"ProgramWithoutItsEnd", [](auto& l) { l.pop_back(); }, actor_line + 1, 5,
                   "the program has no line \"end\" to end it"},
        BrokenCase{"CurrentBoardThatDoesNotExist", [](auto& l) { l.insert(l.begin() + 2, "  current-board 3"); }, 3, 3,
                   "the current board is 3; the boards run 0 to 0"},
        BrokenCase{"UnknownStatement", [](auto& l) { l.insert(l.begin() + board_line, "  darkness yes"); },
                   board_line + 1, 3, "unknown statement \"darkness\""},
        BrokenCase{"FieldGivenTwice", [](auto& l) { l.insert(l.begin() + 2, "  name \"AGAIN\""); }, 3, 3,
                   "name is given twice"},
        BrokenCase{"NumberOutOfRange", [](auto& l) { l.insert(l.begin() + board_line, "  max-shots 256"); },
                   board_line + 1, 13, "expected a number from 0 to 255"},
        BrokenCase{"BoardSettingAmongTheActors", [](auto& l) { l.push_back("  dark yes"); }, actor_line + 5, 3,
                   "dark is a board setting: write it before the board's actors"},
        BrokenCase{"NoPlayer", [](auto& l) { l[row_line(12) - 1] = "  |" + std::string(60, ' ') + "|"; }, board_line, 1,
                   "the board has no player"},
        BrokenCase{"RunsThatNoLongerFit", [](auto& l) { l.insert(l.begin() + board_line, "  runs 255 255 255 255 255 225"); },
                   board_line + 1, 3, "run 2 covers different tiles (row 5, column 20)"},
        BrokenCase{"TextThatIsNotUtf8", [](auto& l) { l[1] = "  name \"\xC3\""; }, 2, 9, "the text is not UTF-8 here"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three mistakes lie in different parts of the text, so the reader has to go on after each one
// to find the next.
TEST_F(TextReaderTest, EveryMistakeIsReportedInTheOrderOfTheText) {
    std::vector<std::string> lines = small_world();
    lines[1] = "  name \"" + std::string(21, 'A') + "\"";
    lines[row_line(3) - 1].erase(5, 1);
    lines[actor_line - 1] = "  actor at 62 5";
    const CompiledWorld compiled = compile_world_text(joined(lines));
    // Exactly three: the short row still counts as a row, and the refused actor brings no further
    // complaint. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(compiled.errors.size(), 3u);
    EXPECT_EQ(compiled.errors[0].line, 2);
    EXPECT_EQ(compiled.errors[1].line, row_line(3));
    EXPECT_EQ(compiled.errors[2].line, actor_line);
}

// --- Texts written by hand --------------------------------------------------------------

TEST_F(TextReaderTest, WhatATextLeavesOutTakesTheValuesAWorldStartsWith) {
    std::vector<std::string> lines = small_world();
    // Everything moves up by two lines here, so the line constants no longer apply to this list.
    lines.erase(lines.begin(), lines.begin() + 2);  // no world section at all
    const CompiledWorld compiled = compile_world_text(joined(lines));
    ASSERT_TRUE(compiled.accepted());
    const StoredWorld& world = compiled.world;
    EXPECT_EQ(world.state.health, 100);
    EXPECT_EQ(world.state.ammo, 0);
    EXPECT_TRUE(world.state.world_name.empty());
    EXPECT_FALSE(world.older_header);
    EXPECT_TRUE(world.tail.empty());
    const BoardSettings& settings = world.boards[0].settings;
    EXPECT_EQ(settings.max_shots, 255);
    EXPECT_EQ(settings.is_dark, 0);
    EXPECT_EQ(settings.neighbours[3], 0);
    // Without a runs statement the counts are those the packer itself would choose for the cells.
    EXPECT_EQ(world.boards[0].run_counts, packed_run_counts(world.boards[0].cells));
}

TEST_F(TextReaderTest, ActorsGetTheValuesTheEditorFirstPlacesThemWith) {
    std::vector<std::string> lines = small_world();
    lines[4] = "  L lion";
    // The new entry moves all later lines down by one. That is why the edits below use
    // row_line(20) and actor_line directly as indexes, without taking 1 off.
    lines.insert(lines.begin() + 5, "  O object white");
    // Nine spaces, the object and fifty more spaces make the 60 cells of a row, with the object at
    // x = 10.
    lines[row_line(20)] = "  |" + std::string(9, ' ') + "O" + std::string(50, ' ') + "|";
    // This replaces the lion's statement, so the program lines after it now belong to the object,
    // and the lion is left on the board as a tile without a written actor.
    lines[actor_line] = "  actor at 10 20";  // the object, kind from the legend
    const CompiledWorld compiled = compile_world_text(joined(lines));
    ASSERT_TRUE(compiled.accepted()) << compiled.errors.front().message;
    const StoredBoard& start = compiled.world.boards[0];
    ASSERT_EQ(start.actors.size(), 3u);  // the player, the object, then the lion nobody wrote

    const Actor& player = start.actors[0].record;
    // The text has no player statement; the position comes from the player's character in row 12.
    EXPECT_EQ(player.x, 30);
    EXPECT_EQ(player.y, 12);
    EXPECT_EQ(player.cycle, 1);

    const StoredActor& object = start.actors[1];
    EXPECT_EQ(object.record.x, 10);
    EXPECT_EQ(object.record.cycle, 3);
    EXPECT_EQ(object.record.param1, 1);  // the smiling face
    EXPECT_EQ(object.record.step_y, 0);
    EXPECT_EQ(object.record.follower, -1);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(object.record.under, (Tile{kind_empty, 0}));
    EXPECT_EQ(std::string(object.text.begin(), object.text.end()), "@Guard\r#end\r");
    // Each line is stored with a return in place of the newline: "@Guard" takes 7 bytes and "#end"
    // takes 5, together 12.
    EXPECT_EQ(object.record.program_len, 12);
    // Cells are stored row by row from 0, so (10, 20) is 19 * 60 + 9 = 1149. The colour white from
    // the legend gives 0x0F.
    EXPECT_EQ(start.cells[19 * 60 + 9], (Tile{kind_object, 0x0F}));

    // The lion was added by the reader because its tile had no actor. It still gets its own cycle
    // and parameter, not blank ones.
    const Actor& lion = start.actors[2].record;
    EXPECT_EQ(lion.x, 20);
    EXPECT_EQ(lion.y, 5);
    EXPECT_EQ(lion.cycle, 2);
    EXPECT_EQ(lion.param1, 4);  // intelligence, as the editor offers it
}

struct LegendColourCase {
    const char* name;
    // What follows the character L in the world's legend: a kind, with or without a colour.
    const char* entry;
    Tile tile;
};

class LegendColourTest : public TextReaderTest, public ::testing::WithParamInterface<LegendColourCase> {};

TEST_P(LegendColourTest, NamesATile) {
    std::vector<std::string> lines = small_world();
    // The entry takes the place of the lion's, so the one L on the board, at (20, 5), turns into
    // the tile under test. The actor statement for that cell stays in the text, whatever the kind.
    lines[4] = std::string("  L ") + GetParam().entry;
    const CompiledWorld compiled = compile_world_text(joined(lines));
    ASSERT_TRUE(compiled.accepted()) << compiled.errors.front().message;
    // Row 5, column 20 counted from 0 is 4 * 60 + 19.
    EXPECT_EQ(compiled.world.boards[0].cells[4 * 60 + 19], GetParam().tile);
}

// The high half of a colour byte is the background with the blink bit, the low half the
// foreground. White on dark blue is 0x1F; blinking white on red is 0xCF, where C is red 4 plus 8
// for blinking. A text kind has its colour in the kind itself, so its byte holds the character:
// 'A', or 0x7F for the glyph.
INSTANTIATE_TEST_SUITE_P(
    Entries, LegendColourTest,
    ::testing::Values(LegendColourCase{"FreeColourTakesTheEditorsFirst", "normal", Tile{kind_normal, 0x0E}},  // the editor's first colour
                      LegendColourCase{"DoorOnTheEditorsFirstColour", "door", Tile{kind_door, 0x6F}},
                      LegendColourCase{"WaterItsOwnColour", "water", Tile{kind_water, 0xF9}},
                      LegendColourCase{"FixedColour", "ammo", Tile{kind_ammo, 0x03}},
                      LegendColourCase{"EmptyIsBlack", "empty", Tile{kind_empty, 0x00}},
                      LegendColourCase{"NameInAnyCaseAndADarkColour", "Blink Wall dark green", Tile{kind_blink_wall, 0x02}},
                      LegendColourCase{"PunctuatedNameAndABlinkingBackground", "slider (ns) blinking white on red", Tile{kind_slider_ns, 0xCF}},
                      LegendColourCase{"NameWithoutSpacesAndANumber", "SPINNINGGUN 0x1e", Tile{kind_spinning_gun, 0x1E}},
                      LegendColourCase{"BackgroundWrittenDark", "door white on dark blue", Tile{kind_door, 0x1F}},
                      LegendColourCase{"TextAndItsCharacter", "white text 'A'", Tile{kind_text_white, 'A'}},
                      LegendColourCase{"TextAndAGlyph", "text on blue '\u2302'", Tile{kind_text_blue, 0x7F}},
                      LegendColourCase{"KindWithoutATableName", "vertical blink ray grey", Tile{kind_blink_ray_vertical, 0x07}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextReaderTest, ABoardsLegendGivesAWorldCharacterAnotherTile) {
    std::vector<std::string> lines = small_world();
    // Index 8 lies just after the player's entry and before "tiles", so the line joins the board's
    // legend. The world's entry for L stays as it is and is overruled for this board.
    lines.insert(lines.begin() + 8, "    L tiger");
    const CompiledWorld compiled = compile_world_text(joined(lines));
    ASSERT_TRUE(compiled.accepted());
    EXPECT_EQ(compiled.world.boards[0].cells[4 * 60 + 19].kind, kind_tiger);
}

TEST_F(TextReaderTest, TheDocumentedExampleCompilesAndComesBack) {
    std::ifstream document(YEB_SOURCE_DIR "/docs/world-text.md");
    std::stringstream content;
    content << document.rdbuf();
    const std::string markdown = content.str();
    // The search starts from the heading, so code blocks earlier in the document are passed over.
    // The heading's wording must stay the same in both places.
    const size_t section = markdown.find("## A complete small example");
    // The opening fence and its newline are 4 characters, and adding 4 steps to the first line of
    // the example. The fence has to be bare, since a language name after it would not match.
    const size_t start = markdown.find("```\n", section) + 4;
    const size_t end = markdown.find("```\n", start);
    const CompiledWorld compiled = compile_world_text(markdown.substr(start, end - start));
    ASSERT_TRUE(compiled.accepted()) << compiled.errors.front().line << ": " << compiled.errors.front().message;
    ASSERT_EQ(compiled.world.boards.size(), 2u);
    // These values come from the example in the document, so a change there has to be followed
    // here.
    EXPECT_EQ(compiled.world.state.current_board, 1);
    EXPECT_EQ(compiled.world.boards[1].settings.time_limit, 300);
    // The example is written by hand and need not look as the writer would put it. So its text is
    // not compared; the two worlds are, by their bytes.
    const CompiledWorld again = compile_world_text(decompile_world(compiled.world));
    ASSERT_TRUE(again.accepted());
    std::vector<uint8_t> first, second;
    write_stored_world(compiled.world, first);
    write_stored_world(again.world, second);
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace yeb::testing
