// Which moment on the steady clock each audio buffer stands for.
//
// The sound card's clock paces the audio callback, the steady clock stamps the
// speaker changes. Each buffer is placed a fixed latency behind the moment its
// callback ran, so that the changes of that stretch of time have all arrived;
// consecutive buffers follow each other without a gap, and a slow correction
// keeps the two clocks together despite jitter and drift. After a long stall
// (the device was suspended, the process stopped) the mapping starts afresh.
#pragma once

#include <cstdint>

namespace yeb::platform {

class AudioClock {
  public:
    // Errors beyond this restart the mapping instead of correcting it.
    static constexpr int64_t restart_error_ns = 60'000'000;
    // The share of the error corrected at each buffer.
    static constexpr double correction = 1.0 / 32;

    AudioClock(int sample_rate_hz, int64_t latency_ns)
        : sample_rate_hz_(sample_rate_hz), latency_ns_(latency_ns) {}

    // The moment of the first sample of a buffer of frames samples whose
    // callback runs at callback_time_ns.
    int64_t buffer_start(int64_t callback_time_ns, int frames);

    int64_t latency_ns() const { return latency_ns_; }

  private:
    int sample_rate_hz_;
    int64_t latency_ns_;
    bool started_ = false;
    double next_start_ns_ = 0.0;
};

}  // namespace yeb::platform
