// World files and saved games: a 512-byte header with the world's state,
// followed by every board's packed block. Loading shows a spinner in the
// sidebar; file failures are shown in the error window.
//
// Loading reads and checks the whole file before anything in memory changes,
// so a file that cannot be read or is damaged leaves the previous world in
// place. Saving writes a new file beside the old one and puts it in place
// only once every write has succeeded, so a failed save never loses the
// previous file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/short_string.h"

namespace yeb {

constexpr int world_header_size = 512;
inline constexpr std::string_view world_file_extension = ".YEB";
// The first int16 of the current header; 0 or more marks the older header
// (it is last_board itself), below -1 a file from a newer version.
constexpr int16_t world_format_marker = -1;

// Loads name + ext (name cut to 50 characters). title_only: only board 0 is
// read and needs_reload is set. True on success; on failure the user has been
// told why and the world in memory is the one from before.
bool load_world(std::string_view name, std::string_view ext, bool title_only);

// Loads the whole world again from world_file_to_reload (a ".YEB" file), as
// the main menu does before play. When there is no such file, a notice says
// so and nothing is loaded. True on success.
bool reload_world();

// Packs the current board and writes the world to name + ext. True when the
// file was written; on failure the user has been told and any earlier file
// of that name is unchanged. The world in memory is unchanged either way.
bool save_world(std::string_view name, std::string_view ext);

// Asks for a file name in the sidebar (offering default_name) and saves under
// it, unless the question is left with Escape or an empty name. The name
// entered becomes default_name; for a world file (".YEB") it also becomes the
// world's name.
void save_world_prompt(std::string_view prompt, ShortString<50>& default_name, std::string_view ext);

// Lists the files of the current folder ending in ext (".YEB": "YEB Worlds",
// otherwise "Saved Games"; a known world by its title line) and "Exit" in a
// window, and loads the one chosen, covering the playfield with red blocks.
// True when a world was loaded.
bool choose_world(std::string_view ext);

// False if the last file operation succeeded; otherwise shows the error
// window for its result code, with a line naming what was being done and
// what went wrong ("Loading NOPE.YEB: file not found"), and returns true.
// Reading the code clears it.
bool check_io_error(std::string_view doing);

// Fills the window with the actor's program text, one line per line ended by
// a carriage return, and a last line without one.
void program_to_lines(int16_t actor_index, TextWindow& window);

// Draws spinner frame (0..7) over the last five dots of "Loading....." and
// moves frame on to the next one.
void load_progress_step(int16_t& frame);

// --- The file format as values -------------------------------------------------

enum class HeaderLayout {
    current,        // the marker, last_board, then the world state
    older,          // last_board first, then the world state
    newer_version,  // a file this version cannot read
    damaged,
};

// Reads a 512-byte header: its layout, the last board and the world state,
// and checks that the board count and the board in play make sense
// (damaged, with the reason, when they do not).
HeaderLayout read_world_header(const uint8_t* header, int16_t& last_board, WorldState& state,
                               std::string& reason);
// Where the world state starts in a header of that layout.
int world_state_offset(HeaderLayout layout);

// A world file taken apart, every byte kept: writing it back gives the file.
struct StoredWorld {
    bool older_header = false;
    WorldState state;
    std::vector<uint8_t> header_padding;  // the header's bytes after the world state
    std::vector<StoredBoard> boards;      // boards 0 .. last_board
    std::vector<uint8_t> tail;            // bytes after the last board
};

// Takes a file apart after the checks load_world makes: false, with where
// ("The header", "Board 3") and why, for a file the game would refuse.
bool read_stored_world(std::span<const uint8_t> file, StoredWorld& stored, std::string& where,
                       std::string& reason);
void write_stored_world(const StoredWorld& stored, std::vector<uint8_t>& out);

}  // namespace yeb
