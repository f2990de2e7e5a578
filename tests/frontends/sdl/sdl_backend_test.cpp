// The window frontend on SDL's dummy video driver (or whichever driver
// SDL_VIDEODRIVER names): real windows, renderers and events, no display.
// (The offscreen driver would do as well, but it loads the system's OpenGL
// libraries, whose allocations at exit the leak checker reports.)
#include "frontends/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "frontends/pc/palette.h"
#include "frontends/sdl/sdl_speaker.h"
#include "frontends/sdl/speaker_synth.h"
#include "frontends/sdl/wave_measure.h"
#include "frontends/sdl/window_geometry.h"

namespace yeb::platform {
namespace {

using Clock = std::chrono::steady_clock;

void push_key(SDL_Keycode key, SDL_Scancode scancode, uint16_t modifiers,
              const char* text = nullptr, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
    if (text != nullptr) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
        SDL_PushEvent(&typed);
    }
}

void push_key_up(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlSettings settings;
        settings.mute = true;
        settings.on_close_requested = [this] { ++close_requests; };
        std::string reason;
        backend = SdlBackend::create(settings, &reason);
        ASSERT_NE(backend, nullptr) << reason;
        install_backend(backend.get());
        init_screen();
        init_input();
        set_video_mode(80, 1);
    }

    void TearDown() override {
        install_backend(nullptr);
        backend.reset();
    }

    std::vector<uint8_t> take_all_keys() {
        backend->pump_events();
        std::vector<uint8_t> keys;
        while (backend->key_waiting()) keys.push_back(backend->next_key_byte());
        return keys;
    }

    std::unique_ptr<SdlBackend> backend;
    int close_requests = 0;
};

TEST_F(SdlBackendTest, PresentsOnlyWhenTheScreenChanges) {
    backend->sleep_ms(20);
    const int settled = backend->frames_presented();
    for (int i = 0; i < 5; ++i) backend->sleep_ms(20);
    EXPECT_EQ(backend->frames_presented(), settled);
    // Writing what is already there changes nothing to show.
    write_text_at(0, 0, 0x17, " ");
    backend->sleep_ms(20);
    EXPECT_EQ(backend->frames_presented(), settled);

    write_text_at(10, 10, 0x1F, "\xDB");
    backend->sleep_ms(20);
    EXPECT_EQ(backend->frames_presented(), settled + 1);
    EXPECT_EQ(backend->picture()[(10 * 14 + 5) * 640 + 10 * 8 + 3], palette_pixel(15));

    // Two changes within one frame interval: the second shows at the next
    // frame, which a wait presents without a further poll.
    write_text_at(11, 10, 0x1F, "\xDB");
    backend->key_waiting();
    write_text_at(12, 10, 0x1F, "\xDB");
    backend->key_waiting();
    backend->sleep_ms(40);
    EXPECT_LE(backend->frames_presented(), settled + 3);
    EXPECT_EQ(backend->picture()[(10 * 14 + 5) * 640 + 12 * 8 + 1], palette_pixel(15));
}

class SdlPresentationTest : public ::testing::TestWithParam<Presentation> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlSettings settings;
        settings.mute = true;
        settings.presentation = GetParam();
        std::string reason;
        backend = SdlBackend::create(settings, &reason);
        ASSERT_NE(backend, nullptr) << reason;
        install_backend(backend.get());
        init_screen();
        set_video_mode(80, 1);
    }

    void TearDown() override {
        install_backend(nullptr);
        backend.reset();
    }

    std::unique_ptr<SdlBackend> backend;
};

