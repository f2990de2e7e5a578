// Draws the program's icon from its own font and palette: a few cells of the
// text screen (the player between a gem and a lion in a walled room), each font pixel drawn
// as a block of scale_x by scale_y pixels, centred on a transparent square.
//
//   make_icon SIZE FILE.png     SIZE is 128 or 256
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/pc/font_8x14.h"
#include "frontends/pc/palette.h"

namespace {

using yeb::platform::font_8x14;
using yeb::platform::glyph_height;
using yeb::platform::glyph_width;

struct Cell {
    uint8_t character;
    uint8_t attribute;
};

constexpr int columns = 7;
constexpr int rows = 3;
constexpr uint8_t wall = 0x0E;  // yellow line walls
constexpr Cell space{' ', 0x0F};
// clang-format off
constexpr Cell picture[rows][columns] = {
    {{0xC9, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xBB, wall}},
    {{0xBA, wall}, {0x04, 0x0B}, space,        {0x02, 0x1F}, space,        {0xEA, 0x0C}, {0xBA, wall}},
    {{0xC8, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xCD, wall}, {0xBC, wall}},
};  // a gem, the player and a lion
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon SIZE FILE.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    // A text-screen pixel is about 1.4 times as tall as it is wide; 3 : 2 is
    // the nearest whole-number shape that fits the cells into the square.
    int scale_x = 0;
    if (size == 128) scale_x = 2;
    if (size == 256) scale_x = 4;
    if (scale_x == 0) {
        std::fprintf(stderr, "make_icon: SIZE must be 128 or 256\n");
        return 2;
    }
    const int scale_y = scale_x * 3 / 2;
    const int width = columns * glyph_width * scale_x;
    const int height = rows * glyph_height * scale_y;
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;

    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);  // RGBA, transparent
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Cell& cell = picture[y / (glyph_height * scale_y)][x / (glyph_width * scale_x)];
            const int glyph_row = y / scale_y % glyph_height;
            const int glyph_column = x / scale_x % glyph_width;
            const bool lit = (font_8x14[cell.character][glyph_row] >> (7 - glyph_column)) & 1;
            const uint32_t rgb =
                yeb::platform::text_palette[lit ? yeb::platform::foreground_of(cell.attribute)
                                                : yeb::platform::background_of(cell.attribute)];
            uint8_t* pixel = &pixels[(static_cast<size_t>(top + y) * size + left + x) * 4];
            pixel[0] = static_cast<uint8_t>(rgb >> 16);
            pixel[1] = static_cast<uint8_t>(rgb >> 8);
            pixel[2] = static_cast<uint8_t>(rgb);
            pixel[3] = 0xFF;
        }
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[2], 0, pixels.data(), size * 4, nullptr)) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", argv[2], image.message);
        return 1;
    }
    return 0;
}
