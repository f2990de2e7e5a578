#include "frontends/screenshots.h"

#include <cstdio>

#include "platform/files.h"

namespace yeb::platform {

void ScreenshotNotice::take(const Screen& screen, ShownPicture shown, Clock::time_point now) {
    std::string error;
    const std::string name = save_screenshot(screen.cells, game_path("."), local_time_now(), shown, error);
    if (name.empty()) {
        std::fprintf(stderr, "yeb: the screenshot could not be written: %s\n", error.c_str());
        text_ = " No screenshot: the files could not be written ";
    } else {
        text_ = " Screenshot: " + name + " ";
    }
    until_ = now + shown_for;
}

const Screen& ScreenshotNotice::compose(const Screen& screen) {
    composed_ = screen;
    // The board's part of the screen is 60 cells wide; the notice sits centred
    // on its bottom row, where the game's own messages flash.
    const int length = std::min<int>(static_cast<int>(text_.size()), screen_width);
    const int start = std::max(0, (60 - length) / 2);
    for (int i = 0; i < length && start + i < screen_width; ++i) {
        composed_.at(start + i, screen_height - 1) =
            ScreenCell{static_cast<uint8_t>(text_[i]), notice_colour};
    }
    ++composed_.generation;
    return composed_;
}

}  // namespace yeb::platform
