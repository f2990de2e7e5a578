/*
 * Checks the loading and saving of world files, the save prompt and the splitting of a program
 * into window lines. Files are built from packed boards, written to the test's folder and loaded,
 * and the results are read from the globals board, world and world_state and from the screen.
 * board_block replaces the board in memory, so tests build their blocks before they load a world
 * that has to stay. Windows wait for a key, so the key is queued before the call, and the screens
 * recorded during the wait show what the window said. Several tests then check that a refused load
 * or failed save left the earlier world or file alone.
 */
#include "world/world_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "elements/element_table.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"

namespace yeb {
namespace {

using testing::FolderTest;

// The bytes of a world file, built in the test.
struct WorldBytes {
    // Chooses the header: either the last board at offset 0 and the state at 2, or -1 at 0, the
    // last board at 2 and the state at 4.
    bool older_header = false;
    WorldState state;
    // Packed boards in file order; their number decides the last board written into the header.
    std::vector<std::vector<uint8_t>> blocks;

    // Builds the header, then a 2-byte size and the block for each board. Nothing is checked here,
    // so the values may be ones that a load has to refuse.
    std::string bytes() const {
        std::string file(world_header_size, '\0');
        // This pointer holds only until the first append, which may move the string's storage, so
        // the header is finished before the boards are added.
        auto* header = reinterpret_cast<uint8_t*>(file.data());
        // Boards count from 0, so three blocks give 2.
        const auto last_board = static_cast<int16_t>(blocks.size() - 1);
        if (older_header) {
            put_int16(header, last_board);
            serialise_world_state(state, header + 2);
        } else {
            put_int16(header, -1);
            put_int16(header + 2, last_board);
            serialise_world_state(state, header + 4);
        }
        for (const auto& block : blocks) {
            uint8_t size[2];
            // The field has 16 bits; a block above 65535 bytes would get a wrapped size.
            put_uint16(size, static_cast<uint16_t>(block.size()));
            file.append(reinterpret_cast<const char*>(size), 2);
            file.append(reinterpret_cast<const char*>(block.data()), block.size());
        }
        return file;
    }
    // Where the size field of board i lies in the file.
    size_t board_offset(size_t i) const {
        size_t at = world_header_size;
        for (size_t b = 0; b < i; ++b) at += 2 + blocks[b].size();
        return at;
    }
};

constexpr uint8_t object_text[] = "@guard\r#end\r";
// Leaves out the null that ends the literal: 13 - 1 = 12 bytes.
constexpr int16_t object_text_len = sizeof object_text - 1;

// Packs a board made from new_board with a title; with_objects adds two
// objects sharing one program (actors 1 and 2). Changes the current board.
std::vector<uint8_t> board_block(std::string_view title, bool with_objects = false) {
    // Starts from a new board, so nothing of the board in memory gets into the block.
    new_board();
    board.title = title;
    if (with_objects) {
        // Both actors hold this one text, so the packed block has its bytes after actor 1 and the
        // length -1 in actor 2.
        auto text = std::make_shared<ProgramText>(object_text, object_text + object_text_len);
        for (int i = 1; i <= 2; ++i) {
            Actor actor;
            actor.x = static_cast<uint8_t>(9 + i);
            actor.y = 10;
            actor.cycle = 3;
            actor.program = text;
            actor.program_len = object_text_len;
            board.actors[i] = actor;
            // Puts the object's tile where its actor stands, at (10, 10) and (11, 10).
            board.tiles[9 + i][10] = Tile{kind_object, 0x0B};
        }
        board.actor_count = 2;
    }
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    return block;
}

// The offset of actor_count inside a packed block, found by walking its runs.

class WorldFilesTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        // The screen as it is whenever the program waits for a key: that is
        // when a window is up.
        watch.start(backend);
    }
    // Runs after a failed ASSERT too, so neither the screen callback nor a write failure still
    // armed can reach the next test.
    void TearDown() override {
        backend.on_time = nullptr;
        platform::fail_write_after(0);
        FolderTest::TearDown();
    }

