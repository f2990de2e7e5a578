// The records every part of the program works on: tiles, actors, the current
// board, the packed boards of the world, the player's and world's state, and
// the play state shared between subsystems. Plain data, one instance each.
//
// Actor, BoardSettings and WorldState are stored byte for byte in packed
// boards and world files; their stored forms are built and read explicitly
// (little-endian) by the serialise/deserialise functions below, never by
// copying memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "world/short_string.h"

namespace yeb {

// --- Board geometry ----------------------------------------------------------

constexpr int board_width = 60;   // playfield columns, x = 1..60
constexpr int board_height = 25;  // playfield rows, y = 1..25
constexpr int board_grid_width = board_width + 2;    // x = 0..61 with the edge ring
constexpr int board_grid_height = board_height + 2;  // y = 0..26 with the edge ring
constexpr int playfield_cells = board_width * board_height;

constexpr bool in_playfield(int x, int y) {
    return x >= 1 && x <= board_width && y >= 1 && y <= board_height;
}

constexpr int max_actor_index = 150;  // actors 0..150 may be in use
constexpr int max_board_index = 100;  // boards 0..100
constexpr int pack_buffer_size = 20000;

// --- Element kinds -------------------------------------------------------------

using ElementKind = uint8_t;

enum Kind : ElementKind {
    kind_empty = 0,
    kind_board_edge = 1,
    kind_messenger = 2,
    kind_monitor = 3,
    kind_player = 4,
    kind_ammo = 5,
    kind_torch = 6,
    kind_gem = 7,
    kind_key = 8,
    kind_door = 9,
    kind_scroll = 10,
    kind_passage = 11,
    kind_duplicator = 12,
    kind_bomb = 13,
    kind_energizer = 14,
    kind_star = 15,
    kind_clockwise = 16,
    kind_counter = 17,
    kind_bullet = 18,
    kind_water = 19,
    kind_forest = 20,
    kind_solid = 21,
    kind_normal = 22,
    kind_breakable = 23,
    kind_boulder = 24,
    kind_slider_ns = 25,
    kind_slider_ew = 26,
    kind_fake = 27,
    kind_invisible = 28,
    kind_blink_wall = 29,
    kind_transporter = 30,
    kind_line = 31,
    kind_ricochet = 32,
    kind_blink_ray_horizontal = 33,
    kind_bear = 34,
    kind_ruffian = 35,
    kind_object = 36,
    kind_slime = 37,
    kind_shark = 38,
    kind_spinning_gun = 39,
    kind_pusher = 40,
    kind_lion = 41,
    kind_tiger = 42,
    kind_blink_ray_vertical = 43,
    kind_head = 44,
    kind_segment = 45,
    kind_unused = 46,
    kind_text_blue = 47,
    kind_text_green = 48,
    kind_text_cyan = 49,
    kind_text_red = 50,
    kind_text_purple = 51,
    kind_text_brown = 52,
    kind_text_white = 53,
};

constexpr int element_kind_count = 54;

// --- Records -------------------------------------------------------------------

// A stored boolean: one byte, 0 false and any other value true. Kept as the
// byte itself so that records copy through loading and saving unchanged.
using StoredBool = uint8_t;

struct Tile {
    ElementKind kind = 0;
    uint8_t colour = 0;
    bool operator==(const Tile&) const = default;
};

constexpr Tile board_edge_tile{kind_board_edge, 0x00};
constexpr Tile border_wall_tile{kind_normal, 0x0E};

// Where label searches in a text found what they looked for. Programs are
// read afresh on every turn and every message searches its receivers' texts
// for the label, so the answers are kept with the text until its bytes
// change.
struct TextSearches {
    static constexpr int max_key_length = 24;
    struct Answer {
        uint8_t key_length = 0;       // 0: the slot is free
        int16_t readable_length = 0;  // the searched part of the text
        int16_t found = -1;           // where the key starts, or -1
        char key[max_key_length]{};
    };
    std::array<Answer, 4> answers{};
    uint8_t next_slot = 0;
};

// What reading the start of a statement found in a text: the interpreter
// runs the same few statements turn after turn, and what it reads there up
// to the command word depends on the bytes alone. Filled and used by the
// interpreter (script/program_reader.h), which says what the fields mean.
// A turn reads every field of the memo it runs, so each memo has a cache
// line to itself.
struct alignas(64) StatementMemo {
    static constexpr int max_word_length = 20;
    int16_t start = -1;  // where the statement starts; -1: the slot is free
    int16_t body = 0;
    int16_t line_end = 0;
    int16_t after_word = 0;
    int16_t label = -1;
    int16_t turn_end = 0;
    uint8_t first = 0;
    uint8_t kind = 0;
    uint8_t after_word_char = 0;
    uint8_t command = 0;
    uint8_t direction = 0;
    uint8_t word_length = 0;
    uint8_t turn_end_char = 0;
    char word[max_word_length]{};
    bool operator==(const StatementMemo&) const = default;
};

struct StatementMemos {
    static constexpr int slots = 32;
    std::array<StatementMemo, slots> slot{};
};

// The program text of an object or scroll. Several actors may hold the same
// text (after a bind); they then share one ProgramText, and the text is
// released when the last of them lets go of it.
//
// The text keeps what was found by reading it (the label searches, the
// statement memos): whoever changes its bytes in place (#ZAP, #RESTORE)
// calls forget_readings(); a text made anew, a copy included, starts without.
struct ProgramText : std::vector<uint8_t> {
    using std::vector<uint8_t>::vector;
    explicit ProgramText(std::vector<uint8_t>&& bytes) : std::vector<uint8_t>(std::move(bytes)) {}
    ProgramText(const ProgramText& other) : std::vector<uint8_t>(other) {}
    ProgramText& operator=(const ProgramText& other) {
        std::vector<uint8_t>::operator=(other);
        forget_readings();
        return *this;
    }
    ProgramText(ProgramText&&) = default;
    ProgramText& operator=(ProgramText&&) = default;

