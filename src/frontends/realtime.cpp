/*
 * Reads the wall clock and calls a handler at a fixed rate from a thread of its own. The atomic
 * flag ticking_ is what start, stop and the thread share.
 */
#include "frontends/realtime.h"

#include <pthread.h>

#include <ctime>

namespace yeb::platform {

RealtimeBackend::~RealtimeBackend() { stop_periodic_tick(); }

TimeOfDay RealtimeBackend::time_of_day() { return system_time_of_day(); }

TimeOfDay system_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay time;
    time.hours = local.tm_hour;
    time.minutes = local.tm_min;
    time.seconds = local.tm_sec;
    time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return time;
}

void RealtimeBackend::sleep_until(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

void RealtimeBackend::start_periodic_tick(TickHandler handler) {
    // Assigning to a std::thread that is still joinable ends the program, so an earlier one is
    // joined first.
    stop_periodic_tick();
    ticking_ = true;
    tick_thread_ = std::thread([this, handler] {
        using namespace std::chrono;
        // Named, so that the clock's wake-ups can be told apart (ps, /proc).
        pthread_setname_np(pthread_self(), "yeb-clock");
        const auto start = steady_clock::now();
        // Deadlines count from start, so rounding does not add up: tick 1 is due after 54925
        // microseconds.
        for (int64_t tick = 1; ticking_; ++tick) {
            // Tick k falls at k * 65536 / 1193182 seconds after the start.
            sleep_until(start + microseconds(tick * 65536 * 1'000'000 / 1'193'182));
            // The flag may have been cleared during the sleep.
            if (!ticking_) break;
            handler();
        }
    });
}

void RealtimeBackend::stop_periodic_tick() {
    ticking_ = false;
    // Waits out the current sleep; the handler must not call this, as a thread cannot join itself.
    if (tick_thread_.joinable()) tick_thread_.join();
}

}  // namespace yeb::platform
