// Sound and timing: note strings queued with a priority and played by the
// periodic tick, and the clock that measures hundredths of a second for the
// game speed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

// A note string: pairs of (note byte, duration in ticks of 1/18.2 s).
using NoteString = std::string;

constexpr int16_t music_priority = -1;

// Sound state, shared between the game and the tick handler.
extern bool sound_enabled;
extern bool sound_blocked;
extern bool sound_playing;

// Clock state.
extern uint16_t timer_ticks;
extern int16_t calibration_countdown;
extern bool use_dos_clock;

void init_sound();
void restore_timer_interrupt();
void queue_sound(int16_t priority, std::string_view notes);
void stop_sound();
NoteString parse_music(std::string_view text);
// True, and stamp := now, when at least hundredths have passed since stamp
// (always when hundredths is negative).
bool interval_elapsed(int16_t& stamp, int16_t hundredths);
void timer_tick_handler();

}  // namespace yeb
