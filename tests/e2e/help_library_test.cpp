// End to end: where the help texts come from. A game folder holding only the
// shipped resource library shows the same About text at start and the same
// help on H in play as one holding the loose shipped texts; a loose text is
// read when there is no library, and where both hold a name the library's
// text is the one shown.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/run_program.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

constexpr DumpRegion window_region{5, 3, 50, 19};

std::string shipped(const std::string& name) { return folder_contents(YEB_SHIPPED_FOLDER)[name]; }

class HelpLibraryRun : public FolderTest {
  protected:
    // An empty one-board world to play in.
    std::string plain_world() {
        new_world();
        board.title = "Plain";
        world_state.world_name = "PLAIN";
        EXPECT_TRUE(save_world("PLAIN", ".YEB"));
        return read_file("PLAIN.YEB");
    }

    struct Screens {
        std::string about;  // the first screen: the About text over the title screen
        std::string help;   // H in play
    };

    // Closes the About text with Enter (the title screen ignores that key when
    // there is no About text), plays, takes a step to end the pause, presses H.
    Screens run_with(std::map<std::string, std::string> files) {
        files["PLAIN.YEB"] = plain_world();
        ProgramRunRequest request;
        request.files = files;
        request.arguments = {"PLAIN"};
        request.script =
            "wait 100\ndump about.txt\nkey enter\nwait 50\nkey p\nwait 100\nkey down\nwait 50\n"
            "key h\nwait 100\ndump help.txt\n";
        request.collect = {"about.txt", "help.txt"};
        const ProgramRun run = run_program(request);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        const auto collected = [&](const std::string& name) {
            return run.collected.count(name) ? run.collected.at(name) : std::string();
        };
        return {collected("about.txt"), collected("help.txt")};
    }
};

TEST_F(HelpLibraryRun, TheLibraryAloneShowsTheShippedHelpAndALooseTextIsReadWithoutIt) {
    const Screens loose =
        run_with({{"ABOUT.HLP", shipped("ABOUT.HLP")}, {"GAME.HLP", shipped("GAME.HLP")}});
    const Screens library = run_with({{"YEB.DAT", shipped("YEB.DAT")}});
    const Screens none = run_with({});
    ASSERT_FALSE(loose.about.empty());
    ASSERT_FALSE(loose.help.empty());
    // Something was shown: without any help text the screens differ.
    EXPECT_FALSE(dumps_match(none.about, loose.about, window_region));
    EXPECT_FALSE(dumps_match(none.help, loose.help, window_region));
    EXPECT_TRUE(dumps_match(library.about, loose.about, window_region));
    EXPECT_TRUE(dumps_match(library.help, loose.help, window_region));

    // A loose text with no library shows as it is written.
    const std::string own_help = "$Our own help\r\n\r\nWritten for this folder.\r\n";
    const Screens own = run_with({{"GAME.HLP", own_help}});
    std::string yellow_on_blue;
    for (int i = 0; i < 24; ++i) yellow_on_blue += "1e";
    EXPECT_TRUE(region_matches(own.help, DumpRegion{9, 15, 24, 1}, {"Written for this folder."},
                               {yellow_on_blue}));
    // Where the library holds the name too, the library's text is shown.
    const Screens own_beside_library =
        run_with({{"GAME.HLP", own_help}, {"YEB.DAT", shipped("YEB.DAT")}});
    EXPECT_TRUE(dumps_match(own_beside_library.help, loose.help, window_region));
}

}  // namespace
}  // namespace yeb::testing
