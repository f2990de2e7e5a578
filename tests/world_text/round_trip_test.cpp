// Worlds as text and back: every valid world file comes back byte for byte,
// and every text the writer wrote comes back from its world.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_table.h"
#include "sim/actors.h"
#include "test_support.h"
#include "world/packing.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

namespace yeb::testing {
namespace {

// Writes the world as text and reads it again: the bytes and the text both
// come back.
::testing::AssertionResult round_trips(const std::vector<uint8_t>& file) {
    StoredWorld world;
    std::string where, reason;
    // A file the world reader refuses counts as a failure, so callers have to pass the bytes of a
    // valid world.
    if (!read_stored_world(file, world, where, reason)) {
        return ::testing::AssertionFailure() << "not a valid world: " << where << ": " << reason;
    }
    const std::string text = decompile_world(world);
    const CompiledWorld compiled = compile_world_text(text);
    if (!compiled.accepted()) {
        const TextError& error = compiled.errors.front();
        std::istringstream lines(text);
        std::string line;
        for (int i = 0; i < error.line; ++i) std::getline(lines, line);
        return ::testing::AssertionFailure() << "the text is refused at " << error.line << ":" << error.column
                                             << ": " << error.message << "\n  " << line;
    }
    std::vector<uint8_t> again;
    write_stored_world(compiled.world, again);
    if (again != file) {
        // Finds the first differing byte for the message. When one file is the start of the other,
        // the loop stops at the shorter length, and the two sizes tell the rest.
        size_t at = 0;
        while (at < again.size() && at < file.size() && again[at] == file[at]) ++at;
        return ::testing::AssertionFailure() << "the bytes differ from offset " << at << " (sizes " << file.size()
                                             << " and " << again.size() << ")";
    }
    // The world used here is the one the compiler built, not one read back from the bytes. A field
    // that the compiler fills differently but that is stored as the same bytes can show up only
    // here.
    if (decompile_world(compiled.world) != text) {
        return ::testing::AssertionFailure() << "the text does not come back from its world";
    }
    return ::testing::AssertionSuccess();
}

std::vector<uint8_t> file_of(const StoredWorld& world) {
    std::vector<uint8_t> bytes;
    write_stored_world(world, bytes);
    return bytes;
}

// --- Random valid worlds -------------------------------------------------------------

class RandomWorld {
  public:
    // mt19937 gives the same numbers everywhere, but uniform_int_distribution may map them
    // differently in another standard library, so a failing seed is sure to repeat only with the
    // same library. All values come from this one generator: adding, removing or reordering a draw
    // can change the world of every seed.
    explicit RandomWorld(uint32_t seed) : random_(seed) {}

    StoredWorld make() {
        StoredWorld world;
        world.older_header = chance(10);
        const int boards = chance(10) ? between(5, 12) : between(1, 4);
        std::vector<uint8_t> state(world_state_stored_size);
        for (uint8_t& byte : state) byte = chance(70) ? 0 : any_byte();
        deserialise_world_state(state.data(), world.state);
        // The random bytes may have named a board that does not exist, so the number is set again,
        // after deserialising, to one from 0 to boards - 1.
        world.state.current_board = static_cast<int16_t>(between(0, boards - 1));
        // The padding is two bytes longer under the older header, so older_header has to be
        // settled before this line.
        world.header_padding.assign(world.older_header ? 235 : 233, 0);
        if (chance(30)) {
            for (uint8_t& byte : world.header_padding) byte = chance(50) ? 0 : any_byte();
        }
        if (chance(20)) world.tail = bytes(between(1, 80));
        for (int b = 0; b < boards; ++b) world.boards.push_back(board());
        return world;
    }

  private:
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Both ends can be drawn, and low must not be above high; the callers have to see to that.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    uint8_t any_byte() { return static_cast<uint8_t>(between(0, 255)); }
    std::vector<uint8_t> bytes(int count) {
        std::vector<uint8_t> out(static_cast<size_t>(count));
        for (uint8_t& byte : out) byte = any_byte();
        return out;
    }
    Tile tile() {
        return Tile{static_cast<ElementKind>(between(0, element_kind_count - 1)), any_byte()};
    }