    static std::string row_text(const Screen& shown, int row) {
        return testing::ScreenWatch::row_text(shown, row);
    }
    // Whether a screen seen while waiting held text on one of its rows.
    bool showed(std::string_view text) const { return watch.showed(text); }
    // A blank row has colour 0x11 in columns 60 to 79, glyph and background alike, so the 0xB3 in
    // column 60 does not show although it has to be there.
    static bool sidebar_row_blank(int row) {
        if (glyph_at(60, row) != 0xB3) return false;
        for (int x = 60; x < 80; ++x) {
            if (colour_at(x, row) != 0x11) return false;
        }
        return text_at(61, row, 19) == std::string(19, ' ');
    }
    static std::vector<std::string> folder_listing() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A good three-board world, loaded: boards "Good 0..2", play on board 1.
    void load_good_world() {
        WorldBytes good;
        good.state.score = 77;
        good.state.current_board = 1;
        // Each call replaces the board in memory. The load below then puts "Good 1" there.
        good.blocks = {board_block("Good 0"), board_block("Good 1", true), board_block("Good 2")};
        write_file("GOOD.YEB", good.bytes());
        ASSERT_TRUE(load_world("GOOD", ".YEB", false));
        ASSERT_EQ(board.title.view(), "Good 1");
    }
    // Reads the world as it stands, then switches to board 2 and back, which packs board 1 and
    // unpacks stored blocks, so a world that had lost its blocks would fail here. Board 1 is
    // current again at the end.
    void expect_good_world_in_place() {
        EXPECT_EQ(board.title.view(), "Good 1");
        EXPECT_EQ(world.last_board, 2);
        EXPECT_EQ(world_state.current_board, 1);
        EXPECT_EQ(world_state.score, 77);
        EXPECT_EQ(loaded_world_file.view(), "GOOD");
        ASSERT_EQ(board.actor_count, 2);
        ASSERT_TRUE(board.actors[2].program);
        // Compares pointers, since the two objects must hold one text and not two equal ones.
        EXPECT_EQ(board.actors[1].program, board.actors[2].program);
        ASSERT_TRUE(switch_board(2));
        EXPECT_EQ(board.title.view(), "Good 2");
        ASSERT_TRUE(switch_board(1));
        EXPECT_EQ(board.actors[1].program_len, object_text_len);
    }

    testing::ScreenWatch watch;
    // An alias, so clearing it empties the watch's own record. It is declared after watch because
    // it refers into it.
    std::vector<Screen>& screens_seen = watch.screens;
};

TEST_F(WorldFilesTest, OneBoardWorldLoadsWithItsState) {
    WorldBytes file;
    file.state.score = 1234;
    file.state.health = 42;
    file.state.keys[2] = 1;
    file.state.world_name = "ONE";
    file.state.flags[3] = "DOOR";
    file.state.reserved_261[5] = 0x5A;
    new_board();
    board.title = "Only board";
    board.tiles[7][7] = Tile{kind_gem, 0x0C};
    file.blocks.emplace_back();
    pack_current_board_into(file.blocks[0]);
    // Clears the board made above, so the values checked below can come only from the file.
    new_world();
    write_file("ONE.YEB", file.bytes());

    ASSERT_TRUE(load_world("ONE", ".YEB", false));
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(board.title.view(), "Only board");
    EXPECT_EQ(board.tiles[7][7], (Tile{kind_gem, 0x0C}));
    EXPECT_EQ(world_state.score, 1234);
    EXPECT_EQ(world_state.health, 42);
    EXPECT_EQ(world_state.keys[2], 1);
    EXPECT_EQ(world_state.flags[3].view(), "DOOR");
    EXPECT_EQ(world_state.reserved_261[5], 0x5A);
    EXPECT_EQ(world_state.needs_reload, 0);
    EXPECT_EQ(loaded_world_file.view(), "ONE");
    // The stored block must be the file's bytes unchanged, not a block packed anew from the board.
    EXPECT_EQ(world.packed_boards[0].data, file.blocks[0]);
    // Slots past the last board hold no bytes.
    EXPECT_TRUE(world.packed_boards[1].data.empty());
    EXPECT_TRUE(sidebar_row_blank(4));
    EXPECT_TRUE(sidebar_row_blank(5));
    EXPECT_TRUE(screens_seen.empty());  // no window
}

TEST_F(WorldFilesTest, OlderHeaderIsLastBoardWithTheStateAtOffsetTwo) {
    WorldBytes file;
    file.older_header = true;
    file.state.current_board = 2;
    file.state.ammo = 9;
    // Four boards put 3 into the first int16, where the other header has -1.
    for (int i = 0; i < 4; ++i) file.blocks.push_back(board_block("Board " + std::to_string(i)));
    // The state takes 275 bytes, so from offset 2 it ends just before 277.
    std::string bytes = file.bytes();
    // Bytes past the state are ignored in this header.
    for (size_t at = 277; at < 512; ++at) bytes[at] = '\x77';
    write_file("OLD.YEB", bytes);
    new_world();

    ASSERT_TRUE(load_world("OLD", ".YEB", false));
    EXPECT_EQ(world.last_board, 3);
    EXPECT_EQ(world_state.current_board, 2);
    EXPECT_EQ(world_state.ammo, 9);
    EXPECT_EQ(board.title.view(), "Board 2");
    // Goes to a board other than the one in play, to show that the last block was read as well.
    ASSERT_TRUE(switch_board(3));
    EXPECT_EQ(board.title.view(), "Board 3");
}

