/*
 * Checks the high score list from its stored record up to the game over prompt: loading and saving
 * the file named after the world, taking a new score with its name, and showing the list from the
 * menu. Most tests put a known list into the global high_scores or into a file, run one call, and
 * compare memory, file bytes and screen. Calls that open a window or prompt block until keys
 * arrive, so keys and screen checks are queued on a Timeline before the call and run while it
 * waits. The list counts from 1 in memory, while the records in the file start at byte 0. The
 * fixtures reset the shared world, list and backend hooks around each test.
 */
#include "world/high_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/main_menu.h"
#include "sim/play_support.h"
#include "sim/rendering.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

using testing::FolderTest;
using testing::Timeline;

// Entries as (name, score), entry 1 first.
using Scores = std::vector<std::pair<std::string, int16_t>>;

// The reset comes first so that slots after the given scores are empty, with no name and a score
// of -1. There is no bounds check, so callers pass at most high_score_count entries.
void set_list(const Scores& scores) {
    reset_high_scores();
    for (size_t i = 0; i < scores.size(); ++i) {
        high_scores[i + 1].name = scores[i].first;
        high_scores[i + 1].score = scores[i].second;
    }
}

// Returns all the slots, empty ones included, so that a comparison also notices a stray entry far
// down the list.
Scores list_in_memory() {
    Scores scores;
    for (int i = 1; i <= high_score_count; ++i) {
        scores.emplace_back(high_scores[i].name.str(), high_scores[i].score);
    }
    return scores;
}

// The 30 entries of a file's bytes.
Scores list_in_file(const std::string& bytes) {
    // The bytes must be those of a whole file, because nothing here checks the size before reading
    // the last record.
    Scores scores;
    for (int i = 0; i < high_score_count; ++i) {
        HighScoreEntry entry;
        deserialise_high_score_entry(
            reinterpret_cast<const uint8_t*>(bytes.data()) + i * high_score_entry_stored_size,
            entry);
        scores.emplace_back(entry.name.str(), entry.score);
    }
    return scores;
}

// A full list from its first names and scores, padded with empty slots.
Scores padded(Scores scores) {
    while (scores.size() < high_score_count) scores.emplace_back("", -1);
    return scores;
}

// The bytes of a file holding the list, empty slots after its entries.
std::string file_bytes(const Scores& entries) {
    const Scores scores = padded(entries);
    std::string bytes(high_score_file_size, '\0');
    for (size_t i = 0; i < scores.size(); ++i) {
        // A new entry for each slot matters: assigning a shorter name leaves the old characters
        // behind it, and these would end up in the file.
        HighScoreEntry entry;
        entry.name = scores[i].first;
        entry.score = scores[i].second;
        serialise_high_score_entry(
            entry, reinterpret_cast<uint8_t*>(bytes.data()) + i * high_score_entry_stored_size);
    }
    return bytes;
}

// Directory iteration has no fixed order, so the names are sorted to be comparable. Subfolders are
// listed too.
std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The world WORLD with an empty list in memory. A window or prompt that waits
// for a key no event types fails the test instead of hanging.
class HighScoreTest : public FolderTest {
  protected:
    // The base class goes first, as it prepares the folder. The world name decides the file, here
    // WORLD.HI, and the list is global, so both are set anew for each test.
    void SetUp() override {
        FolderTest::SetUp();
        world_state.world_name = "WORLD";
        reset_high_scores();
        // One minute in microseconds, counted on the backend's clock, so a stuck test does not
        // take a real minute to fail.
        backend.max_idle_us = 60'000'000;
        backend.on_starved = [] {
            throw std::runtime_error("the program waits for a key that no event types");
        };
    }
    // The backend outlives the test, and its callbacks may refer to locals that are gone by now. A
    // write failure armed by a test is also cleared, so that it cannot hit the next one.
    void TearDown() override {
        backend.on_starved = nullptr;
        backend.on_time = nullptr;
        platform::fail_write_after(0);
        FolderTest::TearDown();
    }

