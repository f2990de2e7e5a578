// End-to-end tests of the editor's undo and redo, regions, mouse and play
// from the editor: the real program, driven by a script of keys and mouse
// lines, and the worlds it saves read back with the engine.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "platform/input.h"
#include "script/program_reader.h"
#include "sim/actors.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

// The program starts on a world that is not there (its error window is
// closed), so the folder holds only the worlds a test gives; E then opens the
// editor on a fresh world and board 1 is named "Garden". The cursor is on
// board cell (30, 12), screen cell (29, 11).
constexpr const char* into_the_editor =
    "wait 50\n"
    "key enter\n"
    "wait 50\n"
    "key e\n"
    "wait 50\n"
    "type Garden\n"
    "key enter\n"
    "wait 50\n";

// Saves the world under the name typed (the name offered when none is) and
// leaves the editor.
std::string save_and_leave(const std::string& typed_name = "") {
    return "key s\nwait 20\n" + (typed_name.empty() ? "" : "type " + typed_name + "\n") +
           "key enter\nwait 50\nkey q\nwait 100\n";
}

class EditorToolsTest : public FolderTest {
  protected:
    ProgramRun run(const std::string& script, std::map<std::string, std::string> files,
                   std::vector<std::string> collect) {
        ProgramRunRequest request;
        request.script = into_the_editor + script;
        request.seed = 5;
        request.files = std::move(files);
        request.arguments = {"NOWHERE"};
        request.collect = std::move(collect);
        ProgramRun result = run_program(request);
        EXPECT_EQ(result.exit_code, 0) << result.standard_error;
        return result;
    }

    // Loads a world the run saved; false when it did not save it.
    bool load_saved(const ProgramRun& result, const std::string& name) {
        const auto saved = result.collected.find(name + ".YEB");
        if (saved == result.collected.end()) return false;
        write_file(name + ".YEB", saved->second);
        return load_world(name, ".YEB", false);
    }

    static std::string screen_text(const std::string& dump, int column, int row, int count) {
        const std::optional<ScreenPicture> picture = parse_dump(dump);
        if (!picture) return "";
        std::string text;
        for (int i = 0; i < count; ++i) text += picture->glyphs[row][column + i];
        return text;
    }

    // A world of two boards; board 1, the one played, holds an object that
    // gives gems, sets a flag and walks, and a lion.
    std::string world_to_play() {
        new_world();
        world_state.world_name = "PLAYME";
        EXPECT_TRUE(pack_board());
        world.last_board = 1;
        world_state.current_board = 1;
        new_board();
        board.title = "Arena";
        const std::string program = "@giver\r#give gems 5\r#set played\r/w/w\r";
        Actor object = blank_actor;
        object.program = std::make_shared<ProgramText>(program.begin(), program.end());
        object.program_len = static_cast<int16_t>(program.size());
        object.param1 = 2;
        add_actor(20, 10, kind_object, 0x0F, 1, object);
        add_actor(45, 18, kind_lion, 0x0C, 2, blank_actor);
        EXPECT_TRUE(save_world("PLAYME", ".YEB"));
        return read_file("PLAYME.YEB");
    }
};

TEST_F(EditorToolsTest, CtrlZUndoesAFillAndCtrlYRedoesIt) {
    const ProgramRun result =
        run("key left\n"
            "key x\n"  // the empty area fills with yellow solid walls
            "wait 30\n"
            "key ctrl-z\n"
            "wait 30\n"
            "dump undone.txt\n"
            "key ctrl-y\n"
            "wait 30\n"
            "dump redone.txt\n" +
                save_and_leave("filled"),
            {}, {"undone.txt", "redone.txt", "FILLED.YEB"});
    ASSERT_TRUE(result.collected.count("undone.txt"));
    EXPECT_EQ(screen_text(result.collected.at("undone.txt"), 61, 3, 12), "Undone: fill");
    EXPECT_EQ(screen_text(result.collected.at("undone.txt"), 9, 4, 3), "   ");
    EXPECT_EQ(screen_text(result.collected.at("redone.txt"), 61, 3, 12), "Redone: fill");
    EXPECT_EQ(screen_text(result.collected.at("redone.txt"), 9, 4, 3), "\u2588\u2588\u2588");

    ASSERT_TRUE(load_saved(result, "FILLED"));
    ASSERT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.tiles[10][5], (Tile{kind_solid, 0x0E}));
    EXPECT_EQ(board.tiles[30][12].kind, kind_player);
}