TEST_F(WorldFilesTest, NewerVersionIsRefusedInTheSidebarWithoutAWindow) {
    WorldBytes file;
    file.blocks = {board_block("Newer")};
    std::string bytes = file.bytes();
    // The low byte comes first, so FE FF replaces the -1 of a current header with -2.
    bytes[0] = '\xFE';  // -2
    bytes[1] = '\xFF';
    write_file("NEWER.YEB", bytes);
    // Loaded after the file is built, because board_block has replaced the board in memory.
    load_good_world();
    // This key is meant to be left over. A window would take it, and the check for a non-empty
    // keyboard below would fail.
    backend.type_key(key_enter);

    EXPECT_FALSE(load_world("NEWER", ".YEB", false));
    EXPECT_EQ(text_at(63, 5, 16), "You need a newer");
    EXPECT_EQ(text_at(63, 6, 16), " version of YEB!");
    for (int x = 63; x < 79; ++x) {
        EXPECT_EQ(colour_at(x, 5), 0x1E);
        EXPECT_EQ(colour_at(x, 6), 0x1E);
    }
    EXPECT_FALSE(backend.keyboard_empty());  // nothing waited for a key
    EXPECT_TRUE(screens_seen.empty());
    expect_good_world_in_place();
}

// A world with everything that must come back unchanged: several boards,
// shared programs, flags, keys, reserved bytes, a flashing messenger.
void build_rich_world() {
    for (int16_t index = 1; index <= 3; ++index) {
        // board_block returns the bytes without storing them, so they are put into the slots here.
        world.packed_boards[index].data = board_block("Room " + std::to_string(index), true);
    }
    // Has to be set before unpack_board(2), since an index beyond the last board reloads the
    // current one.
    world.last_board = 3;
    new_board();
    board.title = "Title";
    board.settings.reserved[3] = 0x99;
    // Stores the title board in slot 0 before unpack_board(2) overwrites the unpacked board.
    ASSERT_TRUE(pack_board());
    // Makes board 2 the one in play. The changes below exist only in the unpacked board until a
    // save packs it.
    unpack_board(2);
    board.actors[1].reserved = {1, 2, 3, 4, 5, 6, 7, 8};
    board.actors[1].program_stored = {0xDE, 0xAD, 0xBE, 0xEF};
    Actor messenger;
    messenger.param2 = 30;
    board.actors[3] = messenger;  // at (0, 0)
    board.actor_count = 3;
    board.settings.message = "Hello";
    world_state.score = 3210;
    world_state.torches = 4;
    world_state.keys[7] = 1;
    world_state.flags[1] = "SECRET";
    world_state.world_name = "RICH";
    world_state.reserved_21 = 0x1234;
    world_state.reserved_261[0] = 0xAB;
}

