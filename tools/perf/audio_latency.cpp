// Measures how long the window's speaker takes to get a change out of the
// program: opens the speaker with its latency probe, switches it the way the
// game's tick thread does (a note on, a note off, a drum's 1 ms steps) for a
// while, then lets it rest (a silence of over a second, in which SDL's audio
// thread is held) several times and sounds a note after each rest. Prints
// the probe's figures for both, the callbacks a second while resting, and,
// with SDL's disk driver writing to a file, how the wave resumes after each
// rest. Where there is no sound card, SDL's disk driver paces the callbacks
// in real time:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null yeb_audio_latency [SECONDS]
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/wave.raw yeb_audio_latency [SECONDS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/sdl/sdl_speaker.h"

namespace {

using namespace std::chrono;
using yeb::platform::SdlSpeaker;
using yeb::platform::SpeakerSynth;

constexpr int rests = 5;

// The speaker, counting the changes that queue something (the probe has one
// latency for each, in order).
struct CountedSpeaker {
    SdlSpeaker speaker;
    uint16_t last = 0;
    size_t queued = 0;
    void change(uint16_t frequency_hz) {
        if (frequency_hz != last) ++queued;
        last = frequency_hz;
        speaker.change(frequency_hz);
    }
};

void print_latencies(const char* what, std::vector<int64_t> latencies) {
    if (latencies.empty()) {
        std::printf("%s: none rendered\n", what);
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return static_cast<double>(latencies[static_cast<size_t>(share * (latencies.size() - 1))]) /
               1e6;
    };
    std::printf("%s %zu: latency min %.2f ms, median %.2f ms, 99%% %.2f ms, max %.2f ms\n", what,
                latencies.size(), at(0.0), at(0.5), at(0.99), at(1.0));
}

// The largest step between two samples in [from, to).
float largest_step(const std::vector<float>& samples, size_t from, size_t to) {
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    }
    return largest;
}

// The wave the disk driver wrote: at every resume (the first sound after a
// stretch of exact zeros as long as the rest) the first 2 ms should rise as
// a note does from silence, and nowhere should the wave step further.
void check_wave(const char* file_name, uint16_t note_hz) {
    std::ifstream in(file_name, std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    if (samples.empty()) return;

    // The note from silence alone, started at every sub-sample moment.
    float onset = 0.0f;
    for (int phase = 0; phase < SpeakerSynth::impulse_phases; ++phase) {
        SpeakerSynth alone(SdlSpeaker::peak_for_volume(50));
        alone.queue_change(static_cast<int64_t>(1e9 / SpeakerSynth::sample_rate_hz * phase /
                                                SpeakerSynth::impulse_phases),
                           note_hz);
        std::vector<float> reference(480);
        alone.render(reference.data(), static_cast<int>(reference.size()), 0);
        onset = std::max(onset, largest_step(reference, 0, 96));
    }

    constexpr size_t quiet_run = SpeakerSynth::sample_rate_hz;  // a second of zeros
    size_t zeros = 0;
    int resumes = 0;
    float at_resumes = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0.0f) {
            ++zeros;
            continue;
        }
        if (zeros >= quiet_run) {
            ++resumes;
            at_resumes = std::max(at_resumes, largest_step(samples, i - 1, i + 96));
        }
        zeros = 0;
    }
    std::printf("wave: %zu samples; %d resumes after a rest, largest step in their first 2 ms "
                "%.4f; a note from silence alone: %.4f; largest step anywhere %.4f\n",
                samples.size(), resumes, at_resumes, onset, largest_step(samples, 0, samples.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    CountedSpeaker counted;
    std::string reason;
    if (!counted.speaker.open(50, reason, true)) {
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
                counted.change(static_cast<uint16_t>(1000 + 100 * step));
                std::this_thread::sleep_for(milliseconds(1));
            }
            counted.change(0);
        } else {
            counted.change(tick % 2 == 0 ? 0 : static_cast<uint16_t>(440 + tick % 7 * 50));
        }
    }
    counted.change(0);
    const size_t before_rests = counted.queued;
    const double callbacks_sounding =
        counted.speaker.callbacks() / duration<double>(steady_clock::now() - start).count();

    // Rests: wait until the speaker rests, count the callbacks meanwhile,
    // then a note at a varied moment.
    constexpr uint16_t note_hz = 523;
    std::vector<size_t> after_rest;
    double resting_seconds = 0.0;
    int callbacks_resting = 0;
    for (int rest = 0; rest < rests; ++rest) {
        const auto asked = steady_clock::now();
        while (!counted.speaker.resting() && steady_clock::now() - asked < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(milliseconds(5));
        }
        if (!counted.speaker.resting()) {
            std::fprintf(stderr, "yeb_audio_latency: the speaker does not rest\n");
            break;
        }
        const int callbacks = counted.speaker.callbacks();
        const auto rested = steady_clock::now();
        std::this_thread::sleep_for(milliseconds(300 + 37 * rest));
        callbacks_resting += counted.speaker.callbacks() - callbacks;
        resting_seconds += duration<double>(steady_clock::now() - rested).count();
        after_rest.push_back(counted.queued);
        counted.change(note_hz);
        std::this_thread::sleep_for(milliseconds(100));
        counted.change(0);
    }
    std::this_thread::sleep_for(milliseconds(100));
    counted.speaker.close();

    const yeb::platform::LatencyProbe& probe = counted.speaker.latency_probe();
    std::printf("device buffer %d frames (%.1f ms), render latency %.1f ms\n",
                probe.device_buffer_frames,
                probe.device_buffer_frames * 1000.0 / SpeakerSynth::sample_rate_hz,
                SdlSpeaker::render_latency_ns / 1e6);
    std::printf("callbacks %.1f a second while sounding, %.1f while resting\n", callbacks_sounding,
                resting_seconds > 0 ? callbacks_resting / resting_seconds : 0.0);
    const std::vector<int64_t>& all = probe.latencies_ns;
    print_latencies("changes",
                    std::vector<int64_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(
                                                                        std::min(before_rests, all.size()))));
    std::vector<int64_t> resumed;
    for (const size_t index : after_rest) {
        if (index < all.size()) resumed.push_back(all[index]);
    }
    print_latencies("first change after a rest", resumed);

    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (driver != nullptr && std::string(driver) == "disk" && file != nullptr &&
        std::string(file) != "/dev/null") {
        check_wave(file, note_hz);
    }
    return all.empty() ? 1 : 0;
}