TEST_F(EditorToolsTest, ARegionCopiedInOneWorldIsPastedInAnotherLoadedLater) {
    new_world();
    world_state.world_name = "OTHER";
    board.title = "Other title";
    ASSERT_TRUE(save_world("OTHER", ".YEB"));
    const std::string other = read_file("OTHER.YEB");

    const ProgramRun result =
        run("key right\n"  // (31, 12): a yellow gem
            "key f1\n"
            "key g\n"
            "key right\n"  // (32, 12): a lion, its one question answered
            "key f2\n"
            "key l\n"
            "wait 30\n"
            "key enter\n"
            "wait 30\n"
            "key left\n"
            "key r\n"
            "key right\n"
            "wait 10\n"
            "dump region.txt\n"
            "key enter\n"  // copies the region
            "wait 10\n"
            "key l\n"  // load, without saving this world first
            "wait 20\n"
            "key n\n"
            "wait 50\n"
            "key enter\n"  // OTHER, the only world in the folder
            "wait 300\n"
            "key ctrl-v\n"  // at the cursor, (32, 12)
            "wait 20\n" +
                save_and_leave(),
            {{"OTHER.YEB", other}}, {"region.txt", "OTHER.YEB"});
    ASSERT_TRUE(result.collected.count("region.txt"));
    EXPECT_EQ(screen_text(result.collected.at("region.txt"), 62, 4, 12), "Region 2 x 1");

    ASSERT_TRUE(load_saved(result, "OTHER"));
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(board.title, "Other title");
    EXPECT_EQ(board.tiles[32][12], (Tile{kind_gem, 0x0E}));
    EXPECT_EQ(board.tiles[33][12], (Tile{kind_lion, 0x0C}));
    const int16_t lion = actor_index_at(33, 12);
    ASSERT_GT(lion, 0);
    EXPECT_EQ(board.actors[lion].param1, 4);
}

TEST_F(EditorToolsTest, TheMouseMovesTheCursorDrawsAndPicksUpTiles) {
    const ProgramRun result =
        run("click 9 4\n"      // the cursor to (10, 5)
            "key space\n"      // a yellow solid wall there
            "drag 9 7 14 9\n"  // walls along the line from (10, 8) to (15, 10)
            "key right\n"
            "wait 10\n"
            "click 30 11\n"
            "key f1\n"  // a gem at (31, 12)
            "key g\n"
            "wait 10\n"
            "click 5 20\n"
            "rclick 30 11\n"  // picks the gem up, as Enter does
            "key p\n"
            "key p\n"
            "key p\n"
            "key p\n"
            "key p\n"  // the copy slot
            "click 39 4\n"
            "key space\n"  // a gem at (40, 5)
            "wait 20\n" +
                save_and_leave("mouse"),
            {}, {"MOUSE.YEB"});
    ASSERT_TRUE(load_saved(result, "MOUSE"));
    EXPECT_EQ(board.tiles[10][5], (Tile{kind_solid, 0x0E}));
    const std::vector<GridCell> line = cells_on_line(10, 8, 15, 10);
    for (const GridCell& cell : line) {
        EXPECT_EQ(board.tiles[cell.x][cell.y], (Tile{kind_solid, 0x0E})) << cell.x << "," << cell.y;
    }
    EXPECT_EQ(board.tiles[12][8].kind, kind_empty);  // beside the line
    EXPECT_EQ(board.tiles[31][12], (Tile{kind_gem, 0x0E}));
    EXPECT_EQ(board.tiles[40][5], (Tile{kind_gem, 0x0E}));
    EXPECT_EQ(board.tiles[6][21].kind, kind_empty);  // a click draws nothing
}

TEST_F(EditorToolsTest, InAHelpWindowTheWheelScrollsAndAClickFollowsALink) {
    const std::string help = folder_contents(YEB_SOURCE_DIR "/worlds")["EDITOR.HLP"];
    ASSERT_FALSE(help.empty());
    const ProgramRun result =
        run("key h\n"
            "wait 50\n"
            "wheel 2\n"  // six lines down: line 7 current, the first link three rows below
            "wait 10\n"
            "dump scrolled.txt\n"
            "click 20 16\n"
            "wait 10\n"
            "dump followed.txt\n"
            "key esc\n"
            "wait 50\n"
            "key q\n"
            "wait 100\n",
            {{"EDITOR.HLP", help}}, {"scrolled.txt", "followed.txt"});
    ASSERT_TRUE(result.collected.count("scrolled.txt"));
    EXPECT_EQ(screen_text(result.collected.at("scrolled.txt"), 14, 16, 24),
              "The board and the cursor");
    // The link's label line is now current, the heading under it.
    EXPECT_EQ(screen_text(result.collected.at("followed.txt"), 7, 13, 1), "\u00BB");
    EXPECT_NE(screen_text(result.collected.at("followed.txt"), 5, 14, 50)
                  .find("The board and the cursor"),
              std::string::npos);
}

