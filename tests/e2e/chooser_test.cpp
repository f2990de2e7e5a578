// End to end: the title screen's W command lists the folder's worlds in a
// window, and the world picked shows its title board.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"
#include "elements/element_table.h"
#include "shell/startup.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

class ChooserRunTest : public FolderTest {
  protected:
    // DEMO.YEB: a title board with a red wall along row 5, columns 10..20.
    std::string demo_world() {
        new_world();
        board.title = "Demo title";
        for (int16_t x = 10; x <= 20; ++x) board.tiles[x][5] = Tile{kind_normal, 0x0C};
        world_state.world_name = "DEMO";
        EXPECT_TRUE(save_world("DEMO", ".YEB"));
        return read_file("DEMO.YEB");
    }
};

std::string row_of(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[row][column + i];
    return text;
}

TEST_F(ChooserRunTest, WListsTheWorldsByTheirTitlesAndShowsThePickedTitleBoard) {
    ProgramRunRequest request;
    request.files = {{"DEMO.YEB", demo_world()}};
    request.arguments = {"NOWHERE"};  // a start world that is not there
    request.script =
        "wait 50\n"
        "dump error.txt\n"
        "key enter\n"
        "wait 50\n"
        "key w\n"
        "wait 50\n"
        "dump chooser.txt\n"
        "key enter\n"
        "wait 300\n";
    request.collect = {"error.txt", "chooser.txt"};
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_TRUE(run.dump_written) << run.standard_error;
    ASSERT_EQ(run.collected.size(), 2u);

    std::string error;
    const std::optional<ScreenPicture> error_window =
        parse_dump(run.collected.at("error.txt"), &error);
    ASSERT_TRUE(error_window) << error;
    EXPECT_EQ(row_of(*error_window, 4, 25, 9), "Error # 2");
    // The line naming the file is the current one, in the middle, so that
    // every line shows.
    EXPECT_EQ(row_of(*error_window, 12, 5 + (50 - 12) / 2, 11), "DOS Error: ");  // centred
    EXPECT_EQ(row_of(*error_window, 13, 9, 35), "Loading NOWHERE.YEB: file not found");
    EXPECT_EQ(row_of(*error_window, 15, 9, 29), "This may be caused by missing");
    EXPECT_EQ(row_of(*error_window, 20, 9, 20), "for saving the game!");

    const std::optional<ScreenPicture> chooser =
        parse_dump(run.collected.at("chooser.txt"), &error);
    ASSERT_TRUE(chooser) << error;
    EXPECT_EQ(row_of(*chooser, 4, 25, 10), "YEB Worlds");
    // The shipped world's title line, current, then "Exit" below it.
    EXPECT_EQ(row_of(*chooser, 13, 7, 40), "\u00BB DEMO       A first walk through YEB   ");
    EXPECT_EQ(row_of(*chooser, 14, 9, 4), "Exit");

    // The title board of DEMO, dissolved into view behind the menu.
    std::string red_walls, red_colours;
    for (int i = 0; i < 11; ++i) {
        red_walls += "\u2593";
        red_colours += "0c";
    }
    EXPECT_TRUE(region_matches(run.dump, DumpRegion{9, 4, 11, 1}, {red_walls}, {red_colours}));
    EXPECT_TRUE(region_matches(run.dump, DumpRegion{69, 8, 4, 1}, {"DEMO"}, {"1f1f1f1f"}));
    EXPECT_TRUE(region_matches(run.dump, DumpRegion{62, 5, 15, 1}, {"Pick a command:"},
                               {"1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b"}));
}

// In a folder of the shipped worlds and one of the user's, W lists the
// shipped ones first by their titles, in the table's order, then the user's
// by name; each one picked starts, and the sidebar names it.
TEST_F(ChooserRunTest, TheShippedWorldsAreListedByTheirTitlesAndEachOneStarts) {
    ProgramRunRequest request;
    for (const auto& [name, content] : folder_contents(YEB_SHIPPED_FOLDER)) {
        if (name.ends_with(".YEB")) request.files[name] = content;
    }
    new_world();
    world_state.world_name = "MINE";
    ASSERT_TRUE(save_world("MINE", ".YEB"));
    request.files["MINE.YEB"] = read_file("MINE.YEB");

    fill_world_table();
    std::vector<std::pair<std::string, std::string>> listed;  // line, world name
    for (int i = 0; i < world_table_count; ++i) {
        listed.emplace_back(world_table[i].display_line.str(), world_table[i].file_name.str());
    }
    listed.emplace_back("MINE", "MINE");
    ASSERT_EQ(request.files.size(), listed.size());

    // Enter closes the error window of a missing start world, if any.
    request.script = "wait 100\nkey enter\nwait 50\n";
    for (size_t i = 0; i < listed.size(); ++i) {
        request.script += "key w\nwait 50\n";
        for (size_t down = 0; down < i; ++down) request.script += "key down\n";
        request.script += "wait 50\ndump chooser" + std::to_string(i) + ".txt\nkey enter\n";
        request.script += "wait 300\ndump loaded" + std::to_string(i) + ".txt\n";
        request.collect.push_back("chooser" + std::to_string(i) + ".txt");
        request.collect.push_back("loaded" + std::to_string(i) + ".txt");
    }
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.size(), 2 * listed.size());

    for (size_t i = 0; i < listed.size(); ++i) {
        const auto& [line, name] = listed[i];
        SCOPED_TRACE(line);
        std::string error;
        const std::optional<ScreenPicture> chooser =
            parse_dump(run.collected.at("chooser" + std::to_string(i) + ".txt"), &error);
        const std::optional<ScreenPicture> loaded =
            parse_dump(run.collected.at("loaded" + std::to_string(i) + ".txt"), &error);
        ASSERT_TRUE(chooser && loaded) << error;
        EXPECT_EQ(row_of(*chooser, 4, 25, 10), "YEB Worlds");
        // The picked line on the middle row, the next one (or "Exit") below it.
        EXPECT_EQ(row_of(*chooser, 13, 9, static_cast<int>(line.size()) + 1), line + " ");
        const std::string next = i + 1 < listed.size() ? listed[i + 1].first : "Exit";
        EXPECT_EQ(row_of(*chooser, 14, 9, static_cast<int>(next.size()) + 1), next + " ");
        EXPECT_EQ(row_of(*loaded, 8, 69, static_cast<int>(name.size()) + 1), name + " ");
    }
}

// At start the About text shows before the start world is loaded; the
// sidebar already names that world.
TEST_F(ChooserRunTest, TheSidebarNamesTheStartWorldWhileTheAboutTextShows) {
    ProgramRunRequest request;
    request.files = {{"DEMO.YEB", demo_world()}, {"ABOUT.HLP", "A world of walls.\r\n"}};
    request.arguments = {"DEMO"};
    request.script = "wait 50\ndump about.txt\nkey esc\nwait 50\n";
    request.collect = {"about.txt"};
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.count("about.txt"), 1u);
    std::string error;
    const std::optional<ScreenPicture> about = parse_dump(run.collected.at("about.txt"), &error);
    ASSERT_TRUE(about) << error;
    EXPECT_EQ(row_of(*about, 13, 9, 17), "A world of walls.");
    EXPECT_EQ(row_of(*about, 8, 69, 11), "DEMO       ");
    const std::optional<ScreenPicture> title = parse_dump(run.dump, &error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(row_of(*title, 8, 69, 11), "DEMO       ");
}

}  // namespace
}  // namespace yeb::testing
