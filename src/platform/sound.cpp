#include "platform/sound.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/random.h"

namespace yeb {

std::atomic<bool> sound_enabled = true;
bool sound_blocked = false;
std::atomic<bool> sound_playing = false;

int16_t current_priority = 0;
NoteString note_queue;
int16_t queue_index = 1;
uint8_t note_ticks_left = 0;
uint8_t duration_multiplier = 1;

std::array<int16_t, 256> note_frequency{};
std::array<Drum, drum_count> drum_table{};

std::atomic<uint16_t> timer_ticks = 0;
std::atomic<int16_t> calibration_countdown = 36;
bool use_dos_clock = false;
int16_t last_hundredths = 0;

namespace {

// Excludes the tick handler's step from the queue operations and keeps every
// speaker change of the two sides apart. Whoever holds it never waits on the
// backend: in the headless backend the handler runs inside the program's own
// waits, so a wait under the lock would deadlock.
std::mutex sound_lock;

constexpr int lowest_audible_hz = 19;
constexpr int calibration_steps = 36;

void apply_speaker_on(int frequency_hz) {
    if (frequency_hz < lowest_audible_hz) return;
    platform::backend().speaker_on(static_cast<uint16_t>(frequency_hz));
}

void apply_speaker_off() {
    platform::backend().speaker_off();
}

void build_note_frequency() {
    note_frequency.fill(0);
    const long double semitone_ratio = std::exp2(1.0L / 12.0L);
    for (int octave = 1; octave <= 15; ++octave) {
        // 32 * 2^octave exactly, so that every C lands on its whole number.
        long double frequency = 32.0L * std::exp2(static_cast<long double>(octave));
        for (int semitone = 0; semitone < 12; ++semitone) {
            const auto whole = static_cast<int64_t>(frequency);
            // Held in 16 bits: octaves 10 and above wrap, as they always have.
            note_frequency[16 * octave + semitone] =
                static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
            frequency *= semitone_ratio;
        }
    }
}

// The random drums draw once here, so each plays the same sweep all run long.
void build_drum_table() {
    for (Drum& drum : drum_table) drum = Drum{};
    drum_table[0].count = 1;
    drum_table[0].frequencies[0] = 3200;
    for (int drum = 1; drum < drum_count; ++drum) {
        drum_table[drum].count = 14;
        for (int i = 1; i <= 14; ++i) {
            int frequency = 0;
            switch (drum) {
                case 1:
                    frequency = 1000 + 100 * i;
                    break;
                case 2:
                    frequency = 1600 + 1600 * (i % 2) + 1600 * (i % 4);
                    break;
                case 3:
                    frequency = 0;
                    break;  // silent
                case 4:
                    frequency = 500 + random_int(5000);
                    break;
                case 5:
                    frequency = (i % 2 == 1) ? 1600 : 800 + random_int(1600);
                    break;
                case 6:
                    frequency = 880 + 880 * (i % 2) + 440 * (i % 3);
                    break;
                case 7:
                    frequency = 700 - 12 * i;
                    break;
                case 8:
                    frequency = 1200 + 20 * i - random_int(40 * i);
                    break;
                case 9:
                    frequency = 220 + random_int(440);
                    break;
            }
            drum_table[drum].frequencies[i - 1] = static_cast<int16_t>(frequency);
        }
    }
}

// Takes one calibration step if the countdown still holds a value of the
// given parity; the tick handler takes the even steps and the game the odd
// ones. A countdown changed meanwhile (the timer switch) is left alone.
bool take_calibration_step(int parity) {
    int16_t countdown = calibration_countdown.load();
    if (countdown <= 0 || countdown % 2 != parity) return false;
    return calibration_countdown.compare_exchange_strong(countdown,
                                                         static_cast<int16_t>(countdown - 1));
}

}  // namespace

void init_sound() {
    platform::backend().stop_periodic_tick();
    build_note_frequency();
    build_drum_table();
    calibration_countdown = calibration_steps;
    use_dos_clock = false;
    timer_ticks = 0;
    last_hundredths = 0;
    sound_enabled = true;
    sound_blocked = false;
    // Room for a full queue, so that no queue update allocates.
    note_queue.reserve(note_queue_capacity);
    stop_sound();
    duration_multiplier = 1;
    platform::backend().start_periodic_tick(timer_tick_handler);
}

void restore_timer_interrupt() {
    platform::backend().stop_periodic_tick();
}

bool sound_request_accepted(bool playing, int16_t playing_priority, int16_t priority) {
    // While music plays no effect is heard, and an effect never interrupts
    // one of higher priority. Music is always taken (appended or started).
    if (!playing || priority == music_priority) return true;
    return playing_priority != music_priority && priority >= playing_priority;
}

void queue_sound(int16_t priority, std::string_view notes) {
    if (sound_blocked) return;
    notes = notes.substr(0, std::min(notes.size(), note_queue_capacity));
    std::lock_guard<std::mutex> lock(sound_lock);
    if (!sound_request_accepted(sound_playing, current_priority, priority)) return;
    if (priority == music_priority && sound_playing) {
        // Append behind what is still to play; the current note sounds on.
        const size_t played = std::min(static_cast<size_t>(queue_index - 1), note_queue.size());
        note_queue.erase(0, played);
        queue_index = 1;
        // Music that would fill the queue is dropped whole.
        if (note_queue.size() + notes.size() < note_queue_capacity) note_queue.append(notes);
    } else {
        current_priority = priority;
        note_queue.assign(notes);
        queue_index = 1;
        note_ticks_left = 1;  // the first note starts at the next tick
    }
    sound_playing = true;
}

void stop_sound() {
    std::lock_guard<std::mutex> lock(sound_lock);
    note_queue.clear();
    sound_playing = false;
    apply_speaker_off();
}

void timer_tick_handler() {
    timer_ticks.fetch_add(1);
    take_calibration_step(0);

    int drum = -1;
    {
        std::lock_guard<std::mutex> lock(sound_lock);
        if (!sound_enabled) {
            sound_playing = false;
            apply_speaker_off();
            return;
        }
        if (!sound_playing) return;
        // A duration of 0 wraps to 255 here and so lasts 256 ticks.
        --note_ticks_left;
        if (note_ticks_left != 0) return;
        apply_speaker_off();
        if (queue_index >= static_cast<int>(note_queue.size())) {
            // No complete pair left (an odd last byte is never played).
            sound_playing = false;
            return;
        }
        const auto note = static_cast<uint8_t>(note_queue[queue_index - 1]);
        if (note == 0) {
            // A rest: the speaker is already off.
        } else if (note < first_drum_note) {
            apply_speaker_on(note_frequency[note]);
        } else if (note < first_drum_note + drum_count) {
            drum = note - first_drum_note;
        }
        // Note bytes 0xFA..0xFF name no drum and sound as rests.
        note_ticks_left = static_cast<uint8_t>(static_cast<uint8_t>(note_queue[queue_index]) *
                                               duration_multiplier);
        queue_index = static_cast<int16_t>(queue_index + 2);
    }
    // The sweep waits between its steps, so it runs outside the lock; the
    // queue has already moved on to the next note.
    if (drum >= 0) play_drum(drum);
}

void play_drum(int drum) {
    if (drum < 0 || drum >= drum_count) return;
    const Drum& sweep = drum_table[drum];
    const int steps = std::clamp<int>(sweep.count, 0, drum_steps_capacity);
    for (int i = 0; i < steps; ++i) {
        {
            std::lock_guard<std::mutex> lock(sound_lock);
            apply_speaker_on(sweep.frequencies[i]);
        }
        platform::backend().delay_ms(1);
    }
    std::lock_guard<std::mutex> lock(sound_lock);
    apply_speaker_off();
}

NoteString parse_music(std::string_view text) {
    // Semitones of the letters A..G; the length letters of 1, 2, 4 ... 32
    // thirty-second notes.
    constexpr int letter_semitone[7] = {9, 11, 0, 2, 4, 5, 7};
    constexpr std::string_view length_letters = "TSIQHW";
    int octave = 3;
    int16_t duration = 1;
    NoteString result;
    const auto append = [&](int note) {
        result.push_back(static_cast<char>(static_cast<uint8_t>(note & 0xFF)));
        result.push_back(static_cast<char>(static_cast<uint8_t>(duration & 0xFF)));
    };
    size_t at = 0;
    // Nothing after the 255th byte can matter.
    while (at < text.size() && result.size() < note_queue_capacity) {
        const uint8_t character = upper_case(static_cast<uint8_t>(text[at++]));
        const size_t length = length_letters.find(static_cast<char>(character));
        if (length != std::string_view::npos) {
            duration = static_cast<int16_t>(1 << length);
        } else if (character == '.') {
            // Dotted, in 16 bits: long runs of dots wrap rather than overflow.
            duration = static_cast<int16_t>(static_cast<int16_t>(duration * 3) / 2);
        } else if (character == '3') {
            duration = static_cast<int16_t>(duration / 3);  // triplet
        } else if (character == '+') {
            octave = std::min(octave + 1, 6);
        } else if (character == '-') {
            octave = std::max(octave - 1, 1);
        } else if (character >= 'A' && character <= 'G') {
            int semitone = letter_semitone[character - 'A'];
            if (at < text.size() && text[at] == '!') {
                ++at;
                --semitone;  // a flat C falls to the silent semitone 15 below
            } else if (at < text.size() && text[at] == '#') {
                ++at;
                ++semitone;  // a sharp B rises to the silent semitone 12
            }
            append(16 * octave + semitone);
        } else if (character == 'X') {
            append(0);  // rest
        } else if (character >= '0' && character <= '9') {
            append(first_drum_note + (character - '0'));  // '3' is taken above
        }
        // Anything else, spaces too, is ignored.
    }
    if (result.size() > note_queue_capacity) result.resize(note_queue_capacity);
    return result;
}

void sample_clock() {
    const auto hundredths = static_cast<int16_t>(platform::backend().time_of_day().hundredths);
    if (last_hundredths != 0 && hundredths != last_hundredths) {
        calibration_countdown = 0;
        use_dos_clock = true;
    }
    last_hundredths = hundredths;
}

namespace {

struct ClockReading {
    int16_t now = 0;
    uint16_t passed = 0;
};

ClockReading read_clock(int16_t stamp) {
    ClockReading reading;
    if (use_dos_clock) {
        const platform::TimeOfDay time = platform::backend().time_of_day();
        reading.now = static_cast<int16_t>(time.seconds * 100 + time.hundredths);
        // 16-bit arithmetic throughout: a stamp from the other clock gives a
        // negative remainder, which the unsigned comparison counts as passed.
        reading.passed =
            static_cast<uint16_t>(static_cast<int16_t>(reading.now - stamp + 6000) % 6000);
    } else {
        reading.now = static_cast<int16_t>(static_cast<uint16_t>(timer_ticks.load() * 6));
        reading.passed = static_cast<uint16_t>(reading.now - stamp);
    }
    return reading;
}

}  // namespace

bool interval_elapsed(int16_t& stamp, int16_t hundredths) {
    if (take_calibration_step(1)) sample_clock();
    const ClockReading reading = read_clock(stamp);
    if (hundredths >= 0 && reading.passed < static_cast<uint16_t>(hundredths)) return false;
    stamp = reading.now;
    return true;
}

int16_t hundredths_until_elapsed(int16_t stamp, int16_t hundredths) {
    const ClockReading reading = read_clock(stamp);
    if (hundredths < 0 || reading.passed >= static_cast<uint16_t>(hundredths)) return 0;
    return static_cast<int16_t>(hundredths - reading.passed);
}

void speaker_on(int frequency_hz) {
    std::lock_guard<std::mutex> lock(sound_lock);
    apply_speaker_on(frequency_hz);
}

void speaker_off() {
    std::lock_guard<std::mutex> lock(sound_lock);
    apply_speaker_off();
}

}  // namespace yeb
