/*
 * Turns queued speaker changes into a filtered square wave, one buffer at a time. render()
 * converts time stamps to fractional sample positions and walks changes and wave edges in time
 * order, adding a scaled impulse to impulses_ at each jump in level. The running sum of those
 * impulses is the band-limited wave, which then passes a high-pass and a low-pass filter. Wave
 * phase, impulse tail, integrator and filter values carry over between calls, so successive
 * buffers must adjoin in time for the sound to stay continuous.
 */
#include "frontends/sdl/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace yeb::platform {

namespace {

using ImpulseTable =
    std::array<std::array<double, SpeakerSynth::impulse_taps>, SpeakerSynth::impulse_phases>;

// Band-limited impulses (a Blackman-windowed sinc cut off at 0.3 of the
// sample rate, 14.4 kHz, so that the short table's transition band ends below
// the Nyquist frequency), one per sub-sample phase. The impulse of phase p is
// centred p / phases of a sample after tap centre_tap, and its taps sum to 1,
// so the integral of a step is exactly the step.
constexpr int centre_tap = SpeakerSynth::impulse_taps / 2 - 1;

ImpulseTable build_impulse_table() {
    constexpr double cutoff = 0.30;  // of the sample rate
    constexpr double half_width = SpeakerSynth::impulse_taps / 2.0;
    ImpulseTable table{};
    for (int phase = 0; phase < SpeakerSynth::impulse_phases; ++phase) {
        const double offset = static_cast<double>(phase) / SpeakerSynth::impulse_phases;
        double sum = 0.0;
        for (int tap = 0; tap < SpeakerSynth::impulse_taps; ++tap) {
            // With 16 taps and centre_tap 7, x runs from -7 to 8 at phase 0 and from about -7.98
            // to 7.02 at phase 63, so only tap 15 of phase 0 falls on the window's edge and is
            // zeroed.
            const double x = tap - centre_tap - offset;
            const double sinc = x == 0.0 ? 1.0
                                         : std::sin(2 * std::numbers::pi * cutoff * x) /
                                               (2 * std::numbers::pi * cutoff * x);
            const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * x / half_width) +
                                  0.08 * std::cos(2 * std::numbers::pi * x / half_width);
            const double value = std::abs(x) >= half_width ? 0.0 : sinc * window;
            table[phase][tap] = value;
            sum += value;
        }
        for (double& value : table[phase]) value /= sum;
    }
    return table;
}

const ImpulseTable& impulse_table() {
    static const ImpulseTable table = build_impulse_table();
    return table;
}

// The factor is about 0.985 for 120 Hz and 0.629 for 4500 Hz; the low-pass uses the complement,
// 0.371, as its step towards the input.
double one_pole_factor(double cutoff_hz) {
    const double rc = 1.0 / (2 * std::numbers::pi * cutoff_hz);
    const double dt = 1.0 / SpeakerSynth::sample_rate_hz;
    return rc / (rc + dt);
}

const double high_pass_factor = one_pole_factor(120.0);
const double low_pass_factor = 1.0 - one_pole_factor(4500.0);

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nanoseconds_per_sample = 1e9 / SpeakerSynth::sample_rate_hz;

}  // namespace

// Builds the shared table now rather than at the first step, which would fall inside render().
SpeakerSynth::SpeakerSynth(float peak) : peak_(peak) {
    impulse_table();
}

double SpeakerSynth::sounding_frequency(uint16_t frequency_hz) {
    if (frequency_hz == 0) return 0.0;
    // Integer division gives the whole divisor: 1000 Hz yields 1193, which sounds at about 1000.15
    // Hz.
    const uint32_t divisor = std::max<uint32_t>(1, 1193181u / frequency_hz);
    return timer_clock_hz / divisor;
}

void SpeakerSynth::queue_change(int64_t time_ns, uint16_t frequency_hz) {
    time_ns = std::max(time_ns, last_change_ns_);
    last_change_ns_ = time_ns;
    changes_.push_back({time_ns, frequency_hz});
}

// Exact comparison with zero works because render() sets the filter values to zero once they have
// nearly decayed.
bool SpeakerSynth::silent() const {
    return changes_.empty() && !sounding_ && impulse_tail_ == 0 && high_pass_output_ == 0.0 &&
           low_pass_output_ == 0.0;
}

void SpeakerSynth::add_step(double position, double delta) {
    int index = static_cast<int>(position);
    // Rounds to the nearest 1/64 sample. Position 10.995 gives phase 64, which becomes phase 0 of
    // sample 11. This carry can make index equal to frames, so the taps may reach frames + 15,
    // within the room render() allots.
    int phase = static_cast<int>((position - index) * impulse_phases + 0.5);
    if (phase == impulse_phases) {
        ++index;
        phase = 0;
    }
    const auto& impulse = impulse_table()[phase];
    for (int tap = 0; tap < impulse_taps; ++tap) impulses_[index + tap] += delta * impulse[tap];
    impulse_tail_ = std::max(impulse_tail_, index + impulse_taps);
}

