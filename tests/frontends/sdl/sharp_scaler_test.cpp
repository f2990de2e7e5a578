#include "frontends/sdl/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frontends/pc/text_renderer.h"

namespace yeb::platform {
namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t black = 0xFF000000u;

// Every glyph of the code page, white on black, over the whole picture.
std::vector<uint32_t> glyph_picture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(picture_width) * picture_height);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const auto character = static_cast<uint8_t>((y * screen_width + x) % 256);
            draw_cell(pixels.data(), picture_width, x, y, ScreenCell{character, 0x0F}, true);
        }
    }
    return pixels;
}

// How lit an output pixel is: 0 for black, 1 for white.
double lit(uint32_t pixel) { return (pixel & 0xFF) / 255.0; }

// One line of picture pixels (a row, or a column) scaled to output_size.
std::vector<uint32_t> scale_line(const std::vector<uint32_t>& line, int output_size) {
    SharpScaler scaler(static_cast<int>(line.size()), 1);
    scaler.resize(output_size, 1);
    std::vector<uint32_t> output(static_cast<size_t>(output_size));
    scaler.scale(line.data(), static_cast<int>(line.size()), output.data(), output_size,
                 PixelRect{0, 0, output_size, 1});
    return output;
}

// Checks every stroke of the line (a run of lit pixels) after scaling: it
// covers as many output pixels as its width times the scale, whatever its
// place, and is mixed with the dark only in its first and last pixel.
void expect_even_strokes(const std::vector<uint32_t>& line, int output_size,
                         const std::string& where) {
    const std::vector<uint32_t> output = scale_line(line, output_size);
    const int source_size = static_cast<int>(line.size());
    const double scale = static_cast<double>(output_size) / source_size;
    SharpScaler scaler(source_size, 1);
    scaler.resize(output_size, 1);
    for (int start = 0; start < source_size;) {
        if (line[start] != white) {
            ++start;
            continue;
        }
        int end = start;
        while (end < source_size && line[end] == white) ++end;
        const PixelRect shown = scaler.output_rect(start, 0, end, 1);
        double covered = 0;
        int mixed = 0;
        for (int x = shown.x; x < shown.x + shown.width; ++x) {
            covered += lit(output[x]);
            if (output[x] != white && output[x] != black) ++mixed;
            if (output[x] != white && x > shown.x && x < shown.x + shown.width - 1) {
                ADD_FAILURE() << where << ": a stroke of pixels " << start << ".." << end - 1
                              << " is not whole inside, at output pixel " << x;
            }
        }
        EXPECT_NEAR(covered, (end - start) * scale, 0.02)
            << where << ": the stroke of pixels " << start << ".." << end - 1;
        EXPECT_LE(mixed, 2) << where << ": the stroke of pixels " << start << ".." << end - 1;
        start = end;
    }
}

// Window sizes met in practice: the picture's own, 4:3 windows and screens
// whose scale is no whole number, and whole multiples.
TEST(SharpScaler, EveryGlyphStrokeIsEquallyWideAtAnySize) {
    const std::vector<uint32_t> picture = glyph_picture();
    for (const int width : {640, 800, 960, 1000, 1024, 1280, 1440, 1920}) {
        for (int y = 0; y < picture_height; ++y) {
            const std::vector<uint32_t> row(picture.begin() + y * picture_width,
                                            picture.begin() + (y + 1) * picture_width);
            expect_even_strokes(row, width, "row " + std::to_string(y) + " at width " +
                                                std::to_string(width));
            if (HasFailure()) return;
        }
    }
    for (const int height : {350, 480, 525, 600, 720, 768, 1080}) {
        for (int x = 0; x < picture_width; ++x) {
            std::vector<uint32_t> column(picture_height);
            for (int y = 0; y < picture_height; ++y) column[y] = picture[y * picture_width + x];
            expect_even_strokes(column, height, "column " + std::to_string(x) + " at height " +
                                                    std::to_string(height));
            if (HasFailure()) return;
        }
    }
}

TEST(SharpScaler, MixesTheColoursOfAPixelOnAnEdgeByTheAreaEachCovers) {
    // Two pixels, red then blue, over three output pixels: the middle one is
    // half of each.
    const std::vector<uint32_t> line = {0xFFFF0000u, 0xFF0000FFu};
    EXPECT_EQ(scale_line(line, 3), (std::vector<uint32_t>{0xFFFF0000u, 0xFF800080u, 0xFF0000FFu}));
    // At the same size nothing is mixed; at twice it each pixel doubles.
    EXPECT_EQ(scale_line(line, 2), line);
    EXPECT_EQ(scale_line(line, 4),
              (std::vector<uint32_t>{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}));
    // Smaller than the picture, an output pixel takes in all it covers.
    EXPECT_EQ(scale_line({white, black, white, black}, 2),
              (std::vector<uint32_t>{0xFF808080u, 0xFF808080u}));
}

TEST(SharpScaler, ScalingAnAreaWritesWhatTheWholeScaleHoldsThereAndNothingElse) {
    const std::vector<uint32_t> picture = glyph_picture();
    SharpScaler scaler(picture_width, picture_height);
    scaler.resize(1000, 750);
    std::vector<uint32_t> whole(1000 * 750);
    scaler.scale(picture.data(), picture_width, whole.data(), 1000, PixelRect{0, 0, 1000, 750});

    // The cells (10, 3) .. (12, 3), as a presenter scales a change.
    const PixelRect area = scaler.output_rect(80, 42, 104, 56);
    EXPECT_EQ(area, (PixelRect{125, 90, 38, 30}));
    std::vector<uint32_t> part(1000 * 750, 0);
    scaler.scale(picture.data(), picture_width, part.data(), 1000, area);
    for (int y = 0; y < 750; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                                y < area.y + area.height;
            ASSERT_EQ(part[y * 1000 + x], inside ? whole[y * 1000 + x] : 0u)
                << "at " << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace yeb::platform
