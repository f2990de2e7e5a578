// The speaker through an SDL audio device: changes are stamped on the steady
// clock as they are made (from the tick thread or the main thread) and the
// audio callback renders them at their moments, a little over one buffer
// later.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "frontends/pc/speaker_stamps.h"
#include "frontends/sdl/audio_clock.h"
#include "frontends/sdl/speaker_synth.h"

namespace yeb::platform {

class SdlSpeaker {
  public:
    // 512 frames at 48 kHz: 10.7 ms a buffer.
    static constexpr int buffer_frames = 512;
    // Buffers are rendered this far behind their callback: one buffer plus a
    // margin for the callback's jitter.
    static constexpr int64_t render_latency_ns = 16'000'000;


    SdlSpeaker() = default;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;
    ~SdlSpeaker() { close(); }

    // volume 0..100. Returns false, with the reason, when no device opens.
    bool open(int volume, std::string& failure_reason);
    void close();
    bool is_open() const { return device_ != 0; }

    // The speaker sounds frequency_hz from now on (0: off). Any thread.
    void change(uint16_t frequency_hz);

    // The square wave's level for a volume of 0..100: the square of the
    // volume, which sounds more even than a straight line.
    static float peak_for_volume(int volume);

  private:
    static void SDLCALL fill_buffer(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<std::pair<int64_t, uint16_t>> pending_;  // guarded by mutex_
    uint16_t last_frequency_hz_ = 0;                     // guarded by mutex_
    SpeakerStamps stamps_;                               // guarded by mutex_
    // Used by the audio callback only.
    SpeakerSynth synth_;
    AudioClock clock_{SpeakerSynth::sample_rate_hz, render_latency_ns};
    std::vector<std::pair<int64_t, uint16_t>> taken_;
};

// The steady clock in nanoseconds, the time base of the speaker changes.
int64_t steady_now_ns();

}  // namespace yeb::platform
