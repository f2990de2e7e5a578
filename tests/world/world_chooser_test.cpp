// The world chooser: the folder's world files or saved games in a window,
// and the loading of the one chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/startup.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

// Gives the tests a folder of four worlds and one saved game, a recognisable board and playfield
// in memory, and a record of the rows seen while the chooser runs.
class WorldChooserTest : public testing::FolderTest {
  protected:
    // The files are saved before new_world because save_titled replaces the board in memory. The
    // recorder is set last, so rows from the set-up are not collected.
    void SetUp() override {
        FolderTest::SetUp();
        fill_world_table();
        // Files named like a shipped world, with a space, in lower case, and
        // a saved game.
        for (const char* name : {"OTHER", "apple", "DEMO", "MY WORLD"}) save_titled(name, ".YEB");
        save_titled("GAME1", ".SAV");
        new_world();
        board.title = "In memory";
        for (int y = 0; y < 25; ++y) write_text_at(0, y, 0x2A, std::string(60, '.'));
        backend.on_time = [this](int64_t) {
            const std::vector<std::string> now = rows();
            // Rows add up over the whole test, so text still counts as shown after its window has
            // closed.
            seen_rows.insert(seen_rows.end(), now.begin(), now.end());
        };
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it has to go before the fixture does.
        backend.on_time = nullptr;
        FolderTest::TearDown();
    }
    // A one-board world whose title board is titled with its name.
    static void save_titled(const std::string& name, std::string_view ext) {
        new_world();
        board.title = name + " title";
        // A failed ASSERT leaves this helper but not its caller.
        ASSERT_TRUE(save_world(name, ext));
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> all;
        for (int y = 0; y < 25; ++y) all.push_back(text_at(0, y, 80));
        return all;
    }
    // Searches single rows, so text broken over two rows is not found.
    bool showed(std::string_view text) const {
        return std::any_of(seen_rows.begin(), seen_rows.end(), [&](const std::string& row) {
            return row.find(text) != std::string::npos;
        });
    }
    // Covers columns 0 to 59; the sidebar to the right is left out.
    static bool playfield_is(uint8_t glyph, uint8_t colour) {
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 60; ++x) {
                if (glyph_at(x, y) != glyph || colour_at(x, y) != colour) return false;
            }
        }
        return true;
    }

    std::vector<std::string> seen_rows;
};

struct ChooserCase {
    const char* name;
    const char* ext;
    const char* pick;          // a file of the folder, "Exit" or "Escape"
    // Also decides the expected result: with an empty title choose_world has to return false.
    const char* loaded_title;  // empty: nothing is loaded
};

void PrintTo(const ChooserCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseWorldTest : public WorldChooserTest,
                        public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ChooseWorldTest, ListsTheFolderAndLoadsThePick) {
    const ChooserCase& c = GetParam();
    // The chooser lists the shipped worlds first, in the table's order, then
    // the other files by name whatever their case, then "Exit".
    const std::vector<std::string> files =
        std::string_view(c.ext) == ".YEB"
            ? std::vector<std::string>{"DEMO.YEB", "apple.YEB", "MY WORLD.YEB", "OTHER.YEB"}
            : std::vector<std::string>{"GAME1.SAV"};
    const std::string pick = c.pick;
    if (pick == "Escape") {
        // Moves off the first entry, so Escape is tried after the selection has changed.
        backend.type_key(key_down);
        backend.type_key(key_escape);
    } else {
        const auto at = std::find(files.begin(), files.end(), pick);
        ASSERT_TRUE(pick == "Exit" || at != files.end()) << pick;
        // The index of the pick is the number of presses: "MY WORLD.YEB" is at 2 and takes two.
        // "Exit" is not in files, so find gives the end and the presses pass every file to reach
        // the entry after them.
        for (auto i = files.begin(); i != at; ++i) backend.type_key(key_down);
        backend.type_key(key_enter);
    }

    const bool loaded = choose_world(c.ext);
    // A key left over would mean that the window closed sooner than the presses allow for.
    EXPECT_TRUE(key_queue.empty());
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_EQ(loaded, *c.loaded_title != '\0');
    if (loaded) {
        EXPECT_EQ(board.title.view(), c.loaded_title);
        // After a load the playfield is filled with 0xDB in 0x44, glyph and background in one
        // colour; otherwise the dots from the set-up must be back.
        EXPECT_TRUE(playfield_is(0xDB, 0x44));
    } else {
        EXPECT_EQ(board.title.view(), "In memory");
        EXPECT_TRUE(playfield_is('.', 0x2A));
    }

    if (std::string_view(c.ext) == ".YEB") {
        EXPECT_TRUE(showed("YEB Worlds"));
        EXPECT_TRUE(showed("DEMO       A first walk through YEB"));
        // The spaces around the name show that it is listed without its extension.
        EXPECT_TRUE(showed(" OTHER "));
        EXPECT_TRUE(showed(" MY WORLD "));
        EXPECT_FALSE(showed("GAME1"));
    } else {
        EXPECT_TRUE(showed("Saved Games"));
        EXPECT_TRUE(showed(" GAME1 "));
        EXPECT_FALSE(showed("OTHER"));
    }
    EXPECT_TRUE(showed(" Exit "));
}

// "Exit" is tried with both extensions because the number of presses differs: four past the
// worlds, one past the saved game.
INSTANTIATE_TEST_SUITE_P(
    Picks, ChooseWorldTest,
    ::testing::Values(
        // Listed by its title line, loaded by its file name.
        ChooserCase{"AShippedWorld", ".YEB", "DEMO.YEB", "DEMO title"},
        ChooserCase{"AnotherWorld", ".YEB", "OTHER.YEB", "OTHER title"},
        ChooserCase{"ANameWithASpace", ".YEB", "MY WORLD.YEB", "MY WORLD title"},
        ChooserCase{"ALowerCaseName", ".YEB", "apple.YEB", "apple title"},
        ChooserCase{"ASavedGame", ".SAV", "GAME1.SAV", "GAME1 title"},
        ChooserCase{"Exit", ".YEB", "Exit", ""}, ChooserCase{"Escape", ".YEB", "Escape", ""},
        ChooserCase{"ExitAmongSavedGames", ".SAV", "Exit", ""}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return info.param.name; });

TEST_F(WorldChooserTest, AnEmptyFolderOffersOnlyExit) {
    // Removes the saved game of the set-up. The worlds stay, but their extension keeps them out of
    // this list.
    for (const std::string& name : platform::find_files(".SAV")) platform::delete_file(name);
    backend.type_key(key_down);  // stays on "Exit"
    backend.type_key(key_enter);
    EXPECT_FALSE(choose_world(".SAV"));
    EXPECT_TRUE(showed(" Exit "));
    EXPECT_TRUE(playfield_is('.', 0x2A));
}

}  // namespace
}  // namespace yeb
