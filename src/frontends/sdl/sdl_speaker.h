// The speaker through an SDL audio device: changes are stamped on the steady
// clock as they are made (from the tick thread or the main thread) and the
// audio callback renders them at their moments, a little over one buffer
// later.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontends/pc/speaker_stamps.h"
#include "frontends/sdl/audio_clock.h"
#include "frontends/sdl/speaker_synth.h"

namespace yeb::platform {

// How long speaker changes take to leave the program: from the moment a
// change is asked for to the return of the audio callback that rendered the
// buffer holding it (the buffer then goes to the device). Filled by the
// callback when the speaker is opened with probing on.
struct LatencyProbe {
    int device_buffer_frames = 0;  // what the device was opened with
    int callbacks = 0;
    std::vector<int64_t> latencies_ns;  // one per change rendered
};

class SdlSpeaker {
  public:
    // 512 frames at 48 kHz: 10.7 ms a buffer, so the audio thread wakes
    // about 94 times a second.
    static constexpr int buffer_frames = 512;
    // Buffers are rendered this far behind their callback: one buffer plus a
    // margin for the callback's jitter. A change is thus in the buffer that
    // leaves the program 3.3 to 14 ms after it was asked for.
    static constexpr int64_t render_latency_ns = 14'000'000;

    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker() { close(); }

    // After this long without a sound the speaker rests: SDL's audio thread,
    // which wakes for every buffer (about 94 times a second) whether or not
    // the device is paused, is held until the next change.
    static constexpr int default_rest_after_ms = 1000;

    // volume 0..100. Returns false, with the reason, when no device opens.
    // probe: measure the latency of every change (see latency_probe()).
    // rest_after_ms: the silence after which the speaker rests (0: never).
    bool open(int volume, std::string& failure_reason, bool probe = false,
              int rest_after_ms = default_rest_after_ms);
    void close();
    bool is_open() const { return device_ != 0; }
    // Whether the speaker rests now, and the audio callbacks so far (for
    // tests and tools).
    bool resting();
    int callbacks() const { return callbacks_.load(); }

    // The speaker sounds frequency_hz from now on (0: off). Any thread.
    void change(uint16_t frequency_hz);

    // What the probe measured so far; call after close().
    const LatencyProbe& latency_probe() const { return probe_; }

    // The square wave's level for a volume of 0..100: the square of the
    // volume, which sounds more even than a straight line.
    static float peak_for_volume(int volume);

  private:
    // Queues the change for the callback; false when it changes nothing.
    bool queue_change(uint16_t frequency_hz);
    static void SDLCALL fill_buffer(void* self, Uint8* stream, int length);
    // The callback's count of silent buffers, and its request for a rest
    // once they have lasted rest_after_ms.
    void count_silence(bool silent);
    // The thread that lets the speaker rest: asked by the callback, it takes
    // SDL's lock of the device (SDL's audio thread then waits for it instead
    // of waking) until change() wakes it.
    void run_rests();
    // The probe's step after a buffer has been rendered.
    void probe(int64_t buffer_start_ns, int frames);

    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    // Whether pending_ holds changes: the callback of a silent speaker looks
    // at this alone and writes silence, taking no lock.
    std::atomic<bool> any_pending_{false};
    std::vector<std::pair<int64_t, uint16_t>> pending_;  // guarded by mutex_
    uint16_t last_frequency_hz_ = 0;                     // guarded by mutex_
    SpeakerStamps stamps_;                               // guarded by mutex_
    // Used by the audio callback only.
    SpeakerSynth synth_;
    AudioClock clock_{SpeakerSynth::sample_rate_hz, render_latency_ns};
    std::vector<std::pair<int64_t, uint16_t>> taken_;

    // Resting. rests_possible_ is set by the callback when it asks for a
    // rest and cleared once the rest is over; change() wakes the rest
    // thread only while it is set. The rest thread holds neither mutex_ nor
    // rest_mutex_ while it waits for SDL's lock of the device, which the
    // callback holds while it runs.
    int rest_after_buffers_ = 0;
    int silent_buffers_ = 0;  // used by the callback, or by the rest thread while it holds the device
    std::atomic<bool> rests_possible_{false};
    std::mutex rest_mutex_;
    std::condition_variable rest_wake_;
    bool rest_asked_ = false;     // guarded by rest_mutex_
    bool change_waiting_ = false;  // guarded by rest_mutex_
    bool resting_ = false;        // guarded by rest_mutex_
    bool stopping_ = false;       // guarded by rest_mutex_
    std::thread rest_thread_;
    std::atomic<int> callbacks_{0};

    // The probe: for each change waiting to be rendered, its stamp and the
    // moment it was asked for (pending_asked_ is guarded by mutex_).
    bool probing_ = false;
    std::vector<int64_t> pending_asked_;
    std::vector<int64_t> taken_asked_;
    std::vector<std::pair<int64_t, int64_t>> unrendered_;  // stamp, asked
    LatencyProbe probe_;
};

// The steady clock in nanoseconds, the time base of the speaker changes.
int64_t steady_now_ns();

}  // namespace yeb::platform