TEST_P(SdlPresentationTest, RendersTheGridIntoThePictureAndTheWindow) {
    write_text_at(0, 0, 0x1E, "\xDB");  // yellow full block on blue
    write_text_at(5, 3, 0x4F, "\x01");  // white smiley on red: row 7 is #.####.#
    set_border_colour(2);
    backend->present_now();

    const uint32_t* picture = backend->picture();
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(picture[y * 640 + x], palette_pixel(14));
    }
    EXPECT_EQ(picture[(3 * 14 + 2) * 640 + 5 * 8 + 0], palette_pixel(4));
    EXPECT_EQ(picture[(3 * 14 + 2) * 640 + 5 * 8 + 1], palette_pixel(15));
    EXPECT_EQ(picture[20 * 640 + 20], palette_pixel(1));  // the blank screen is blue

    // In the window: a 4:3 picture between bars of the border colour, both
    // as first drawn and after a change of only a few cells.
    backend->resize_window(1000, 600);
    std::vector<uint32_t> window;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(backend->read_window(window, width, height));
    ASSERT_EQ(width, 1000);
    ASSERT_EQ(height, 600);
    const PixelRect fit = fit_picture(width, height);
    ASSERT_EQ(fit, (PixelRect{100, 0, 800, 600}));
    const auto at = [&](int x, int y) { return window[y * width + x] | 0xFF000000u; };
    const auto picture_point = [&](double x, double y) {
        return at(fit.x + static_cast<int>(x * fit.width / 640),
                  fit.y + static_cast<int>(y * fit.height / 350));
    };
    EXPECT_EQ(at(50, 300), palette_pixel(2));
    EXPECT_EQ(at(950, 10), palette_pixel(2));
    EXPECT_EQ(picture_point(4, 7), palette_pixel(14));
    EXPECT_EQ(picture_point(5 * 8 + 3.5, 3 * 14 + 7.5), palette_pixel(15));
    EXPECT_EQ(picture_point(300, 200), palette_pixel(1));

    // A few cells change; the window shows them, and everywhere it shows the
    // picture scaled by area: each window pixel the mix of the picture pixels
    // under it, by the share of it each covers.
    write_text_at(37, 14, 0x4E, "\xDB\x02");
    write_text_at(70, 20, 0x2F, "\xC9\xCD\xBB");
    backend->sleep_ms(20);
    ASSERT_TRUE(backend->read_window(window, width, height));
    // The picture pixels under window pixel p of an axis, with their shares.
    const auto under = [](int p, int shown, int picture_size) {
        std::vector<std::pair<int, double>> shares;
        const double start = static_cast<double>(p) * picture_size / shown;
        const double end = static_cast<double>(p + 1) * picture_size / shown;
        for (int s = static_cast<int>(start); s < end && s < picture_size; ++s) {
            const double share = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
            if (share > 1e-9) shares.emplace_back(s, share * shown / picture_size);
        }
        return shares;
    };
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t expected = palette_pixel(2);
            if (x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height) {
                double channels[3] = {0, 0, 0};
                for (const auto& [row, row_share] : under(y - fit.y, fit.height, 350)) {
                    for (const auto& [column, column_share] : under(x - fit.x, fit.width, 640)) {
                        const uint32_t pixel = picture[row * 640 + column];
                        for (int c = 0; c < 3; ++c) {
                            channels[c] += row_share * column_share * ((pixel >> (16 - 8 * c)) & 0xFF);
                        }
                    }
                }
                expected = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    expected |= static_cast<uint32_t>(std::lround(channels[c])) << (16 - 8 * c);
                }
            }
            const uint32_t shown = at(x, y);
            for (int c = 0; c < 3; ++c) {
                const int difference = static_cast<int>((shown >> (8 * c)) & 0xFF) -
                                       static_cast<int>((expected >> (8 * c)) & 0xFF);
                if (std::abs(difference) > 2) {
                    ++mismatches;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(picture_point(37 * 8 + 4, 14 * 14 + 7), palette_pixel(14));
    EXPECT_EQ(picture_point(39 * 8 + 4, 14 * 14 + 7), palette_pixel(1));
}

INSTANTIATE_TEST_SUITE_P(Presentations, SdlPresentationTest,
                         ::testing::Values(Presentation::renderer, Presentation::surface),
                         [](const ::testing::TestParamInfo<Presentation>& info) {
                             return info.param == Presentation::renderer ? "Renderer" : "Surface";
                         });

// A poll asks SDL for new events at most once a millisecond; the tests hand
// the pushed events over at once.
TEST_F(SdlBackendTest, DeliversKeysWithTheirShiftState) {
    push_key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT);
    backend->pump_events();
    read_input();
    EXPECT_EQ(input_key, key_right);
    EXPECT_EQ(input_delta_x, 1);
    EXPECT_TRUE(input_shift_held);

    push_key(SDLK_UP, SDL_SCANCODE_UP, 0);
    backend->pump_events();
    read_input();
    EXPECT_EQ(input_key, key_up);
    EXPECT_EQ(input_delta_y, -1);
    EXPECT_FALSE(input_shift_held);

    push_key(SDLK_p, SDL_SCANCODE_P, KMOD_LALT, "p");
    backend->pump_events();
    read_input();
    EXPECT_EQ(input_key, key_alt_p);
    push_key(SDLK_F1, SDL_SCANCODE_F1, 0);
    backend->pump_events();
    read_input();
    EXPECT_EQ(input_key, key_f1);
}

