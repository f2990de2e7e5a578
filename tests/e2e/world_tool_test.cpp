// End-to-end tests of yeb-world: the built tool run as a process on world
// files and texts in a folder of their own, and a world edited as text,
// compiled and played in the game.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

// The bytes are read unchanged, without newline conversion. A file that cannot be opened gives an
// empty string.
std::string file_content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

const std::string shipped_world = file_content(YEB_SHIPPED_FOLDER "/DEMO.YEB");
const std::string shipped_text = file_content(YEB_SOURCE_DIR "/worlds/DEMO.yebt");

TEST(WorldToolTest, HelpListsTheCommandsAndABadCommandLineIsRefused) {
    const ProgramRun help = run_world_tool({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* command : {"decompile WORLD [TEXT]", "compile TEXT [WORLD]", "check FILE"}) {
        EXPECT_NE(help.standard_output.find(command), std::string::npos) << command;
    }
    // No command at all, an unknown command, a missing operand and one operand too many. Each
    // gives exit code 2, while the tests below expect 1 for a file that is itself at fault.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"translate", "A.YEB"}, {"check"}, {"compile", "A", "B", "C"}}) {
        const ProgramRun refused = run_world_tool(arguments);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_NE(refused.standard_error.find("yeb-world --help"), std::string::npos);
    }
}

TEST(WorldToolTest, DecompilesToStandardOutputOrAFileAndCompilesBack) {
    const ProgramRun to_output = run_world_tool({"decompile", "DEMO.YEB"}, {{"DEMO.YEB", shipped_world}});
    EXPECT_EQ(to_output.exit_code, 0) << to_output.standard_error;
    EXPECT_EQ(to_output.standard_output, shipped_text);

    // The file is called DEMO.YEB but asked for as demo.yeb, so this run also covers a name typed
    // in the other case.
    const ProgramRun to_file = run_world_tool({"decompile", "demo.yeb", "OUT.yebt"}, {{"DEMO.YEB", shipped_world}},
                                              {"OUT.yebt"});
    EXPECT_EQ(to_file.exit_code, 0) << to_file.standard_error;
    EXPECT_EQ(to_file.collected.at("OUT.yebt"), shipped_text);

    const ProgramRun compiled =
        run_world_tool({"compile", "DEMO.yebt", "DEMO.YEB"}, {{"DEMO.yebt", shipped_text}}, {"DEMO.YEB"});
    EXPECT_EQ(compiled.exit_code, 0) << compiled.standard_error;
    // Comparing inside EXPECT_TRUE keeps the bytes of two binary worlds out of the failure
    // message.
    EXPECT_TRUE(compiled.collected.at("DEMO.YEB") == shipped_world);
}

TEST(WorldToolTest, ABrokenTextIsRefusedWithEveryMistakeAndLeavesTheOldWorld) {
    std::string text = shipped_text;
    // Changes the first occurrence only. The ASSERT leaves just this lambda: if the searched text
    // is missing, the test is marked as failed but runs on with the text unchanged.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("    ▓ normal yellow\n", "    ▓ normal yelow\n");
    // A board is 60 columns wide, so an actor in column 99 is off it.
    replace("  actor 1 at 4 12\n", "  actor 1 at 99 12\n");
    // A world already lies under the target name, to show that a failed compilation does not touch
    // it.
    const ProgramRun run =
        run_world_tool({"compile", "DEMO.yebt", "DEMO.YEB"}, {{"DEMO.yebt", text}, {"DEMO.YEB", "the old world"}},
                       {"DEMO.YEB"});
    EXPECT_EQ(run.exit_code, 1);
    // The column counts characters, not bytes: four spaces, the "▓" in column 5, "normal" in 7 to
    // 12, and the bad word from 14 on. Counted in bytes it would be 16, since "▓" takes three.
    EXPECT_NE(run.standard_error.find("DEMO.yebt:31:14: unknown colour \"yelow\"\n"), std::string::npos)
        << run.standard_error;
    // The first and the last occurrence of the prefix differ only if it occurs at least twice,
    // that is, if both mistakes were reported.
    EXPECT_NE(run.standard_error.find("DEMO.yebt:"), run.standard_error.rfind("DEMO.yebt:"))
        << "every mistake has its line: " << run.standard_error;
    EXPECT_NE(run.standard_error.find("the actor stands off the board"), std::string::npos) << run.standard_error;
    EXPECT_EQ(run.collected.at("DEMO.YEB"), "the old world");
}