    template <int N>
    void short_string(ShortString<N>& text) {
        // One byte for the length and N for the characters. The length byte may come out above N;
        // the next line redraws it within 0 to N in 60 of 100 cases, and the others keep it.
        const auto raw = bytes(N + 1);
        text.read_from(raw.data());
        if (chance(60)) text.length = static_cast<uint8_t>(between(0, N));
        // Clears the unused characters in some strings and leaves leftovers in others, which the
        // text has to carry too. The fill starts at size() because the length byte itself may be
        // above N and would lead past the array.
        if (chance(30)) std::fill(text.chars.begin() + text.size(), text.chars.end(), 0);
    }

    StoredBoard board() {
        StoredBoard stored;
        short_string(stored.title);
        // Stretches of a few tiles, now and then a board of all different ones.
        if (chance(5)) {
            for (Tile& cell : stored.cells) cell = tile();
        } else {
            std::vector<Tile> palette;
            for (int i = between(1, 12); i > 0; --i) palette.push_back(tile());
            for (size_t cell = 0; cell < stored.cells.size();) {
                const Tile chosen = palette[static_cast<size_t>(between(0, static_cast<int>(palette.size()) - 1))];
                // A stretch may be longer than the 256 cells one run can count, and two stretches
                // in a row may pick the same tile and join. The cell test cuts the last stretch
                // off at the end of the board.
                for (int n = between(1, 400); n > 0 && cell < stored.cells.size(); --n) stored.cells[cell++] = chosen;
            }
        }
        // Both ways of counting runs read the finished cells, so this has to come after the
        // filling.
        stored.run_counts = chance(50) ? packed_run_counts(stored.cells) : odd_runs(stored.cells);

        std::vector<uint8_t> settings(board_settings_stored_size);
        for (uint8_t& byte : settings) byte = chance(60) ? 0 : any_byte();
        deserialise_board_settings(settings.data(), stored.settings);
        if (chance(50)) short_string(stored.settings.message);
        // The re-entry point is a playfield cell, or (0, 0) on a board never
        // entered.
        if (stored.settings.entry_x != 0 || stored.settings.entry_y != 0) {
            stored.settings.entry_x = static_cast<uint8_t>(between(1, board_width));
            stored.settings.entry_y = static_cast<uint8_t>(between(1, board_height));
        }

        // Actors are numbered from 0, so max_actor_index + 1 of them fill a board completely.
        // Positions are drawn without looking at the cells: an actor may stand on a tile of any
        // kind, and several may share a cell.
        const int actors = chance(5) ? max_actor_index + 1 : between(1, 25);
        for (int i = 0; i < actors; ++i) stored.actors.push_back(actor(i));
        if (chance(20)) stored.extra = bytes(between(1, 70));
        return stored;
    }

    // Runs as another packer might have split them: shorter than they could
    // be, a count of 0 for 256 cells, the last one running past the end.
    std::vector<uint8_t> odd_runs(const std::array<Tile, playfield_cells>& cells) {
        std::vector<uint8_t> counts;
        // Each count covers only cells equal to the cell at start, so however the runs are split,
        // they unpack into the same board.
        int start = 0;
        while (start < playfield_cells) {
            int same = 1;
            // The bound is tested before the cell is read, and 256 is the most that one count can
            // stand for.
            while (start + same < playfield_cells && same < 256 && cells[static_cast<size_t>(start + same)] == cells[static_cast<size_t>(start)]) {
                ++same;
            }
            int length = chance(40) ? same : between(1, same);
            // Only a run that reaches the last cell may be stretched, as there are no later runs
            // to push out of place. With 20 cells left the count may become 200, and the loop then
            // ends with start past playfield_cells. The limit of 255 keeps the stretched count
            // clear of the special value 0.
            if (start + length == playfield_cells && length < 255 && chance(50)) length = between(length, 255);
            // A length is at least 1, so a 0 in the list can only mean 256.
            counts.push_back(static_cast<uint8_t>(length == 256 ? 0 : length));
            start += length;
        }
        return counts;
    }

