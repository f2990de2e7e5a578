// Sound and timing: note strings queued with a priority and played by the
// periodic tick, and the clock that measures hundredths of a second for the
// game speed.
//
// The tick handler runs between any two steps of the game (on its own thread
// in the real frontends, from inside the program's waits in the headless
// one). It and the queue operations exclude each other with one lock, held
// only for a queue update or one step of the handler and never across a wait
// on the backend. timer_ticks and calibration_countdown are atomic; the flags
// that the game reads while the handler may write them are atomic too.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace yeb {

// A note string: pairs of (note byte, duration in ticks of 1/18.2 s).
// Note 0 is a rest, 1..0xEF a tone of note_frequency[note], 0xF0..0xF9 drum
// 0..9 followed by silence; 0xFA..0xFF name no drum and sound as rests.
using NoteString = std::string;

constexpr int16_t music_priority = -1;
constexpr size_t note_queue_capacity = 255;
constexpr int drum_count = 10;
constexpr int drum_steps_capacity = 255;
constexpr uint8_t first_drum_note = 0xF0;

struct Drum {
    int16_t count = 0;
    std::array<int16_t, drum_steps_capacity> frequencies{};  // Hz, played 1 ms apart
};

// --- Sound state -------------------------------------------------------------
extern std::atomic<bool> sound_enabled;  // the player's sound setting
extern bool sound_blocked;               // queue_sound ignores every request
extern std::atomic<bool> sound_playing;  // a note string is being played

// The queue; changed only under the sound lock.
extern int16_t current_priority;  // of the sound playing; -1 for music
extern NoteString note_queue;     // at most note_queue_capacity bytes
extern int16_t queue_index;       // 1-based index of the next note byte
extern uint8_t note_ticks_left;   // counted down modulo 256
extern uint8_t duration_multiplier;

// Built by init_sound.
extern std::array<int16_t, 256> note_frequency;  // Hz by note byte, 0 for none
extern std::array<Drum, drum_count> drum_table;

// --- Clock state -------------------------------------------------------------
extern std::atomic<uint16_t> timer_ticks;  // periodic ticks since start-up
extern std::atomic<int16_t> calibration_countdown;
extern bool use_dos_clock;  // interval_elapsed reads the time of day
extern int16_t last_hundredths;

// Builds the tables, resets the sound and clock state and installs
// timer_tick_handler as the periodic tick. Draws the random drums.
void init_sound();
// Stops the periodic tick; timer_tick_handler is no longer called.
void restore_timer_interrupt();

// Queues a note string: priority 1..10 for effects, music_priority for music.
// Never blocks on the tick handler beyond one of its steps.
void queue_sound(int16_t priority, std::string_view notes);
void stop_sound();
// Whether a request of this priority is heard at all (the rest of the rules
// decide between appending and replacing).
bool sound_request_accepted(bool playing, int16_t playing_priority, int16_t priority);

// Converts #PLAY music text into a note string of at most 255 bytes.
NoteString parse_music(std::string_view text);

// True, and stamp := now, when at least hundredths have passed since stamp
// (always when hundredths is negative). Also takes the calibration samples.
bool interval_elapsed(int16_t& stamp, int16_t hundredths);
// How many hundredths are still to pass before interval_elapsed(stamp,
// hundredths) would be true; 0 when it would be true now. Takes no
// calibration sample and changes nothing, so a loop may sleep this long
// instead of polling the clock.
int16_t hundredths_until_elapsed(int16_t stamp, int16_t hundredths);
// One calibration sample of the time of day's hundredths.
void sample_clock();

// The periodic tick: counts the tick and plays the note queue.
void timer_tick_handler();
// Plays drum 0..9 as its sweep of 1 ms steps, then silence.
void play_drum(int drum);

// The speaker for the game's own clicks. A frequency of 18 Hz or less leaves
// the speaker as it is.
void speaker_on(int frequency_hz);
void speaker_off();

}  // namespace yeb
