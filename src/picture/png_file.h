// PNG files through libpng: writing a picture, and reading one back (the
// tests check the pixels they wrote).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yeb::platform {

// Writes width x height ARGB8888 pixels (alpha ignored) as an 8-bit RGB PNG.
// False, with the reason, when the file could not be written.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error);

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, row by row
};

bool read_png(const std::string& path, PngPicture& picture, std::string& error);

}  // namespace yeb::platform
