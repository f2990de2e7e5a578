// Measures how long the window's speaker takes to get a change out of the
// program: opens the speaker with its latency probe, switches it the way the
// game's tick thread does (a note on, a note off, a drum's 1 ms steps) for a
// while, and prints the probe's figures. Where there is no sound card, SDL's
// disk driver paces the callbacks in real time:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null yeb_audio_latency [SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "frontends/sdl/sdl_speaker.h"

int main(int argc, char** argv) {
    using namespace std::chrono;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    yeb::platform::SdlSpeaker speaker;
    std::string reason;
    if (!speaker.open(50, reason, true)) {
        std::fprintf(stderr, "yeb_audio_latency: no audio device: %s\n", reason.c_str());
        return 1;
    }
    // At the tick rate, with the moment inside the tick varied so that the
    // changes fall at every point of the callbacks' cycle.
    const auto start = steady_clock::now();
    for (int tick = 1; steady_clock::now() - start < std::chrono::seconds(seconds); ++tick) {
        std::this_thread::sleep_until(start + microseconds(tick * 54925 + (tick * 7919) % 5000));
        if (tick % 5 == 0) {
            for (int step = 0; step < 14; ++step) {
                speaker.change(static_cast<uint16_t>(1000 + 100 * step));
                std::this_thread::sleep_for(milliseconds(1));
            }
            speaker.change(0);
        } else {
            speaker.change(tick % 2 == 0 ? 0 : static_cast<uint16_t>(440 + tick % 7 * 50));
        }
    }
    std::this_thread::sleep_for(milliseconds(100));
    speaker.close();

    const yeb::platform::LatencyProbe& probe = speaker.latency_probe();
    std::vector<int64_t> latencies = probe.latencies_ns;
    if (latencies.empty()) {
        std::fprintf(stderr, "yeb_audio_latency: no change was rendered\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return static_cast<double>(latencies[static_cast<size_t>(share * (latencies.size() - 1))]) /
               1e6;
    };
    std::printf("device buffer %d frames (%.1f ms), render latency %.1f ms\n",
                probe.device_buffer_frames,
                probe.device_buffer_frames * 1000.0 / yeb::platform::SpeakerSynth::sample_rate_hz,
                yeb::platform::SdlSpeaker::render_latency_ns / 1e6);
    std::printf("callbacks %.1f a second\n", probe.callbacks / static_cast<double>(seconds));
    std::printf("changes %zu: latency min %.2f ms, median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                latencies.size(), at(0.0), at(0.5), at(0.99), at(1.0));
    return 0;
}
