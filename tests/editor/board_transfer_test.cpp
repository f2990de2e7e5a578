/*
 * These tests run the board import and export command and the help file editor against real files
 * in a test folder, with all keys queued before the call. The main check is a comparison of bytes:
 * the live board is packed before and after a command, and the two blocks must be equal wherever
 * the board should be untouched. Files are compared as whole strings, and the windows shown are
 * recorded by a ScreenWatch, since they are gone by the time the command returns. A board file is
 * a 16-bit size followed by the packed board.
 */
#include "editor/board_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "sim/actors.h"
#include "test_support.h"
#include "text/text_files.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

// An actor without a program gives an empty string, so a lost text shows up as a failed comparison
// and not as a null dereference.
std::string program_string(const Actor& actor) {
    if (!actor.program) return "";
    return std::string(actor.program->begin(), actor.program->end());
}

// Turns the whole live board into one block, so that a single comparison covers title, tiles,
// settings, actors and their texts. The live board stays usable afterwards, and the tests go on
// editing it.
std::vector<uint8_t> packed_current_board() {
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    return block;
}

std::string as_string(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The bytes of a board file holding block under the size size_field.
std::string board_file_of(const std::vector<uint8_t>& block, uint16_t size_field) {
    // The size is passed separately from the block so that the damage cases can write one that
    // does not match the bytes that follow.
    uint8_t size_bytes[2];
    put_uint16(size_bytes, size_field);
    return std::string(reinterpret_cast<const char*>(size_bytes), 2) + as_string(block);
}

class TransferTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        init_element_table_for_editing();
        board_file_name = "TEMP";
        watch.start(backend);
    }
    // The time callback and the write fault live outside the fixture, so both are cleared here;
    // otherwise they could reach into the next test, even when this one stopped early.
    void TearDown() override {
        backend.on_time = nullptr;
        platform::fail_write_after(0);
        FolderTest::TearDown();
    }

    // A board with a title, tiles, settings, exits, and three actors: two
    // objects sharing one text and a scroll with a text of its own.
    static void build_board() {
        board.title = "Castle";
        board.tiles[5][5] = Tile{kind_water, 0xF9};
        board.tiles[6][5] = Tile{kind_gem, 0x0C};
        board.settings.neighbours = {1, 2, 3, 4};
        board.settings.max_shots = 7;
        board.settings.is_dark = 1;
        board.settings.time_limit = 90;
        add_actor(10, 10, kind_object, 0x0E, 3, blank_actor);
        board.actors[1].param1 = 2;
        board.actors[1].program =
            std::make_shared<ProgramText>(ProgramText{'@', 'g', '\r', '#', 'e', 'n', 'd', '\r'});
        // The length is kept apart from the text and must match it: "@g\r#end\r" is 8 characters.
        board.actors[1].program_len = 8;
        add_actor(11, 10, kind_object, 0x0E, 3, blank_actor);
        // Copies the pointer, not the text. The packed form writes a shared text once, and the
        // tests compare these two pointers to check that the sharing survives.
        board.actors[2].program = board.actors[1].program;
        board.actors[2].program_len = 8;
        add_actor(12, 10, kind_scroll, 0x0F, 1, blank_actor);
        board.actors[3].program = std::make_shared<ProgramText>(ProgramText{'H', 'i', '\r'});
        board.actors[3].program_len = 3;
    }

    // Only queues the keys. They are consumed later, when a command asks for input.
    void type_keys(const std::vector<uint8_t>& keys) {
        for (const uint8_t key : keys) backend.type_key(key);
    }

    // The T command: Import (Left, Enter) or Export (Enter), then the name
    // offered (Enter) or typed, then any keys for a window shown.
    bool transfer(bool import, std::string_view typed_name, const std::vector<uint8_t>& after) {
        // Export is the choice selected at the start, so only an import needs the Left key first.
        if (import) backend.type_key(key_left);
        backend.type_key(key_enter);
        // An empty typed_name types nothing, so the Enter below accepts the name already in
        // board_file_name.
        backend.type_text(typed_name);
        backend.type_key(key_enter);
        type_keys(after);
        // The result is true only when an import replaced the board; a successful export returns
        // false, just as a cancelled or failed command does.
        const bool replaced = transfer_board();
        // A leftover key means that an expected prompt or window did not appear.
        EXPECT_TRUE(backend.keyboard_empty()) << "keys left over";
        return replaced;
    }

    bool showed(std::string_view text) const { return watch.showed(text); }

    static std::vector<std::string> files_here() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no fixed order, so they are sorted before
        // being compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::ScreenWatch watch;
    // Refers to the list inside watch, so clearing it makes showed forget earlier windows. It must
    // stay declared after watch, because members are initialised in order of declaration.
    std::vector<Screen>& screens_seen = watch.screens;
};

