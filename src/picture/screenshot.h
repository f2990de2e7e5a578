// Screenshots: the screen as a PNG, a UTF-8 text file and an ANSI-coloured
// text file side by side, named with the date and time they were taken.
#pragma once

#include <ctime>
#include <string>

#include "picture/raster.h"

namespace yeb::platform {

struct ShownPicture {
    const uint32_t* pixels = nullptr;  // ARGB8888; nullptr: the 640 x 350 picture
    int width = 0;
    int height = 0;
};

// The name of a screenshot taken at this local time, without extension:
// "yeb-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken in the
// folder already.
std::string screenshot_base_name(const std::string& folder, const std::tm& local_time);

// Writes base.png (the shown picture, or the screen drawn at 640 x 350 with
// blinking cells shown), base.txt and base.ans into folder. Returns the PNG's
// file name, or empty (with the reason) when a file could not be written.
std::string save_screenshot(const ScreenCells& cells, const std::string& folder,
                            const std::tm& local_time, ShownPicture shown, std::string& error);

// The local time now, for naming.
std::tm local_time_now();

}  // namespace yeb::platform
