// Animated captures of the screen through giflib: one frame per change of
// the picture (a change of cells, or a turn of the blink phase while
// blinking cells are shown) at the moment it happened, each frame holding
// only the rectangle that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/raster.h"

struct GifFileType;

namespace yeb::platform {

class GifCapture {
  public:
    // Frames shorter than this are merged into the next one: viewers show
    // faster frames slower, not faster.
    static constexpr int shortest_frame_hundredths = 2;

    GifCapture() = default;
    ~GifCapture();
    GifCapture(const GifCapture&) = delete;
    GifCapture& operator=(const GifCapture&) = delete;

    // Captures what the screen shows between from_us and to_us of the clock
    // (to_us < 0: until finish). False, with the reason, when the file
    // cannot be created.
    bool open(const std::string& path, int64_t from_us, int64_t to_us, std::string& error);
    bool is_open() const { return file_ != nullptr; }

    // The screen shows these cells from time_us on; times never go back.
    void show(const ScreenCells& cells, int64_t time_us);
    // Writes the last frame, shown until end_us, and closes the file.
    bool finish(int64_t end_us, std::string& error);

    int frames_written() const { return frames_written_; }

  private:
    void picture_changed(int64_t time_us);
    bool write_frame(const std::vector<uint8_t>& pixels, int64_t delay_hundredths);
    int64_t hundredths_since_start(int64_t time_us) const;

    GifFileType* file_ = nullptr;
    bool failed_ = false;
    int64_t from_us_ = 0;
    int64_t to_us_ = -1;
    int64_t last_time_us_ = 0;

    ScreenCells cells_{};
    bool have_cells_ = false;
    std::vector<uint8_t> pending_;  // the picture not yet written, and when it began
    int64_t pending_start_ = 0;
    bool have_pending_ = false;
    std::vector<uint8_t> written_;  // the picture the viewer shows after the frames so far
    std::vector<uint8_t> scratch_;
    int frames_written_ = 0;
};

}  // namespace yeb::platform