// --- Export and import -------------------------------------------------------------------

TEST_F(TransferTest, ExportWritesTheSizeAndThePackedBoardAndChangesNothing) {
    build_board();
    const std::vector<uint8_t> before = packed_current_board();

    EXPECT_FALSE(transfer(false, "room", {}));

    // The name typed as "room" is kept in capitals and is offered again by the next command.
    EXPECT_EQ(board_file_name.view(), "ROOM");
    EXPECT_EQ(read_file("ROOM.BRD"), board_file_of(before, static_cast<uint16_t>(before.size())));
    EXPECT_EQ(packed_current_board(), before);
    // Packing for the export must not use up the live texts or break the sharing between actors 1
    // and 2.
    EXPECT_EQ(program_string(board.actors[3]), "Hi\r");
    EXPECT_EQ(board.actors[1].program, board.actors[2].program);
}

TEST_F(TransferTest, ImportBringsTheBoardBackExactlyButForItsExits) {
    build_board();
    ASSERT_FALSE(transfer(false, "room", {}));
    // The exits are cleared only after the export, so the file still holds 1, 2, 3, 4 while
    // expected describes the same board without exits.
    board.settings.neighbours = {0, 0, 0, 0};
    const std::vector<uint8_t> expected = packed_current_board();
    const std::string file = read_file("ROOM.BRD");

    // Another world: the import lands on its current board 1 and nowhere else.
    new_world();
    // Stores board 0 of the new world, so that its bytes can be compared after the import into
    // board 1.
    pack_board();
    world.last_board = 1;
    world_state.current_board = 1;
    new_board();
    board.title = "Scratch";
    const std::vector<uint8_t> title_board = world.packed_boards[0].data;
    board_file_name = "ROOM";

    EXPECT_TRUE(transfer(true, "", {}));

    EXPECT_EQ(packed_current_board(), expected);
    EXPECT_EQ(board.title.view(), "Castle");
    EXPECT_EQ(board.settings.neighbours, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // The stored copy of board 1 equals the file after its two size bytes, exits included. The
    // exits are zero in the live board only.
    EXPECT_EQ(world.packed_boards[1].data, std::vector<uint8_t>(file.begin() + 2, file.end()));
    EXPECT_EQ(world.packed_boards[0].data, title_board);
    EXPECT_EQ(world_state.current_board, 1);
    // The texts came along, the shared one still shared.
    EXPECT_EQ(program_string(board.actors[1]), "@g\r#end\r");
    EXPECT_EQ(board.actors[1].program, board.actors[2].program);
    EXPECT_EQ(program_string(board.actors[3]), "Hi\r");
    EXPECT_FALSE(showed("Error #"));
}

TEST_F(TransferTest, BytesAfterTheBoardAreIgnored) {
    build_board();
    const std::vector<uint8_t> block = packed_current_board();
    // The size field counts the block alone, so the four bytes of "tail" lie beyond what the
    // import reads.
    write_file("EXTRA.BRD", board_file_of(block, static_cast<uint16_t>(block.size())) + "tail");
    new_board();
    EXPECT_TRUE(transfer(true, "extra", {}));
    EXPECT_EQ(board.title.view(), "Castle");
}

TEST_F(TransferTest, ImportingAMissingFileShowsTheErrorWindowAndKeepsTheBoard) {
    build_board();
    const std::vector<uint8_t> before = packed_current_board();
    // The stored copy is checked as well as the live board, since a successful import writes to
    // both.
    const std::vector<uint8_t> stored = world.packed_boards[0].data;

    // The extra Enter closes the error window.
    EXPECT_FALSE(transfer(true, "nope", {key_enter}));

    EXPECT_TRUE(showed("Error # 2"));
    EXPECT_TRUE(showed("Importing NOPE.BRD: file not found"));
    EXPECT_EQ(packed_current_board(), before);
    EXPECT_EQ(world.packed_boards[0].data, stored);
}

// --- Damaged board files ------------------------------------------------------------------

struct DamagedBoardFile {
    // Becomes the test's name, for which GoogleTest accepts only letters, digits and underscores.
    const char* name;
    // Makes the file's bytes from a good board's block.
    std::function<std::string(std::vector<uint8_t> block)> bytes;
    // A piece of the expected message. It need not be the whole sentence, since the test only
    // looks for it on the screen.
    const char* reason;
};

void PrintTo(const DamagedBoardFile& c, std::ostream* os) {
    *os << c.name;
}

class DamagedBoardFileTest : public TransferTest,
                             public ::testing::WithParamInterface<DamagedBoardFile> {};

TEST_P(DamagedBoardFileTest, IsRefusedWithTheBoardUnchanged) {
    build_board();
    std::vector<uint8_t> good = packed_current_board();
    write_file("BAD.BRD", GetParam().bytes(good));
    // The board in the editor differs from the one packed above.
    board.tiles[30][20] = Tile{kind_forest, 0x20};
    // Taken after the forest tile is placed, so before differs from the block inside the damaged
    // file. An import that replaced the board despite the error would therefore be noticed.
    const std::vector<uint8_t> before = packed_current_board();
    const std::vector<uint8_t> stored = world.packed_boards[0].data;
    board_file_name = "BAD";

    EXPECT_FALSE(transfer(true, "", {key_enter}));

    EXPECT_TRUE(showed("Damaged board file"));
    EXPECT_TRUE(showed("BAD.BRD cannot be imported."));
    EXPECT_TRUE(showed(GetParam().reason)) << GetParam().reason;
    EXPECT_TRUE(showed("The board in memory is unchanged."));
    EXPECT_EQ(packed_current_board(), before);
    EXPECT_EQ(world.packed_boards[0].data, stored);
    EXPECT_EQ(program_string(board.actors[3]), "Hi\r");
}

uint16_t size_of(const std::vector<uint8_t>& block) {
    return static_cast<uint16_t>(block.size());
}

// The cases follow the file from front to back: its size field, its length, then the tiles, the
// actor count and the actors. Each one spoils a single thing in a good file, so that the reason
// shown belongs to that damage alone.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedBoardFileTest,
    ::testing::Values(
        DamagedBoardFile{"EmptyFile", [](std::vector<uint8_t>) { return std::string(); },
                         "the file ends before the size of its board."},
        DamagedBoardFile{"OneByte", [](std::vector<uint8_t>) { return std::string(1, '\x10'); },
                         "the file ends before the size of its board."},
        DamagedBoardFile{"ShorterThanItsSize",
                         [](std::vector<uint8_t> block) {
                             // Keeps the two size bytes and 198 bytes of the block, while the size
                             // still promises all of it.
                             return board_file_of(block, size_of(block)).substr(0, 200);
                         },
                         "the file ends inside its board."},
        DamagedBoardFile{"SizeBeyondTheBoard",
                         [](std::vector<uint8_t> block) {
                             // The block is complete, but the size claims five bytes more than the
                             // file has.
                             return board_file_of(block, static_cast<uint16_t>(size_of(block) + 5));
                         },
                         "the file ends inside its board."},
        DamagedBoardFile{"SizeZero",
                         [](std::vector<uint8_t> block) { return board_file_of(block, 0); },
                         "its tiles run past the end of the board."},
        DamagedBoardFile{"ActorCount151",
                         [](std::vector<uint8_t> block) {
                             // One more than the highest count allowed, which is 150.
                             put_int16(&block[testing::actor_count_offset(block)], 151);
                             return board_file_of(block, size_of(block));
                         },
                         "it has 151 actors (0 to 150 allowed)."},
        DamagedBoardFile{"ProgramPastTheBoard",
                         [](std::vector<uint8_t> block) {
                             // Actor 3's program_len, the scroll's.
                             const size_t at =
                                 testing::actor_count_offset(block) + 2 + 33 + (33 + 8) + 33 + 23;
                             // The offset skips the count (2 bytes), actor 0 (33), actor 1 with
                             // its text (33 + 8) and actor 2 (33, as its shared text is not
                             // repeated), then goes 23 bytes into actor 3. That is 132 bytes past
                             // the start of the count. It depends on build_board: another actor or
                             // a longer first text would move it.
                             put_int16(&block[at], 3000);
                             return board_file_of(block, size_of(block));
                         },
                         "the program of actor 3 runs past the"},
        DamagedBoardFile{"ActorOutsideTheGrid",
                         [](std::vector<uint8_t> block) {
                             // Skips the count and actor 0 to reach the first byte of actor 1's
                             // record, where 62 is enough to put the actor outside the grid.
                             block[testing::actor_count_offset(block) + 2 + 33] = 62;
                             return board_file_of(block, size_of(block));
                         },
                         "actor 1 stands outside the board."}),
    [](const ::testing::TestParamInfo<DamagedBoardFile>& info) {
        return std::string(info.param.name);
    });

