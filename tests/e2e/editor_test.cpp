// End-to-end tests of the world editor: the real program opens it from the
// main menu, a script places elements and saves the world, and the saved
// file is read back with the engine.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_program.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

class EditorEndToEndTest : public FolderTest {
  protected:
    // START.YEB: a title board with a red wall, to start the program on.
    std::string start_world() {
        new_world();
        board.title = "Start";
        board.tiles[15][5] = Tile{kind_normal, 0x0C};
        world_state.world_name = "START";
        EXPECT_TRUE(save_world("START", ".YEB"));
        return read_file("START.YEB");
    }

    ProgramRun run(const std::string& script, std::map<std::string, std::string> extra_files,
                   std::vector<std::string> collect) {
        ProgramRunRequest request;
        request.script = script;
        request.seed = 3;
        request.files = std::move(extra_files);
        request.files.emplace("START.YEB", start_world());
        request.arguments = {"START"};
        request.collect = std::move(collect);
        ProgramRun result = run_program(request);
        EXPECT_EQ(result.exit_code, 0) << result.standard_error;
        return result;
    }

    static std::string screen_row(const std::string& dump, int row) {
        std::optional<ScreenPicture> picture = parse_dump(dump);
        if (!picture) return "";
        std::string text;
        for (const std::string& glyph : picture->glyphs[row]) text += glyph;
        return text;
    }
};

TEST_F(EditorEndToEndTest, ElementsPlacedInTheEditorAreInTheWorldItSaves) {
    const ProgramRun result =
        run("wait 100\n"
            "key e\n"  // a title-only world: the editor starts a fresh one and adds board 1
            "wait 50\n"
            "type Garden\n"
            "key enter\n"
            "wait 50\n"
            "dump editing.txt\n"
            "key right\n"  // (31, 12)
            "key f1\n"
            "key g\n"  // a yellow gem
            "key right\n"
            "key c\n"  // white
            "key f1\n"
            "key d\n"  // a door on white
            "key right\n"
            "key f3\n"
            "key n\n"  // a white wall
            "key down\n"
            "key space\n"  // the pattern: a white solid wall at (33, 13)
            "key right\n"
            "key f2\n"
            "key l\n"  // a lion at (34, 13); its dialog asks one question
            "wait 50\n"
            "key enter\n"
            "wait 50\n"
            "key s\n"
            "wait 20\n"
            "type garden\n"
            "key enter\n"
            "wait 50\n"
            "key q\n"
            "wait 100\n",
            {}, {"editing.txt", "GARDEN.YEB"});
    ASSERT_TRUE(result.collected.count("editing.txt"));
    EXPECT_NE(screen_row(result.collected.at("editing.txt"), 1).find("YEB Editor"),
              std::string::npos);
    // Back on the title screen.
    EXPECT_NE(screen_row(result.dump, 5).find("Pick a command:"), std::string::npos);

    ASSERT_TRUE(result.collected.count("GARDEN.YEB")) << result.standard_error;
    write_file("GARDEN.YEB", result.collected.at("GARDEN.YEB"));
    ASSERT_TRUE(load_world("GARDEN", ".YEB", false));
    EXPECT_EQ(world.last_board, 1);
    EXPECT_EQ(world_state.world_name, "GARDEN");
    ASSERT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.title, "Garden");
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_gem, 0x0E}));
    EXPECT_EQ(board.tiles[32][12], (Tile{kind_door, 0x7F}));
    EXPECT_EQ(board.tiles[33][12], (Tile{kind_normal, 0x0F}));
    EXPECT_EQ(board.tiles[33][13], (Tile{kind_solid, 0x0F}));
    EXPECT_EQ(board.tiles[34][13], (Tile{kind_lion, 0x0C}));
    ASSERT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.actors[1].x, 34);
    EXPECT_EQ(board.actors[1].y, 13);
    EXPECT_EQ(board.actors[1].param1, 4);  // the editor's default intelligence
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
}

TEST_F(EditorEndToEndTest, TheBoardTitleStaysOnTheTopRow) {
    const ProgramRun result =
        run("wait 100\n"
            "key e\n"  // a fresh world: board 1 is added and asks its title
            "wait 50\n"
            "type Garden\n"
            "key enter\n"
            "wait 50\n"
            "dump added.txt\n"
            "key i\n"
            "wait 50\n"
            "key esc\n"
            "wait 50\n"
            "dump informed.txt\n",
            {}, {"added.txt", "informed.txt"});
    for (const char* dump : {"added.txt", "informed.txt"}) {
        SCOPED_TRACE(dump);
        ASSERT_TRUE(result.collected.count(dump));
        EXPECT_TRUE(region_matches(result.collected.at(dump), DumpRegion{26, 0, 8, 1},
                                   {" Garden "}, {"7070707070707070"}));
    }
}

TEST_F(EditorEndToEndTest, EDoesNothingWhenTheConfigurationDisablesTheEditor) {
    const ProgramRun result =
        run("wait 100\n"
            "key e\n"
            "wait 100\n",
            {{"YEB.CFG", "*START\r\n"}}, {});
    EXPECT_EQ(screen_row(result.dump, 1).find("YEB Editor"), std::string::npos);
    EXPECT_EQ(screen_row(result.dump, 18).find("Board Editor"), std::string::npos);
    EXPECT_NE(screen_row(result.dump, 5).find("Pick a command:"), std::string::npos);
}

}  // namespace
}  // namespace yeb::testing