TEST(WorldToolTest, ADamagedWorldIsNotDecompiled) {
    std::string damaged = shipped_world;
    damaged[2] = 120;  // 120 boards
    const ProgramRun run = run_world_tool({"decompile", "BAD.YEB", "BAD.yebt"}, {{"BAD.YEB", damaged}}, {"BAD.yebt"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.standard_error.find("BAD.YEB: not a world YEB can load: The header is damaged"), std::string::npos)
        << run.standard_error;
    // The refusal must come before the output file is created, so not even an empty text may be
    // there.
    EXPECT_EQ(run.collected.count("BAD.yebt"), 0u);
}

TEST(WorldToolTest, CheckListsFindingsWithTheirPlaceAndFailsOnlyOnErrors) {
    const ProgramRun clean = run_world_tool({"check", "DEMO.YEB"}, {{"DEMO.YEB", shipped_world}});
    EXPECT_EQ(clean.exit_code, 0);
    EXPECT_EQ(clean.standard_output, "DEMO.YEB: no findings\n");

    std::string text = shipped_text;
    // "#end" alone occurs many times. The two lines after it single out the program that stands
    // just before actor 3, and only the four characters of its "#end" are then replaced.
    const std::string end_line = "#end\n    end\n  actor 3 at 24 21";
    text.replace(text.find(end_line), 4, "#go up");
    const ProgramRun broken = run_world_tool({"check", "DEMO.yebt"}, {{"DEMO.yebt", text}});
    EXPECT_EQ(broken.exit_code, 1);
    // Column 5 is the "u" of "#go up": the mistake is placed at the word at fault, not at the
    // start of the line.
    EXPECT_NE(broken.standard_output.find("DEMO.yebt:216:5: board 1 \"The courtyard\" (20,14), "
                                          "program line 17: error: unknown direction UP\n"),
              std::string::npos)
        << broken.standard_output;
    EXPECT_NE(broken.standard_output.find("DEMO.yebt: 1 error, 0 warnings, 0 notes\n"), std::string::npos);

    // Starts again from the shipped text, so that the error of the first edit is gone and the
    // warning stands alone. A warning leaves the exit code at 0.
    text = shipped_text;
    text.replace(text.find(end_line), 4, "#set x");
    const ProgramRun warned = run_world_tool({"check", "DEMO.yebt"}, {{"DEMO.yebt", text}});
    EXPECT_EQ(warned.exit_code, 0);
    // The text sets x, the finding names X: flag names are reported in capitals.
    EXPECT_NE(warned.standard_output.find("warning: the flag X is set here, but nothing in the world tests it"),
              std::string::npos)
        << warned.standard_output;
}

// --- Editing a world as text and playing it ----------------------------------------------

// A world whose start board holds the player at (30, 12) with a sign two
// cells east of it, and row 5 and the sign's label given as text.
std::string sign_world(const std::string& row_5, const std::string& label) {
    // row_5 has to be 60 glyphs wide, the width of a board. Each glyph used in the rows needs its
    // line in the legend.
    std::string text =
        "world\n  name \"SIGN\"\n  current-board 1\n"
        "legend\n  ' ' empty\n  \u263B player\n  \u2593 normal yellow\n  S object white\n"
        "board 0 \"Title screen\"\n  tiles\n";
    const std::string empty_row = "    |" + std::string(60, ' ') + "|\n";
    // The title board needs a player too: 29 spaces, the player in column 30 and 30 more spaces
    // make 60.
    for (int y = 1; y <= 25; ++y) text += y == 12 ? "    |" + std::string(29, ' ') + "\u263B" + std::string(30, ' ') + "|\n" : empty_row;
    text += "board 1 \"Sign\"\n  tiles\n";
    for (int y = 1; y <= 25; ++y) {
        if (y == 5) {
            text += "    |" + row_5 + "|\n";
        } else if (y == 12) {
            // 29 spaces, the player in 30, a space in 31, the sign in 32 and 28 spaces make 60.
            // The column of the sign must agree with "actor at 32 12" below.
            text += "    |" + std::string(29, ' ') + "\u263B S" + std::string(28, ' ') + "|\n";
        } else {
            text += empty_row;
        }
    }
    // The first "#end" stops the program at once, so the line about the sign appears only if
    // something sends the object to the label.
    text += "  actor at 32 12\n    program\n@Sign\n#end\n:" + label + "\nThe sign is blank.\n#end\n    end\n";
    return text;
}

// Compiles the text with yeb-world and plays its start board: the player
// steps east, ending the pause, and walks into the sign. The screen at the
// end.
std::optional<ScreenPicture> compile_and_play(const std::string& text) {
    const ProgramRun compiled = run_world_tool({"compile", "SIGN.yebt", "SIGN.YEB"}, {{"SIGN.yebt", text}}, {"SIGN.YEB"});
    // An ASSERT cannot be used in a function that returns a value. If the tool wrote no world,
    // at() below throws and ends the test.
    EXPECT_EQ(compiled.exit_code, 0) << compiled.standard_error;
    ProgramRunRequest request;
    request.files = {{"SIGN.YEB", compiled.collected.at("SIGN.YEB")}};
    request.arguments = {"SIGN"};
    // The player starts in column 30: the first step leads to 31, the second runs into the sign in
    // 32.
    request.script = "wait 100\nkey p\nwait 100\nkey right\nwait 50\nkey right\nwait 100\n";
    const ProgramRun run = run_program(request);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    return parse_dump(run.dump);
}

// Row and column count from 0, as in ScreenPicture. The result is UTF-8, so it can hold more bytes
// than count.
std::string screen_row(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[row][column + i];
    return text;
}

TEST(WorldToolTest, AWallRowAndARenamedLabelEditedAsTextAreThereInPlay) {
    const std::string open_row(60, ' ');
    // "tuch" is no label that walking into the sign reaches, so this run shows the same screen
    // without wall and message.
    const auto before = compile_and_play(sign_world(open_row, "tuch"));
    ASSERT_TRUE(before);
    // Boards count from 1 and the screen from 0: board row 5, column 10 is screen row 4, column 9.
    EXPECT_EQ(screen_row(*before, 4, 9, 41), std::string(41, ' '));
    EXPECT_EQ(screen_row(*before, 24, 0, 60).find("The sign is blank."), std::string::npos);

    // 9 + 41 + 10 = 60 cells, with the wall in board columns 10 to 50.
    std::string wall_row = std::string(9, ' ');
    for (int i = 0; i < 41; ++i) wall_row += "\u2593";
    wall_row += std::string(10, ' ');
    const auto after = compile_and_play(sign_world(wall_row, "touch"));
    ASSERT_TRUE(after);
    std::string walls;
    for (int i = 0; i < 41; ++i) walls += "\u2593";
    EXPECT_EQ(screen_row(*after, 4, 9, 41), walls);
    EXPECT_EQ(after->attributes[4][9], 0x0E);  // yellow, as the legend says
    EXPECT_NE(screen_row(*after, 24, 0, 60).find("The sign is blank."), std::string::npos)
        << screen_row(*after, 24, 0, 60);
}

}  // namespace
}  // namespace yeb::testing
