// A manual test of the window frontend: shows every glyph, the palette and
// blinking text, echoes the keys the engine's read_input delivers, plays
// notes and drum sweeps through the speaker, and keeps a few cells moving on
// every tick like a title screen that runs its board.
//
//   yeb_sdl_demo [--mute] [--volume N] [--fullscreen] [--seconds N]
//                [--still | --busy] [--renderer | --surface]
//
// Keys: S plays a scale, D a drum sweep, F a falling sweep, Escape or Q quits.
// --seconds N ends by itself after N seconds (for measuring), --still keeps
// the screen unchanging (for measuring the idle cost of the window alone),
// --busy redraws the whole screen in new colours on every tick (the worst
// case, a full-screen change per frame);
// --renderer and --surface choose how frames reach the window.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "frontends/sdl/sdl_backend.h"

namespace {

using namespace yeb;

// A tiny note player for the tick thread: (frequency, ticks) pairs, and
// sweeps of 1 ms steps played inside one tick.
struct Note {
    int frequency_hz;  // 0: rest; negative: a sweep starting at -frequency_hz
    int ticks;
};
std::mutex notes_mutex;
std::vector<Note> notes;
size_t note_index = 0;
int ticks_left = 0;
std::atomic<int> tick_count{0};

void play(std::vector<Note> tune) {
    std::lock_guard<std::mutex> lock(notes_mutex);
    notes = std::move(tune);
    note_index = 0;
    ticks_left = 1;
}

void on_tick() {
    ++tick_count;
    std::lock_guard<std::mutex> lock(notes_mutex);
    if (ticks_left == 0 || --ticks_left > 0) return;
    platform::Backend& machine = platform::backend();
    machine.speaker_off();
    if (note_index >= notes.size()) return;
    const Note note = notes[note_index++];
    ticks_left = note.ticks;
    if (note.frequency_hz > 0) {
        machine.speaker_on(static_cast<uint16_t>(note.frequency_hz));
    } else if (note.frequency_hz < 0) {
        // A drum: 14 steps of 1 ms, then silence for the rest of the note.
        for (int step = 1; step <= 14; ++step) {
            machine.speaker_on(static_cast<uint16_t>(-note.frequency_hz + 100 * step));
            machine.delay_ms(1);
        }
        machine.speaker_off();
    }
}

std::vector<Note> scale() {
    std::vector<Note> tune;
    for (int semitone : {0, 2, 4, 5, 7, 9, 11, 12}) {
        tune.push_back({static_cast<int>(32 * std::pow(2.0, 4 + semitone / 12.0)), 2});
    }
    return tune;
}

std::vector<Note> falling_sweep() {
    std::vector<Note> tune;
    for (int frequency = 2000; frequency > 200; frequency -= 150) tune.push_back({frequency, 1});
    return tune;
}

void text(int x, int y, uint8_t colour, const std::string& line) {
    write_text_at(x, y, colour, line);
}

void draw_static_screen() {
    text(2, 0, 0x1F, "YEB window test: every glyph, the palette, blinking, keys and sound");
    // A double frame around the 256 glyphs.
    const int left = 2;
    const int top = 2;
    text(left, top, 0x1E, "\xC9" + std::string(33, '\xCD') + "\xBB");
    for (int row = 0; row < 16; ++row) {
        std::string line = "\xBA ";
        for (int column = 0; column < 16; ++column) {
            line += static_cast<char>(row * 16 + column);
            line += ' ';
        }
        line += "\xBA";
        text(left, top + 1 + row, 0x1E, line);
        // Draw the glyphs themselves in white, so the frame stays yellow.
        for (int column = 0; column < 16; ++column) {
            text(left + 2 + column * 2, top + 1 + row, 0x1F,
                 std::string(1, static_cast<char>(row * 16 + column)));
        }
    }
    text(left, top + 17, 0x1E, "\xC8" + std::string(33, '\xCD') + "\xBC");

    // The palette: 16 foregrounds on black, 8 backgrounds.
    text(40, 2, 0x1F, "Foregrounds:");
    for (int colour = 0; colour < 16; ++colour) {
        text(40 + colour * 2, 3, static_cast<uint8_t>(colour), "\xDB\xDB");
    }
    text(40, 5, 0x1F, "Backgrounds:");
    for (int colour = 0; colour < 8; ++colour) {
        text(40 + colour * 4, 6, static_cast<uint8_t>(colour << 4 | 0x0F), " \x02  ");
    }
    text(40, 8, 0x1F, "Blinking: ");
    text(50, 8, 0x9E, "\x01 blinks \x01");
    text(62, 8, 0xCF, "on red");
    text(40, 10, 0x1F,
         "Box lines: \xDA\xC4\xC2\xBF \xC9\xCD\xCB\xBB \xD5\xCD\xD1\xB8 \xD6\xC4\xD2\xB7");
    text(40, 11, 0x1F,
         "           \xC3\xC4\xC5\xB4 \xCC\xCD\xCE\xB9 \xC6\xCD\xD8\xB5 \xC7\xC4\xD7\xB6");
    text(40, 12, 0x1F,
         "           \xC0\xC4\xC1\xD9 \xC8\xCD\xCA\xBC \xD4\xCD\xCF\xBE \xD3\xC4\xD0\xBD");
    text(40, 14, 0x1B, "S scale  D drums  F sweep");
    text(40, 15, 0x1B, "Alt+Enter or F11: full screen");
    text(40, 16, 0x1B, "Escape or Q: quit");
}

void show_key() {
    char line[80];
    std::snprintf(line, sizeof line, "Key %3d (%02Xh)  step %+d,%+d  shift %s", input_key,
                  input_key, input_delta_x, input_delta_y, input_shift_held ? "held" : "no  ");
    text(2, 21, 0x1F, line);
    std::string recent = "Typed: ";
    static std::string typed;
    typed += static_cast<char>(input_key);
    if (typed.size() > 60) typed.erase(0, typed.size() - 60);
    text(2, 22, 0x1A, recent + typed);
}

// Moves a few cells on every tick, as the title screen's creatures do.
void animate(int tick) {
    static const char spinner[] = {'|', '/', '-', '\\'};
    text(70, 0, 0x1E, std::string(1, spinner[tick % 4]));
    const int position = tick % 36;
    text(40, 18, 0x10, std::string(36, ' '));
    text(40 + position, 18, 0x1C, "\xEA");
    text(40 + 35 - position, 18, 0x1B, "\x99");
}

}  // namespace

