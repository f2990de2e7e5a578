/*
 * Converts between 32-bit pixels in memory and PNG files with libpng's simplified interface, whose
 * png_image carries the size, the format and the error message through each call.
 */
#include "picture/png_file.h"

#include <png.h>

#include <cstring>

namespace yeb::platform {

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error) {
    // The cast comes first so that the product is computed in size_t, not int. Pixel 0xFFAA5500
    // becomes the bytes AA, 55, 00.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first 0 asks for plain 8-bit samples, the second for rows packed without gaps, as rgb
    // holds them.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool read_png(const std::string& path, PngPicture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, which gives the size needed to allocate the pixels before the
    // finishing call fills them.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // one little-endian 0xAARRGGBB word a pixel
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace yeb::platform