// --- Failed exports and cancelled commands ------------------------------------------------

TEST_F(TransferTest, AFailedExportKeepsTheOldFileAndTheBoard) {
    build_board();
    const std::vector<uint8_t> before = packed_current_board();
    // An export makes more than one write, so the failure is tried at the first and at the second;
    // the old file must survive both.
    for (const int failing_write : {1, 2}) {
        SCOPED_TRACE(failing_write);
        write_file("ROOM.BRD", "the old board file");
        // Drops the screens of the previous round, whose error window would otherwise satisfy the
        // checks of this one.
        screens_seen.clear();
        board_file_name = "ROOM";
        platform::fail_write_after(failing_write);

        EXPECT_FALSE(transfer(false, "", {key_enter}));

        // Turned off at once, so that the fault is confined to the export and the next round can
        // set up its file.
        platform::fail_write_after(0);
        EXPECT_TRUE(showed("Error # 101"));
        EXPECT_TRUE(showed("Exporting ROOM.BRD: write error"));
        EXPECT_EQ(read_file("ROOM.BRD"), "the old board file");
        // Also shows that the failed export leaves no partial or temporary file behind.
        EXPECT_EQ(files_here(), std::vector<std::string>{"ROOM.BRD"});
        EXPECT_EQ(packed_current_board(), before);
        EXPECT_EQ(board.actors[1].program, board.actors[2].program);
    }
}

