// What the page gives the program: the functions of page_bridge.js, which
// reach the canvas, the keyboard, Web Audio and the folder in IndexedDB. The
// program calls them; the page never calls into the program, so nothing runs
// while the program sleeps but the page's own handlers.
#pragma once

#include <cstdint>

extern "C" {

// Sleeps until the time has passed, giving the browser the thread meanwhile.
// wake_on_event: also wakes when an input event arrives. precise: a wait
// shorter than the browser's timers allow is made up of yields instead.
void yeb_page_wait(double milliseconds, int wake_on_event, int precise);

// Input events wait in the page until taken. yeb_page_take_event returns the
// kind of the next one (0: none; 1: a key-down; 2: the mouse; 3: a key-down
// that a held key's auto-repeat sent; 4: a key-up) and fills in a key
// event's `key` and `code` (cut to the buffers, NUL-terminated) and modifier
// bits (see dom_keys.h), or the mouse's four numbers: its action
// (the numbers of platform::MouseAction), the screen cell's column and row,
// and the wheel's notches.
int yeb_page_events_waiting(void);
int yeb_page_take_event(char* key, int key_size, char* code, int code_size, int* modifiers,
                        int* mouse);

// The speaker sounds frequency_hz (0: off) from the moment time_ms of the
// program's steady clock on, a fixed latency later in the page's audio.
void yeb_page_speaker(double time_ms, int frequency_hz);

// Shows cells columns first_column..last_column of rows first_row..last_row
// of the 640 x 350 ARGB8888 picture, and the border in that colour
// (0xRRGGBB).
void yeb_page_present(const uint32_t* pixels, int first_column, int last_column, int first_row,
                      int last_row, uint32_t border_rgb);
void yeb_page_toggle_fullscreen(void);

// The folder: mounts the stored folder, copies the shipped files that it
// lacks into it, and makes it the current one. Returns 0, or -1 (and the
// program plays without keeping its files) when the browser's storage cannot
// be had.
int yeb_page_open_folder(void);

// The program runs, drawing into the grid at the address given; it ended.
void yeb_page_started(const void* screen_cells, int screen_bytes);
void yeb_page_ended(int exit_code);

// The page's address names a world to start on (?world=NAME): copied into
// the buffer, NUL-terminated; 0 when there is none.
int yeb_page_world_parameter(char* name, int size);
}
