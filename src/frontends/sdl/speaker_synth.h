// The PC speaker as a sound wave: a square wave at the programmed frequency,
// switched on and off at time-stamped moments, rendered at 48 kHz.
//
// The level changes are placed at their exact sub-sample moments through a
// windowed-sinc impulse table (so high notes do not alias into a hiss), and
// the result is filtered like a small speaker: a gentle high-pass around
// 120 Hz and low-pass around 4.5 kHz. A frequency change while the speaker
// sounds takes effect at the next half-period edge, as the timer chip's
// counter reloads there, so fast sweeps stay smooth.
//
// Pure and single-threaded: the caller feeds changes and asks for samples.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace yeb::platform {

class SpeakerSynth {
  public:
    static constexpr int sample_rate_hz = 48000;
    // The timer chip's input clock; a frequency f programs the divisor
    // 1193181 / f, which sounds at timer_clock_hz / divisor.
    static constexpr double timer_clock_hz = 1193182.0;
    // Tones whose half period is shorter than this many samples are far
    // beyond what a small speaker reproduces; they sound as silence.
    static constexpr double shortest_half_period_samples = 2.0;
    // The impulse table's length; the output lags the input by half of it.
    static constexpr int impulse_taps = 16;
    static constexpr int impulse_phases = 64;

    // peak: the level of the square wave before filtering, 0..1.
    explicit SpeakerSynth(float peak = 0.25f);

    void set_peak(float peak) { peak_ = peak; }
    // The speaker sounds frequency_hz from time_ns on (0: switched off).
    // Changes must come in time order; an earlier stamp counts as the latest.
    void queue_change(int64_t time_ns, uint16_t frequency_hz);
    // Renders frames samples; sample i stands for the moment
    // start_time_ns + i / 48000 s. Changes stamped before the buffer start
    // take effect at its first sample; later ones stay queued.
    void render(float* samples, int frames, int64_t start_time_ns);

    // No change queued, the speaker off and the output settled at zero.
    bool silent() const;

    // The frequency that sounds when frequency_hz is programmed.
    static double sounding_frequency(uint16_t frequency_hz);

  private:
    struct Change {
        int64_t time_ns;
        uint16_t frequency_hz;
    };

    void apply_change(double position, uint16_t frequency_hz);
    void add_step(double position, double delta);

    float peak_;
    std::deque<Change> changes_;
    int64_t last_change_ns_ = INT64_MIN;

    // The square wave, in samples from the start of the buffer being rendered.
    bool sounding_ = false;
    double level_ = 0.0;           // +1, -1, or 0 while silent
    double half_period_ = 0.0;     // samples
    double next_half_period_ = 0;  // takes over at the next edge; 0: none
    double next_edge_ = 0.0;

    // Band-limited level changes wait here until their samples are output;
    // the first impulse_taps entries carry over into the next buffer.
    std::vector<double> impulses_;
    int impulse_tail_ = 0;  // impulses_ is zero from this index on
    double integrator_ = 0.0;
    double high_pass_input_ = 0.0;
    double high_pass_output_ = 0.0;
    double low_pass_output_ = 0.0;
};

}  // namespace yeb::platform