TEST_F(TransferTest, EscapeOrAnEmptyNameEndsTheCommand) {
    build_board();
    const std::vector<uint8_t> before = packed_current_board();

    backend.type_key(key_escape);  // at Import/Export
    EXPECT_FALSE(transfer_board());

    type_keys({key_enter, key_escape});  // Export, then Escape at the name
    EXPECT_FALSE(transfer_board());
    // Leaving at the name prompt keeps the old name. The last step relies on this, as its four
    // Backspaces are just enough to rub out "TEMP".
    EXPECT_EQ(board_file_name.view(), "TEMP");

    type_keys({key_left, key_enter, key_escape});  // Import, then Escape at the name
    EXPECT_FALSE(transfer_board());

    // Export with the offered name rubbed out.
    type_keys({key_enter, key_backspace, key_backspace, key_backspace, key_backspace, key_enter});
    // An empty name counts as cancelling: no file is written and no error window appears.
    EXPECT_FALSE(transfer_board());

    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_TRUE(files_here().empty());
    EXPECT_EQ(packed_current_board(), before);
    EXPECT_FALSE(showed("Error #"));
}

// --- Help files and the key help ------------------------------------------------------------

class HelpFileTest : public TransferTest {};

TEST_F(HelpFileTest, AMissingHelpFileStartsEmptyAndIsCreated) {
    // The carriage return ends the name prompt; everything queued after it goes to the text editor
    // until Escape.
    backend.type_text("notes\r");
    backend.type_text("Hi");
    type_keys({key_enter});
    backend.type_text("$There");
    type_keys({key_escape});
    edit_help_file();
    EXPECT_TRUE(backend.keyboard_empty());
    // Every line is written with a carriage return and a line feed, the last one included,
    // although no Enter was typed after it.
    EXPECT_EQ(read_file("NOTES.HLP"), "Hi\r\n$There\r\n");
    EXPECT_TRUE(showed("Editing NOTES"));
}

TEST_F(HelpFileTest, AnExistingFileIsEditedAndWrittenBackEvenUnchanged) {
    write_file("GAME.HLP", "one\r\ntwo\n");
    backend.type_text("game\r");
    // The cursor starts at the beginning of the first line and typing inserts, so Down and X turn
    // "two" into "Xtwo". Escape leaves the editor and saves.
    type_keys({key_down, 'X', key_escape});
    edit_help_file();
    // The file mixed two kinds of line ending; on writing, both lines get the same one.
    EXPECT_EQ(read_file("GAME.HLP"), "one\r\nXtwo\r\n");

    // Leaving at once still rewrites the file from its lines.
    write_file("GAME.HLP", "one\ntwo");
    backend.type_text("game\r");
    type_keys({key_escape});
    edit_help_file();
    // With no edit at all, the bare line feed has become a full line ending and the unfinished
    // last line has gained one.
    EXPECT_EQ(read_file("GAME.HLP"), "one\r\ntwo\r\n");
}

