// Support for tests that let the play loop run on its own: events at moments
// of the headless backend's virtual clock (keys typed, checks made while the
// program waits), and a fixture that prepares a board for play.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "elements/element_table.h"
#include "frontends/headless/headless_backend.h"
#include "platform/sound.h"
#include "shell/sidebar.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb::testing {

// Runs actions when the virtual clock reaches their moment, in the order of
// their moments. Times are hundredths of a second since the timeline began.
// A program that waits for a key which no event will type ends the test
// with an exception instead of hanging.
class Timeline {
  public:
    explicit Timeline(platform::HeadlessBackend& backend)
        : backend_(backend), start_us_(backend.now_us()) {
        backend_.max_idle_us = 60'000'000;
        backend_.on_time = [this](int64_t now_us) { run_due(now_us); };
        backend_.on_starved = [] {
            throw std::runtime_error("the program waits for a key that no event types");
        };
    }
    ~Timeline() {
        backend_.on_time = nullptr;
        backend_.on_starved = nullptr;
    }
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    int64_t now_us() const { return backend_.now_us() - start_us_; }
    double now_hundredths() const { return static_cast<double>(now_us()) / 10'000.0; }

    void at(int64_t hundredths, std::function<void()> action) {
        events_.emplace(start_us_ + hundredths * 10'000, std::move(action));
    }
    void key_at(int64_t hundredths, uint8_t key, bool shift = false) {
        at(hundredths, [this, key, shift] { backend_.type_key(key, shift); });
    }
    void text_at(int64_t hundredths, std::string_view text) {
        at(hundredths, [this, text = std::string(text)] { backend_.type_text(text); });
    }
    // Called at every movement of the clock, after the events that fell due.
    void watch(std::function<void()> watcher) { watcher_ = std::move(watcher); }

  private:
    void run_due(int64_t now_us) {
        while (!events_.empty() && events_.begin()->first <= now_us) {
            const std::function<void()> action = std::move(events_.begin()->second);
            events_.erase(events_.begin());
            action();
        }
        if (watcher_) watcher_();
    }

    platform::HeadlessBackend& backend_;
    int64_t start_us_;
    std::multimap<int64_t, std::function<void()>> events_;
    std::function<void()> watcher_;
};

// A new world's board 0 ready for play: the player at (30, 12) on an empty
// board inside the border walls, the play sidebar drawn, the start world not
// to be loaded, and the clock calibrated as it is a moment after start-up.
class PlayTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        first_title_run = false;
        start_world_name = "";
        debug_mode = false;
        game_speed = 4;
        tick_interval = 8;
        paused = false;
        game_over = false;
        play_as_kind = kind_player;
        draw_sidebar();
        update_sidebar();
        calibrate_clock();
    }
    void TearDown() override {
        backend.on_time = nullptr;
        backend.on_starved = nullptr;
        EngineTest::TearDown();
    }

    // Lets the clock run until interval_elapsed reads the time of day.
    void calibrate_clock() {
        int16_t stamp = 0;
        for (int i = 0; i < 200 && !use_dos_clock; ++i) {
            backend.advance_us(platform::periodic_tick_us);
            interval_elapsed(stamp, 0);
        }
        ASSERT_TRUE(use_dos_clock);
    }

    static void put_tile(int16_t x, int16_t y, ElementKind kind, uint8_t colour) {
        board.tiles[x][y] = Tile{kind, colour};
    }
    static void put_tile(int16_t x, int16_t y, ElementKind kind) {
        put_tile(x, y, kind, element_table[kind].colour);
    }
};

}  // namespace yeb::testing