TEST_F(EditorToolsTest, F5PlaysTheBoardAndEscapeReturnsToTheEditorAsItWas) {
    const ProgramRun result =
        run("key l\n"  // PLAYME, the only world in the folder
            "wait 20\n"
            "key enter\n"
            "wait 300\n"
            "key down\n"
            "key down\n"  // the cursor on (30, 14)
            "wait 20\n"
            "key s\n"
            "wait 20\n"
            "type before\n"
            "key enter\n"
            "wait 50\n"
            "dump editing.txt\n"
            "key f5\n"
            "wait 100\n"
            "key down\n"  // the first step ends the pause
            "wait 200\n"
            "dump playing.txt\n"
            "key esc\n"
            "wait 50\n"
            "dump back.txt\n" +
                save_and_leave("after"),
            {{"PLAYME.YEB", world_to_play()}},
            {"editing.txt", "playing.txt", "back.txt", "BEFORE.YEB", "AFTER.YEB"});
    ASSERT_EQ(result.collected.size(), 5u) << result.standard_error;
    const std::string& playing = result.collected.at("playing.txt");
    EXPECT_EQ(screen_text(playing, 64, 7, 8), " Health:");
    EXPECT_EQ(screen_text(playing, 29, 14, 1), "\u263B");  // the player, a step below the cursor
    EXPECT_EQ(screen_text(playing, 72, 10, 1), "5");       // the object's gems

    // Back in the editor: the same screen, the cursor's blinking cell aside.
    const std::string& before = result.collected.at("editing.txt");
    const std::string& back = result.collected.at("back.txt");
    EXPECT_TRUE(dumps_match(back, before, DumpRegion{0, 0, 60, 13}));
    EXPECT_TRUE(dumps_match(back, before, DumpRegion{0, 14, 60, 11}));
    EXPECT_TRUE(dumps_match(back, before, DumpRegion{0, 13, 29, 1}));
    EXPECT_TRUE(dumps_match(back, before, DumpRegion{30, 13, 30, 1}));
    EXPECT_TRUE(dumps_match(back, before, DumpRegion{60, 0, 20, 25}));

    // And the same world: saved before and after, only the name differs.
    ASSERT_TRUE(load_saved(result, "BEFORE"));
    const WorldMemory world_before = world;
    WorldState state_before = world_state;
    ASSERT_TRUE(load_saved(result, "AFTER"));
    EXPECT_EQ(world_state.world_name, "AFTER");
    state_before.world_name = world_state.world_name;
    uint8_t stored_before[world_state_stored_size];
    uint8_t stored_after[world_state_stored_size];
    serialise_world_state(state_before, stored_before);
    serialise_world_state(world_state, stored_after);
    EXPECT_EQ(std::vector<uint8_t>(stored_after, stored_after + world_state_stored_size),
              std::vector<uint8_t>(stored_before, stored_before + world_state_stored_size));
    ASSERT_EQ(world.last_board, world_before.last_board);
    for (int i = 0; i <= world.last_board; ++i) {
        EXPECT_EQ(world.packed_boards[i].data, world_before.packed_boards[i].data) << "board " << i;
    }
    EXPECT_EQ(world_state.gems, 0);
    EXPECT_LT(find_flag("PLAYED"), 0);
}

TEST_F(EditorToolsTest, LeavingAProgramListsWhatTheChecksFindAndGoesBackToTheLine) {
    const ProgramRun result =
        run("key right\n"  // an object at (31, 12): its character, then its program
            "key f2\n"
            "key o\n"
            "wait 30\n"
            "key enter\n"
            "wait 50\n"
            "type @guard\n"
            "key enter\n"
            "type #walkk n\n"
            "key enter\n"
            "type #end\n"
            "key esc\n"
            "wait 50\n"
            "dump findings.txt\n"
            "key enter\n"  // back to line 2
            "wait 50\n"
            "dump back.txt\n"
            "key home\n"
            "key del\n"
            "key del\n"
            "key del\n"
            "key del\n"
            "key del\n"
            "key del\n"
            "type #go\n"  // #go n
            "key esc\n"
            "wait 50\n" +
                save_and_leave("checked"),
            {}, {"findings.txt", "back.txt", "CHECKED.YEB"});
    ASSERT_TRUE(result.collected.count("findings.txt"));
    const std::string& findings = result.collected.at("findings.txt");
    EXPECT_EQ(screen_text(findings, 23, 4, 13), "Program check");
    EXPECT_EQ(screen_text(findings, 14, 13, 30), "Line 2: unknown command #WALKK");
    // Back in the program, on line 2.
    EXPECT_EQ(screen_text(result.collected.at("back.txt"), 9, 13, 8), "#walkk n");

    ASSERT_TRUE(load_saved(result, "CHECKED"));
    const int16_t object = actor_index_at(31, 12);
    ASSERT_GT(object, 0);
    const Actor& actor = board.actors[object];
    ASSERT_TRUE(actor.program);
    EXPECT_EQ(std::string(actor.program->begin(), actor.program->end()), "@guard\r#go n\r#end\r");
}

}  // namespace
}  // namespace yeb::testing
