// Screenshots taken in the window or the terminal (F12, and Print Screen
// where the key reaches the program): the files are written at once, and the
// frontend shows their name for a while over its picture. The notice is drawn
// into a copy of the screen that only the frontend sees, never into the grid
// the program draws on, so a recorded run stays the same with or without it.
#pragma once

#include <chrono>
#include <string>

#include "picture/screenshot.h"
#include "platform/screen.h"

namespace yeb::platform {

class ScreenshotNotice {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto shown_for = std::chrono::milliseconds(2500);
    static constexpr uint8_t notice_colour = 0x1F;  // white on blue

    // Writes the screenshot of the screen into the game folder (the
    // picture as shown, when the frontend has one) and starts the notice.
    void take(const Screen& screen, ShownPicture shown, Clock::time_point now);

    bool showing(Clock::time_point now) const { return now < until_; }
    // When the notice goes (time_point::max() when none is shown).
    Clock::time_point ends() const { return showing(Clock::now()) ? until_ : Clock::time_point::max(); }
    // The screen with the notice over its bottom row, centred on the board.
    const Screen& compose(const Screen& screen);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    Clock::time_point until_{};
    Screen composed_;
};

}  // namespace yeb::platform
