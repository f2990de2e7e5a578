// End-to-end tests of automated runs: the real program, started as a process
// with a script, checked through its exit code, screen dump and sound log.
#include <gtest/gtest.h>

#include <map>

#include "e2e/run_program.h"
#include "script/language.h"

namespace yeb::testing {
namespace {

// Counts copies of the text, not characters: repeat("0e", 60) is 120 characters, the attributes of
// 60 cells. A count of zero or less gives an empty string.
std::string repeat(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

// The title board of a new world: yellow walls round an empty board (white on
// black), the Monitor (a grey blank) at the player's place, board (30, 12).
struct Expectation {
    // One string for each row, with one glyph for each cell.
    std::vector<std::string> glyphs;
    // Two lowercase hex digits for each cell, so a row of 60 cells is 120 characters.
    std::vector<std::string> attributes;
};

// Rows and columns count from 0 here while board cells count from 1, so board (30, 12) is row 11,
// column 29.
Expectation new_world_title_board() {
    Expectation board;
    const std::string wall = "\u2593";
    for (int row = 0; row < 25; ++row) {
        if (row == 0 || row == 24) {
            board.glyphs.push_back(repeat(wall, 60));
            board.attributes.push_back(repeat("0e", 60));
        } else if (row == 11) {
            board.glyphs.push_back(wall + repeat(" ", 58) + wall);
            // One wall, 28 blanks, the Monitor, 29 blanks and one wall make 60 cells. The Monitor
            // differs from its surroundings only in its attribute, so the glyph row is the same as
            // its neighbours'.
            board.attributes.push_back("0e" + repeat("0f", 28) + "07" + repeat("0f", 29) + "0e");
        } else {
            board.glyphs.push_back(wall + repeat(" ", 58) + wall);
            board.attributes.push_back("0e" + repeat("0f", 58) + "0e");
        }
    }
    return board;
}

TEST(Automation, TheTitleScreenOfANewWorld) {
    // No start world in the folder: the error window takes the first key,
    // then the title screen of the empty world runs.
    ProgramRunRequest request;
    request.script = "wait 10\nkey enter\nwait 100\n";
    const ProgramRun run = run_program(request);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    // The comparisons below need a dump, so the test stops here without one.
    ASSERT_TRUE(run.dump_written) << run.standard_error;
    EXPECT_TRUE(run.sound_log_written);
    const Expectation board = new_world_title_board();
    EXPECT_TRUE(region_matches(run.dump, playfield_region, board.glyphs, board.attributes));
    // Column 62, row 5, 15 wide and 1 high: the prompt is 15 characters long, so 15 attributes are
    // expected.
    EXPECT_TRUE(region_matches(run.dump, DumpRegion{62, 5, 15, 1}, {"Pick a command:"},
                               {repeat("1b", 15)}));
}

TEST(Automation, TheSameScriptSeedAndFilesGiveTheSameRun) {
    ProgramRunRequest request;
    // Mixes a comment line, plain and shifted keys, typed text and a dump in mid-run, so that each
    // of these is covered by the comparison.
    request.script =
        "# walk about, look at the screen, walk back\n"
        "wait 50\n"
        "key right\n"
        "key shift+up\n"
        "wait 25\n"
        "dump middle.txt\n"
        "type hello\n"
        "key enter\n"
        "wait 200\n";
    request.seed = 1234;
    request.files = {{"yeb.cfg", "CASTLE\n"}};
    request.arguments = {"/T"};
    // The dump from the middle of the run is compared too, so two runs that differ for a while and
    // end alike are still told apart.
    request.collect = {"middle.txt"};
    const ProgramRun first = run_program(request);
    const ProgramRun second = run_program(request);
    // The exit codes are compared with each other only; this test does not ask for 0.
    EXPECT_EQ(first.exit_code, second.exit_code);
    ASSERT_TRUE(first.dump_written) << first.standard_error;
    ASSERT_TRUE(second.dump_written) << second.standard_error;
    EXPECT_EQ(first.dump, second.dump);
    // Holds whenever the texts are equal; when they are not, its message shows the rows that
    // differ.
    EXPECT_TRUE(dumps_match(second.dump, first.dump));
    EXPECT_EQ(first.sound_log, second.sound_log);
    EXPECT_EQ(first.collected, second.collected);
    EXPECT_EQ(first.standard_output, second.standard_output);
}

TEST(Automation, AScriptErrorStopsTheRunBeforeItStarts) {
    ProgramRunRequest request;
    // The first two lines are valid and the third is not. That neither a dump nor a sound log
    // appears shows that the script is read to its end before any of it is played.
    request.script = "wait 10\nkey enter\nkey nosuchkey\nwait 10\n";
    const ProgramRun run = run_program(request);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.standard_error.find("script.txt:3: unknown key name \"nosuchkey\""),
              std::string::npos)
        << run.standard_error;
    EXPECT_FALSE(run.dump_written);
    EXPECT_FALSE(run.sound_log_written);
}

// A world whose start board holds the player and an object that runs a few
// commands once play has begun.
std::string counting_world() {
    std::string text =
        "world\n  name \"COUNT\"\n  current-board 1\n"
        "legend\n  ' ' empty\n  \u263B player\n  O object white\n"
        "board 0 \"Title screen\"\n  tiles\n";
    const std::string empty_row = "    |" + std::string(60, ' ') + "|\n";
    // 29 blanks, the player and 30 blanks fill the 60 cells and put the player at x 30.
    const std::string player_row =
        "    |" + std::string(29, ' ') + "\u263B" + std::string(30, ' ') + "|\n";
    for (int y = 1; y <= 25; ++y) text += y == 12 ? player_row : empty_row;
    text += "board 1 \"Counting\"\n  tiles\n";
    for (int y = 1; y <= 25; ++y) {
        // Nine blanks put the object at x 10 of row 5, the cell that the actor line below names;
        // the two must be changed together.
        text += y == 12  ? player_row
                : y == 5 ? "    |" + std::string(9, ' ') + "O" + std::string(50, ' ') + "|\n"
                         : empty_row;
    }
    text +=
        "  actor at 10 5\n    program\n@Counter\n#set one\n#set two\n#clear one\n#if two "
        "end\n#end\n    end\n";
    return text;
}

TEST(Automation, TheCommandLogCountsEachCommandThatRan) {
    // The world is written as text and compiled by the world tool; the resulting file is then
    // handed to the game.
    const ProgramRun compiled = run_world_tool({"compile", "COUNT.yebt", "COUNT.YEB"},
                                               {{"COUNT.yebt", counting_world()}}, {"COUNT.YEB"});
    // Stops on a failed compile, as at() below would throw for a file that was not collected.
    ASSERT_EQ(compiled.exit_code, 0) << compiled.standard_error;
    ProgramRunRequest request;
    request.files = {{"COUNT.YEB", compiled.collected.at("COUNT.YEB")}};
    request.arguments = {"--command-log", "commands.txt", "COUNT"};
    request.collect = {"commands.txt"};
    // Play, end the pause with a step, and let the object run.
    request.script = "wait 100\nkey p\nwait 100\nkey right\nwait 100\n";
    const ProgramRun run = run_program(request);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.count("commands.txt"), 1u) << run.standard_error;

