#include "frontends/sdl/sdl_speaker.h"

#include <pthread.h>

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

bool SdlSpeaker::open(int volume, std::string& failure_reason, bool probe, int rest_after_ms) {
    close();
    probing_ = probe;
    probe_ = LatencyProbe{};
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
    probe_.device_buffer_frames = obtained.samples;
    const int64_t frames_before_rest =
        static_cast<int64_t>(std::max(rest_after_ms, 0)) * SpeakerSynth::sample_rate_hz / 1000;
    const int64_t buffer = std::max<int64_t>(obtained.samples, 1);
    rest_after_buffers_ = static_cast<int>((frames_before_rest + buffer - 1) / buffer);
    silent_buffers_ = 0;
    if (rest_after_buffers_ > 0) rest_thread_ = std::thread([this] { run_rests(); });
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSpeaker::close() {
    if (device_ == 0) return;
    // The rest thread lets go of the device first: SDL waits for its audio
    // thread to end, which a rest would hold.
    {
        std::lock_guard<std::mutex> lock(rest_mutex_);
        stopping_ = true;
    }
    rest_wake_.notify_all();
    if (rest_thread_.joinable()) rest_thread_.join();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(rest_mutex_);
    stopping_ = false;
    rest_asked_ = false;
    change_waiting_ = false;
    rests_possible_ = false;
}

bool SdlSpeaker::resting() {
    std::lock_guard<std::mutex> lock(rest_mutex_);
    return resting_;
}

void SdlSpeaker::count_silence(bool silent) {
    if (!silent) {
        silent_buffers_ = 0;
        return;
    }
    if (silent_buffers_ >= rest_after_buffers_) return;
    if (++silent_buffers_ < rest_after_buffers_) return;
    rests_possible_.store(true);
    {
        std::lock_guard<std::mutex> lock(rest_mutex_);
        rest_asked_ = true;
    }
    rest_wake_.notify_one();
}

void SdlSpeaker::run_rests() {
    pthread_setname_np(pthread_self(), "yeb-speaker");
    std::unique_lock<std::mutex> lock(rest_mutex_);
    for (;;) {
        rest_wake_.wait(lock, [this] { return stopping_ || rest_asked_; });
        if (stopping_) return;
        rest_asked_ = false;
        lock.unlock();
        // Waits for a callback that is running to end; SDL's audio thread
        // then waits here at its next buffer.
        SDL_LockAudioDevice(device_);
        lock.lock();
        // A change made since the callback asked (waiting to be taken, or
        // taken and sounding) calls the rest off. The synth is the
        // callback's, and the callback cannot run now.
        if (!stopping_ && !change_waiting_ && !any_pending_.load() && synth_.silent()) {
            resting_ = true;
            rest_wake_.wait(lock, [this] { return stopping_ || change_waiting_; });
            resting_ = false;
        }
        change_waiting_ = false;
        silent_buffers_ = 0;
        rests_possible_.store(false);
        lock.unlock();
        // The next callback comes at once and takes the change that ended
        // the rest; its buffer starts the clock mapping afresh.
        SDL_UnlockAudioDevice(device_);
        lock.lock();
    }
}

bool SdlSpeaker::queue_change(uint16_t frequency_hz) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frequency_hz == last_frequency_hz_) return false;
    // Stamped under the lock, so that changes from the tick thread and the
    // main thread queue in the order of their stamps.
    last_frequency_hz_ = frequency_hz;
    const int64_t now = steady_now_ns();
    pending_.emplace_back(stamps_.stamp(now, frequency_hz), frequency_hz);
    if (probing_) pending_asked_.push_back(now);
    // Sequentially consistent with the load below and with the rest
    // thread's checks: either this change ends a rest, or the rest thread
    // sees it waiting and does not rest.
    any_pending_.store(true);
    return true;
}

void SdlSpeaker::change(uint16_t frequency_hz) {
    if (!queue_change(frequency_hz) || !rests_possible_.load()) return;
    {
        std::lock_guard<std::mutex> lock(rest_mutex_);
        change_waiting_ = true;
    }
    rest_wake_.notify_one();
}

void SDLCALL SdlSpeaker::fill_buffer(void* self, Uint8* stream, int length) {
    auto& speaker = *static_cast<SdlSpeaker*>(self);
    speaker.callbacks_.fetch_add(1, std::memory_order_relaxed);
    const int frames = length / static_cast<int>(sizeof(float));
    const int64_t start = speaker.clock_.buffer_start(steady_now_ns(), frames);
    if (speaker.any_pending_.exchange(false, std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(speaker.mutex_);
        speaker.taken_.swap(speaker.pending_);
        if (speaker.probing_) speaker.taken_asked_.swap(speaker.pending_asked_);
    }
    for (const auto& [time_ns, frequency_hz] : speaker.taken_) {
        speaker.synth_.queue_change(time_ns, frequency_hz);
    }
    speaker.synth_.render(reinterpret_cast<float*>(stream), frames, start);
    if (speaker.probing_) speaker.probe(start, frames);
    if (speaker.rest_after_buffers_ > 0) {
        speaker.count_silence(speaker.taken_.empty() && speaker.synth_.silent());
    }
    speaker.taken_.clear();
}

void SdlSpeaker::probe(int64_t buffer_start_ns, int frames) {
    for (size_t i = 0; i < taken_.size() && i < taken_asked_.size(); ++i) {
        unrendered_.emplace_back(taken_[i].first, taken_asked_[i]);
    }
    taken_asked_.clear();
    probe_.callbacks += 1;
    // The changes stamped before this buffer's end are in it now; the buffer
    // leaves the program as the callback returns.
    const int64_t buffer_end_ns = buffer_start_ns + static_cast<int64_t>(frames) * 1'000'000'000 /
                                                        SpeakerSynth::sample_rate_hz;
    const int64_t now = steady_now_ns();
    size_t rendered = 0;
    while (rendered < unrendered_.size() && unrendered_[rendered].first < buffer_end_ns) {
        probe_.latencies_ns.push_back(now - unrendered_[rendered].second);
        ++rendered;
    }
    unrendered_.erase(unrendered_.begin(),
                      unrendered_.begin() + static_cast<std::ptrdiff_t>(rendered));
}

}  // namespace yeb::platform