// Two saves with a load between them must agree, so a field that the load dropped or altered would
// show as a difference in the bytes.
TEST_F(WorldFilesTest, SaveLoadSaveReproducesTheFileByteForByte) {
    build_rich_world();
    ASSERT_TRUE(save_world("FIRST", ".SAV"));
    // Saving leaves the world in memory as it was.
    EXPECT_EQ(world_state.current_board, 2);
    // Saving packs the board, so it has to be unpacked again, with its text shared as before.
    ASSERT_TRUE(board.actors[2].program);
    EXPECT_EQ(board.actors[1].program, board.actors[2].program);
    EXPECT_TRUE(sidebar_row_blank(5));

    const std::string first = read_file("FIRST.SAV");
    ASSERT_GE(first.size(), 512u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(first.data());
    EXPECT_EQ(get_int16(bytes), -1);
    EXPECT_EQ(get_int16(bytes + 2), 3);
    uint8_t state[world_state_stored_size];
    serialise_world_state(world_state, state);
    EXPECT_TRUE(std::equal(state, state + world_state_stored_size, bytes + 4));
    // The state ends at 4 + 275 = 279, and the rest of the 512-byte header is zero.
    EXPECT_TRUE(std::all_of(bytes + 279, bytes + 512, [](uint8_t b) { return b == 0; }));
    // The size of board 0 follows the header directly.
    EXPECT_EQ(get_uint16(bytes + 512), world.packed_boards[0].size());

    // Empties the memory, so the second save is made from what the load brought back.
    new_world();
    ASSERT_TRUE(load_world("FIRST", ".SAV", false));
    EXPECT_EQ(board.actors[1].reserved[7], 8);
    EXPECT_EQ(board.actors[3].x, 0);
    ASSERT_TRUE(save_world("SECOND", ".SAV"));
    EXPECT_EQ(read_file("SECOND.SAV"), first);
}

TEST_F(WorldFilesTest, TitleOnlyLoadsBoardZeroAndAsksForAReload) {
    WorldBytes file;
    file.state.current_board = 2;
    file.blocks = {board_block("Title"), board_block("One"), board_block("Two")};
    std::string bytes = file.bytes();
    // Boards after the first are not read in this mode, so damage there does
    // not matter yet.
    bytes.resize(file.board_offset(1) + 10);
    // The cut leaves board 1 its size field and 8 bytes, so reading that board would fail.
    write_file("T.YEB", bytes);
    new_world();

    ASSERT_TRUE(load_world("T", ".YEB", true));
    // The header gives 2 for both the last board and the board in play. With one board loaded both
    // become 0, and needs_reload is set.
    EXPECT_EQ(world.last_board, 0);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_EQ(world_state.needs_reload, 1);
    EXPECT_EQ(board.title.view(), "Title");
    EXPECT_TRUE(world.packed_boards[1].data.empty());

    // Puts the whole file in place of the cut one; a full load then takes both numbers from the
    // header and clears needs_reload.
    write_file("T.YEB", file.bytes());
    ASSERT_TRUE(load_world("T", ".YEB", false));
    EXPECT_EQ(world.last_board, 2);
    EXPECT_EQ(world_state.current_board, 2);
    EXPECT_EQ(world_state.needs_reload, 0);
    EXPECT_EQ(board.title.view(), "Two");
}

TEST_F(WorldFilesTest, SpinnerFramesAndColoursCycleEveryEight) {
    struct Frame {
        const char* text;
        uint8_t colour;
    };
    // The star moves left through frames 1 to 4 while the last character turns. The background
    // stays 1 and only the text colour changes.
    const Frame frames[8] = {{"....|", 0x14}, {"...*/", 0x1C}, {"..*.-", 0x15}, {".*..\\", 0x1D},
                             {"*...|", 0x16}, {"..../", 0x1E}, {"....-", 0x17}, {"....\\", 0x1F}};
    int16_t frame = 0;
    // 17 steps are two rounds of eight and one more, so the wrap from 7 to 0 is passed twice.
    for (int step = 0; step < 17; ++step) {
        load_progress_step(frame);
        const Frame& expected = frames[step % 8];
        EXPECT_EQ(text_at(69, 5, 5), expected.text) << "step " << step;
        for (int x = 69; x < 74; ++x)
            EXPECT_EQ(colour_at(x, 5), expected.colour) << "step " << step;
        // The step draws the frame it is given and leaves the next one in the same variable; after
        // frame 7 that is 0.
        EXPECT_EQ(frame, (step + 1) % 8);
    }
}

TEST_F(WorldFilesTest, ARefusedBoardLeavesLoadingAndTheSpinnerAtItsFrame) {
    WorldBytes file;
    for (int i = 0; i < 10; ++i) file.blocks.push_back(board_block("B"));
    std::string bytes = file.bytes();
    // Keeps 2 size bytes and 38 bytes of the block, less than its 51-byte title.
    bytes.resize(file.board_offset(9) + 40);  // board 9 is cut short
    write_file("TEN.YEB", bytes);
    new_world();
    backend.type_key(key_enter);

    EXPECT_FALSE(load_world("TEN", ".YEB", false));
    // Frame 9 is frame 1 again, over the last five dots of "Loading.....".
    EXPECT_EQ(text_at(62, 5, 12), "Loading...*/");
    EXPECT_EQ(colour_at(62, 5), 0x1F);
    // The star is the eleventh character of the text, at 62 + 10 = 72, and has the frame's colour,
    // while the word before it keeps 0x1F.
    EXPECT_EQ(colour_at(72, 5), 0x1C);
    EXPECT_TRUE(sidebar_row_blank(4));
    EXPECT_TRUE(showed("Board 9 is damaged:"));
    EXPECT_TRUE(showed("the file ends inside this board."));
}

TEST_F(WorldFilesTest, MissingFileShowsTheErrorWindowWithCodeTwo) {
    load_good_world();
    backend.type_key(key_enter);
    EXPECT_FALSE(load_world("NOWHERE", ".YEB", false));
    EXPECT_TRUE(backend.keyboard_empty());
    // The space after the 2 keeps longer codes that begin with 2 from matching.
    EXPECT_TRUE(showed("Error # 2 "));
    for (const char* line :
         {"DOS Error: ", "Loading NOWHERE.YEB: file not found", "This may be caused by missing", "YEB files or a bad disk.  If",
          "you are trying to save a game,", "your disk may be full -- try",
          "using a blank, formatted disk", "for saving the game!"}) {
        EXPECT_TRUE(showed(line)) << line;
    }
    EXPECT_FALSE(showed("$DOS"));  // the heading shows without its marker
    // No board was reached, so the spinner has not drawn over the five dots.
    EXPECT_EQ(text_at(62, 5, 12), "Loading.....");
    expect_good_world_in_place();
}

TEST_F(WorldFilesTest, AFailedSaveAtAnyWriteKeepsThePreviousFile) {
    build_rich_world();
    ASSERT_TRUE(save_world("GAME", ".SAV"));
    const std::string previous = read_file("GAME.SAV");
    // Taken while the good save is the only file, so anything left behind by a failed save would
    // change the listing.
    const std::vector<std::string> listing = folder_listing();
    ASSERT_EQ(listing, std::vector<std::string>{"GAME.SAV"});

    // Changed after the first save, so a file written from here on differs from the previous one.
    world_state.score = 9999;
    board.tiles[20][20] = Tile{kind_gem, 0x0A};
    // The last board is 3, which gives 1 + 2 * 4 = 9 writes.
    const int writes = 1 + 2 * (world.last_board + 1);  // header, then size and block per board
    for (int n = 1; n <= writes; ++n) {
        // Screens from the round before would otherwise satisfy the checks below.
        screens_seen.clear();
        // Makes the nth write from here fail, so the rounds break the save off at the header, at
        // each size and at each block.
        platform::fail_write_after(n);
        backend.type_key(key_enter);
        EXPECT_FALSE(save_world("GAME", ".SAV")) << "write " << n;
        EXPECT_TRUE(backend.keyboard_empty()) << "write " << n;
        EXPECT_TRUE(showed("Error # 101")) << "write " << n;
        EXPECT_TRUE(showed("Saving GAME.SAV: write error")) << "write " << n;
        ASSERT_FALSE(screens_seen.empty());
        // The sidebar message is still up while the window waits; row 5 is found blank once the
        // save has returned.
        EXPECT_EQ(row_text(screens_seen.back(), 5).substr(63, 9), "Saving...");
        EXPECT_EQ(read_file("GAME.SAV"), previous) << "write " << n;
        EXPECT_EQ(folder_listing(), listing) << "write " << n;
        // The world in memory is the changed one, its board unpacked again.
        EXPECT_TRUE(sidebar_row_blank(5));
        EXPECT_EQ(world_state.score, 9999);
        EXPECT_EQ(board.tiles[20][20], (Tile{kind_gem, 0x0A}));
        // The failed save had packed the board, so the texts have to be back in the actors, still
        // shared.
        ASSERT_TRUE(board.actors[2].program);
        EXPECT_EQ(board.actors[1].program, board.actors[2].program);
    }

    // One write more than the save makes: the save goes through.
    platform::fail_write_after(writes + 1);
    // Confirms the count of 9 writes: a save that made more would meet the failure armed for the
    // tenth.
    EXPECT_TRUE(save_world("GAME", ".SAV"));
    platform::fail_write_after(0);
    EXPECT_EQ(folder_listing(), listing);
    EXPECT_NE(read_file("GAME.SAV"), previous);
    // Without this the checks below would find the values still in memory.
    new_world();
    ASSERT_TRUE(load_world("GAME", ".SAV", false));
    EXPECT_EQ(world_state.score, 9999);
    EXPECT_EQ(board.tiles[20][20], (Tile{kind_gem, 0x0A}));
}

TEST_F(WorldFilesTest, ASaveThatCannotCreateItsFileShowsTheErrorWindow) {
    build_rich_world();
    backend.type_key(key_enter);
    // The folder does not exist, so the save fails when it creates the file, before any write.
    EXPECT_FALSE(save_world("NO_SUCH_FOLDER/GAME", ".SAV"));
    EXPECT_TRUE(backend.keyboard_empty());
    EXPECT_TRUE(showed("Error # 2 "));
    EXPECT_TRUE(folder_listing().empty());
    EXPECT_TRUE(sidebar_row_blank(5));
    ASSERT_TRUE(board.actors[2].program);
    EXPECT_EQ(board.actors[1].program, board.actors[2].program);
}

TEST_F(WorldFilesTest, UnusualButWellFormedFilesLoad) {
    // Hand-built board: a run with a stored count of 0 (256 cells), reserved
    // settings bytes with content, a messenger at (0, 0) with odd parameters.
    std::vector<uint8_t> block(51, 0);
    const uint8_t runs[] = {0,   kind_forest, 0x20, 255, 0, 0, 255, 0, 0,
                            255, 0,           0,    255, 0, 0, 224, 0, 0};
    // The runs cover 256 + 4 * 255 + 224 = 1500 cells, the whole board.
    block.insert(block.end(), std::begin(runs), std::end(runs));
    std::vector<uint8_t> settings(86, 0);
    // The last of the 86 settings bytes, which is read back as reserved[15].
    settings[85] = 0x42;
    block.insert(block.end(), settings.begin(), settings.end());
    // The low byte comes first. A count of 1 means one actor besides the player, so two records
    // follow.
    block.push_back(1);  // actor_count 1
    block.push_back(0);
    std::vector<uint8_t> actors(2 * 33, 0);
    actors[0] = 30;  // player at (30, 12)
    actors[1] = 12;
    // F9 FF is -7 as a 16-bit number with the low byte first.
    actors[33 + 6] = 0xF9;  // messenger: cycle -7, param2 255, reserved bytes set
    actors[33 + 7] = 0xFF;
    actors[33 + 9] = 255;
    // Fills bytes 25 to 32 of the record, its 8 reserved bytes.
    std::fill(actors.begin() + 33 + 25, actors.end(), 9);
    block.insert(block.end(), actors.begin(), actors.end());

    WorldBytes file;
    file.blocks = {block, board_block("No actors but the player")};
    std::string bytes = file.bytes();
    for (size_t at = 279; at < 512; ++at) bytes[at] = '\x55';  // header padding with content
    // The last board in the header says where the boards end, so what follows board 1 has to be
    // ignored.
    bytes += "trailing bytes after the last board";
    write_file("ODD.YEB", bytes);
    new_world();

    ASSERT_TRUE(load_world("ODD", ".YEB", false));
    // Cell 255, the last of the 256 that the run with count 0 covers.
    EXPECT_EQ(board.tiles[16][5].kind, kind_forest);
    EXPECT_EQ(board.settings.reserved[15], 0x42);
    ASSERT_EQ(board.actor_count, 1);
    EXPECT_EQ(board.actors[1].x, 0);
    EXPECT_EQ(board.actors[1].cycle, -7);
    EXPECT_EQ(board.actors[1].reserved[7], 9);
    ASSERT_TRUE(switch_board(1));
    EXPECT_EQ(board.actor_count, 0);
}

// --- Damaged files ---------------------------------------------------------------

// The base file: three boards, board 1 holding two objects that share a text.
struct DamagedFile {
    const char* name;
    // The layout still describes the undamaged file, so its offsets fit as long as the bytes
    // before them have not moved.
    void (*damage)(std::string& bytes, const WorldBytes& layout);
    // The three texts are looked for on the screens shown while the window waits. For a damaged
    // world they are the title, the damaged part and the reason; for a read error they are lines
    // of the error window.
    const char* title;
    const char* where;
    const char* reason;
};

void PrintTo(const DamagedFile& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFileTest : public WorldFilesTest, public ::testing::WithParamInterface<DamagedFile> {};

// Absolute offset of actor_count in board 1 of the base file.
size_t board1_count(const WorldBytes& layout) {
    // Steps over the 2-byte size of board 1 and then into its block.
    return layout.board_offset(1) + 2 + testing::actor_count_offset(layout.blocks[1]);
}
size_t board1_actor(const WorldBytes& layout, int field) {
    // Steps over the 2-byte count and the player's 33 bytes. Field 0 is x and field 23 the program
    // length.
    return board1_count(layout) + 2 + 33 + field;  // actor 1
}
void put_at(std::string& bytes, size_t at, int16_t value) {
    // Writes two bytes, so at + 1 has to lie inside the string too.
    put_int16(reinterpret_cast<uint8_t*>(&bytes[at]), value);
}

TEST_P(DamagedFileTest, IsRefusedAndThePreviousWorldStays) {
    WorldBytes layout;
    // These blocks are built before load_good_world because each one replaces the board in memory.
    layout.blocks = {board_block("Zero"), board_block("One", true), board_block("Two")};
    std::string bytes = layout.bytes();
    GetParam().damage(bytes, layout);
    write_file("BAD.YEB", bytes);
    load_good_world();
    // Only screens from the refused load may count below.
    screens_seen.clear();
    backend.type_key(key_enter);

    EXPECT_FALSE(load_world("BAD", ".YEB", false));
    EXPECT_TRUE(backend.keyboard_empty());  // the window waited for the key
    EXPECT_TRUE(showed(GetParam().title)) << GetParam().title;
    EXPECT_TRUE(showed(GetParam().where)) << GetParam().where;
    EXPECT_TRUE(showed(GetParam().reason)) << GetParam().reason;
    // The bad file has to be found out before the world in memory is touched, or this check fails.
    expect_good_world_in_place();
}

// Two runs after the title cover at most 512 of 1500 cells, so a size of 51 + 6 ends inside the
// tiles. Actor 1 with length -2 points to actor 2, which comes after it. In the header, 2 is the
// offset of the last board, and 4 + 13 that of the board in play, which may be 0 to 2 here.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"TruncatedHeader", [](std::string& b, const WorldBytes&) { b.resize(300); },
                    "Error # 100", "Loading BAD.YEB: file too short",
                    "This may be caused by missing"},
        DamagedFile{
            "TruncatedBlock",
            [](std::string& b, const WorldBytes& l) { b.resize(l.board_offset(1) + 2 + 100); },
            "Damaged world", "Board 1 is damaged:", "the file ends inside this board."},
        DamagedFile{"MissingBoard",
                    [](std::string& b, const WorldBytes& l) { b.resize(l.board_offset(2)); },
                    "Damaged world", "Board 2 is damaged:", "the file ends before this board."},
        DamagedFile{"RunsPastTheEnd",
                    [](std::string& b, const WorldBytes& l) {
                        // Board 1 is declared as its title and two runs only.
                        put_uint16(reinterpret_cast<uint8_t*>(&b[l.board_offset(1)]), 51 + 6);
                    },
                    "Damaged world",
                    "Board 1 is damaged:", "its tiles run past the end of the board."},
        DamagedFile{"ActorCount151",
                    [](std::string& b, const WorldBytes& l) { put_at(b, board1_count(l), 151); },
                    "Damaged world",
                    "Board 1 is damaged:", "it has 151 actors (0 to 150 allowed)."},
        DamagedFile{"ActorCountMinus2",
                    [](std::string& b, const WorldBytes& l) { put_at(b, board1_count(l), -2); },
                    "Damaged world", "Board 1 is damaged:", "it has -2 actors (0 to 150 allowed)."},
        DamagedFile{
            "ProgramPastTheBlock",
            [](std::string& b, const WorldBytes& l) { put_at(b, board1_actor(l, 23), 3000); },
            "Damaged world", "Board 1 is damaged:", "the program of actor 1 runs past the end"},
        DamagedFile{"ShareForward",
                    [](std::string& b, const WorldBytes& l) { put_at(b, board1_actor(l, 23), -2); },
                    "Damaged world",
                    "Board 1 is damaged:", "actor 1 shares the program of a later"},
        DamagedFile{"ActorOutsideTheGrid",
                    [](std::string& b, const WorldBytes& l) { b[board1_actor(l, 0)] = 62; },
                    "Damaged world", "Board 1 is damaged:", "actor 1 stands outside the board."},
        DamagedFile{"BoardSizeZero",
                    [](std::string& b, const WorldBytes& l) {
                        // A size of 0 leaves no room even for the title, yet the reason given is
                        // the one for the tiles.
                        put_uint16(reinterpret_cast<uint8_t*>(&b[l.board_offset(1)]), 0);
                    },
                    "Damaged world",
                    "Board 1 is damaged:", "its tiles run past the end of the board."},
        DamagedFile{"LastBoard101", [](std::string& b, const WorldBytes&) { put_at(b, 2, 101); },
                    "Damaged world",
                    "The header is damaged:", "the last board is 101 (0 to 100 allowed)."},
        DamagedFile{"LastBoardMinus1", [](std::string& b, const WorldBytes&) { put_at(b, 2, -1); },
                    "Damaged world",
                    "The header is damaged:", "the last board is -1 (0 to 100 allowed)."},
        DamagedFile{"CurrentBoardBeyondTheLast",
                    [](std::string& b, const WorldBytes&) { put_at(b, 4 + 13, 3); },
                    "Damaged world",
                    "The header is damaged:", "the board in play is 3; boards run 0 to 2."},
        DamagedFile{"CurrentBoardNegative",
                    [](std::string& b, const WorldBytes&) { put_at(b, 4 + 13, -1); },
                    "Damaged world",
                    "The header is damaged:", "the board in play is -1; boards run 0 to 2."}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

// Runs in a test folder because the prompt writes real files. The typed keys are queued before the
// call that reads them.
class SaveWorldPromptTest : public testing::FolderTest {};

// The extension decides whether the world is renamed: for a saved game only the file name changes,
// and world_name stays "TOWN".
TEST_F(SaveWorldPromptTest, ASavedGameKeepsTheWorldName) {
    world_state.world_name = "TOWN";
    ShortString<50> name{"SAVED"};
    backend.type_text("quest\r");
    save_world_prompt("Save game:", name, ".SAV");
    // The typed text replaces the offered "SAVED" instead of being added to it, and is turned into
    // capitals.
    EXPECT_EQ(name.view(), "QUEST");
    EXPECT_EQ(world_state.world_name.view(), "TOWN");
    EXPECT_TRUE(std::filesystem::exists("QUEST.SAV"));
}

TEST_F(SaveWorldPromptTest, AWorldFileRenamesTheWorld) {
    ShortString<50> name{"TEMP"};
    backend.type_text("castle\r");
    save_world_prompt("Save world:", name, ".YEB");
    EXPECT_EQ(world_state.world_name.view(), "CASTLE");
    ASSERT_TRUE(std::filesystem::exists("CASTLE.YEB"));
    // Reads the file back to show that it loads under the new name and holds that name in its
    // state.
    ASSERT_TRUE(load_world("CASTLE", ".YEB", false));
    EXPECT_EQ(world_state.world_name.view(), "CASTLE");
}

TEST_F(SaveWorldPromptTest, EscapeOrAnEmptyNameSavesNothing) {
    ShortString<50> name{"SAVED"};
    backend.type_text("abc");
    // Escape drops the text typed so far, so name keeps the value it was offered with.
    backend.type_key(key_escape);
    save_world_prompt("Save game:", name, ".SAV");
    EXPECT_EQ(name.view(), "SAVED");
    // Five backspaces remove the five letters of "SAVED", so Enter accepts an empty name.
    backend.type_key(key_backspace);
    backend.type_key(key_backspace);
    backend.type_key(key_backspace);
    backend.type_key(key_backspace);
    backend.type_key(key_backspace);
    backend.type_key(key_enter);
    save_world_prompt("Save game:", name, ".SAV");
    EXPECT_EQ(name.view(), "SAVED");
    // Covers both attempts: neither may leave a file, not even one without a name.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

}  // namespace
}  // namespace yeb

