// Keyboard input: one polling operation that delivers at most one key per call
// with the movement step it stands for, and the blocking form built on it.
// A poll that delivers no key delivers the next mouse event instead, if one
// came; without a mouse, keys are read exactly as they always are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace yeb {

// Key codes: characters as typed; extended keys as scan code + 128.
enum KeyCode : uint8_t {
    key_none = 0,
    key_backspace = 8,
    key_tab = 9,
    key_enter = 13,
    key_ctrl_c = 3,
    key_ctrl_v = 22,
    key_ctrl_x = 24,
    key_ctrl_y = 25,
    key_ctrl_z = 26,
    key_escape = 27,
    key_space = 32,
    key_alt_p = 153,
    key_f1 = 187,
    key_f2 = 188,
    key_f3 = 189,
    key_f4 = 190,
    key_f5 = 191,
    key_f6 = 192,
    key_f7 = 193,
    key_f8 = 194,
    key_f9 = 195,
    key_f10 = 196,
    key_home = 199,
    key_up = 200,
    key_page_up = 201,
    key_left = 203,
    key_right = 205,
    key_end = 207,
    key_down = 208,
    key_page_down = 209,
    key_insert = 210,
    key_delete = 211,
};

extern int16_t input_delta_x;
extern int16_t input_delta_y;
extern bool input_shift_held;
extern uint8_t input_key;
// The mouse event delivered by this poll; its action is none when there was
// none (always when a key was delivered).
extern platform::MouseEvent input_mouse;
// Whether input_key came as an extended key (0 and a scan code) rather than
// as a typed character; the two share the codes 128..255.
extern bool input_key_extended;
// Keys taken from the keyboard but not yet delivered, oldest first; at most
// 255.
extern std::string key_queue;

void init_input();
void read_input();
// Polls until a key is delivered, sleeping between polls.
void wait_for_key();
bool read_shift_state();

// Whether the last poll delivered anything: a key, a step or a mouse event.
bool input_came();

struct GridCell {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const GridCell&) const = default;
};

// The cells of the straight line from (x1, y1) to (x2, y2), both ends
// included, each next to the one before (sideways or diagonally).
std::vector<GridCell> cells_on_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

inline uint8_t upper_case(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

}  // namespace yeb