    StoredActor actor(int index) {
        StoredActor actor;
        std::vector<uint8_t> record(actor_stored_size);
        for (uint8_t& byte : record) byte = chance(50) ? 0 : any_byte();
        deserialise_actor(record.data(), actor.record);
        Actor& fields = actor.record;
        // Actors stand on the playfield; only a messenger stands off it, at
        // (0, 0) over the edge.
        fields.under = chance(50) ? Tile{} : tile();
        // Actor 0 is the player, who has to stand on the playfield, so only later actors can
        // become messengers. The tile under a messenger is set as well, replacing the one drawn
        // above.
        if (index != 0 && chance(10)) {
            fields.x = 0;
            fields.y = 0;
            fields.under = board_edge_tile;
        } else {
            fields.x = static_cast<uint8_t>(between(1, board_width));
            fields.y = static_cast<uint8_t>(between(1, board_height));
        }
        // The random record left some length here; without the reset it would promise program
        // bytes that actor.text does not hold.
        fields.program_len = 0;
        const int program = between(1, 10);
        if (program <= 3) {
            actor.text = program_text();
            fields.program_len = static_cast<int16_t>(actor.text.size());
        } else if (program == 4 && index > 1) {
            // A negative length names the actor whose program is shared: for index 5 it runs from
            // -1 to -4. It has to name an earlier actor other than the player, so index 1 has
            // nobody to share with and is kept out by the test above.
            fields.program_len = static_cast<int16_t>(-between(1, index - 1));
        }
        return actor;
    }

    // Lines of words, odd characters, lines "end", a missing last return.
    std::vector<uint8_t> program_text() {
        // A line "end" inside a program looks like the line that closes it in the text, so these
        // pieces make the writer pick another closing word.
        static const std::vector<std::string> pieces = {
            "@Guard", "#end", ":touch", "end", "  end  ", "#go n", "Hello, \"world\"!", "", "   ", "'zapped",
            "#if blocked n #send turn", "!guard:hello;Choose me", "$A heading", "|", "# #"};
        std::vector<uint8_t> text;
        for (int lines = between(1, 8); lines > 0; --lines) {
            if (chance(20)) {
                const auto raw = bytes(between(1, 12));
                text.insert(text.end(), raw.begin(), raw.end());
            } else {
                const std::string& piece = pieces[static_cast<size_t>(between(0, static_cast<int>(pieces.size()) - 1))];
                text.insert(text.end(), piece.begin(), piece.end());
            }
            text.push_back('\r');
        }
        if (chance(25)) text.pop_back();
        // A single empty line that lost its return leaves nothing. One character is put in,
        // because a program_len of 0 would mean that the actor has no program.
        if (text.empty()) text.push_back('x');
        return text;
    }

    std::mt19937 random_;
};

class RandomWorldTest : public EngineTest {};

TEST_F(RandomWorldTest, EveryValidWorldComesBackByteForByteAndEveryTextFromItsWorld) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RandomWorld maker(seed);
        const std::vector<uint8_t> file = file_of(maker.make());
        // The assertion stops the loop at the first failing seed, and that number alone is enough
        // to build the same world again.
        ASSERT_TRUE(round_trips(file)) << "seed " << seed;
    }
}

// --- Details the text carries ----------------------------------------------------------

