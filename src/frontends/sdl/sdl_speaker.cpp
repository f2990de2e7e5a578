#include "frontends/sdl/sdl_speaker.h"

#include <algorithm>
#include <chrono>

namespace yeb::platform {

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

float SdlSpeaker::peak_for_volume(int volume) {
    // Full volume is a square wave at a third of full scale: loud, with room
    // for the filters' overshoot.
    constexpr float full_volume_peak = 0.33f;
    const float share = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
    return full_volume_peak * share * share;
}

bool SdlSpeaker::open(int volume, std::string& failure_reason) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_reason = SDL_GetError();
        return false;
    }
    synth_.set_peak(peak_for_volume(volume));
    SDL_AudioSpec wanted{};
    wanted.freq = SpeakerSynth::sample_rate_hz;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = buffer_frames;
    wanted.callback = &SdlSpeaker::fill_buffer;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, so the
    // callback always sees 48 kHz mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        failure_reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSpeaker::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::change(uint16_t frequency_hz) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frequency_hz == last_frequency_hz_) return;
    // Stamped under the lock, so that changes from the tick thread and the
    // main thread queue in the order of their stamps.
    last_frequency_hz_ = frequency_hz;
    pending_.emplace_back(stamps_.stamp(steady_now_ns(), frequency_hz), frequency_hz);
}

void SDLCALL SdlSpeaker::fill_buffer(void* self, Uint8* stream, int length) {
    auto& speaker = *static_cast<SdlSpeaker*>(self);
    const int frames = length / static_cast<int>(sizeof(float));
    const int64_t start = speaker.clock_.buffer_start(steady_now_ns(), frames);
    {
        std::lock_guard<std::mutex> lock(speaker.mutex_);
        speaker.taken_.swap(speaker.pending_);
    }
    for (const auto& [time_ns, frequency_hz] : speaker.taken_) {
        speaker.synth_.queue_change(time_ns, frequency_hz);
    }
    speaker.taken_.clear();
    speaker.synth_.render(reinterpret_cast<float*>(stream), frames, start);
}

}  // namespace yeb::platform
