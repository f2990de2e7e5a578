// Measuring rendered speaker sound in tests: where the wave rises through
// zero, and so its frequency.
#pragma once

#include <cstddef>
#include <vector>

namespace yeb::platform::testing {

// The moments (in samples, interpolated) where the wave rises through zero.
// A rise counts once the wave has been below -threshold and then reaches
// +threshold, so the band limiting's small ripples around zero (next to a
// step of a quiet, fully decayed wave) are not counted; the moment is that
// of the last zero crossing before the wave got there.
inline std::vector<double> rising_crossings(const std::vector<float>& samples, std::size_t from,
                                            std::size_t to, float threshold = 0.05f) {
    std::vector<double> crossings;
    bool armed = false;
    double candidate = -1.0;
    for (std::size_t i = from < 1 ? 1 : from; i < to && i < samples.size(); ++i) {
        if (samples[i] < -threshold) {
            armed = true;
            candidate = -1.0;
        }
        if (!armed) continue;
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            candidate = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        }
        if (samples[i] >= threshold && candidate >= 0.0) {
            crossings.push_back(candidate);
            armed = false;
        }
    }
    return crossings;
}

inline double measured_frequency(const std::vector<float>& samples, std::size_t from,
                                 std::size_t to, int sample_rate_hz) {
    const std::vector<double> crossings = rising_crossings(samples, from, to);
    if (crossings.size() < 2) return 0.0;
    return (crossings.size() - 1) * sample_rate_hz / (crossings.back() - crossings.front());
}

}  // namespace yeb::platform::testing