void SpeakerSynth::apply_change(double position, uint16_t frequency_hz) {
    const double frequency = sounding_frequency(frequency_hz);
    const double half_period = frequency > 0 ? sample_rate_hz / frequency / 2 : 0.0;
    // Frequency 0 lands here too, with a half period of 0, as does 12000 Hz with about 1.99
    // samples. The step of -level_ returns the wave to zero from whichever half it is in.
    if (half_period < shortest_half_period_samples) {
        if (sounding_) add_step(position, -level_);
        sounding_ = false;
        level_ = 0.0;
        next_half_period_ = 0.0;
        return;
    }
    if (!sounding_) {
        // Switching on starts a fresh wave at its high half.
        sounding_ = true;
        level_ = 1.0;
        add_step(position, 1.0);
        half_period_ = half_period;
        next_half_period_ = 0.0;
        next_edge_ = position + half_period;
        return;
    }
    // Asking for the current pitch cancels a pending one; a further request before the edge
    // replaces it.
    next_half_period_ = half_period == half_period_ ? 0.0 : half_period;
}

void SpeakerSynth::render(float* samples, int frames, int64_t start_time_ns) {
    if (frames <= 0) return;
    const auto position_of = [&](int64_t time_ns) {
        return static_cast<double>(time_ns - start_time_ns) / nanoseconds_per_sample;
    };
    if (!sounding_ && impulse_tail_ == 0 && high_pass_output_ == 0.0 && low_pass_output_ == 0.0 &&
        (changes_.empty() || position_of(changes_.front().time_ns) >= frames)) {
        std::fill(samples, samples + frames, 0.0f);
        return;
    }
    if (impulses_.size() < static_cast<size_t>(frames + impulse_taps + 1)) {
        impulses_.resize(frames + impulse_taps + 1, 0.0);
    }

    // Walk through the changes and the wave's edges in time order.
    double cursor = 0.0;
    for (;;) {
        double change_at = infinity;
        // A stamp before the buffer gives a negative position; clamping to cursor keeps add_step()
        // from indexing below zero.
        if (!changes_.empty()) change_at = std::max(cursor, position_of(changes_.front().time_ns));
        const double edge_at = sounding_ ? next_edge_ : infinity;
        if (std::min(change_at, edge_at) >= frames) break;
        // On a tie the edge goes first, so a pitch change at that moment waits one more half
        // period.
        if (edge_at <= change_at) {
            add_step(edge_at, -2.0 * level_);
            level_ = -level_;
            if (next_half_period_ > 0.0) {
                half_period_ = next_half_period_;
                next_half_period_ = 0.0;
            }
            next_edge_ += half_period_;
            cursor = edge_at;
        } else {
            apply_change(change_at, changes_.front().frequency_hz);
            changes_.pop_front();
            cursor = change_at;
        }
    }

    for (int i = 0; i < frames; ++i) {
        integrator_ += impulses_[i];
        const double input = integrator_ * peak_;
        high_pass_output_ = high_pass_factor * (high_pass_output_ + input - high_pass_input_);
        high_pass_input_ = input;
        low_pass_output_ += low_pass_factor * (high_pass_output_ - low_pass_output_);
        samples[i] = static_cast<float>(low_pass_output_);
    }

    // Carry the impulses that reach past this buffer over to the next one.
    const int carried = std::max(0, impulse_tail_ - frames);
    // The tail moves to the front before its old place is cleared. The ranges may overlap in a
    // short buffer, which a forward copy to a lower address allows.
    std::copy(impulses_.begin() + frames, impulses_.begin() + frames + carried, impulses_.begin());
    std::fill(impulses_.begin() + carried, impulses_.begin() + std::max(impulse_tail_, carried),
              0.0);
    impulse_tail_ = carried;
    if (sounding_) next_edge_ -= frames;

    // Once the speaker is off and every change has been heard, let the
    // filters come to rest exactly, so that silence is exact zeros.
    if (!sounding_ && impulse_tail_ == 0) {
        // The steps of a finished tone cancel out, so only rounding residue is dropped here.
        integrator_ = 0.0;
        if (std::abs(high_pass_output_) < 1e-6 && std::abs(low_pass_output_) < 1e-6) {
            high_pass_input_ = 0.0;
            high_pass_output_ = 0.0;
            low_pass_output_ = 0.0;
        }
    }
}

}  // namespace yeb::platform