    void forget_readings() const {
        searches = {};
        statements.reset();
        ++changes;
    }

    // Made at the first statement read, for the part of the text readable
    // then (statements_length bytes): memos read in a text since lengthened
    // or cut are dropped. Every turn of a program reads the vector's bounds
    // and these two, so they come right after them (on the same cache line,
    // most often); the label searches come last.
    mutable std::unique_ptr<StatementMemos> statements;
    mutable int statements_length = 0;
    // Counts forget_readings(), so that a reader holding on to what it found
    // can tell whether it still holds.
    mutable uint32_t changes = 0;
    mutable TextSearches searches;
};
using ProgramRef = std::shared_ptr<ProgramText>;

constexpr int actor_stored_size = 33;

struct Actor {
    uint8_t x = 0;
    uint8_t y = 0;
    int16_t step_x = 0;
    int16_t step_y = 0;
    int16_t cycle = 0;
    uint8_t param1 = 0;
    uint8_t param2 = 0;
    uint8_t param3 = 0;
    int16_t follower = -1;
    int16_t leader = -1;
    Tile under{};
    ProgramRef program;
    // The 4 stored bytes of the program reference carry no meaning; they are
    // kept as read so that a file loads and saves back byte for byte.
    std::array<uint8_t, 4> program_stored{};
    int16_t program_pos = 0;
    int16_t program_len = 0;
    std::array<uint8_t, 8> reserved{};
};

// Every field 0 except the chain links; the usual template for add_actor.
extern const Actor blank_actor;

constexpr int board_settings_stored_size = 86;

struct BoardSettings {
    uint8_t max_shots = 255;
    StoredBool is_dark = 0;
    std::array<uint8_t, 4> neighbours{};  // north, south, west, east
    StoredBool reenter_when_zapped = 0;
    ShortString<58> message;
    uint8_t entry_x = 0;
    uint8_t entry_y = 0;
    int16_t time_limit = 0;
    std::array<uint8_t, 16> reserved{};
};

constexpr int world_state_stored_size = 275;
constexpr int flag_count = 10;

struct WorldState {
    int16_t ammo = 0;
    int16_t gems = 0;
    std::array<StoredBool, 8> keys{};  // keys[1..7]; keys[0] is not stored
    int16_t health = 100;
    int16_t current_board = 0;
    int16_t torches = 0;
    int16_t torch_ticks = 0;
    int16_t energizer_ticks = 0;
    int16_t reserved_21 = 0;
    int16_t score = 0;
    ShortString<20> world_name;
    std::array<ShortString<20>, flag_count + 1> flags{};  // flags[1..10]
    int16_t board_time = 0;
    int16_t board_time_stamp = 0;
    StoredBool needs_reload = 0;
    std::array<uint8_t, 14> reserved_261{};
};

// Which actors stand on a cell of the grid: the lowest index among them (the
// one actor_index_at names) and how many there are.
struct CellActors {
    static constexpr uint8_t none = 0xFF;
    uint8_t lowest = none;
    uint8_t count = 0;
};

// The actor list by cycle, as sets of actor indices, so that the play loop
// finds the actors whose turn it is without asking each actor in each tick.
// Cycles 1..32 have a set each; every other non-zero cycle (a larger or a
// negative one) is in set 0 and is worked out actor by actor; cycle 0 is in
// none. Every change counts in version.
struct CycleSets {
    static constexpr int listed = 32;
    static constexpr int words = 3;  // indices 0..191
    using Bits = std::array<uint64_t, words>;