TEST_F(SdlBackendTest, EveryKeyArrivesOnceAndInOrder) {
    // Typed while the program was busy: a letter, a keypad digit (which also
    // types its text), Ctrl-Y, a shifted letter, Enter, and a long run.
    push_key(SDLK_a, SDL_SCANCODE_A, 0, "a");
    push_key(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "8");
    push_key(SDLK_y, SDL_SCANCODE_Y, KMOD_LCTRL);
    push_key(SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT, "B");
    push_key(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
    std::vector<uint8_t> expected = {'a', '8', 25, 'B', 13};
    for (int i = 0; i < 60; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        const char text[2] = {letter, 0};
        push_key(SDLK_a + i % 26, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i % 26), 0, text);
        expected.push_back(static_cast<uint8_t>(letter));
    }
    EXPECT_EQ(take_all_keys(), expected);
}

// A held key as the keyboard reports it between the polls of the play loop
// (one a tick): the press, then auto-repeats faster than the ticks.
struct HeldKeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    const char* text;      // what the key types, if anything
    uint8_t delivered;     // the key as read_input delivers it
};

class SdlHeldKeyTest : public SdlBackendTest,
                       public ::testing::WithParamInterface<HeldKeyCase> {
  protected:
    void hold(int repeats) {
        const HeldKeyCase& c = GetParam();
        for (int i = 0; i < repeats; ++i) push_key(c.key, c.scancode, 0, c.text, true);
    }
    // One poll of the program, as the play loop makes once a tick.
    uint8_t poll() {
        backend->pump_events();
        read_input();
        return input_key;
    }
};

