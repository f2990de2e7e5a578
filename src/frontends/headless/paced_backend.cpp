#include "frontends/headless/paced_backend.h"

#include <limits>

namespace yeb::platform {

PacedBackend::PacedBackend(Backend& frontend, Keys keys)
    : frontend_(frontend), keys_(keys), origin_(Clock::now()) {
    // A person may leave the program waiting for a key as long as they like.
    max_idle_us = std::numeric_limits<int64_t>::max() / 2;
    add_observer(this);
}

PacedBackend::~PacedBackend() { remove_observer(this); }

void PacedBackend::shutting_down() {
    HeadlessBackend::shutting_down();
    frontend_.shutting_down();
}

void PacedBackend::hold_back(int64_t target_us) {
    const Clock::time_point due = origin_ + std::chrono::microseconds(target_us);
    const Clock::time_point now = Clock::now();
    if (now - due > longest_lag) {
        origin_ += (now - due) - longest_lag;
        return;
    }
    const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
    // The frontend's own sleep presents the screen and follows its events.
    if (ahead.count() >= 1) frontend_.sleep_ms(static_cast<int>(ahead.count()));
}

void PacedBackend::clock_moved(int64_t) {
    // The frontend is asked at every move, which also lets it present. Its
    // mouse events come in their order among its keys.
    for (;;) {
        MouseEvent mouse;
        if (frontend_.next_mouse_event(mouse)) {
            if (keys_ == Keys::from_frontend) use_mouse(mouse);
            continue;
        }
        if (!frontend_.key_waiting()) break;
        uint8_t bytes[2] = {frontend_.next_key_byte(), 0};
        int count = 1;
        if (bytes[0] == 0) {
            bytes[1] = frontend_.next_key_byte();
            count = 2;
        }
        if (keys_ == Keys::from_frontend) {
            type_bytes(bytes, count, frontend_.shift_held());
        } else if (count == 1 && bytes[0] == 27 && on_escape) {
            on_escape();
        }
    }
}

}  // namespace yeb::platform
