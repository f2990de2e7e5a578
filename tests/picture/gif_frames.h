// Reads an animated GIF back whole, for the tests of the captures.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yeb::platform {

// The frames of a GIF file: their delays and the whole picture after each.
struct GifFrames {
    std::vector<int> delays;
    std::vector<std::vector<uint8_t>> pictures;
    int width = 0;
    int height = 0;
};

inline GifFrames read_gif(const std::string& file) {
    GifFrames frames;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    if (gif == nullptr) return frames;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    frames.width = gif->SWidth;
    frames.height = gif->SHeight;
    std::vector<uint8_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        frames.delays.push_back(control.DelayTime);
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                canvas[(desc.Top + y) * gif->SWidth + desc.Left + x] =
                    image.RasterBits[y * desc.Width + x];
            }
        }
        frames.pictures.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

}  // namespace yeb::platform
