// The engine's only door to the machine.
//
// The engine draws into the screen grid (screen.h), polls the keyboard, sounds
// the speaker, waits and reads the clock through the one Backend installed at
// start-up. A backend renders the grid whenever the engine polls input or
// waits; the engine never presents anything itself.
#pragma once

#include <cstdint>

namespace yeb::platform {

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// The periodic tick runs 1193182 / 65536 times a second (about 18.2 Hz).
constexpr double periodic_tick_hz = 1193182.0 / 65536.0;
constexpr int64_t periodic_tick_us = 54925;  // rounded period, for sleeps

using TickHandler = void (*)();

// What the mouse did, on a cell of the 80 x 25 screen.
enum class MouseAction : uint8_t {
    none,
    press,        // the left button went down
    drag,         // the pointer moved onto the cell with the left button down
    release,      // the left button went up
    right_press,  // the right button went down
    wheel,        // the wheel turned by wheel_steps notches
};

struct MouseEvent {
    MouseAction action = MouseAction::none;
    int16_t column = 0;  // 0..79
    int16_t row = 0;     // 0..24
    // Notches of a wheel event: more than 0 turned towards the user (down a
    // text), less than 0 away.
    int16_t wheel_steps = 0;
    bool operator==(const MouseEvent&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // --- Keyboard -----------------------------------------------------------
    // True when a key byte is waiting (and no mouse event that came before
    // it). Never blocks; a backend may take the chance to pump its events and
    // present the screen.
    virtual bool key_waiting() = 0;
    // The next key byte, waiting for one if none has come. An extended key is
    // two bytes: 0, then its scan code.
    virtual uint8_t next_key_byte() = 0;
    // Whether a shift key is held now.
    virtual bool shift_held() = 0;

    // --- Mouse --------------------------------------------------------------
    // Takes the next mouse event, when one came before every key byte still
    // waiting. A backend without a mouse never has one.
    virtual bool next_mouse_event(MouseEvent& event) {
        (void)event;
        return false;
    }

    // --- Speaker ------------------------------------------------------------
    virtual void speaker_on(uint16_t frequency_hz) = 0;
    virtual void speaker_off() = 0;

    // --- Time ---------------------------------------------------------------
    // A short precise wait (the 1 ms steps of a drum, window animations).
    virtual void delay_ms(int milliseconds) = 0;
    // Give up the processor for a while; the screen stays live.
    virtual void sleep_ms(int milliseconds) = 0;
    // Sleep until a key or mouse event is waiting or the time has passed,
    // whichever is first.
    virtual void wait_for_key_or(int milliseconds) = 0;
    virtual TimeOfDay time_of_day() = 0;
    // Calls handler at the periodic tick rate until stop_periodic_tick.
    virtual void start_periodic_tick(TickHandler handler) = 0;
    virtual void stop_periodic_tick() = 0;

    // --- Life cycle -----------------------------------------------------------
    // The engine is about to restore the video mode and end: the last chance
    // to see the picture of the program before its screen is cleared.
    virtual void shutting_down() {}
};

void install_backend(Backend* backend);
Backend& backend();
bool has_backend();

}  // namespace yeb::platform
