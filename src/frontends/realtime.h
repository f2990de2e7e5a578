// Services that the real frontends share: the time of day from the system
// clock and the periodic tick on a thread of its own, paced by absolute
// deadlines so that it never drifts.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend.h"

namespace yeb::platform {

// The local time of day from the system clock.
TimeOfDay system_time_of_day();

class RealtimeBackend : public Backend {
public:
    ~RealtimeBackend() override;

    TimeOfDay time_of_day() override;
    void start_periodic_tick(TickHandler handler) override;
    void stop_periodic_tick() override;

    // Sleeps until the deadline on the steady clock (never early).
    static void sleep_until(std::chrono::steady_clock::time_point deadline);

private:
    std::thread tick_thread_;
    std::atomic<bool> ticking_{false};
};

}  // namespace yeb::platform
