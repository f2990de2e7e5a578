// End to end: where the program plays. A copy of the built program runs from
// an installed tree of its own (bin/yeb, and share/yeb with the shipped files
// or without), started in a folder with or without worlds, with a home folder
// that may already hold a game folder; it plays, saves a game and quits, and
// the test looks where the world came from and where the save went.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "e2e/run_program.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

#ifndef YEB_DATA_FROM_BINARY
#error "YEB_DATA_FROM_BINARY must give the data folder relative to the executable's"
#endif

namespace yeb::testing {
namespace {

namespace fs = std::filesystem;

// Every file the build ships, as its data folder holds them.
std::map<std::string, std::string> shipped_files() { return folder_contents(YEB_SHIPPED_FOLDER); }

// Which world the title screen shows.
enum class Shown {
    shipped_demo,  // the shipped DEMO: "press P to play" on its title board
    edited_demo,   // the edited copy: a red wall along row 4
    no_world,      // none was found: the empty board of a new world
};

enum class Data {
    shipped,             // share/yeb holds the shipped files
    none,                // there is no share/yeb
    not_a_folder,        // share/yeb is a file
    is_the_user_folder,  // installed under ~/.local: share/yeb is the game folder
};

// Where the game should play (and save).
enum class Place { here, user_folder, xdg_folder, named_folder };

struct Case {
    const char* what;
    // The current folder's files: a content of "edited" stands for the edited
    // world, "shipped" for the shipped file of that name.
    std::map<std::string, std::string> here;
    Data data = Data::shipped;
    std::map<std::string, std::string> user_files;  // already in ~/.local/share/yeb
    std::vector<std::string> arguments;             // "{games}" is a folder of shipped files
    bool set_xdg_data_home = false;
    Place played = Place::here;
    Shown shown = Shown::shipped_demo;
    // Lines of standard error, in order; "{user}" and "{data}" stand for the
    // game folder and the data folder.
    std::vector<std::string> errors;
};

class GameFolderRun : public FolderTest {
  protected:
    // A world whose title board has a red wall on screen row 4, columns 9..19.
    std::string edited_world() {
        new_world();
        for (int16_t x = 10; x <= 20; ++x) board.tiles[x][5] = Tile{kind_normal, 0x0C};
        world_state.world_name = "DEMO";
        EXPECT_TRUE(save_world("EDITED", ".YEB"));
        return read_file("EDITED.YEB");
    }

    static void write_files(const fs::path& folder,
                            const std::map<std::string, std::string>& files) {
        fs::create_directories(folder);
        for (const auto& [name, content] : files) {
            std::ofstream(folder / name, std::ios::binary) << content;
        }
    }

    // The built program in an installed tree under prefix.
    static fs::path install_program(const fs::path& prefix) {
        fs::create_directories(prefix / "bin");
        const fs::path program = prefix / "bin" / "yeb";
        std::error_code error;
        fs::create_hard_link(YEB_BINARY, program, error);
        if (error) fs::copy_file(YEB_BINARY, program);
        return program;
    }
};

std::string substituted(std::string text, const std::map<std::string, std::string>& names) {
    for (const auto& [name, value] : names) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
            text.replace(at, name.size(), value);
            at += value.size();
        }
    }
    return text;
}

std::string row_glyphs(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[row][column + i];
    return text;
}

