// The virtual clock of the headless backend held back to real time and shown
// through a real frontend (the window or the terminal): what a person sees and
// hears is the frontend's, but what the program reads from the machine (the
// time of day, the periodic tick, the keys and the moments they come) is the
// virtual clock's. A run on it is reproducible from its keys alone, so
// recorded and replayed sessions run on it.
#pragma once

#include <chrono>
#include <functional>

#include "frontends/headless/headless_backend.h"

namespace yeb::platform {

class PacedBackend final : public HeadlessBackend, private ClockObserver {
public:
    // Where the program's keys come from: the frontend's keyboard (they are
    // taken whenever the clock moves), or nowhere (a replay feeds them; keys
    // typed meanwhile are dropped, and Escape calls on_escape).
    enum class Keys { from_frontend, ignored };
    std::function<void()> on_escape;
    // When real time runs ahead by more than this (the machine was busy), the
    // clock does not hurry to catch up: the rest is forgotten.
    static constexpr auto longest_lag = std::chrono::milliseconds(100);

    PacedBackend(Backend& frontend, Keys keys);
    ~PacedBackend() override;

    void speaker_on(uint16_t frequency_hz) override { frontend_.speaker_on(frequency_hz); }
    void speaker_off() override { frontend_.speaker_off(); }
    void shutting_down() override;

protected:
    void hold_back(int64_t target_us) override;

private:
    using Clock = std::chrono::steady_clock;
    void clock_moved(int64_t now_us) override;

    Backend& frontend_;
    Keys keys_;
    Clock::time_point origin_;  // the real moment of virtual time 0
};

}  // namespace yeb::platform
