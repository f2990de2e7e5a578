// Each world's list of its 30 best scores, kept in a file named after the
// world: the world's name and ".HI", 30 records of 53 bytes and nothing else.
// The list is read whenever a world is loaded and before the menu shows it;
// when the player has died, the final score is offered to it and the list is
// written back at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_window.h"
#include "world/short_string.h"

namespace yeb {

constexpr int high_score_count = 30;
constexpr int high_score_entry_stored_size = 53;
constexpr int high_score_file_size = high_score_count * high_score_entry_stored_size;  // 1590

struct HighScoreEntry {
    ShortString<50> name;  // empty: the entry is not listed
    int16_t score = -1;    // -1 in an empty slot
};

// Entries 1..30, best first (entry 0 is not used): no entry's score is above
// the one before it.
extern std::array<HighScoreEntry, high_score_count + 1> high_scores;

// The stored record: the name's length byte and its 50 characters (those
// past the length as they are in memory), then the score, little-endian.
void serialise_high_score_entry(const HighScoreEntry& entry, uint8_t* out);
void deserialise_high_score_entry(const uint8_t* in, HighScoreEntry& entry);

// The name of the high-score file of a world: world_name + ".HI". False when
// the world's name is not a plain file name (platform::is_plain_file_name):
// such a world keeps its list in memory only.
bool high_score_file_name(std::string_view world_name, std::string& file_name);

// Every entry empty: no name, score -1.
void reset_high_scores();

// Fills high_scores from the current world's file. A missing, short or
// unreadable file gives an empty list without a word.
void load_high_scores();
// Writes high_scores to the current world's file; a failure is shown in the
// error window and the list stays in memory. The file is replaced only once
// the whole list is written, so a failed write keeps the previous file.
void save_high_scores();

// Makes the window's text the printable list: two heading lines, then the
// score (right-aligned in 5) and name of every entry with a name.
void fill_high_score_list(TextWindow& window);
// The main menu's view of the list; an empty list shows nothing.
void show_high_scores();
// Offers a finished game's score: a score that makes the list takes its
// place (above equal scores), the player types a name for it and the list is
// saved. Scores below 1 never enter.
void enter_high_score(int16_t score);

}  // namespace yeb
