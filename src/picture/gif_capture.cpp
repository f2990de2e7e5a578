/*
 * Turns timed text screens into a looping GIF through giflib. Opening writes the header, palette
 * and loop block; each screen shown afterwards first plays the blink turns of the old cells, then
 * is compared with them. A GIF frame carries its own duration, so a changed picture waits as
 * pending until a later one, or the finish, tells how long it lasted. The last written picture is
 * kept to find the changed rectangle.
 */
#include "picture/gif_capture.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

#include "frontends/pc/palette.h"

namespace yeb::platform {

namespace {

constexpr int64_t blink_half_period_us = int64_t{blink_half_period_ms} * 1000;

}  // namespace

// A capture dropped without finish still closes its file, but the pending picture is not written.
GifCapture::~GifCapture() {
    if (file_ != nullptr) {
        int error = 0;
        EGifCloseFile(file_, &error);
    }
}

bool GifCapture::open(const std::string& path, int64_t from_us, int64_t to_us,
                      std::string& error) {
    // Opened here, so that the file gets the usual permissions.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    int code = 0;
    // On success giflib owns the descriptor and EGifCloseFile closes it; only after a failure must
    // it be closed here.
    file_ = EGifOpenFileHandle(descriptor, &code);
    if (file_ == nullptr) {
        ::close(descriptor);
        error = path + ": " + GifErrorString(code);
        return false;
    }
    from_us_ = from_us;
    to_us_ = to_us;
    last_time_us_ = 0;
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].Red = static_cast<GifByteType>(text_palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(text_palette[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(text_palette[i]);
    }
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // Must come before the screen description, which writes the version stamp: the loop block and
    // frame delays are GIF89a extensions.
    EGifSetGifVersion(file_, true);
    const bool described =
        map != nullptr &&
        EGifPutScreenDesc(file_, picture_width, picture_height, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Played in a loop, as viewers expect of an animation.
    static const GifByteType loop_name[] = "NETSCAPE2.0";
    static const GifByteType loop_forever[] = {1, 0, 0};
    const bool looped = described &&
                        EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                        EGifPutExtensionBlock(file_, 11, loop_name) == GIF_OK &&
                        EGifPutExtensionBlock(file_, 3, loop_forever) == GIF_OK &&
                        EGifPutExtensionTrailer(file_) == GIF_OK;
    if (!looped) {
        error = path + ": " + GifErrorString(file_->Error);
        EGifCloseFile(file_, &code);
        file_ = nullptr;
        return false;
    }
    return true;
}

// Delays are differences of these values, so rounding does not add up over the frames: 25000 us
// after the start gives 2, 39000 gives 3. Times before the start give 0.
int64_t GifCapture::hundredths_since_start(int64_t time_us) const {
    return std::max<int64_t>(0, time_us - from_us_) / 10'000;
}

void GifCapture::show(const ScreenCells& cells, int64_t time_us) {
    if (file_ == nullptr) return;
    time_us = std::max(time_us, last_time_us_);
    // With a half period H, a last time of 2.5H and a new time of 4.2H give turns at 3H and 4H.
    // This must run before cells_ is replaced, since it draws the old cells.
    if (have_cells_ && has_blinking_cells(cells_)) {
        // The turns of the blink phase while the old cells were shown.
        for (int64_t turn = (last_time_us_ / blink_half_period_us + 1) * blink_half_period_us;
             turn <= time_us; turn += blink_half_period_us) {
            picture_changed(turn);
        }
    }
    last_time_us_ = time_us;
    if (!have_cells_ || cells != cells_) {
        cells_ = cells;
        have_cells_ = true;
        picture_changed(time_us);
    }
}

void GifCapture::picture_changed(int64_t time_us) {
    if (to_us_ >= 0 && time_us > to_us_) return;
    // Changes before from_us_ are drawn in the blink phase of from_us_ and start at 0, so the
    // capture opens with the latest of them.
    render_indexed_picture(cells_, blink_visible_at(std::max(time_us, from_us_)), scratch_);
    if (have_pending_ && scratch_ == pending_) return;
    const int64_t start = hundredths_since_start(time_us);
    // A pending picture that was too short is replaced, but its start stays: pictures at 10, 11
    // and 15 write only the second, with delay 5, so no time is lost.
    if (have_pending_ && start - pending_start_ >= shortest_frame_hundredths) {
        write_frame(pending_, start - pending_start_);
        pending_start_ = start;
    } else if (!have_pending_) {
        pending_start_ = start;
    }
    pending_.swap(scratch_);
    have_pending_ = true;
}

bool GifCapture::write_frame(const std::vector<uint8_t>& pixels, int64_t delay_hundredths) {
    if (failed_) return false;
    // Only the rectangle that differs from what the viewer shows already.
    int left = 0, top = 0, right = picture_width - 1, bottom = picture_height - 1;
    // The first frame covers the whole picture. Later, differences at only (8, 14) and (15, 20)
    // give left 8, top 14, width 8 and height 7.
    if (!written_.empty()) {
        left = picture_width;
        right = -1;
        top = picture_height;
        bottom = -1;
        for (int y = 0; y < picture_height; ++y) {
            const uint8_t* row = pixels.data() + y * picture_width;
            const uint8_t* old_row = written_.data() + y * picture_width;
            for (int x = 0; x < picture_width; ++x) {
                if (row[x] == old_row[x]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) left = right = top = bottom = 0;  // nothing changed: a frame for the time
    }
    GraphicsControlBlock control{};
    // The earlier picture must stay in view, because the new rectangle covers only part of it.
    control.DisposalMode = DISPOSE_DO_NOT;
    // The field has 16 bits: 70000 hundredths become 65535.
    control.DelayTime = static_cast<int>(std::clamp<int64_t>(delay_hundredths, 1, 65535));
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                               extension) == GIF_OK &&
              EGifPutImageDesc(file_, left, top, right - left + 1, bottom - top + 1, false,
                               nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(right - left + 1));
    for (int y = top; ok && y <= bottom; ++y) {
        std::copy_n(pixels.data() + y * picture_width + left, line.size(), line.data());
        ok = EGifPutLine(file_, line.data(), static_cast<int>(line.size())) == GIF_OK;
    }
    if (!ok) {
        // Stays set, so no later frame is written on top of a broken one, and finish reports it.
        failed_ = true;
        return false;
    }
    written_ = pixels;
    ++frames_written_;
    return true;
}

bool GifCapture::finish(int64_t end_us, std::string& error) {
    if (file_ == nullptr) return true;
    if (to_us_ >= 0) end_us = std::min(end_us, to_us_);
    // Passing the same cells again only plays the blink turns left before the end.
    if (have_cells_) show(cells_, end_us);
    if (have_pending_) {
        write_frame(pending_, std::max<int64_t>(1, hundredths_since_start(end_us) - pending_start_));
    }
    int code = 0;
    const bool closed = EGifCloseFile(file_, &code) == GIF_OK;
    file_ = nullptr;
    if (failed_ || !closed) {
        error = failed_ ? "a frame could not be written" : GifErrorString(code);
        return false;
    }
    return true;
}

}  // namespace yeb::platform