    std::array<Bits, listed + 1> members{};
    uint64_t in_use = 0;  // bit s: set s has a member
    uint32_t version = 0;

    static int set_of(int cycle) { return cycle >= 1 && cycle <= listed ? cycle : 0; }

    // Actor index (of that cycle) joins.
    void add(int index, int cycle) {
        ++version;
        if (cycle == 0) return;
        const int set = set_of(cycle);
        members[static_cast<size_t>(set)][static_cast<size_t>(index >> 6)] |= uint64_t{1} << (index & 63);
        in_use |= uint64_t{1} << set;
    }
    // Actor index leaves, wherever it was.
    void drop(int index) {
        ++version;
        const uint64_t bit = uint64_t{1} << (index & 63);
        for (uint64_t sets = in_use; sets != 0; sets &= sets - 1) {
            const int set = __builtin_ctzll(sets);
            members[static_cast<size_t>(set)][static_cast<size_t>(index >> 6)] &= ~bit;
        }
        forget_empty_sets();
    }
    // The list closes up over index: every actor above it moves down one.
    void close_up(int index) {
        ++version;
        const int word = index >> 6;
        const int shift = index & 63;
        const uint64_t below = (uint64_t{1} << shift) - 1;
        for (uint64_t sets = in_use; sets != 0; sets &= sets - 1) {
            Bits& bits = members[static_cast<size_t>(__builtin_ctzll(sets))];
            const uint64_t above = shift == 63 ? 0 : (bits[static_cast<size_t>(word)] >> (shift + 1)) << shift;
            bits[static_cast<size_t>(word)] = (bits[static_cast<size_t>(word)] & below) | above;
            for (size_t w = static_cast<size_t>(word); w + 1 < words; ++w) {
                bits[w] |= (bits[w + 1] & 1) << 63;
                bits[w + 1] >>= 1;
            }
        }
        forget_empty_sets();
    }
    void clear() {
        members = {};
        in_use = 0;
        ++version;
    }