int main(int argc, char** argv) {
    platform::SdlSettings settings;
    double seconds = 0;
    bool still = false;
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--mute") {
            settings.mute = true;
        } else if (argument == "--volume" && i + 1 < argc) {
            settings.volume = std::atoi(argv[++i]);
        } else if (argument == "--fullscreen") {
            settings.fullscreen = true;
        } else if (argument == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (argument == "--still") {
            still = true;
        } else if (argument == "--busy") {
            busy = true;
        } else if (argument == "--renderer") {
            settings.presentation = platform::Presentation::renderer;
        } else if (argument == "--surface") {
            settings.presentation = platform::Presentation::surface;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--mute] [--volume N] [--fullscreen] [--seconds N] [--still]"
                         " [--busy] [--renderer | --surface]\n",
                         argv[0]);
            return 2;
        }
    }
    settings.window_title = "YEB window test";
    std::string reason;
    std::unique_ptr<platform::SdlBackend> backend = platform::SdlBackend::create(settings, &reason);
    if (!backend) {
        std::fprintf(stderr, "yeb_sdl_demo: %s\n", reason.c_str());
        return 1;
    }
    std::fprintf(stderr, "yeb_sdl_demo: frames through %s, sound %s\n",
                 backend->presentation_name(), backend->sound_open() ? "on" : "off");
    platform::install_backend(backend.get());
    init_screen();
    init_input();
    set_video_mode(80, 1);
    hide_cursor();
    draw_static_screen();
    backend->start_periodic_tick(on_tick);

    const auto start = std::chrono::steady_clock::now();
    int drawn_tick = -1;
    for (;;) {
        // Like the play loop: one poll per tick, sleeping until the next.
        read_input();
        if (input_key != 0) {
            show_key();
            const uint8_t key = upper_case(input_key);
            if (key == 27 || key == 'Q') break;
            if (key == 'S') play(scale());
            if (key == 'D') play({{-1000, 2}, {-1000, 2}, {-400, 2}, {-1000, 2}});
            if (key == 'F') play(falling_sweep());
        }
        const int tick = tick_count.load();
        if (!still && tick != drawn_tick) {
            if (busy) {
                for (int row = 0; row < screen_height; ++row) {
                    std::string line(screen_width, static_cast<char>('A' + (tick + row) % 26));
                    write_text_at(0, row, static_cast<uint8_t>((tick + row) % 127 + 1), line);
                }
            }
            animate(tick);
            drawn_tick = tick;
        }
        if (seconds > 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
            break;
        }
        backend->wait_for_key_or(20);
    }
    backend->stop_periodic_tick();
    restore_video_mode();
    return 0;
}
