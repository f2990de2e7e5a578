// Moving a single board between worlds through a board file, editing a help
// text file on disk, and the key help shown in the sidebar while a text is
// edited.
//
// A board file (".BRD") holds the size N of a packed board (unsigned 16-bit,
// little-endian) and then the N bytes of the board in its packed form: title,
// packed playfield, settings, actors with their program texts. Nothing else:
// no world header and no world state.
#pragma once

#include <string_view>

#include "text/text_window.h"

namespace yeb {

inline constexpr std::string_view board_file_extension = ".BRD";
inline constexpr std::string_view help_file_extension = ".HLP";

// The editor's T command on the current board. Asks "Import" or "Export" and
// a file name (offering board_file_name, which keeps the name typed).
//
// Export writes the current board to the file; an earlier file of that name
// is replaced only once the whole board is written, so a failure keeps it.
// Import reads and checks the whole board before anything changes: a file
// that cannot be opened or read shows the error window, and a damaged or
// incomplete board is refused with a notice saying why; the board in memory
// is unchanged in both cases. An imported board replaces the current one,
// stored and unpacked, with its four exits cleared (board numbers of another
// world mean nothing here); passage destinations stay as read. An import does
// not mark the world modified.
//
// True when the current board was replaced: the caller then redraws the whole
// editor. In every case the caller draws its sidebar again afterwards.
bool transfer_board();

// The editor's ! command: asks for a help file's name, edits the file's text
// (an empty text when the file does not exist) and writes it back from the
// edited lines on leaving, whether or not anything changed. Only the file on
// disk is read, never the resource library. A failed write keeps the old file
// and is reported. The caller draws its sidebar again afterwards.
void edit_help_file();

// Draws the text editor's key help in the sidebar and runs the text editor on
// the window's lines, from start_line, until the user leaves it.
void show_text_editor_keys(TextWindow& window, int start_line = 1);

}  // namespace yeb