  private:
    void forget_empty_sets() {
        for (uint64_t sets = in_use; sets != 0; sets &= sets - 1) {
            const int set = __builtin_ctzll(sets);
            const Bits& bits = members[static_cast<size_t>(set)];
            if ((bits[0] | bits[1] | bits[2]) == 0) in_use &= ~(uint64_t{1} << set);
        }
    }
};

struct Board {
    ShortString<50> title;
    Tile tiles[board_grid_width][board_grid_height]{};  // [x][y]
    int16_t actor_count = 0;
    std::array<Actor, max_actor_index + 2> actors{};    // room for one more, never used
    BoardSettings settings;
    // An index of the actor list by cell, so that finding the actor on a cell
    // (done for every object drawn and every touch) costs no search. Never
    // stored. The actor operations (add_actor, remove_actor,
    // set_actor_position) keep it exact; wherever the list is written as a
    // whole (unpacking, a new board) rebuild_actor_map() makes it anew.
    // Actors off the grid (only a damaged block holds one) are not in it.
    CellActors cell_actors[board_grid_width][board_grid_height]{};
    // The same list by cycle, kept exact by the same operations and by
    // set_actor_cycle, and made anew with the map.
    CycleSets cycle_sets;
    // Counts the changes to the list and to where its actors stand (every
    // operation above, and a move), so that code holding an actor's index
    // can tell cheaply that it still holds.
    uint32_t actor_changes = 0;
};

struct PackedBoard {
    std::vector<uint8_t> data;  // empty: no block
    uint16_t size() const { return static_cast<uint16_t>(data.size()); }
};

struct WorldMemory {
    int16_t last_board = 0;
    std::array<PackedBoard, max_board_index + 1> packed_boards{};
};

struct CellPosition {
    int16_t x = 0;
    int16_t y = 0;
};

// --- The global instances ------------------------------------------------------

extern Board board;

// Makes board.cell_actors and board.cycle_sets anew from the actor list.
void rebuild_actor_map();
extern WorldMemory world;
extern WorldState world_state;

// --- Directions ------------------------------------------------------------------

// north, south, west, east
constexpr std::array<int16_t, 4> direction_dx{0, 0, -1, 1};
constexpr std::array<int16_t, 4> direction_dy{-1, 1, 0, 0};

// --- Play state shared between subsystems ----------------------------------------

extern uint8_t game_speed;
extern int16_t tick_interval;
extern int16_t current_tick;
extern int16_t current_actor;
extern int16_t tick_stamp;
extern bool paused;
extern bool game_over;
extern bool quit_requested;
extern int16_t play_as_kind;
extern int16_t return_board;
extern bool first_title_run;
extern bool editor_enabled;
extern bool debug_mode;
extern bool editor_mode;
// Play started from the editor, on its world: nothing of it is kept.
extern bool editor_test_play;
extern ShortString<50> start_world_name;
extern ShortString<50> loaded_world_file;
// The world file that the main menu loads the world from again before play:
// the world file last loaded or saved under a name, or for a restored game
// the world its stored name names. Empty when there is none.
extern ShortString<50> world_file_to_reload;
extern ShortString<50> saved_game_name;
extern ShortString<50> board_file_name;
// Scratch space for assembling a packed board or a file header. It grows when
// a board needs more than its first 20000 bytes, so it can never overflow.
extern std::vector<uint8_t> pack_buffer;
extern std::array<CellPosition, playfield_cells> cell_order;

// --- Stored forms ------------------------------------------------------------------

void serialise_actor(const Actor& actor, uint8_t* out);
void deserialise_actor(const uint8_t* in, Actor& actor);
void serialise_board_settings(const BoardSettings& settings, uint8_t* out);
void deserialise_board_settings(const uint8_t* in, BoardSettings& settings);
void serialise_world_state(const WorldState& state, uint8_t* out);
void deserialise_world_state(const uint8_t* in, WorldState& state);

// Little-endian helpers shared by the stored forms.
inline void put_int16(uint8_t* out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(bits & 0xFF);
    out[1] = static_cast<uint8_t>(bits >> 8);
}
inline int16_t get_int16(const uint8_t* in) {
    return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}
inline void put_uint16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>(value >> 8);
}
inline uint16_t get_uint16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

}  // namespace yeb
