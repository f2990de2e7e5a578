// Reading keys from the byte stream of a terminal: plain characters, control
// keys, the escape sequences of cursor, editing and function keys in the
// forms that xterm, rxvt and the Linux console send, and UTF-8 characters;
// and the mouse's reports in xterm's SGR form ("ESC [ < b ; x ; y M", "m" for
// a button let go).
//
// The parser is pure: bytes go in, keys come out. A lone Escape looks like the
// start of a sequence, so the caller tells the parser when no further byte
// has come for a short while (escape_timeout_ms), and the parser then settles
// what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace yeb::platform {

// How long the rest of an escape sequence may take to arrive. Terminals send
// a sequence in one write; the margin covers slow links.
constexpr int escape_timeout_ms = 40;

// Scan codes of the extended keys, as the PC keyboard gives them.
enum ScanCode : uint8_t {
    scan_shift_tab = 0x0F,
    scan_f1 = 0x3B,  // F1..F10 are 3Bh..44h
    scan_home = 0x47,
    scan_up = 0x48,
    scan_page_up = 0x49,
    scan_left = 0x4B,
    scan_right = 0x4D,
    scan_end = 0x4F,
    scan_down = 0x50,
    scan_page_down = 0x51,
    scan_insert = 0x52,
    scan_delete = 0x53,
    scan_f11 = 0x85,
    scan_f12 = 0x86,
};

struct TerminalKey {
    uint8_t byte = 0;       // the character, or the scan code of an extended key
    bool extended = false;  // an extended key: delivered as 0 and then its scan code
    bool shift = false;     // a shift key was held (known only for modified sequences)
    bool operator==(const TerminalKey&) const = default;
};

// A mouse report: the event on a cell of the terminal (0-based, the
// terminal's own rows and columns), and how many keys of the same output
// came before it.
struct TerminalMouse {
    MouseEvent event;
    size_t keys_before = 0;
    bool operator==(const TerminalMouse&) const = default;
};

class KeySequenceParser {
public:
    // Takes bytes as they come, in pieces of any size; appends every key that
    // is complete, and every mouse report to mouse (dropped without one).
    // A drag is reported only when the pointer moves onto another cell.
    void feed(std::string_view bytes, std::vector<TerminalKey>& keys,
              std::vector<TerminalMouse>* mouse = nullptr);
    // No byte has come for escape_timeout_ms: a lone Escape becomes the Escape
    // key, Escape with 'O' becomes Alt-O (Escape with '[' nothing), and
    // anything else unfinished is dropped.
    void timeout_elapsed(std::vector<TerminalKey>& keys);
    // Bytes wait for the rest of a sequence: the caller owes a timeout.
    bool waiting() const { return !pending_.empty() || skipping_sequence_; }

private:
    void take(char byte, std::vector<TerminalKey>& keys, std::vector<TerminalMouse>* mouse);

    std::string pending_;
    bool skipping_sequence_ = false;  // inside an overlong sequence
    // The cell of the last press or drag of the left button.
    int16_t drag_column_ = -1;
    int16_t drag_row_ = -1;
};

}  // namespace yeb::platform