namespace yeb {
namespace {

class ProgramToLinesTest : public testing::EngineTest {};

TEST_F(ProgramToLinesTest, OneLinePerCarriageReturnAndTheUnendedTailKept) {
    // Four carriage returns end four lines, the third of them empty, and the text after the last
    // one makes the fifth.
    const std::string_view program = "@Guide\r#end\r\r:touch\rtail without end";
    board.actors[1] = blank_actor;
    board.actors[1].program = std::make_shared<ProgramText>(program.begin(), program.end());
    board.actors[1].program_len = static_cast<int16_t>(program.size());
    board.actor_count = 1;
    TextWindow window;
    init_text_window(window);
    // This line has to be gone afterwards: the window is refilled, not added to.
    append_window_line(window, "old");
    program_to_lines(1, window);
    ASSERT_EQ(window.line_count, 5);
    // Window lines count from 1.
    EXPECT_EQ(window.line(1).view(), "@Guide");
    EXPECT_EQ(window.line(2).view(), "#end");
    EXPECT_EQ(window.line(3).view(), "");
    EXPECT_EQ(window.line(4).view(), ":touch");
    EXPECT_EQ(window.line(5).view(), "tail without end");

    // An actor without a program gives no lines, and the five from the first call have to be
    // cleared as well.
    board.actors[1].program.reset();
    board.actors[1].program_len = 0;
    program_to_lines(1, window);
    EXPECT_EQ(window.line_count, 0);
}

}  // namespace
}  // namespace yeb
