// Two ways of putting the 640 x 350 picture into the window, 4:3, scaled
// sharply (SharpScaler: every stroke equally wide at any size) and
// letterboxed in the border colour. Both scale only the cells that changed:
//
// - RendererPresenter keeps the scaled picture in a texture of the window's
//   size and hands it to an SDL renderer; right where the renderer runs on a
//   graphics card.
// - SurfacePresenter scales into the window's surface and updates only the
//   changed rectangles; far cheaper where there is no graphics card (OpenGL
//   emulated on the processor, remote displays), since an idle screen then
//   costs a few small copies a second.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/pc/font_8x14.h"
#include "frontends/pc/text_renderer.h"
#include "frontends/sdl/sharp_scaler.h"
#include "frontends/sdl/window_geometry.h"

namespace yeb::platform {

// Calls area(x0, y0, x1, y1) with the picture pixels of each row of cells
// that changed in the picture's last render.
template <typename Area>
void for_each_changed_area(const TextRenderer& picture, Area area) {
    for (int row = picture.first_changed_row(); row <= picture.last_changed_row(); ++row) {
        const int first = picture.first_changed_column(row);
        const int last = picture.last_changed_column(row);
        if (first > last) continue;
        area(first * glyph_width, row * glyph_height, (last + 1) * glyph_width,
             (row + 1) * glyph_height);
    }
}

class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows the picture: the cells that changed in its last render, or all of
    // it, border included, when everything is true.
    virtual void present(const TextRenderer& picture, uint8_t border_colour, bool everything) = 0;
    // What the window shows after the last present, as ARGB8888 pixels.
    virtual bool read_window(const TextRenderer& picture, uint8_t border_colour,
                             std::vector<uint32_t>& pixels, int& width, int& height) = 0;
    // The graphics device was reset: whatever it held must be made again.
    virtual bool recreate(std::string& failure_reason) { return (void)failure_reason, true; }
    virtual const char* name() const = 0;
};

class RendererPresenter final : public Presenter {
  public:
    ~RendererPresenter() override;
    // renderer_flags: 0 for SDL's first choice, SDL_RENDERER_SOFTWARE for its
    // own drawing on the processor.
    static std::unique_ptr<RendererPresenter> create(SDL_Window* window, Uint32 renderer_flags,
                                                     std::string& failure_reason);
    void present(const TextRenderer& picture, uint8_t border_colour, bool everything) override;
    bool read_window(const TextRenderer& picture, uint8_t border_colour,
                     std::vector<uint32_t>& pixels, int& width, int& height) override;
    bool recreate(std::string& failure_reason) override;
    const char* name() const override;
    // Whether the renderer draws on the processor: SDL's software renderer,
    // or OpenGL emulated by a software rasteriser.
    bool draws_on_processor() const;

  private:
    RendererPresenter() = default;
    // Fits the texture to the renderer's output; false when it cannot be made.
    bool fit_to_output(bool& resized);
    // Scales picture pixels [x0, x1) x [y0, y1) into the texture.
    void update_texture(const TextRenderer& picture, int x0, int y0, int x1, int y1);
    void draw_frame(uint8_t border_colour);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the scaled picture, fit_ in size
    bool texture_current_ = false;
    PixelRect fit_;
    SharpScaler scaler_{picture_width, picture_height};
    std::vector<uint32_t> scaled_;  // what the texture holds
};

class SurfacePresenter final : public Presenter {
  public:
    // nullptr when the window has no surface of 32-bit pixels.
    static std::unique_ptr<SurfacePresenter> create(SDL_Window* window,
                                                    std::string& failure_reason);
    void present(const TextRenderer& picture, uint8_t border_colour, bool everything) override;
    bool read_window(const TextRenderer& picture, uint8_t border_colour,
                     std::vector<uint32_t>& pixels, int& width, int& height) override;
    const char* name() const override { return "window surface"; }

  private:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    // Fits the picture to the surface's size; false when there is no surface.
    bool fit_to_surface(SDL_Surface*& surface, bool& resized);
    // Scales the picture pixels [x0, x1) x [y0, y1) into the surface; the
    // rectangle of the surface that shows them.
    SDL_Rect scale(const TextRenderer& picture, SDL_Surface* surface, int x0, int y0, int x1,
                   int y1);

    SDL_Window* window_;
    int width_ = 0;
    int height_ = 0;
    PixelRect fit_;
    SharpScaler scaler_{picture_width, picture_height};
};

}  // namespace yeb::platform