TEST_P(SdlHeldKeyTest, RepeatsNeverRunAheadAndStopAtTheRelease) {
    const HeldKeyCase& c = GetParam();
    push_key(c.key, c.scancode, 0, c.text);
    hold(2);
    EXPECT_EQ(poll(), c.delivered);  // the press; its repeats wait for it
    // Three repeats a tick: one is taken each tick, the rest are not queued.
    for (int tick = 0; tick < 10; ++tick) {
        hold(3);
        EXPECT_EQ(poll(), c.delivered) << "tick " << tick;
        EXPECT_TRUE(key_queue.empty()) << "tick " << tick;
    }
    // A repeat comes in just before the release: it goes with the release.
    hold(1);
    push_key_up(c.key, c.scancode);
    EXPECT_EQ(poll(), 0);
    EXPECT_TRUE(take_all_keys().empty());

    // A real press is kept, however many keys wait; so are its own repeats
    // once the keys before them are read.
    push_key(SDLK_a, SDL_SCANCODE_A, 0, "a");
    push_key(c.key, c.scancode, 0, c.text);
    push_key(SDLK_b, SDL_SCANCODE_B, 0, "b");
    EXPECT_EQ(poll(), 'a');
    EXPECT_EQ(poll(), c.delivered);
    EXPECT_EQ(poll(), 'b');
    hold(1);
    EXPECT_EQ(poll(), c.delivered);
    // The release of another key leaves this one's repeat alone.
    hold(1);
    push_key_up(SDLK_b, SDL_SCANCODE_B);
    EXPECT_EQ(poll(), c.delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlHeldKeyTest,
    ::testing::Values(HeldKeyCase{"Arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, nullptr, key_right},
                      HeldKeyCase{"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, " ", ' '},
                      HeldKeyCase{"Letter", SDLK_x, SDL_SCANCODE_X, "x", 'x'}),
    [](const ::testing::TestParamInfo<HeldKeyCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(SdlBackendTest, ShiftHeldIsThatOfTheKeyTakenLast) {
    push_key(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_RSHIFT);
    push_key(SDLK_x, SDL_SCANCODE_X, 0, "x");
    backend->pump_events();
    ASSERT_TRUE(backend->key_waiting());
    EXPECT_EQ(backend->next_key_byte(), 0);
    EXPECT_EQ(backend->next_key_byte(), 0x4B);
    EXPECT_TRUE(backend->shift_held());
    EXPECT_EQ(backend->next_key_byte(), 'x');
    EXPECT_FALSE(backend->shift_held());
}

TEST_F(SdlBackendTest, WaitsSleepAndWakeForKeys) {
    auto start = Clock::now();
    backend->sleep_ms(50);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));

    start = Clock::now();
    backend->wait_for_key_or(30);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_FALSE(backend->key_waiting());

    // A key cuts the wait short.
    push_key(SDLK_q, SDL_SCANCODE_Q, 0, "q");
    start = Clock::now();
    backend->wait_for_key_or(10'000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(backend->next_key_byte(), 'q');
}

void push_mouse(Uint32 type, int x, int y, Uint8 button, Uint32 buttons_down = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = buttons_down;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}

TEST_F(SdlBackendTest, TheMouseReportsTheCellsItActsOnInOrderWithTheKeys) {
    // At 640 x 480 a cell is 8 pixels wide and 19.2 high.
    backend->resize_window(640, 480);
    push_key(SDLK_a, SDL_SCANCODE_A, 0, "a");
    push_mouse(SDL_MOUSEBUTTONDOWN, 84, 105, SDL_BUTTON_LEFT);         // (10, 5)
    push_mouse(SDL_MOUSEMOTION, 86, 110, 0, SDL_BUTTON_LMASK);          // the same cell
    push_mouse(SDL_MOUSEMOTION, 93, 125, 0, SDL_BUTTON_LMASK);          // (11, 6)
    push_mouse(SDL_MOUSEBUTTONUP, 93, 125, SDL_BUTTON_LEFT);
    push_mouse(SDL_MOUSEMOTION, 300, 300, 0);                           // no button: nothing
    push_mouse(SDL_MOUSEBUTTONDOWN, 639, 479, SDL_BUTTON_RIGHT);        // (79, 24)
    push_key(SDLK_b, SDL_SCANCODE_B, 0, "b");
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;  // away from the user
    SDL_PushEvent(&wheel);
    backend->pump_events();

    std::vector<std::string> seen;
    for (int poll = 0; poll < 8; ++poll) {
        read_input();
        if (input_key != 0) seen.push_back(std::string(1, static_cast<char>(input_key)));
        if (input_mouse.action != MouseAction::none) {
            seen.push_back(std::to_string(static_cast<int>(input_mouse.action)) + " " +
                           std::to_string(input_mouse.column) + "," +
                           std::to_string(input_mouse.row) + " " +
                           std::to_string(input_mouse.wheel_steps));
        }
    }
    // Actions: 1 press, 2 drag, 3 release, 4 right press, 5 wheel.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "1 10,5 0", "2 11,6 0", "3 11,6 0",
                                              "4 79,24 0", "b", "5 0,0 -2"}));
}

TEST_F(SdlBackendTest, ClosingTheWindowAsksTheHook) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    backend->pump_events();
    EXPECT_EQ(close_requests, 1);
}

TEST_F(SdlBackendTest, AltEnterAndF11ToggleFullScreen) {
    push_key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    backend->pump_events();
    EXPECT_FALSE(backend->key_waiting());  // not a key for the program
    EXPECT_TRUE(backend->is_fullscreen());
    push_key(SDLK_F11, SDL_SCANCODE_F11, 0);
    backend->pump_events();
    EXPECT_FALSE(backend->is_fullscreen());
}

#if defined(__linux__)
TEST(SdlBackendFactory, ReportsWhenThereIsNoDisplay) {
    // Keep the environment as found for the other tests of this process.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    std::string reason;
    const std::unique_ptr<Backend> backend = create_sdl_backend(SdlSettings{}, &reason);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(backend, nullptr);
    EXPECT_NE(reason.find("no display"), std::string::npos) << reason;
}
#endif

