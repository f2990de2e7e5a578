// Help texts by name: taken from the resource library when it holds the name,
// otherwise from a plain text file of that name in the current folder. Also
// the writing of a window's lines back to a text file, and the help viewer.
//
// The resource library is one file of named texts. Its header (1322 bytes,
// integers little-endian): the number of entries in use (int16, 0..24), 24
// names (a length byte and 50 characters each) and 24 offsets (int32) from
// the start of the file. A text at its offset is a series of lines, each a
// length byte and that many characters, ended by the line "@".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_window.h"
#include "world/short_string.h"

namespace yeb {

constexpr int library_capacity = 24;
constexpr int library_header_size = 2 + library_capacity * 51 + library_capacity * 4;

struct LibraryDirectory {
    // 0: not read yet; -1: no usable library (missing, too short or damaged).
    int16_t entry_count = 0;
    std::array<ShortString<50>, library_capacity> entry_names;
    std::array<int32_t, library_capacity> entry_offsets{};
};

extern LibraryDirectory library_directory;
// The library's file name; start-up sets it.
extern ShortString<50> resource_library_name;

// Module start-up: no library name, the library not read.
void init_text_files();

// Replaces the window's content by the named text and returns its line count
// (0 when the text was found nowhere). A name without "." gets ".HLP"; a name
// beginning with "*" is read from disk only. The upper-cased name becomes the
// window's file_name. The caller frees any previous lines first.
int16_t load_window_text(std::string_view name, TextWindow& window);

// Writes the window's lines to the named file, one line each. The file is
// replaced only when every line was written, so a failure keeps the old file.
// Nothing is shown either way; true when the file was written.
bool save_window_text(std::string_view name, const TextWindow& window);

// Shows the named text in a window with the key hints until the user leaves
// it; shows nothing when the text cannot be found.
void show_help_file(std::string_view name, std::string_view title);

// The text with a..z turned into A..Z.
std::string upper_case_copy(std::string_view text);

}  // namespace yeb
