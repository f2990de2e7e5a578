// Screen dumps: the 80 x 25 screen as text, for automated runs and the tests
// that check them. 25 lines of 80 glyphs (each character byte as its
// code-page-437 glyph in UTF-8, character 0 as a space), a line "--", then 25
// lines of 160 lowercase hexadecimal digits (each cell's attribute, two digits
// per cell). Every line ends with "\n".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace yeb::platform {

// The cells as character, attribute, character, ... (2 x 80 x 25 bytes), the
// form in which the headless backend keeps the screen at shut-down.
std::vector<uint8_t> screen_cell_bytes(const Screen& screen);

// The dump of cells in that form. Fewer bytes than a screen holds are taken
// as blanks (space, attribute 0) for the missing cells.
std::string format_screen_dump(const std::vector<uint8_t>& cell_bytes);

// Writes text to the file, replacing it. False (and errno set) on failure.
bool write_text_file(const std::string& file_name, std::string_view text);

}  // namespace yeb::platform