// The samples SDL's disk audio driver wrote to file, which is removed.
std::vector<float> take_disk_audio(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    in.close();
    std::filesystem::remove(file);
    return samples;
}

// The first and last sample louder than threshold (first > last: none).
std::pair<size_t, size_t> tone_bounds(const std::vector<float>& samples, float threshold) {
    size_t first = samples.size();
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

TEST(SdlBackendSound, TheSpeakerSoundsThroughTheAudioDevice) {
    // SDL's disk audio driver writes what the device would play to a file,
    // paced like a real device.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("yeb_sdl_audio_" + std::to_string(getpid()) + ".raw");
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SdlSettings settings;
    std::string reason;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(settings, &reason);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(backend, nullptr) << reason;
    ASSERT_TRUE(backend->sound_open());

    backend->sleep_ms(60);
    backend->speaker_on(1000);
    backend->sleep_ms(200);
    backend->speaker_off();
    backend->sleep_ms(100);
    backend->shut_down();

    // Find the tone and measure it.
    const std::vector<float> samples = take_disk_audio(file);
    const auto [first, last] = tone_bounds(samples, 0.05f);
    ASSERT_LT(first, last) << samples.size() << " samples, no tone";
    const double seconds = (last - first) / 48000.0;
    EXPECT_GT(seconds, 0.12);
    EXPECT_LT(seconds, 0.40);
    EXPECT_NEAR(testing::measured_frequency(samples, first, last, 48000), 1000.15, 2.0);
}

// After a silence the speaker rests: SDL's audio thread is held (no callback
// runs), and the next change sounds in full, the wave rising from silence as
// any note does.
TEST(SdlBackendSound, TheSpeakerRestsInSilenceAndTheNextChangeSoundsInFull) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("yeb_sdl_rest_" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SdlSpeaker speaker;
    std::string reason;
    const bool opened = speaker.open(50, reason, false, 100);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(opened) << reason;

    const auto wait_for_rest = [&speaker] {
        const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
        while (!speaker.resting() && Clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return speaker.resting();
    };
    ASSERT_TRUE(wait_for_rest());
    const int callbacks = speaker.callbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(speaker.callbacks(), callbacks);
    EXPECT_TRUE(speaker.resting());

    speaker.change(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(speaker.resting());
    EXPECT_GT(speaker.callbacks(), callbacks);
    speaker.change(0);
    EXPECT_TRUE(wait_for_rest());
    speaker.close();

    const std::vector<float> samples = take_disk_audio(file);
    const auto [first, last] = tone_bounds(samples, 0.01f);
    ASSERT_LT(first + 4800, last) << samples.size() << " samples, no tone";
    const double seconds = (last - first) / 48000.0;
    EXPECT_GT(seconds, 0.15);
    EXPECT_LT(seconds, 0.30);
    EXPECT_NEAR(testing::measured_frequency(samples, first, last, 48000), 1000.15, 2.0);
    // The wave leaves its silence as a note started from silence alone does,
    // at whichever moment within a sample it starts.
    const auto largest_step = [](const std::vector<float>& wave, size_t from, size_t to) {
        float largest = 0.0f;
        for (size_t i = from; i < to; ++i) largest = std::max(largest, std::abs(wave[i] - wave[i - 1]));
        return largest;
    };
    float onset = 0.0f;
    for (int phase = 0; phase < SpeakerSynth::impulse_phases; ++phase) {
        SpeakerSynth alone(SdlSpeaker::peak_for_volume(50));
        alone.queue_change(static_cast<int64_t>(1e9 / 48000 * phase / SpeakerSynth::impulse_phases), 1000);
        std::vector<float> reference(480);
        alone.render(reference.data(), static_cast<int>(reference.size()), 0);
        onset = std::max(onset, largest_step(reference, 1, 96));
    }
    EXPECT_LE(largest_step(samples, first - 48, first + 96), onset * 1.001f);
}

}  // namespace
}  // namespace yeb::platform
