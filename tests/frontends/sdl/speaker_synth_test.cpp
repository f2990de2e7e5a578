#include "frontends/sdl/speaker_synth.h"

#include "frontends/sdl/wave_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace yeb::platform {
namespace {

constexpr int rate = SpeakerSynth::sample_rate_hz;
constexpr int64_t ms = 1'000'000;  // nanoseconds

// Renders from time 0 in device-sized buffers, as the audio callback does.
std::vector<float> render(SpeakerSynth& synth, int64_t duration_ns, int buffer_frames = 512) {
    const int total = static_cast<int>(duration_ns * rate / 1'000'000'000);
    std::vector<float> samples(total);
    for (int done = 0; done < total; done += buffer_frames) {
        const int frames = std::min(buffer_frames, total - done);
        synth.render(samples.data() + done, frames,
                     static_cast<int64_t>(done) * 1'000'000'000 / rate);
    }
    return samples;
}

using testing::rising_crossings;

double measured_frequency(const std::vector<float>& samples, int from, int to) {
    return testing::measured_frequency(samples, from, to, rate);
}

// The note table's frequency of note byte 16 * octave + semitone.
uint16_t note_frequency(int octave, int semitone) {
    return static_cast<uint16_t>(std::trunc(32 * std::pow(2.0, octave + semitone / 12.0)));
}

TEST(SpeakerSynth, ANoteSoundsAtItsFrequency) {
    struct Note {
        int octave, semitone;
    };
    for (const Note note :
         {Note{1, 0}, Note{2, 9}, Note{3, 0}, Note{3, 9}, Note{4, 5}, Note{6, 0}, Note{7, 2}}) {
        const uint16_t frequency = note_frequency(note.octave, note.semitone);
        SpeakerSynth synth;
        synth.queue_change(0, frequency);
        synth.queue_change(500 * ms, 0);
        const std::vector<float> samples = render(synth, 600 * ms);
        // Measured over 50..450 ms, clear of the filters' settling.
        EXPECT_NEAR(measured_frequency(samples, rate / 20, rate * 45 / 100), frequency,
                    frequency * 0.005)
            << "octave " << note.octave << " semitone " << note.semitone;
    }
}

TEST(SpeakerSynth, SoundsTheTimerChipsFrequency) {
    // 1193181 / 3000 = 397, which sounds at 1193182 / 397 = 3005.5 Hz.
    EXPECT_NEAR(SpeakerSynth::sounding_frequency(3000), 3005.5, 0.1);
    EXPECT_EQ(SpeakerSynth::sounding_frequency(0), 0.0);
}

TEST(SpeakerSynth, OffIsSilence) {
    SpeakerSynth never_on;
    for (float sample : render(never_on, 100 * ms)) ASSERT_EQ(sample, 0.0f);
    EXPECT_TRUE(never_on.silent());

    SpeakerSynth synth;
    synth.queue_change(0, 440);
    synth.queue_change(100 * ms, 0);
    const std::vector<float> samples = render(synth, 400 * ms);
    const auto loudest = [&](int from, int to) {
        float peak = 0;
        for (int i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
        return peak;
    };
    EXPECT_GT(loudest(rate / 100, rate / 10), 0.1f);
    // The filters ring down within a few milliseconds, then there is nothing.
    EXPECT_LT(loudest(rate * 130 / 1000, rate * 140 / 1000), 0.01f);
    EXPECT_TRUE(synth.silent());
    EXPECT_EQ(loudest(rate * 390 / 1000, rate * 400 / 1000), 0.0f);
}

TEST(SpeakerSynth, AFrequencyChangeWaitsForTheNextEdge) {
    // 1000 Hz (divisor 1193, 1000.15 Hz): an edge every 24.0 samples. The
    // change to 2000 Hz comes 10.05 ms in, just after a rising edge.
    SpeakerSynth synth;
    synth.queue_change(0, 1000);
    synth.queue_change(10'050'000, 2000);
    synth.queue_change(40 * ms, 0);
    const std::vector<float> samples = render(synth, 50 * ms);

    const double old_half = rate / SpeakerSynth::sounding_frequency(1000) / 2;
    const double new_half = rate / SpeakerSynth::sounding_frequency(2000) / 2;
    // The wave starts high, so it rises at even multiples of the half period;
    // one of them gives the delay of the band limiting and the filters.
    const std::vector<double> crossings = rising_crossings(samples, 0, samples.size());
    ASSERT_GT(crossings.size(), 10u);
    const double delay = crossings[4] - 10 * old_half;
    EXPECT_GT(delay, 0.0);
    EXPECT_LT(delay, 16.0);

    // The change falls at 482.4 samples, between the old edges 20 (rising)
    // and 21 (falling, at 503.9). The old wave runs on to edge 21; from there
    // the new half period rules, so the next rise comes one new half period
    // later and then every new period. A wave restarted at the change itself
    // would rise 9.5 samples earlier.
    const double change_at = 10.05e-3 * rate;
    const double last_old_edge = 21 * old_half;
    ASSERT_LT(20 * old_half, change_at);
    ASSERT_GT(last_old_edge, change_at);
    std::vector<double> after;
    for (double crossing : crossings) {
        if (crossing - delay > change_at) after.push_back(crossing - delay);
    }
    ASSERT_GE(after.size(), 5u);
    EXPECT_NEAR(after[0], last_old_edge + new_half, 1.5);
    for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(after[i] - after[i - 1], 2 * new_half, 1.0);
    EXPECT_NEAR(measured_frequency(samples, rate * 15 / 1000, rate * 38 / 1000),
                SpeakerSynth::sounding_frequency(2000), 20.0);
}

TEST(SpeakerSynth, StepsOfOneMillisecondSweepWithinABuffer) {
    // A drum: 14 steps of 1 ms, rising from 1100 Hz to 2400 Hz, all inside
    // one buffer of 1024 samples; the wave follows every step.
    SpeakerSynth synth;
    for (int step = 1; step <= 14; ++step) synth.queue_change((step - 1) * ms, 1000 + 100 * step);
    synth.queue_change(14 * ms, 0);
    const std::vector<float> samples = render(synth, 21 * ms, 1024);

    // As many periods as the steps hold: the sum of 1 ms times each frequency.
    const std::vector<double> crossings = rising_crossings(samples, 0, rate * 15 / 1000);
    EXPECT_NEAR(static_cast<double>(crossings.size()), 24.5, 2.0);
    // The periods shorten as the sweep rises.
    const auto mean_period = [&](double from_ms, double to_ms) {
        std::vector<double> inside;
        for (double crossing : crossings) {
            if (crossing >= from_ms * rate / 1000 && crossing < to_ms * rate / 1000) {
                inside.push_back(crossing);
            }
        }
        return (inside.back() - inside.front()) / (inside.size() - 1);
    };
    EXPECT_NEAR(mean_period(0, 4.5), rate / 1250.0, 4.0);
    EXPECT_NEAR(mean_period(10, 14.5), rate / 2250.0, 2.0);
}

TEST(SpeakerSynth, ChangesLandInTheBufferTheirTimeFallsIn) {
    SpeakerSynth synth;
    synth.queue_change(50 * ms, 800);
    std::vector<float> buffer(480);  // 10 ms
    synth.render(buffer.data(), 480, 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float s) { return s == 0.0f; }));
    EXPECT_FALSE(synth.silent());  // the change waits
    // A buffer that starts after the change's moment plays it from its start.
    synth.render(buffer.data(), 480, 60 * ms);
    EXPECT_GT(*std::max_element(buffer.begin(), buffer.begin() + 40), 0.1f);
}

TEST(SpeakerSynth, InaudibleAndMutedTonesAreSilent) {
    SpeakerSynth ultrasonic;
    ultrasonic.queue_change(0, 30000);
    for (float sample : render(ultrasonic, 50 * ms)) ASSERT_EQ(sample, 0.0f);

    SpeakerSynth muted(0.0f);
    muted.queue_change(0, 440);
    for (float sample : render(muted, 50 * ms)) ASSERT_EQ(sample, 0.0f);
}

TEST(SpeakerSynth, LoudnessFollowsThePeak) {
    SpeakerSynth loud(0.3f);
    SpeakerSynth quiet(0.1f);
    loud.queue_change(0, 500);
    quiet.queue_change(0, 500);
    const std::vector<float> a = render(loud, 100 * ms);
    const std::vector<float> b = render(quiet, 100 * ms);
    const float peak_a = *std::max_element(a.begin() + rate / 20, a.end());
    const float peak_b = *std::max_element(b.begin() + rate / 20, b.end());
    EXPECT_NEAR(peak_a / peak_b, 3.0f, 0.01f);
    EXPECT_LT(peak_a, 0.4f);
}

}  // namespace
}  // namespace yeb::platform
