// A small program on the terminal backend, for the end-to-end tests and for
// trying the backend by hand: it draws a test card, shows every key and mouse
// event it gets and ends on "q". "c" crashes it on purpose (to see the
// terminal restored); "w" keeps it busy for 400 ms after showing the key, as
// a game between two polls of the keyboard.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "frontends/terminal/terminal_backend.h"

namespace {

std::atomic<int> ticks{0};

void count_tick() { ++ticks; }

void draw_test_card() {
    using yeb::write_text_at;
    write_text_at(0, 0, 0x1F, "YEB terminal test card - keys are shown below, q quits");
    // Glyphs of code page 437 from all over the table: the player, shades and
    // blocks, a double frame, symbols.
    write_text_at(2, 2, 0x1F,
                  "\x02 \x01 \x03\x04\x05\x06 \xB0\xB1\xB2\xDB \xC9\xCD\xCD\xBB \xE0\xE1\xE3");
    // A line of every attribute colour on black, and every background.
    for (int colour = 0; colour < 16; ++colour) {
        write_text_at(2 + 2 * colour, 4, static_cast<uint8_t>(colour), "\xDB\xDB");
        write_text_at(2 + 2 * colour, 5, static_cast<uint8_t>((colour & 7) << 4 | 0x0F), "  ");
    }
    write_text_at(2, 7, 0x8E, "Blinking");
    write_text_at(0, 24, 0x70, "Bottom row");
    write_text_at(70, 24, 0x70, "Last cell!");
}

void show_key(int count) {
    const std::string line = "Key " + std::to_string(yeb::input_key) + " shift " +
                             std::to_string(yeb::platform::backend().shift_held() ? 1 : 0) +
                             " count " + std::to_string(count);
    yeb::write_text_at(2, 10, 0x1E, std::string(40, ' '));
    yeb::write_text_at(2, 10, 0x1E, line);
}

void show_mouse() {
    const yeb::platform::MouseEvent& mouse = yeb::input_mouse;
    const std::string line = "Mouse " + std::to_string(static_cast<int>(mouse.action)) + " at " +
                             std::to_string(mouse.column) + "," + std::to_string(mouse.row) +
                             " wheel " + std::to_string(mouse.wheel_steps);
    yeb::write_text_at(2, 12, 0x1E, std::string(40, ' '));
    yeb::write_text_at(2, 12, 0x1E, line);
}

void crash() {
    // An address that is surely not mapped, hidden from the optimiser.
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

}  // namespace

int main() {
    std::string reason;
    std::unique_ptr<yeb::platform::Backend> backend =
        yeb::platform::create_terminal_backend(reason);
    if (backend == nullptr) {
        std::fprintf(stderr, "terminal_demo: %s\n", reason.c_str());
        return 2;
    }
    yeb::platform::install_backend(backend.get());
    backend->start_periodic_tick(count_tick);
    yeb::init_screen();
    yeb::init_input();
    yeb::set_video_mode(80, 1);
    yeb::hide_cursor();
    draw_test_card();

    for (int count = 1;;) {
        yeb::read_input();
        if (yeb::input_mouse.action != yeb::platform::MouseAction::none) {
            show_mouse();
            continue;
        }
        if (yeb::input_key == 0) {
            backend->wait_for_key_or(1000);
            continue;
        }
        if (yeb::input_key == 'q') break;
        if (yeb::input_key == 'c') crash();
        show_key(count++);
        if (yeb::input_key == 'w') yeb::platform::backend().delay_ms(400);
    }

    yeb::restore_video_mode();
    yeb::show_cursor();
    backend->stop_periodic_tick();
    yeb::platform::install_backend(nullptr);
    return 0;
}
