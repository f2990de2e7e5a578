// The line editor for every multi-line text the world editor changes: object
// programs, scroll texts and help files. It works in place on the lines of an
// open text window, shown as written (links, labels and headings unformatted),
// with the current line on the window's middle row and a cursor in it.
#pragma once

#include "text/text_window.h"

namespace yeb {

// The longest line typing makes at the start-up geometry (window_width - 8);
// longer lines loaded from elsewhere are shown and edited but take no typed
// character in insert mode.
constexpr int typed_line_limit = 42;

// Where the editor shows "on " or "off" for insert mode: just after the
// sidebar's " Insert mode: " label.
constexpr int insert_mode_column = 77;
constexpr int insert_mode_row = 14;

// Edits the window's lines until Escape. The window must be open; the caller
// closes it and frees the lines. An empty text gets one empty line to work
// on; on leaving, one empty last line is removed. Each call starts on
// start_line (line 1 unless a caller sends the author back to a line; kept
// within the text), column 1, in insert mode; nothing is undone on Escape.
//
// Keys: arrows and Page Up/Down move; Enter splits the line at the cursor
// (up to 1024 lines); Backspace removes the character before the cursor, or
// an empty line at column 1; Delete removes the character under the cursor;
// Insert toggles insert and overwrite; Ctrl-Y deletes the line; any other
// code of 32 or more is typed (unbound extended keys as their code 128..255).
void edit_text(TextWindow& window, int start_line = 1);

// Removes the current line. A text of one line (or none) keeps one empty
// line instead. When the last line was removed, the new last line becomes
// current; otherwise the following line takes the current line's place. The
// body is drawn again either way.
void delete_window_line(TextWindow& window);

}  // namespace yeb