    static std::string screen_row(int row) { return text_at(0, row, screen_width); }
    static bool screen_shows(std::string_view text) {
        for (int row = 0; row < screen_height; ++row) {
            if (screen_row(row).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// --- The stored record -------------------------------------------------------------

TEST_F(HighScoreTest, TheRecordLayoutByteForByte) {
    HighScoreEntry entry;
    entry.name = "ANNA-LENA";
    entry.name = "AL";  // the bytes past the length stay as they were
    entry.score = 300;
    // The filler 0xEE must be gone afterwards: the unused characters of the record are expected as
    // zeros, so the serialiser has to write all 53 bytes.
    std::vector<uint8_t> bytes(high_score_entry_stored_size, 0xEE);
    serialise_high_score_entry(entry, bytes.data());

    std::vector<uint8_t> expected(high_score_entry_stored_size, 0);
    // "AL" replaces the first two characters of "ANNA-LENA" and leaves the other seven, giving
    // "ALNA-LENA" under a length of 2.
    const std::string chars = "ALNA-LENA";
    expected[0] = 2;
    std::copy(chars.begin(), chars.end(), expected.begin() + 1);
    expected[51] = 0x2C;  // 300 = 0x012C, little-endian
    expected[52] = 0x01;
    EXPECT_EQ(bytes, expected);

    // An empty entry is marked by length 0 and a score of -1, stored as FF FF.
    HighScoreEntry empty;
    serialise_high_score_entry(empty, bytes.data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[51], 0xFF);
    EXPECT_EQ(bytes[52], 0xFF);

    HighScoreEntry back;
    deserialise_high_score_entry(expected.data(), back);
    EXPECT_EQ(back.name.view(), "AL");
    EXPECT_EQ(back.score, 300);
    // The third character lies past the length of 2 and must survive reading as well, or a load
    // followed by a save would change the file.
    EXPECT_EQ(back.name.chars[2], 'N');
}

TEST_F(HighScoreTest, AFileLoadsAndSavesBackByteForByte) {
    // Bytes past each name's length, a name length past 50 and unsorted
    // scores all go through unchanged.
    std::string bytes(high_score_file_size, '\0');
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a byte lost or
    // shifted by a record shows up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    bytes[0] = 4;
    // Byte 53 is the length of the second record. It reads as 50, the room a name has, but must be
    // saved as 200 again.
    bytes[53] = static_cast<char>(200);
    write_file("WORLD.HI", bytes);

    load_high_scores();
    EXPECT_EQ(high_scores[1].name.size(), 4);
    EXPECT_EQ(high_scores[2].name.size(), 50);
    // By the pattern, bytes 51 and 52 are 0x68 and 0x6F, so the score is 0x6F68, or 28520.
    EXPECT_EQ(high_scores[1].score, get_int16(reinterpret_cast<const uint8_t*>(bytes.data()) + 51));

    // With the old file gone, the bytes compared below can only come from the save.
    std::filesystem::remove("WORLD.HI");
    save_high_scores();
    EXPECT_EQ(read_file("WORLD.HI"), bytes);
}

// --- Loading -------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    std::string content;  // of WORLD.HI; "-" for no file
    Scores expected;      // the list's first entries; the rest are empty
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadHighScoresTest : public HighScoreTest, public ::testing::WithParamInterface<LoadCase> {};

// Every case starts from a filled list, so an empty result proves that the load cleared it. The
// queued Escape must still be waiting at the end, since only a window would have taken it. No I/O
// error may be left pending either.
TEST_P(LoadHighScoresTest, GivesTheFileOrAnEmptyListSilently) {
    const LoadCase& c = GetParam();
    set_list({{"OLD", 900}, {"LIST", 800}});
    if (c.content != "-") write_file("WORLD.HI", c.content);
    backend.type_key(key_escape);  // would close an error window
    load_high_scores();
    EXPECT_EQ(list_in_memory(), padded(c.expected));
    EXPECT_FALSE(backend.keyboard_empty()) << "a window was shown";
    EXPECT_EQ(platform::peek_io_result(), platform::io_ok);
}

// Sorted from best to worst, as the game keeps its list; many of the tests below start from it.
const Scores two_entries = {{"ANN", 500}, {"BOB", 100}};

// A file counts as a whole or not at all. One byte short of full size, or a single record of 53
// bytes, gives an empty list although the entries in it are readable. Extra bytes at the end are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadHighScoresTest,
    ::testing::Values(
        LoadCase{"NoFile", "-", {}}, LoadCase{"EmptyFile", "", {}},
        LoadCase{"ShortByOne", file_bytes(two_entries).substr(0, high_score_file_size - 1), {}},
        LoadCase{"OneEntryOnly", file_bytes(two_entries).substr(0, 53), {}},
        LoadCase{"Complete", file_bytes(two_entries), two_entries},
        LoadCase{"LongerFileReadsItsFirstEntries", file_bytes(two_entries) + "tail", two_entries}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Matters on file systems that tell case apart, where WORLD.HI and world.hi are different names.
TEST_F(HighScoreTest, TheFileIsFoundWithoutRegardToCase) {
    write_file("world.hi", file_bytes(two_entries));
    load_high_scores();
    EXPECT_EQ(list_in_memory(), padded(two_entries));
}

TEST_F(HighScoreTest, LoadingAWorldLoadsItsList) {
    // The name is set before each save so that it is stored in the world, and each world then
    // leads to a list file of its own.
    world_state.world_name = "SCORED";
    ASSERT_TRUE(save_world("SCORED", ".YEB"));
    world_state.world_name = "NOLIST";
    ASSERT_TRUE(save_world("NOLIST", ".YEB"));
    write_file("SCORED.HI", file_bytes(two_entries));

    ASSERT_TRUE(load_world("SCORED", ".YEB", true));
    EXPECT_EQ(list_in_memory(), padded(two_entries));
    // A world without a file replaces the list with an empty one.
    ASSERT_TRUE(load_world("NOLIST", ".YEB", false));
    EXPECT_EQ(list_in_memory(), padded({}));
}

// --- The file's name ---------------------------------------------------------------------

struct NameCase {
    const char* name;
    std::string world_name;
    const char* file_name;  // nullptr: no file
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class HighScoreFileNameTest : public HighScoreTest,
                              public ::testing::WithParamInterface<NameCase> {};

// The output string starts with a known text because a refused name must leave it as it was, not
// emptied or half built.
TEST_P(HighScoreFileNameTest, StaysInTheCurrentFolder) {
    const NameCase& c = GetParam();
    std::string file_name = "unchanged";
    const bool named = high_score_file_name(c.world_name, file_name);
    if (c.file_name == nullptr) {
        EXPECT_FALSE(named);
        EXPECT_EQ(file_name, "unchanged");
    } else {
        EXPECT_TRUE(named);
        EXPECT_EQ(file_name, c.file_name);
    }
}

// Refused are the empty name, both kinds of slash, a colon and control characters. Dots alone are
// allowed, since without a separator ".." merely becomes the file name "...HI". The NUL case
// passes the length 8 explicitly; otherwise the string would end before the NUL and be the plain
// name YEB.DAT.
INSTANTIATE_TEST_SUITE_P(
    Names, HighScoreFileNameTest,
    ::testing::Values(
        NameCase{"Plain", "WORLD", "WORLD.HI"}, NameCase{"DigitsAndDash", "TOWN-2", "TOWN-2.HI"},
        NameCase{"SpaceAndLowerCase", "my town", "my town.HI"}, NameCase{"Dots", "..", "...HI"},
        NameCase{"Empty", "", nullptr}, NameCase{"Slash", "../SECRET", nullptr},
        NameCase{"Backslash", "..\\SECRET", nullptr}, NameCase{"AbsolutePath", "/tmp/X", nullptr},
        NameCase{"DriveLetter", "C:X", nullptr},
        NameCase{"NulByte", std::string("YEB.DAT\0", 8), nullptr},
        NameCase{"ControlCharacter", "A\x1B", nullptr}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(HighScoreTest, AWorldNameWithAPathNeitherReadsNorWritesOutsideTheFolder) {
    write_file("SECRET.HI", file_bytes(two_entries));
    const std::string secret = read_file("SECRET.HI");
    // From inside this subfolder, "../SECRET" would lead to the real SECRET.HI with its valid
    // list, so following the path would show up as ANN and BOB in memory.
    std::filesystem::create_directory("inner");
    std::filesystem::current_path("inner");
    world_state.world_name = "../SECRET";

    load_high_scores();
    EXPECT_EQ(list_in_memory(), padded({}));

    // The score is still taken, and kept in memory only.
    Timeline timeline(backend);
    timeline.text_at(100, "EVE\r");
    enter_high_score(40);
    EXPECT_EQ(list_in_memory(), padded({{"EVE", 40}}));
    EXPECT_TRUE(folder_listing(".").empty());
    // The folder has to be current again before its files are read by bare name. In the listing,
    // "SECRET.HI" sorts before "inner" because capitals come first.
    std::filesystem::current_path(folder);
    EXPECT_EQ(read_file("SECRET.HI"), secret);
    EXPECT_EQ(folder_listing("."), (std::vector<std::string>{"SECRET.HI", "inner"}));
}

// Without a world name there is no file name, so the score is kept in memory and the save leaves
// nothing behind.
TEST_F(HighScoreTest, AnUnnamedWorldWritesNoFile) {
    world_state.world_name = "";
    Timeline timeline(backend);
    timeline.text_at(100, "EVE\r");
    enter_high_score(40);
    EXPECT_EQ(high_scores[1].name.view(), "EVE");
    EXPECT_TRUE(folder_listing(".").empty());
}

// --- Entering a score -------------------------------------------------------------------

// 30 entries with scores 300, 290, ..., 10.
Scores full_list() {
    // No slot is free in this list, so a new score has to push out P30 with its 10 points or stay
    // out itself.
    Scores scores;
    for (int i = 1; i <= high_score_count; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        scores.emplace_back(name, static_cast<int16_t>(310 - 10 * i));
    }
    return scores;
}

struct EnterCase {
    const char* name;
    Scores before;  // the first entries; the rest are empty
    int16_t score;
    int position;  // where the score goes, 0: not entered
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class EnterHighScoreTest : public HighScoreTest, public ::testing::WithParamInterface<EnterCase> {};

// A score that does not qualify must return without a prompt, a change to the list or a file. One
// that does qualify is checked both in memory and in the file, which must agree.
TEST_P(EnterHighScoreTest, TakesItsPlaceAboveEqualScoresAndSavesTheList) {
    const EnterCase& c = GetParam();
    const Scores before = padded(c.before);
    set_list(before);
    if (c.position == 0) {
        // This key has to remain in the queue, which shows that nothing asked for a name.
        backend.type_key('Z');  // would be taken by a prompt
        enter_high_score(c.score);
        EXPECT_FALSE(backend.keyboard_empty()) << "a name was asked for";
        EXPECT_EQ(list_in_memory(), before);
        EXPECT_FALSE(std::filesystem::exists("WORLD.HI"));
        return;
    }

    Timeline timeline(backend);
    timeline.text_at(100, "NEW\r");
    enter_high_score(c.score);

    Scores expected = before;
    // Positions count from 1, the vector from 0. A score of 260 at position 5 goes in at index 4,
    // ahead of P5 with the same 260, and P5 moves to sixth.
    expected.insert(expected.begin() + (c.position - 1), {"NEW", c.score});
    expected.pop_back();  // the old entry 30 is lost
    EXPECT_EQ(list_in_memory(), expected);
    const std::string file = read_file("WORLD.HI");
    // The size is settled first because list_in_file reads 30 records without checking.
    ASSERT_EQ(file.size(), size_t{high_score_file_size});
    EXPECT_EQ(list_in_file(file), expected);
}

// Zero needs a rule of its own: it is better than the -1 of an empty slot, so comparing scores
// alone would let it in. A score equal to the last entry still enters and pushes that entry out.
INSTANTIATE_TEST_SUITE_P(
    Lists, EnterHighScoreTest,
    ::testing::Values(EnterCase{"NoFileAnyPositiveScoreIsFirst", {}, 1, 1},
                      EnterCase{"ZeroNeverEnters", {}, 0, 0},
                      EnterCase{"NegativeNeverEnters", {}, -5, 0},
                      EnterCase{"BelowThirtyBetterScores", full_list(), 5, 0},
                      EnterCase{"EqualToTheLastIsLast", full_list(), 10, 30},
                      EnterCase{"EqualToTheFifthBecomesTheFifth", full_list(), 260, 5},
                      EnterCase{"BestOfAll", full_list(), 1000, 1},
                      EnterCase{"BetweenTwoInAShortList", {{"A", 50}, {"B", 40}, {"C", 30}}, 35, 3},
                      EnterCase{"AfterAShortList", {{"A", 50}, {"B", 40}}, 1, 3}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return info.param.name; });

TEST_F(HighScoreTest, TheNewEntryShowsAsYouWhileTheNameIsAsked) {
    set_list(full_list());
    // Gives the board something to draw. Row 9 lies under the window and is kept to show that
    // closing the window restores what was there.
    board.tiles[20][10] = Tile{kind_normal, 0x0E};
    redraw_board();
    const std::string board_row = screen_row(9);
    Timeline timeline(backend);
    std::vector<std::string> rows;
    // The screen is copied while the prompt is waiting, because the window is gone once
    // enter_high_score returns. If this event never ran, rows would be empty and the size check
    // below would stop the test.
    timeline.at(100, [&] {
        for (int row = 0; row < screen_height; ++row) rows.push_back(screen_row(row));
    });
    timeline.text_at(110, "ME\r");
    enter_high_score(260);

    ASSERT_EQ(rows.size(), size_t{screen_height});
    EXPECT_NE(rows[4].find("New high score for WORLD"), std::string::npos);
    // Line 5 of the list (entry 3) is the current one; entry 5 is two lines
    // below it.
    EXPECT_EQ(rows[13].substr(9, 10), "  280  P3 ");
    // The placeholder stands in the new slot until a name is typed. The old fifth entry has the
    // same score and appears one row lower. Each line has the score right-aligned in five columns,
    // then two spaces and the name.
    EXPECT_EQ(rows[15].substr(9, 16), "  260  -- You! -");
    EXPECT_EQ(rows[16].substr(9, 10), "  260  P5 ");
    EXPECT_NE(rows[19].find("Congratulations!  Enter your name:"), std::string::npos);
    // Afterwards the board is back.
    EXPECT_EQ(screen_row(9), board_row);
    EXPECT_FALSE(screen_shows("New high score"));
    EXPECT_EQ(high_scores[5].name.view(), "ME");
}

// The typed name is written over the placeholder "-- You! --", so "AL" gives a length of 2 with "
// You! --" left behind it in the file.
TEST_F(HighScoreTest, TheTypedNameKeepsTheBytesPastItsLength) {
    Timeline timeline(backend);
    timeline.text_at(100, "AL\r");
    enter_high_score(7);
    const std::string file = read_file("WORLD.HI");
    ASSERT_EQ(file.size(), size_t{high_score_file_size});
    // The literal is split because \x takes every hex digit that follows: in one piece, the A of
    // "AL" would become part of the escape.
    EXPECT_EQ(file.substr(0, 11),
              "\x02"
              "AL You! --");
}

// Enter on an empty line and Escape have the same result: the score keeps second place without a
// name and is saved that way. The window then has four lines, two headings plus ANN and BOB.
TEST_F(HighScoreTest, AnEmptyNameKeepsThePlaceButIsNotListed) {
    for (const char* answer : {"\r", "\x1B"}) {
        // The list is set again in each round, as the previous answer has already put its 300
        // points into it.
        set_list({{"ANN", 500}, {"BOB", 100}});
        Timeline timeline(backend);
        timeline.text_at(100, answer);
        enter_high_score(300);
        EXPECT_EQ(list_in_memory(), padded({{"ANN", 500}, {"", 300}, {"BOB", 100}})) << answer;
        EXPECT_EQ(list_in_file(read_file("WORLD.HI")), list_in_memory());

        TextWindow window;
        fill_high_score_list(window);
        ASSERT_EQ(window.line_count, 4);
        EXPECT_EQ(window.line(3).view(), "  500  ANN");
        EXPECT_EQ(window.line(4).view(), "  100  BOB");
        clear_window_lines(window);
    }
}

TEST_F(HighScoreTest, AFailedSaveShowsTheErrorAndKeepsTheOldFile) {
    set_list(two_entries);
    save_high_scores();
    const std::string previous = read_file("WORLD.HI");
    ASSERT_EQ(previous, file_bytes(two_entries));

    // Armed only after the first save, which has to succeed to give the file that must survive.
    platform::fail_write_after(1);
    Timeline timeline(backend);
    bool error_shown = false;
    timeline.text_at(100, "CAT\r");
    // Looks at the screen while the error window is still open; the Enter queued after it closes
    // the window.
    timeline.at(200, [&] {
        error_shown = screen_shows("Error # 101") && screen_shows("Saving WORLD.HI: write error");
    });
    timeline.key_at(210, key_enter);  // closes the error window
    enter_high_score(200);

    EXPECT_TRUE(error_shown);
    // An empty queue shows that the error window really took the Enter.
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_EQ(read_file("WORLD.HI"), previous);
    // A failed save must not leave a partly written or temporary file next to the old one.
    EXPECT_EQ(folder_listing("."), std::vector<std::string>{"WORLD.HI"});
    // The failure concerns only the file: the new entry keeps its place in memory.
    EXPECT_EQ(list_in_memory(), padded({{"ANN", 500}, {"CAT", 200}, {"BOB", 100}}));
}

// --- The printable list and the menu's view -------------------------------------------------

TEST_F(HighScoreTest, TheListHasTwoHeadingsThenEveryNamedEntry) {
    // The name decides whether an entry is listed, not the score: 250 points without a name are
    // skipped, while Z with -1 is shown. The 50 letters are cut to 43, because five columns of
    // score and two spaces leave just that much of a 50-character line.
    set_list({{"AL", 300}, {"", 250}, {"BO", 5}, {std::string(50, 'N'), 12345}, {"Z", -1}});
    TextWindow window;
    // A stale position from earlier use; filling the list must set it back to the first line.
    window.current_line = 9;
    fill_high_score_list(window);
    std::vector<std::string> lines;
    for (int i = 1; i <= window.line_count; ++i) lines.push_back(window.line(i).str());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Score  Name", "-----  ----------------------------------", "  300  AL",
                         "    5  BO", "12345  " + std::string(43, 'N'), "   -1  Z"}));
    EXPECT_EQ(window.current_line, 1);
    clear_window_lines(window);
}

TEST_F(HighScoreTest, ShowHighScoresOpensTheListWithHints) {
    set_list(two_entries);
    Timeline timeline(backend);
    std::vector<std::string> rows;
    // Copied while the window waits for its Escape, since show_high_scores removes it before
    // returning.
    timeline.at(100, [&] {
        for (int row = 0; row < screen_height; ++row) rows.push_back(screen_row(row));
    });
    timeline.key_at(110, key_escape);
    show_high_scores();

    ASSERT_EQ(rows.size(), size_t{screen_height});
    EXPECT_NE(rows[4].find("High scores for WORLD"), std::string::npos);
    EXPECT_EQ(rows[13].substr(9, 11), "Score  Name");
    EXPECT_EQ(rows[15].substr(9, 10), "  500  ANN");
    EXPECT_EQ(rows[16].substr(9, 10), "  100  BOB");
    EXPECT_NE(rows[8].find("Use"), std::string::npos);
    EXPECT_NE(rows[9].find("Alt-P"), std::string::npos);
    EXPECT_FALSE(screen_shows("High scores for"));
}

// Scores without names leave nothing to list, so no window opens and the Escape stays in the
// queue.
TEST_F(HighScoreTest, AnEmptyListShowsNothing) {
    set_list({{"", 500}, {"", 100}});
    backend.type_key(key_escape);
    show_high_scores();
    EXPECT_FALSE(backend.keyboard_empty());
}

// --- From the menu and from play -------------------------------------------------------------

// The main menu on a new world named WORLD, in a folder of its own, with the
// clock calibrated as a moment after start-up.
class HighScoreMenuTest : public HighScoreTest {
  protected:
    void SetUp() override {
        HighScoreTest::SetUp();
        first_title_run = false;
        start_world_name = "";
        game_speed = 4;
        play_as_kind = kind_monitor;
        int16_t stamp = 0;
        // Calls to interval_elapsed, one clock tick apart, go on until use_dos_clock is set. The
        // limit of 200 turns a calibration that never finishes into the failed check below instead
        // of an endless loop.
        for (int i = 0; i < 200 && !use_dos_clock; ++i) {
            backend.advance_us(platform::periodic_tick_us);
            interval_elapsed(stamp, 0);
        }
        ASSERT_TRUE(use_dos_clock);
    }
};

TEST_F(HighScoreMenuTest, HReadsTheFileAndShowsItOrNothingWithoutOne) {
    write_file("WORLD.HI", file_bytes(two_entries));
    Timeline timeline(backend);
    std::string title_with_file, entry_with_file;
    // Starts as true so that the test fails if the check at 300 never runs.
    bool window_without_file = true;
    timeline.key_at(50, 'h');
    timeline.at(100, [&] {
        title_with_file = screen_row(4);
        entry_with_file = screen_row(15);
    });
    timeline.key_at(110, key_escape);
    // The file disappears between the two key presses while its entries are still in memory.
    // Seeing no window and an empty list after the second H proves that the menu reads the file
    // each time.
    timeline.at(200, [] { std::filesystem::remove("WORLD.HI"); });
    timeline.key_at(250, 'H');
    timeline.at(300, [&] { window_without_file = screen_shows("High scores for"); });
    Scores after_second_h;
    timeline.at(310, [&] { after_second_h = list_in_memory(); });
    // These two keys leave the menu; main_menu returns only then, so they come after the last
    // check.
    timeline.key_at(350, 'q');
    timeline.key_at(360, 'y');
    main_menu();

    EXPECT_NE(title_with_file.find("High scores for WORLD"), std::string::npos);
    EXPECT_EQ(entry_with_file.substr(9, 10), "  500  ANN");
    EXPECT_FALSE(window_without_file);
    EXPECT_EQ(after_second_h, padded({}));
    EXPECT_TRUE(quit_requested);
}

// Plays the world from the menu: P, a step to end the pause, then the given
// events; the board has a time limit of one second, so a player with 10
// health dies about two seconds after the step.
class GameOverTest : public HighScoreMenuTest {
  protected:
    // Runs the whole game inside main_menu, so a test must queue its own events before calling
    // this. They need not be added in order of time: a name queued for 700 can go in before the
    // keys at 50.
    void play(Timeline& timeline, int16_t health) {
        world_state.health = health;
        world_state.score = 120;
        board.settings.time_limit = 1;
        // Packs the board after the limit is set, so that its stored form has the one-second limit
        // too.
        ASSERT_TRUE(pack_board());
        write_file("WORLD.HI", file_bytes(two_entries));
        load_high_scores();  // as loading the world does
        timeline.key_at(50, 'p');
        timeline.key_at(100, key_right);
        // Health is noted just before Escape, which tells the tests whether the player was dead or
        // alive when leaving the game.
        timeline.at(450, [this] { health_before_escape = world_state.health; });
        timeline.key_at(500, key_escape);
        timeline.at(600, [this] {
            prompt_shown = screen_shows("Congratulations!  Enter your name:");
            title_shown = screen_shows("New high score for WORLD");
        });
        timeline.at(900, [this] { back_on_title = screen_shows("Pick a command:"); });
        timeline.key_at(950, 'q');
        timeline.key_at(960, 'y');
        main_menu();
    }
    // Filled in by the events of play() while the menu runs, and looked at by the tests after it
    // has returned.
    int16_t health_before_escape = 0;
    bool prompt_shown = false;
    bool title_shown = false;
    bool back_on_title = false;
};

TEST_F(GameOverTest, TheDeadPlayersScoreIsOfferedAndTheNameSaved) {
    Timeline timeline(backend);
    // The name comes after the screen check at 600, so the prompt is still open and empty when it
    // is looked at. The 120 points belong between 500 and 100.
    timeline.text_at(700, "ME");
    timeline.key_at(720, key_enter);
    play(timeline, 10);

    EXPECT_LE(health_before_escape, 0);
    EXPECT_TRUE(prompt_shown);
    EXPECT_TRUE(title_shown);
    EXPECT_TRUE(back_on_title);
    const Scores expected = padded({{"ANN", 500}, {"ME", 120}, {"BOB", 100}});
    EXPECT_EQ(list_in_file(read_file("WORLD.HI")), expected);
    EXPECT_TRUE(quit_requested);
}

// With 100 health the player outlives the time limit until the Escape at 500. The Y at 510 then
// confirms leaving, so by 600 no prompt may be open, and the file must be byte for byte what
// play() wrote.
TEST_F(GameOverTest, APlayerWhoQuitsAliveIsNotAsked) {
    Timeline timeline(backend);
    timeline.key_at(510, 'y');  // "End this game?"
    play(timeline, 100);

    EXPECT_GT(health_before_escape, 0);
    EXPECT_FALSE(prompt_shown);
    EXPECT_TRUE(back_on_title);
    EXPECT_EQ(read_file("WORLD.HI"), file_bytes(two_entries));
    EXPECT_TRUE(quit_requested);
}

}  // namespace
}  // namespace yeb