class RoundTripTest : public FolderTest {
  protected:
    // The world in memory as its file.
    std::vector<uint8_t> saved_world() {
        // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
        EXPECT_TRUE(save_world("ROUND", ".YEB"));
        const std::string bytes = read_file("ROUND.YEB");
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
};

TEST_F(RoundTripTest, TheShippedWorldIsItsTextCompiled) {
    // Binary mode keeps the line endings as they are in the file, since the text is compared
    // character for character below.
    std::ifstream text_file(YEB_SOURCE_DIR "/worlds/DEMO.yebt", std::ios::binary);
    std::stringstream text;
    text << text_file.rdbuf();
    const CompiledWorld compiled = compile_world_text(text.str());
    ASSERT_TRUE(compiled.accepted());
    // The shipped text has to be in exactly the form the writer gives it. An edit by hand that
    // compiles but is spaced or ordered differently fails here.
    EXPECT_EQ(decompile_world(compiled.world), text.str());
    const std::string shipped = read_file(YEB_SHIPPED_FOLDER "/DEMO.YEB");
    EXPECT_TRUE(file_of(compiled.world) == std::vector<uint8_t>(shipped.begin(), shipped.end()));
}

struct DetailCase {
    const char* name;
    void (*change)(StoredWorld& world);
    const char* text_shows;  // a line of the text that carries the detail
};

class DetailTest : public RoundTripTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailTest, IsCarriedThroughTheText) {
    board.tiles[10][10] = Tile{kind_lion, 0x0C};
    // The player is actor 0, so the lion becomes actor 1; the cases below reach it under that
    // number.
    add_actor(10, 10, kind_lion, 0x0C, 2, blank_actor);
    std::vector<uint8_t> file = saved_world();
    StoredWorld world;
    std::string where, reason;
    ASSERT_TRUE(read_stored_world(file, world, where, reason));
    // The change is made to the stored form, where values can be set that the engine itself might
    // not save, and the file is then written anew from it.
    GetParam().change(world);
    file = file_of(world);
    ASSERT_TRUE(round_trips(file));
    // A round trip alone does not tell how the text puts the detail, so the expected wording is
    // looked for as well.
    const std::string text = decompile_world(world);
    EXPECT_NE(text.find(GetParam().text_shows), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Details, DetailTest,
    ::testing::Values(
        DetailCase{"ReservedWorldBytes", [](StoredWorld& w) { w.state.reserved_261[3] = 7; }, "reserved-261 00000007"},
        DetailCase{"ReservedWord", [](StoredWorld& w) { w.state.reserved_21 = -5; }, "reserved-21 -5"},
        DetailCase{"BoolNeitherZeroNorOne", [](StoredWorld& w) { w.boards[0].settings.is_dark = 2; }, "dark 2"},
        DetailCase{"OddKeyBytes", [](StoredWorld& w) { w.state.keys[2] = 9; }, "keys 0 9 0 0 0 0 0"},
        DetailCase{"KeysByColour", [](StoredWorld& w) { w.state.keys[1] = w.state.keys[7] = 1; }, "keys blue white"},
        DetailCase{"BytesPastATitle",
                   [](StoredWorld& w) {
                       // Assigning a shorter title leaves the old characters behind it: "Cave"
                       // replaces "Titl", and "e screen" stays in the unused room.
                       w.boards[0].title = "Title screen";
                       w.boards[0].title = "Cave";
                   },
                   "board 0 \"Cave\" (unused \"e screen\")"},
        DetailCase{"LengthBeyondTheRoom",
                   [](StoredWorld& w) {
                       w.state.world_name = "ABCDEFGHIJKLMNOPQRST";
                       // The name has room for 20 characters, so a length of 200 cannot be told
                       // from the string and is written beside it.
                       w.state.world_name.length = 200;
                   },
                   "name \"ABCDEFGHIJKLMNOPQRST\" (length 200)"},
        DetailCase{"FlagSlotsWithGaps",
                   [](StoredWorld& w) {
                       // Slots count from 1: index 2 is the second string of the line. The empty
                       // slots before a used one are written out to keep its place.
                       w.state.flags[2] = "OPEN";
                       w.state.flags[4] = "SEEN";
                   },
                   "flags \"\" \"OPEN\" \"\" \"SEEN\""},
        DetailCase{"QuotesAndCharacterZero",
                   [](StoredWorld& w) {
                       // The size is given because a plain literal would end at the zero
                       // character: the ten are say, a space, "hi" with its two quotes, the zero
                       // and the exclamation mark. In the text a quote is doubled and the zero
                       // appears as U+2400.
                       w.boards[0].settings.message = std::string_view("say \"hi\"\0!", 10);
                   },
                   "message \"say \"\"hi\"\"\u2400!\""},
        DetailCase{"OlderHeader", [](StoredWorld& w) { w.older_header = true; w.header_padding.assign(235, 1); },
                   "header older"},
        DetailCase{"FileTail", [](StoredWorld& w) { w.tail = {0, 1, 2, 0}; }, "file-tail 00010200"},
        DetailCase{"BytesAfterTheLastActor", [](StoredWorld& w) { w.boards[0].extra = {0xAB, 0}; }, "extra-bytes ab00"},
        DetailCase{"RunsSplitShorter",
                   [](StoredWorld& w) {
                       auto& runs = w.boards[0].run_counts;
                       // The two runs cover 30 + 31 = 61 cells in place of the old first run, so
                       // the later runs keep their places only if that run counted 61.
                       runs[0] = 30;
                       runs.insert(runs.begin() + 1, 31);
                   },
                   "runs 30 31 "},
        DetailCase{"ARunOf256AndOneRunningPastTheEnd",
                   [](StoredWorld& w) {
                       StoredBoard& b = w.boards[0];
                       b.cells.fill(Tile{kind_empty, 0});
                       b.actors[0].record.x = 1;
                       b.actors[0].record.y = 1;
                       b.actors.resize(1);
                       // Five runs of 256 cover 1280 cells, and 230 more reach 1510, ten past the
                       // 1500 of the board.
                       b.run_counts = {0, 0, 0, 0, 0, 230};
                   },
                   "runs 0 0 0 0 0 230"},
        DetailCase{"ActorRecordBytes",
                   [](StoredWorld& w) {
                       Actor& lion = w.boards[0].actors[1].record;
                       lion.program_stored = {1, 2, 3, 4};
                       // The expected line shows only the four bytes above; this byte is checked
                       // by the round trip.
                       lion.reserved[7] = 0xFF;
                   },
                   "reference 01020304"},
        DetailCase{"AnActingTileWithoutItsActor",
                   [](StoredWorld& w) {
                       StoredBoard& b = w.boards[0];
                       // The lion's tile stays on the board. Left to itself, the reader gives such
                       // a tile an actor, so the text has to say that none are to be added.
                       b.actors.resize(1);
                   },
                   "auto-actors no"},
        DetailCase{"SharedProgramAndAProgramWithoutItsLastReturn",
                   [](StoredWorld& w) {
                       StoredBoard& b = w.boards[0];
                       // The line "end" within the program forces the closing word end-1, and the
                       // missing return after the last line is what "unended" records.
                       b.actors[1].text = {'@', 'A', '\r', 'e', 'n', 'd', '\r', '#', 'e', 'n', 'd'};
                       b.actors[1].record.program_len = static_cast<int16_t>(b.actors[1].text.size());
                       StoredActor sharer = b.actors[1];
                       sharer.text.clear();
                       // Minus 1 points to actor 1, the owner of the program; the copy must not
                       // keep the text, as the bytes belong to the owner alone.
                       sharer.record.program_len = -1;
                       b.actors.push_back(sharer);
                   },
                   "program until end-1 unended"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundTripTest, ATextTileOfEveryCharacterAndABoardOfAllDifferentTiles) {
    for (int x = 1; x <= board_width; ++x) {
        for (int y = 1; y <= board_height; ++y) {
            const int cell = (y - 1) * board_width + x - 1;
            // Kind and character together are different for each cell, so no two neighbours join
            // into a run. Cell 1499 is 7 * 214 + 1: the second text kind with character 214.
            board.tiles[x][y] = Tile{static_cast<ElementKind>(kind_text_blue + cell % 7), static_cast<uint8_t>(cell / 7)};
        }
    }
    // The loop also covered the player's cell, so the player's tile is put back.
    board.tiles[30][12] = Tile{kind_player, 0x1F};
    EXPECT_TRUE(round_trips(saved_world()));
}

}  // namespace
}  // namespace yeb::testing