    // Every command word in the language's order; the last line of the
    // program is never reached, the END after the condition is.
    const std::map<std::string_view, int> ran = {{"SET", 2}, {"CLEAR", 1}, {"IF", 1}, {"END", 1}};
    std::string expected;
    for (const auto& entry : command_words) {
        // A word missing from the map is expected with the count 0, so the log must also list the
        // commands that did not run.
        const auto count = ran.find(entry.word);
        expected += std::string(entry.word) + " " +
                    std::to_string(count == ran.end() ? 0 : count->second) + "\n";
    }
    EXPECT_EQ(run.collected.at("commands.txt"), expected);

    // The request is reused with its world and script; only the log's path changes, to a folder
    // that the request does not supply.
    request.arguments = {"--command-log", "no-such-folder/commands.txt", "COUNT"};
    const ProgramRun unwritten = run_program(request);
    // Differs from the 2 that a script error or a bad option gives.
    EXPECT_EQ(unwritten.exit_code, 3);
    EXPECT_NE(unwritten.standard_error.find(
                  "yeb: cannot write the command log no-such-folder/commands.txt"),
              std::string::npos)
        << unwritten.standard_error;
}

TEST(Automation, HelpAndBadOptions) {
    const ProgramRun help = run_program_with_arguments({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.standard_output.find("Usage: yeb"), std::string::npos);
    EXPECT_NE(help.standard_output.find("--sound-log"), std::string::npos);

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each message is searched for as a part of the error output, so some entries give only its
    // beginning.
    const Case bad_cases[] = {
        {{"--frobnicate"}, "yeb: unknown option --frobnicate\n"},
        {{"--headless"}, "yeb: --headless needs --script FILE or --replay FILE\n"},
        {{"--headless", "--script", "no-such-script.txt"}, "yeb: cannot read the script"},
        {{"--volume", "200"}, "yeb: --volume needs a whole number from 0 to 100"},
    };
    for (const Case& c : bad_cases) {
        const ProgramRun run = run_program_with_arguments(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.message;
        EXPECT_NE(run.standard_error.find(c.message), std::string::npos) << run.standard_error;
    }
}

// --- The comparison helper itself ----------------------------------------------------

std::string blank_dump() {
    // The glyph part is 25 rows of 81 bytes, then come 3 bytes of separator, then 25 attribute
    // rows of 161 bytes. The offsets in the tests below rest on these sizes.
    return repeat(repeat(" ", 80) + "\n", 25) + "--\n" + repeat(repeat("17", 80) + "\n", 25);
}

TEST(DumpComparison, ShowsEachDifferingRowWithMarkers) {
    std::string changed = blank_dump();
    // Replaces a space of one byte with a glyph of three, so everything after it moves by 2 bytes.
    changed.replace(11 * 81 + 29, 1, "\u263B");                // glyph at row 11, column 29
    // 2025 bytes of glyph rows, 2 added, 3 of separator and 5 * 161 = 805 give 2835, the start of
    // the row; column 70 is then 140 bytes further on.
    const size_t attribute_row_5 = 25 * 81 + 2 + 3 + 5 * 161;  // the UTF-8 glyph added 2 bytes
    changed.replace(attribute_row_5 + 2 * 70, 2, "4f");        // attribute at row 5, column 70

    EXPECT_TRUE(dumps_match(blank_dump(), blank_dump()));
    const ::testing::AssertionResult whole = dumps_match(changed, blank_dump());
    ASSERT_FALSE(whole);
    const std::string message = whole.message();
    EXPECT_NE(message.find("glyphs of row 11 differ at column 29"), std::string::npos) << message;
    EXPECT_NE(message.find("attributes of row 5 differ at column 70"), std::string::npos)
        << message;
    EXPECT_NE(message.find("\n  actual   |" + repeat(" ", 29) + "\u263B"), std::string::npos)
        << message;
    // The 12 blanks match the width of "  actual   |", which puts the marker under column 29.
    EXPECT_NE(message.find("\n            " + repeat(" ", 29) + "^"), std::string::npos) << message;

    // Only the playfield is compared: the attribute change at column 70 is
    // outside it.
    const ::testing::AssertionResult playfield =
        dumps_match(changed, blank_dump(), playfield_region);
    // The glyph at column 29 lies inside the playfield, so the comparison still fails, though only
    // for row 11.
    ASSERT_FALSE(playfield);
    EXPECT_EQ(std::string(playfield.message()).find("row 5"), std::string::npos);
    // Columns 30 to 59 lie between the two changes, at 29 and 70, so nothing differs there.
    EXPECT_TRUE(dumps_match(changed, blank_dump(), DumpRegion{30, 0, 30, 25}));
}

TEST(DumpComparison, RefusesMalformedDumps) {
    std::string error;
    EXPECT_FALSE(parse_dump("", &error));
    // Only the final newline is cut off, and that alone makes the dump malformed.
    EXPECT_FALSE(parse_dump(blank_dump().substr(0, blank_dump().size() - 1), &error));
    std::string upper = blank_dump();
    // Offset 2028 is the first attribute cell. "AB" is valid hex, so only its upper case can cause
    // the refusal.
    upper.replace(25 * 81 + 3, 2, "AB");
    EXPECT_FALSE(parse_dump(upper, &error));
    EXPECT_EQ(error, "attribute row 0 is not lowercase hex");
    // Shows that the unchanged dump is accepted, so the refusals above come from the changes made
    // to it.
    EXPECT_TRUE(parse_dump(blank_dump(), &error));
}

}  // namespace
}  // namespace yeb::testing