TEST_F(GameFolderRun, PlaysWhereTheRuleSays) {
    const std::string edited = edited_world();
    const std::string red_wall =
        "\u2593\u2593\u2593\u2593\u2593\u2593\u2593\u2593\u2593\u2593\u2593";
    const Case cases[] = {
        {"a folder with a world plays there, with its own world",
         {{"DEMO.YEB", "edited"}, {"ABOUT.HLP", "shipped"}},
         Data::shipped,
         {},
         {},
         false,
         Place::here,
         Shown::edited_demo,
         {}},
        {"yeb.cfg alone keeps the current folder",
         {{"yeb.cfg", "DEMO\r\n"}},
         Data::shipped,
         {},
         {},
         false,
         Place::here,
         Shown::no_world,
         {}},
        {"a world named keeps the current folder",
         {},
         Data::shipped,
         {},
         {"DEMO"},
         false,
         Place::here,
         Shown::no_world,
         {}},
        {"an empty folder plays in the user's game folder, made with the shipped files",
         {},
         Data::shipped,
         {},
         {},
         false,
         Place::user_folder,
         Shown::shipped_demo,
         {"yeb: playing in {user} (no world in the current folder)"}},
        {"a saved game alone is no world",
         {{"OLD.SAV", "x"}},
         Data::shipped,
         {},
         {},
         false,
         Place::user_folder,
         Shown::shipped_demo,
         {"yeb: playing in {user} (no world in the current folder)"}},
        {"edited copies in the user's game folder stay, whatever their case",
         {},
         Data::shipped,
         {{"demo.yeb", "edited"}},
         {},
         false,
         Place::user_folder,
         Shown::edited_demo,
         {"yeb: playing in {user} (no world in the current folder)"}},
        {"XDG_DATA_HOME names where the user's game folder lies",
         {},
         Data::shipped,
         {},
         {},
         true,
         Place::xdg_folder,
         Shown::shipped_demo,
         {"yeb: playing in {user} (no world in the current folder)"}},
        {"without a data folder the user's game folder starts empty",
         {},
         Data::none,
         {},
         {},
         false,
         Place::user_folder,
         Shown::no_world,
         {"yeb: cannot read the shipped worlds in {data}: No such file or directory",
          "yeb: playing in {user} (no world in the current folder)"}},
        {"a data folder that cannot be read is reported",
         {},
         Data::not_a_folder,
         {},
         {},
         false,
         Place::user_folder,
         Shown::no_world,
         {"yeb: cannot read the shipped worlds in {data}: Not a directory",
          "yeb: playing in {user} (no world in the current folder)"}},
        {"installed into the user's own data folder, nothing is copied",
         {},
         Data::is_the_user_folder,
         {},
         {},
         false,
         Place::user_folder,
         Shown::shipped_demo,
         {"yeb: playing in {user} (no world in the current folder)"}},
        {"--folder names the game folder",
         {{"DEMO.YEB", "edited"}, {"ABOUT.HLP", "shipped"}},
         Data::shipped,
         {},
         {"--folder", "{games}"},
         false,
         Place::named_folder,
         Shown::shipped_demo,
         {}},
    };

    int case_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = folder / ("case" + std::to_string(++case_number));
        const fs::path home = root / "home";
        const fs::path prefix =
            c.data == Data::is_the_user_folder ? home / ".local" : root / "prefix";
        const fs::path data = (prefix / "bin" / YEB_DATA_FROM_BINARY).lexically_normal();
        const fs::path user =
            c.set_xdg_data_home ? root / "xdg" / "yeb" : home / ".local" / "share" / "yeb";
        const fs::path here = root / "here";
        const fs::path games = root / "games";
        const std::map<std::string, std::string> names = {
            {"{user}", user.string()}, {"{data}", data.string()}, {"{games}", games.string()}};

        const auto with_edited = [&](std::map<std::string, std::string> files) {
            for (auto& [name, content] : files) {
                if (content == "edited") content = edited;
                if (content == "shipped") content = shipped_files()[name];
            }
            return files;
        };
        const fs::path program = install_program(prefix);
        if (c.data == Data::shipped || c.data == Data::is_the_user_folder) {
            write_files(data, shipped_files());
        } else if (c.data == Data::not_a_folder) {
            write_files(data.parent_path(), {{data.filename().string(), "not a folder"}});
        }
        write_files(home, {});
        if (!c.user_files.empty()) write_files(user, with_edited(c.user_files));
        write_files(here, with_edited(c.here));
        write_files(games, shipped_files());
        // Past the first window (About, or the error of a missing world) to
        // the title screen; then play, step, and save the game as SAVED.
        // The dump's name is taken in the current folder, not the game folder.
        write_files(root, {{"script.txt", "wait 100\nkey esc\nwait 100\ndump " +
                                              (root / "title.txt").string() +
                                              "\nkey p\nwait 100\nkey down\nwait 50\nkey s\n"
                                              "wait 50\nkey enter\nwait 100\n"}});

        ProcessRequest request;
        request.program = program.string();
        request.folder = here.string();
        request.home = home.string();
        if (c.set_xdg_data_home) request.environment["XDG_DATA_HOME"] = (root / "xdg").string();
        request.arguments = {"--headless", "--script", (root / "script.txt").string()};
        for (const std::string& argument : c.arguments) {
            request.arguments.push_back(substituted(argument, names));
        }

        const ProcessResult run = run_process(request);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        std::string expected_errors;
        for (const std::string& line : c.errors) expected_errors += substituted(line, names) + "\n";
        EXPECT_EQ(run.standard_error, expected_errors);

        std::string error;
        const std::optional<ScreenPicture> title =
            parse_dump(folder_contents(root.string())["title.txt"], &error);
        ASSERT_TRUE(title) << error;
        const bool shipped_shown = row_glyphs(*title, 16, 18, 15) == "press P to play";
        const bool edited_shown = row_glyphs(*title, 4, 9, 11) == red_wall;
        EXPECT_EQ(shipped_shown, c.shown == Shown::shipped_demo);
        EXPECT_EQ(edited_shown, c.shown == Shown::edited_demo);

        // The game was saved where it played, and nowhere else.
        const fs::path played = c.played == Place::here           ? here
                                : c.played == Place::named_folder ? games
                                                                  : user;
        for (const fs::path& place : {here, games, user}) {
            EXPECT_EQ(folder_contents(place.string()).count("SAVED.SAV"), place == played ? 1u : 0u)
                << place;
        }
        if (c.played == Place::here || c.played == Place::named_folder) {
            EXPECT_FALSE(fs::exists(user)) << "the user's game folder was made";
        } else {
            std::map<std::string, std::string> expected = shipped_files();
            if (c.data == Data::none || c.data == Data::not_a_folder) expected.clear();
            if (!c.user_files.empty()) {
                expected.erase("DEMO.YEB");
                expected["demo.yeb"] = edited;
            }
            std::map<std::string, std::string> found = folder_contents(user.string());
            found.erase("SAVED.SAV");
            EXPECT_EQ(found, expected);
        }
    }
}

TEST(GameFolder, AFolderThatIsNotThereIsRefused) {
    const fs::path root = fs::temp_directory_path() / ("yeb-folder-" + std::to_string(::getpid()));
    fs::create_directories(root);
    ProcessRequest request;
    request.program = YEB_BINARY;
    request.folder = root.string();
    request.home = root.string();
    request.arguments = {"--folder", "no-such-folder"};
    const ProcessResult run = run_process(request);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.standard_error, "yeb: --folder no-such-folder: no such folder\n");
    EXPECT_FALSE(fs::exists(root / ".local")) << "the user's game folder was made";
    fs::remove_all(root);
}

}  // namespace
}  // namespace yeb::testing
