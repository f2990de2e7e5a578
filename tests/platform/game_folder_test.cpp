/*
 * Checks which folder the game plays in and how that folder is filled and used. user_game_folder
 * derives the user's folder from the environment; choose_game_folder picks between a named folder,
 * the current one and the user's, with copy_missing_files supplying shipped files that are not
 * there yet. set_game_folder then decides where relative file names lead. That setting outlasts a
 * call, so the test that changes it sets it back at its end.
 */
#include "platform/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "test_support.h"

namespace yeb::platform {
namespace {

namespace fs = std::filesystem;
using testing::FolderTest;

TEST(UserGameFolder, FromXdgDataHomeOrHome) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        const char* folder;
    };
    // An empty XDG_DATA_HOME counts as unset, and a trailing slash is not doubled. Only absolute
    // paths are used: with a relative home and nothing else the result is empty, meaning there is
    // no user's folder.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/yeb"},
        {"/data/me/", nullptr, "/data/me/yeb"},
        {nullptr, "/home/me", "/home/me/.local/share/yeb"},
        {"", "/home/me", "/home/me/.local/share/yeb"},
        {"relative/data", "/home/me", "/home/me/.local/share/yeb"},  // relative: ignored
        {nullptr, "relative-home", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The null pointers are replaced before printing, as streaming a null character pointer is
        // undefined.
        EXPECT_EQ(user_game_folder(c.xdg_data_home, c.home), c.folder)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", "
            << (c.home ? c.home : "(unset)");
    }
}

class GameFolderFiles : public FolderTest {
  protected:
    static void put(const fs::path& path, const std::string& content) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is in
        // the file before the next step reads it.
        std::ofstream(path, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as empty, so comparing with a non-empty text also shows
    // that the file exists.
    static std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Sorting goes by character code, capitals first, which is why GAME.HLP comes before demo.yeb
    // in the test below.
    static std::vector<std::string> names_in(const fs::path& where) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GameFolderFiles, CopiesOnlyWhatIsMissingAndNeverReplaces) {
    put(folder / "data/DEMO.YEB", "shipped demo");
    put(folder / "data/GAME.HLP", "shipped help");
    put(folder / "data/.hidden", "not shipped");
    fs::create_directories(folder / "data/subfolder");
    put(folder / "user/demo.yeb", "edited demo");  // the user's, in another case

    const CopyReport first =
        copy_missing_files((folder / "data").string(), (folder / "user").string());
    // DEMO.YEB is held back by demo.yeb, as names are compared without regard to case. The hidden
    // file and the subfolder are passed over without being reported as problems.
    EXPECT_EQ(first.copied, (std::vector<std::string>{"GAME.HLP"}));
    EXPECT_TRUE(first.problems.empty()) << first.problems.front();
    EXPECT_EQ(names_in(folder / "user"), (std::vector<std::string>{"GAME.HLP", "demo.yeb"}));
    EXPECT_EQ(get(folder / "user/demo.yeb"), "edited demo");
    EXPECT_EQ(get(folder / "user/GAME.HLP"), "shipped help");

    // The shipped help differs from this text, so a second copy that replaced files would show.
    put(folder / "user/GAME.HLP", "the user's own help");
    const CopyReport second =
        copy_missing_files((folder / "data").string(), (folder / "user").string());
    EXPECT_TRUE(second.copied.empty());
    EXPECT_EQ(get(folder / "user/GAME.HLP"), "the user's own help");
}

TEST_F(GameFolderFiles, ReportsWhatCannotBeCopied) {
    put(folder / "data-file", "");
    put(folder / "data/DEMO.YEB", "shipped");
    // The source folder is missing, which gives one problem for the whole copy, with the system's
    // own reason at its end.
    const CopyReport missing = copy_missing_files((folder / "nowhere").string(), folder.string());
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0], "cannot read the shipped worlds in " +
                                       (folder / "nowhere").string() +
                                       ": No such file or directory");
    const CopyReport not_folder =
        copy_missing_files((folder / "data-file").string(), folder.string());
    ASSERT_EQ(not_folder.problems.size(), 1u);
    EXPECT_NE(not_folder.problems[0].find(": Not a directory"), std::string::npos);

    // The destination is not a folder: the copy fails and leaves nothing.
    const CopyReport nowhere_to_go =
        copy_missing_files((folder / "data").string(), (folder / "data-file").string());
    ASSERT_EQ(nowhere_to_go.problems.size(), 1u);
    EXPECT_EQ(nowhere_to_go.problems[0], "cannot copy " + (folder / "data/DEMO.YEB").string() +
                                             " into " + (folder / "data-file").string() +
                                             ": Not a directory");
    EXPECT_TRUE(nowhere_to_go.copied.empty());
}