TEST_F(HelpFileTest, TheResourceLibraryIsNotRead) {
    // A library holding a text of the same name.
    std::string library(library_header_size, '\0');
    library[0] = 1;
    const std::string name = "HELP.HLP";
    library[2] = static_cast<char>(name.size());
    library.replace(3, name.size(), name);
    // The text is appended after the header, so the size of the library at this moment is the
    // position where the text will start.
    put_uint16(reinterpret_cast<uint8_t*>(&library[2 + 24 * 51]),
               static_cast<uint16_t>(library.size()));
    library += std::string("\x0cfrom library\x01@", 15);
    write_file("YEB.DAT", library);

    backend.type_text("help\r");
    type_keys({key_escape});
    edit_help_file();
    // The folder has no HELP.HLP, so the editor starts empty, and leaving it creates a file of
    // zero bytes, without even a blank line.
    EXPECT_EQ(read_file("HELP.HLP"), "");
    EXPECT_EQ(read_file("YEB.DAT"), library);
}

TEST_F(HelpFileTest, EscapeAtTheNameEditsNothing) {
    type_keys({key_escape});
    edit_help_file();
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_TRUE(files_here().empty());
}

TEST_F(HelpFileTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    write_file("GAME.HLP", "one\r\n");
    backend.type_text("game\r");
    // X changes the text, Escape starts the save that fails, and Enter closes the message.
    type_keys({'X', key_escape, key_enter});
    platform::fail_write_after(1);
    edit_help_file();
    platform::fail_write_after(0);
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_TRUE(showed("GAME.HLP could not be written."));
    EXPECT_EQ(read_file("GAME.HLP"), "one\r\n");
    // Only the old file is in the folder, so the failed save has left nothing beside it.
    EXPECT_EQ(files_here(), std::vector<std::string>{"GAME.HLP"});
}

TEST_F(HelpFileTest, TheKeyHelpStandsInTheSidebarWhileTheEditorRuns) {
    struct KeyHelp {
        int row;
        int column;
        uint8_t colour;
        const char* text;
    };
    // Screen positions count from zero, with the column before the row in the calls below. Each
    // key name is paired with its explanation one row down and three columns to the right.
    const KeyHelp rows[] = {
        {4, 61, 0x30, " Return "},       {5, 64, 0x1F, " Insert line"},
        {7, 61, 0x70, " Ctrl-Y "},       {8, 64, 0x1F, " Delete line"},
        {10, 61, 0x30, " Cursor keys "}, {11, 64, 0x1F, " Move cursor"},
        {13, 61, 0x70, " Insert "},      {14, 64, 0x1F, " Insert mode:"},
        {16, 61, 0x30, " Delete "},      {17, 64, 0x1F, " Delete char"},
        {19, 61, 0x70, " Escape "},      {20, 64, 0x1F, " Exit editor"},
    };
    TextWindow window;
    init_text_window(window);
    append_window_line(window, "text");
    open_window(window);
    // The keys must be queued first, because show_text_editor_keys runs the editor and returns
    // only after Escape.
    type_keys({'a', key_escape});
    show_text_editor_keys(window);
    EXPECT_EQ(window.line(1).view(), "atext");  // the editor ran
    for (const KeyHelp& help : rows) {
        const std::string text = help.text;
        // The leading and trailing spaces are part of the comparison. The colour is checked on the
        // first cell only.
        EXPECT_EQ(text_at(help.column, help.row, static_cast<int>(text.size())), text);
        EXPECT_EQ(colour_at(help.column, help.row), help.colour) << help.row;
    }
    // " Insert mode:" starts at column 64 and is 13 characters long, so the state follows directly
    // at column 77.
    EXPECT_EQ(text_at(77, 14, 3), "on ");
    EXPECT_EQ(text_at(61, 22, 19), std::string(19, ' '));  // the rest of the body is clear
}

}  // namespace
}  // namespace yeb
