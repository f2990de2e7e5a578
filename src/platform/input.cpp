/*
 * Turns the backend's stream of key bytes and mouse events into one event per poll, held in global
 * variables. read_input clears the last result, moves waiting keys into key_queue, delivers the
 * oldest and derives the movement step from it; a mouse event is asked for only when no key came.
 * key_queue and queued_extended run in parallel, so whatever removes a key must remove its flag.
 */
#include "platform/input.h"

#include <cstdlib>
#include <vector>

#include "platform/backend.h"

namespace yeb {

int16_t input_delta_x = 0;
int16_t input_delta_y = 0;
bool input_shift_held = false;
uint8_t input_key = 0;
platform::MouseEvent input_mouse;
bool input_key_extended = false;
std::string key_queue;

namespace {

constexpr size_t key_queue_capacity = 255;

// For each key in key_queue, whether it came as an extended key.
std::vector<bool> queued_extended;

// A key that finds the queue full is dropped; otherwise both containers grow together, since
// read_input pairs them by position.
void queue_key(uint8_t key, bool extended) {
    if (key_queue.size() >= key_queue_capacity) return;
    key_queue.push_back(static_cast<char>(key));
    queued_extended.push_back(extended);
}

}  // namespace

void init_input() {
    input_delta_x = 0;
    input_delta_y = 0;
    input_shift_held = false;
    input_key = 0;
    input_mouse = platform::MouseEvent{};
    input_key_extended = false;
    key_queue.clear();
    queued_extended.clear();
}

bool read_shift_state() { return platform::backend().shift_held(); }

void read_input() {
    input_delta_x = 0;
    input_delta_y = 0;
    input_shift_held = false;
    input_mouse = platform::MouseEvent{};

    // Keys put into the queue directly count as typed.
    queued_extended.resize(key_queue.size(), false);
    platform::Backend& keyboard = platform::backend();
    // Empties the backend's keyboard although one key is delivered per poll; the rest wait in
    // key_queue.
    while (keyboard.key_waiting()) {
        const uint8_t key = keyboard.next_key_byte();
        // 0 introduces an extended key; Ctrl-A and Ctrl-B are taken the same way.
        if (key <= 2) {
            // Setting the top bit gives the KeyCode value: scan code 72 becomes 200, key_up.
            queue_key(static_cast<uint8_t>(keyboard.next_key_byte() | 128), true);
        } else {
            queue_key(key, false);
        }
    }

    if (key_queue.empty()) {
        input_key = 0;
        input_key_extended = false;
    } else {
        input_key = static_cast<uint8_t>(key_queue.front());
        input_key_extended = queued_extended.front();
        key_queue.erase(0, 1);
        queued_extended.erase(queued_extended.begin());
    }

    switch (input_key) {
        case key_up:
        case '8':
            input_delta_y = -1;
            break;
        case key_left:
        case '4':
            input_delta_x = -1;
            break;
        case key_right:
        case '6':
            input_delta_x = 1;
            break;
        case key_down:
        case '2':
            input_delta_y = 1;
            break;
        default:
            break;
    }
    // This is the shift state at the time of the poll, not when the key was pressed.
    if (input_delta_x != 0 || input_delta_y != 0) input_shift_held = read_shift_state();
    // Keys typed before a mouse event are all delivered first.
    if (input_key == 0) keyboard.next_mouse_event(input_mouse);
}

bool input_came() {
    return input_key != 0 || input_delta_x != 0 || input_delta_y != 0 || input_shift_held ||
           input_mouse.action != platform::MouseAction::none;
}

std::vector<GridCell> cells_on_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Bresenham's line: the cell nearest the true line in every column or
    // row, whichever the line runs along more.
    std::vector<GridCell> cells;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and error starts at 2, which gives (0, 0), (1, 0),
    // (2, 1), (3, 1). Equal ends give one cell.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        cells.push_back(GridCell{static_cast<int16_t>(x), static_cast<int16_t>(y)});
        if (x == x2 && y == y2) break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y += step_y;
        }
    }
    return cells;
}

// Mouse events that the polls pick up meanwhile are lost, as each poll overwrites input_mouse.
void wait_for_key() {
    constexpr int idle_wait_ms = 100;
    for (;;) {
        read_input();
        if (input_key != 0) return;
        platform::backend().wait_for_key_or(idle_wait_ms);
    }
}

}  // namespace yeb
