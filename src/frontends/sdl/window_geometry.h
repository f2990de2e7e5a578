// Where the 640 x 350 picture goes in the window: shown at the 4:3 shape of
// the monitor it was made for (its pixels are taller than wide), as large as
// the window allows, centred, the rest of the window left as border.
#pragma once

namespace yeb::platform {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle inside an output of the given size, centred.
PixelRect fit_picture(int output_width, int output_height);

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// A comfortable first window for a desktop of the given usable size: 4:3,
// its width a multiple of 320 (the picture's width in half steps), as large
// as fits in 80% of the desktop; at least 640 x 480.
WindowSize initial_window_size(int desktop_width, int desktop_height);

}  // namespace yeb::platform
