/*
 * Checks how texts are found, read, saved and shown. load_window_text prefers an entry of the
 * library YEB.DAT to a file on disk, unless the name starts with a star, which goes to the disk.
 * The tests build libraries in memory with library_bytes, write them into the fixture's temporary
 * folder and load names through load(). What was read of the library's directory stays in the
 * global library_directory, so a test that needs a fresh start calls init_text_files and then sets
 * resource_library_name.
 */
#include "text/text_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "test_support.h"

namespace yeb {
namespace {

struct LibraryEntry {
    std::string name;
    std::vector<std::string> lines;  // stored as written, "@" line added
};

// Writes the low size bytes of value, lowest first, over bytes that must already exist: 0xFFFB in
// 2 bytes becomes FB FF.
void put_le(std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The bytes of a library holding the entries in order.
std::string library_bytes(const std::vector<LibraryEntry>& entries) {
    // The zeroed header comes first at its full size: a 2-byte count, name slots of 51 bytes (a
    // length and up to 50 characters), and 4-byte offsets from 1226. As 2 + 24 * 51 = 1226, there
    // are 24 name slots.
    std::string bytes(library_header_size, '\0');
    put_le(bytes, 0, static_cast<uint32_t>(entries.size()), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        bytes[2 + 51 * i] = static_cast<char>(name.size());
        bytes.replace(2 + 51 * i + 1, name.size(), name);
        // The text is appended right after this, so the present size is its offset; it has to be
        // stored before the loop below adds to bytes.
        put_le(bytes, 1226 + 4 * i, static_cast<uint32_t>(bytes.size()), 4);
        std::vector<std::string> lines = entries[i].lines;
        lines.push_back("@");
        for (const std::string& line : lines) {
            bytes += static_cast<char>(line.size());
            bytes += line;
        }
    }
    return bytes;
}

std::vector<std::string> lines_of(const TextWindow& window) {
    std::vector<std::string> lines;
    for (int i = 1; i <= window.line_count; ++i) lines.push_back(window.line(i).str());
    return lines;
}

class TextFilesTest : public testing::FolderTest {
  protected:
    std::vector<std::string> load(std::string_view name) {
        TextWindow window;
        init_text_window(window);
        const int16_t count = load_window_text(name, window);
        EXPECT_EQ(count, window.line_count);
        file_name = window.file_name.str();
        return lines_of(window);
    }
    std::string file_name;
};

using Lines = std::vector<std::string>;

TEST_F(TextFilesTest, LibraryTextsEndWithOneEmptyLineAndStarNamesReadTheDisk) {
    // Both places hold the same names with different texts, so each result tells where it came
    // from.
    write_file("YEB.DAT", library_bytes({{"GAME.HLP", {"$From the library", "", "text"}},
                                         {"NOTES.TXT", {"notes from the library"}}}));
    write_file("GAME.HLP", "$From the disk\r\n\r\ntext\r\n");
    write_file("NOTES.TXT", "notes from the disk\n");

    EXPECT_EQ(load("game"), (Lines{"$From the library", "", "text", ""}));
    EXPECT_EQ(file_name, "GAME.HLP");
    EXPECT_EQ(library_directory.entry_count, 2);
    EXPECT_EQ(load("*GAME"), (Lines{"$From the disk", "", "text"}));
    EXPECT_EQ(file_name, "GAME.HLP");
    // A name with a "." keeps it: no ".HLP" is added.
    EXPECT_EQ(load("notes.txt"), (Lines{"notes from the library", ""}));
    EXPECT_EQ(file_name, "NOTES.TXT");
    EXPECT_EQ(load("*notes.txt"), (Lines{"notes from the disk"}));
    EXPECT_EQ(load("notes"), Lines{});  // NOTES.HLP exists nowhere
    EXPECT_EQ(file_name, "NOTES.HLP");
    EXPECT_EQ(platform::peek_io_result(), platform::io_ok);
}

TEST_F(TextFilesTest, TheLaterOfTwoEntriesWithOneNameIsUsed) {
    // Names match without regard to case, so the first and third entries share one name and the
    // higher index wins.
    write_file("YEB.DAT", library_bytes({{"about.hlp", {"first"}},
                                         {"OTHER.HLP", {"other"}},
                                         {"ABOUT.HLP", {"second"}}}));
    EXPECT_EQ(load("About"), (Lines{"second", ""}));
}

TEST_F(TextFilesTest, AnUnreadableLibraryIsMarkedAbsentOnceAnEmptyOneIsReadAgain) {
    write_file("GAME.HLP", "disk\r\n");
    const std::string library = library_bytes({{"GAME.HLP", {"library"}}});
    // One byte short of a full header, so the directory cannot be read and entry_count becomes -1,
    // which lasts until init_text_files is called.
    write_file("YEB.DAT", library.substr(0, library_header_size - 1));
    EXPECT_EQ(load("GAME"), Lines{"disk"});
    EXPECT_EQ(library_directory.entry_count, -1);
    // Not looked for again, even once it is whole.
    write_file("YEB.DAT", library);
    EXPECT_EQ(load("GAME"), Lines{"disk"});

    // A library with no entries is read at every load.
    init_text_files();
    resource_library_name = "YEB.DAT";
    write_file("YEB.DAT", library_bytes({}));
    EXPECT_EQ(load("GAME"), Lines{"disk"});
    EXPECT_EQ(library_directory.entry_count, 0);
    // No reset is needed here: a count of 0 does not stop the next load from reading the library
    // again.
    write_file("YEB.DAT", library);
    EXPECT_EQ(load("GAME"), (Lines{"library", ""}));
}

TEST_F(TextFilesTest, DiskLinesAreCutTo50AndEveryLineEndIsRead) {
    // One file with CR LF, LF alone, CR alone and a last line without any end.
    write_file("LONG.HLP", std::string(60, 'a') + "\r\nsecond\nthird\rfourth");
    EXPECT_EQ(load("long"), (Lines{std::string(50, 'a'), "second", "third", "fourth"}));
    EXPECT_EQ(load("missing"), Lines{});
}

TEST_F(TextFilesTest, NamesLeadingIntoOtherFoldersAreNotReadFromDisk) {
    std::filesystem::create_directory("sub");
    write_file("sub/INNER.HLP", "inside\r\n");
    EXPECT_EQ(load("sub/INNER"), Lines{});
    EXPECT_EQ(load("sub\\INNER"), Lines{});
    EXPECT_EQ(load("../" + folder.filename().string() + "/sub/INNER"), Lines{});
    // Names that this system could open, but a drive, a device or a path
    // elsewhere would be on another.
    for (const char* name : {"C:X.HLP", "A..B.HLP", "TAB\tNAME.HLP"}) {
        // The file is created under the very name that is loaded, so an empty result means a
        // refused name and not a missing file.
        write_file(name, "readable here\r\n");
        EXPECT_EQ(load(name), Lines{}) << name;
    }
    EXPECT_EQ(load("*C:X.HLP"), Lines{});
    // A library entry of such a name is still found: it names no file.
    init_text_files();
    resource_library_name = "YEB.DAT";
    write_file("YEB.DAT", library_bytes({{"SUB/INNER.HLP", {"from the library"}}}));
    EXPECT_EQ(load("sub/inner"), (Lines{"from the library", ""}));
}

// --- Damaged libraries ----------------------------------------------------------------

struct DamagedLibrary {
    const char* name;
    std::function<void(std::string&)> damage;
    Lines expected;  // what loading GAME gives; "disk" when the library is ignored
};

void PrintTo(const DamagedLibrary& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLibraryTest : public TextFilesTest,
                           public ::testing::WithParamInterface<DamagedLibrary> {};

// GAME.HLP is the second entry; its text begins at offsets[1].
constexpr size_t game_offset_field = 1226 + 4;

// Reads the low two of the offset's four bytes, enough for the small libraries built here. The
// casts keep bytes of 0x80 and above from being sign-extended into the upper bits.
size_t game_text_at(const std::string& bytes) {
    return static_cast<uint8_t>(bytes[game_offset_field]) |
           static_cast<uint8_t>(bytes[game_offset_field + 1]) << 8;
}

TEST_P(DamagedLibraryTest, IsReadSafely) {
    // A disk file has the same name as the middle entry: getting "disk" means that the directory
    // was refused or the name not found in it, while no lines at all means that the entry was
    // found but not its text.
    std::string bytes = library_bytes(
        {{"FIRST.HLP", {"first"}}, {"GAME.HLP", {"one", "two", "three"}}, {"LAST.HLP", {"last"}}});
    GetParam().damage(bytes);
    write_file("YEB.DAT", bytes);
    write_file("GAME.HLP", "disk\r\n");
    EXPECT_EQ(load("GAME"), GetParam().expected);
}

// A count past the 24 slots, or negative as a signed 16-bit value, rules out the whole library.
// Once the entry is found the disk is not tried: an offset outside the file gives no lines, and a
// text that breaks off gives its whole lines so far and an empty one.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedLibraryTest,
    ::testing::Values(
        DamagedLibrary{"Count25", [](std::string& b) { put_le(b, 0, 25, 2); }, {"disk"}},
        DamagedLibrary{"CountMinus5", [](std::string& b) { put_le(b, 0, 0xFFFB, 2); }, {"disk"}},
        DamagedLibrary{"CountHuge", [](std::string& b) { put_le(b, 0, 0x7FFF, 2); }, {"disk"}},
        DamagedLibrary{"OffsetPastTheEnd",
                       [](std::string& b) {
                           put_le(b, game_offset_field, static_cast<uint32_t>(b.size() + 1), 4);
                       },
                       {}},
        DamagedLibrary{"OffsetNegative",
                       [](std::string& b) { put_le(b, game_offset_field, 0xFFFFFFF0u, 4); },
                       {}},
        // At the very end: the first length byte cannot be read.
        DamagedLibrary{"OffsetAtTheEnd",
                       [](std::string& b) {
                           put_le(b, game_offset_field, static_cast<uint32_t>(b.size()), 4);
                       },
                       {""}},
        DamagedLibrary{"LineClaimsMoreThanTheFileHolds",
                       [](std::string& b) {
                           // A stored line takes its length plus 1 byte, so "one" takes 4; the 2
                           // bytes kept after it are the length 3 and the letter t, and that
                           // partial line is dropped.
                           b.resize(game_text_at(b) + 4 + 2);  // "one", then 2 of "two"
                       },
                       {"one", ""}},
        DamagedLibrary{"NoEndLine",
                       [](std::string& b) { b.resize(game_text_at(b) + 4 + 4 + 6); },
                       {"one", "two", "three", ""}},
        DamagedLibrary{"NameLengthPast50",
                       [](std::string& b) {
                           // GAME.HLP then padding: a length of 200 reads as 50.
                           b[2 + 51] = static_cast<char>(200);
                       },
                       {"disk"}},
        DamagedLibrary{"LineLongerThan50",
                       [](std::string& b) {
                           // The 4 bytes of "one" give way to 61. The line is cut to 50
                           // characters, but all 60 must be passed over, or "two" would be read
                           // from the wrong place.
                           const size_t at = game_text_at(b);
                           const std::string long_line(60, 'x');
                           b.replace(at, 4, std::string(1, char(60)) + long_line);
                       },
                       {std::string(50, 'x'), "two", "three", ""}}),
    [](const ::testing::TestParamInfo<DamagedLibrary>& info) { return info.param.name; });

// --- Saving and the help viewer ---------------------------------------------------------

TEST_F(TextFilesTest, SavingWritesEveryLineAndAFailureKeepsTheOldFile) {
    TextWindow window;
    init_text_window(window);
    for (const char* line : {"$Heading", "", "!-other;Link"}) append_window_line(window, line);
    EXPECT_TRUE(save_window_text("NEW.HLP", window));
    EXPECT_EQ(read_file("NEW.HLP"), "$Heading\r\n\r\n!-other;Link\r\n");

    // Makes the new text differ from the saved one, so a file replaced by a failed save would be
    // noticed.
    append_window_line(window, "more");
    for (int n = 1; n <= 4; ++n) {
        platform::fail_write_after(n);
        EXPECT_FALSE(save_window_text("NEW.HLP", window)) << "write " << n;
        EXPECT_EQ(read_file("NEW.HLP"), "$Heading\r\n\r\n!-other;Link\r\n") << "write " << n;
        EXPECT_EQ(platform::peek_io_result(), platform::io_ok);
    }
    platform::fail_write_after(0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}

TEST_F(TextFilesTest, TheHelpViewerShowsTheTextWithHintsAndPutsTheScreenBack) {
    write_file("GAME.HLP", "$How to play\r\nWalk with the arrows.\r\n");
    // Row 13 is the window's middle row, so this pattern is covered while the viewer is up and
    // shows whether the screen is put back.
    write_text_at(0, 13, 0x4E, std::string(80, '#'));
    const Screen before = screen;
    std::vector<Screen> shown;
    backend.on_time = [&](int64_t) { shown.push_back(screen); };
    backend.type_key(key_down);
    backend.type_key(key_enter);
    show_help_file("game", "Playing YEB");
    backend.on_time = nullptr;

    EXPECT_TRUE(key_queue.empty());
    EXPECT_TRUE(screen.cells == before.cells);
    // While it ran: the title, the hint rows and the heading centred.
    bool title = false, hint = false, heading = false;
    // The flags gather over all screens seen, as Down moves the heading away from row 13.
    for (const Screen& s : shown) {
        auto row = [&](int y) {
            std::string text;
            for (int x = 0; x < 80; ++x) text += static_cast<char>(s.at(x, y).character);
            return text;
        };
        title = title || row(4).find("Playing YEB") != std::string::npos;
        hint = hint || row(8).find("to view text,") != std::string::npos;
        // The heading starts at column 5 + (50 - 12) / 2 = 24; 12 is the length of the line with
        // its $, and 11 that of the text shown.
        heading = heading || row(13).substr(5 + (50 - 12) / 2, 11) == "How to play";
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(hint);
    EXPECT_TRUE(heading);

    // A text found nowhere shows nothing and takes no time.
    const int64_t at = backend.now_us();
    show_help_file("NOWHERE", "Nothing");
    EXPECT_EQ(backend.now_us(), at);
    EXPECT_TRUE(screen.cells == before.cells);
}

TEST(UpperCaseCopy, TurnsOnlyAsciiLetters) {
    // The braces directly follow z in ASCII, so they catch a range that is too wide; 0xE4 lies
    // outside ASCII.
    EXPECT_EQ(upper_case_copy("abz AZ 09 {}\xE4"), "ABZ AZ 09 {}\xE4");
}

}  // namespace
}  // namespace yeb