TEST_F(GameFolderFiles, ChoosesTheFolder) {
    put(folder / "data/DEMO.YEB", "shipped");
    put(folder / "a-file", "");
    const std::string data = (folder / "data").string();
    const std::string user = (folder / "home/.local/share/yeb").string();

    // The values are, in order, the folder named by the player, whether the current folder has a
    // world, the user's folder and the folder of shipped files.
    GameFolderRequest named{(folder / "data").string(), false, user, data};
    GameFolderChoice choice = choose_game_folder(named);
    EXPECT_TRUE(choice.ok);
    EXPECT_EQ(choice.folder, data);
    EXPECT_TRUE(choice.notes.empty());
    named.named_folder = (folder / "a-file").string();
    choice = choose_game_folder(named);
    // A folder the player named is not silently exchanged for another: the choice fails, though
    // the user's folder would be at hand.
    EXPECT_FALSE(choice.ok);
    EXPECT_EQ(choice.notes,
              (std::vector<std::string>{"--folder " + named.named_folder + ": no such folder"}));

    choice = choose_game_folder(GameFolderRequest{"", true, user, data});
    EXPECT_TRUE(choice.ok);
    // An empty folder stands for the current one. The user's folder must not even be created when
    // the current one has a world.
    EXPECT_EQ(choice.folder, "");
    EXPECT_TRUE(choice.notes.empty());
    EXPECT_FALSE(fs::exists(user));

    choice = choose_game_folder(GameFolderRequest{"", false, "", data});
    EXPECT_EQ(choice.folder, "");
    EXPECT_EQ(choice.notes, (std::vector<std::string>{
                                "neither XDG_DATA_HOME nor HOME names a folder; playing in the "
                                "current folder"}));

    // a-file is a plain file, so no folder can be made beneath it. The game still starts, in the
    // current folder, and a note says why.
    const std::string blocked = (folder / "a-file/yeb").string();
    choice = choose_game_folder(GameFolderRequest{"", false, blocked, data});
    EXPECT_TRUE(choice.ok);
    EXPECT_EQ(choice.folder, "");
    ASSERT_EQ(choice.notes.size(), 1u);
    EXPECT_TRUE(choice.notes[0].starts_with("cannot make the game folder " + blocked + ": "))
        << choice.notes[0];
    EXPECT_TRUE(choice.notes[0].ends_with("; playing in the current folder")) << choice.notes[0];

    // The folders above the user's folder do not exist yet; they are made and the shipped world is
    // copied in.
    choice = choose_game_folder(GameFolderRequest{"", false, user, data});
    EXPECT_EQ(choice.folder, user);
    EXPECT_EQ(choice.notes, (std::vector<std::string>{"playing in " + user +
                                                      " (no world in the current folder)"}));
    EXPECT_EQ(get(fs::path(user) / "DEMO.YEB"), "shipped");
}

TEST_F(GameFolderFiles, RelativeNamesAreTakenInTheGameFolder) {
    fs::create_directories(folder / "games");
    put(folder / "games/world.yeb", "x");
    put(folder / "OTHER.YEB", "y");
    // The slash at the end must not be doubled in the paths built from it, as the next check
    // shows.
    set_game_folder((folder / "games/").string());
    EXPECT_EQ(game_path("SAVED.SAV"), (folder / "games/SAVED.SAV").string());
    EXPECT_EQ(game_path("/elsewhere/A.YEB"), "/elsewhere/A.YEB");
    // The file is called world.yeb, so the lookup in the game folder ignores case. OTHER.YEB lies
    // in the current folder and must not be found.
    EXPECT_TRUE(file_exists("WORLD.YEB"));
    EXPECT_FALSE(file_exists("OTHER.YEB"));
    EXPECT_EQ(find_files(".YEB"), (std::vector<std::string>{"world.yeb"}));

    File file;
    // The whole replacement has to happen in the game folder, with nothing written to the current
    // one.
    ASSERT_TRUE(begin_replace("SAVED.SAV", file));
    ASSERT_TRUE(write_block(file, "saved", 5));
    ASSERT_TRUE(commit_replace(file));
    EXPECT_EQ(get(folder / "games/SAVED.SAV"), "saved");
    EXPECT_FALSE(fs::exists(folder / "SAVED.SAV"));
    // The setting would otherwise carry over to later tests in the same process; OTHER.YEB being
    // found again shows that the current folder is back in use.
    set_game_folder("");
    EXPECT_TRUE(file_exists("OTHER.YEB"));
}

}  // namespace
}  // namespace yeb::platform
