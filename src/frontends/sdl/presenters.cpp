/*
 * Shows the rendered picture in an SDL window, either through a renderer and its texture or by
 * writing into the window's surface. In both, present first fits itself to the current size, then
 * scales the whole picture or just the areas changed in the last render, and then hands the result
 * to SDL. Those areas cover one render only, so changes from a render that was not presented need
 * a later present with everything set.
 */
#include "frontends/sdl/presenters.h"

#include <algorithm>
#include <string_view>

#include "frontends/pc/font_8x14.h"
#include "frontends/pc/palette.h"

namespace yeb::platform {

namespace {

void set_draw_colour(SDL_Renderer* renderer, uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
}

}  // namespace

// --- RendererPresenter -------------------------------------------------------------

RendererPresenter::~RendererPresenter() {
    // The texture belongs to the renderer and so goes first. Either may be null when create failed
    // halfway.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window,
                                                             Uint32 renderer_flags,
                                                             std::string& failure_reason) {
    // The constructor is private, which rules out make_unique. From here on the destructor frees
    // whatever exists if a later step fails.
    std::unique_ptr<RendererPresenter> presenter(new RendererPresenter());
    // No vsync: presenting must never hold the engine up; frames are paced
    // by the backend.
    presenter->renderer_ = SDL_CreateRenderer(window, -1, renderer_flags);
    if (presenter->renderer_ == nullptr) {
        failure_reason = std::string("SDL could not draw in its window: ") + SDL_GetError();
        return nullptr;
    }
    // The first texture is made the same way as one after a device reset.
    if (!presenter->recreate(failure_reason)) return nullptr;
    return presenter;
}

bool RendererPresenter::recreate(std::string& failure_reason) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // A null texture makes fit_to_output build a new one even though the window's size is the
    // same.
    texture_ = nullptr;
    texture_current_ = false;
    fit_ = PixelRect{};
    bool resized = false;
    if (!fit_to_output(resized)) {
        failure_reason = std::string("SDL could not make a texture: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool RendererPresenter::fit_to_output(bool& resized) {
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    const PixelRect fit = fit_picture(output_width, output_height);
    // Only the size counts. A picture that merely moved keeps its texture, since draw_frame
    // applies the position.
    resized = texture_ == nullptr || fit.width != fit_.width || fit.height != fit_.height;
    fit_ = fit;
    if (!resized) return true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texture_current_ = false;
    scaler_.resize(fit_.width, fit_.height);
    // The buffer may be empty, but SDL refuses textures without width or height, hence the minimum
    // of 1 below.
    scaled_.assign(static_cast<size_t>(fit_.width) * fit_.height, 0);
    // The picture arrives scaled, so the texture is shown pixel for pixel.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 std::max(fit_.width, 1), std::max(fit_.height, 1));
    // As the texture stays null, the next call sees resized again and retries.
    if (texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

void RendererPresenter::update_texture(const TextRenderer& picture, int x0, int y0, int x1,
                                       int y1) {
    const PixelRect area = scaler_.output_rect(x0, y0, x1, y1);
    if (area.width <= 0 || area.height <= 0) return;
    scaler_.scale(picture.pixels(), picture_width, scaled_.data(), fit_.width, area);
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    // The source starts at the area's first pixel but steps by full rows of scaled_. With a width
    // of 800, an area at (16, 28) starts at 28 * 800 + 16 = 22416.
    SDL_UpdateTexture(texture_, &rect,
                      scaled_.data() + static_cast<size_t>(area.y) * fit_.width + area.x,
                      fit_.width * static_cast<int>(sizeof(uint32_t)));
}

const char* RendererPresenter::name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "renderer";
}

bool RendererPresenter::draws_on_processor() const {
    SDL_RendererInfo info{};
    // A renderer that cannot be queried counts as drawing on the processor; a failed OpenGL query
    // further down counts as a graphics card.
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return true;
    const std::string_view renderer_name = info.name;
    if (renderer_name == "software") return true;
    // The prefix also takes in the OpenGL ES renderers. Any other kind, such as Direct3D, is taken
    // to use a graphics card.
    if (renderer_name.substr(0, 6) != "opengl") return false;
    // The renderer's OpenGL context is current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int gl_renderer = 0x1F01;
    // Looked up at run time, so the program need not link to an OpenGL library.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const unsigned char* text = get_string(gl_renderer);
    if (text == nullptr) return false;
    const std::string_view drawer = reinterpret_cast<const char*>(text);
    // Searched for as parts of the text, because drivers add versions and other details to the
    // name.
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (drawer.find(software) != std::string_view::npos) return true;
    }
    return false;
}

void RendererPresenter::draw_frame(uint8_t border_colour) {
    // Only the low four bits choose the colour: 0x1F gives entry 15.
    set_draw_colour(renderer_, text_palette[border_colour & 0x0F]);
    // Fills the whole output; what the picture does not cover afterwards is the border.
    SDL_RenderClear(renderer_);
    if (texture_ == nullptr) return;
    const SDL_Rect destination{fit_.x, fit_.y, fit_.width, fit_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
}

void RendererPresenter::present(const TextRenderer& picture, uint8_t border_colour,
                                bool everything) {
    bool resized = false;
    if (!fit_to_output(resized)) return;
    // Updating parts is right only while the rest of the texture already holds this picture, which
    // is not so after it was made anew.
    if (everything || resized || !texture_current_) {
        update_texture(picture, 0, 0, picture_width, picture_height);
        texture_current_ = true;
    } else {
        for_each_changed_area(picture, [&](int x0, int y0, int x1, int y1) {
            update_texture(picture, x0, y0, x1, y1);
        });
    }
    // The back buffer is undefined after a present, so every frame is whole.
    draw_frame(border_colour);
    SDL_RenderPresent(renderer_);
}

bool RendererPresenter::read_window(const TextRenderer& picture, uint8_t border_colour,
                                    std::vector<uint32_t>& pixels, int& width, int& height) {
    bool resized = false;
    if (!fit_to_output(resized)) return false;
    // Scales everything, so the result does not depend on which changes were presented before.
    update_texture(picture, 0, 0, picture_width, picture_height);
    texture_current_ = true;
    draw_frame(border_colour);
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // Must come before the present, after which the drawn frame can no longer be relied on.
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * static_cast<int>(sizeof(uint32_t))) == 0;
    SDL_RenderPresent(renderer_);
    return read;
}

// --- SurfacePresenter -----------------------------------------------------------------

std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window,
                                                           std::string& failure_reason) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        failure_reason = std::string("the window has no surface: ") + SDL_GetError();
        return nullptr;
    }
    const Uint32 format = surface->format->format;
    // Both formats keep red, green and blue in the same bits and differ only in the top byte, so
    // scaled pixels can be written without conversion.
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) {
        failure_reason = std::string("the window's pixels are ") + SDL_GetPixelFormatName(format);
        return nullptr;
    }
    return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

bool SurfacePresenter::fit_to_surface(SDL_Surface*& surface, bool& resized) {
    // The surface is made again after every change of the window's size.
    surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    // Compares the whole surface, not just the fitted picture: the border lies in the surface too
    // and must be painted again when its size changes. The initial 0 x 0 makes the first call fit.
    resized = surface->w != width_ || surface->h != height_;
    if (!resized) return true;
    width_ = surface->w;
    height_ = surface->h;
    fit_ = fit_picture(width_, height_);
    scaler_.resize(fit_.width, fit_.height);
    return true;
}

SDL_Rect SurfacePresenter::scale(const TextRenderer& picture, SDL_Surface* surface, int x0,
                                 int y0, int x1, int y1) {
    const PixelRect area = scaler_.output_rect(x0, y0, x1, y1);
    // SDL gives the pitch in bytes and rows may be padded, so it can exceed the width: 5120 bytes
    // are 1280 pixels.
    const int pitch = surface->pitch / static_cast<int>(sizeof(uint32_t));
    // The scaler works relative to the picture's top left corner, so the returned rectangle adds
    // the offset back for SDL.
    auto* fit_origin = static_cast<uint32_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(fit_.y) * pitch + fit_.x;
    scaler_.scale(picture.pixels(), picture_width, fit_origin, pitch, area);
    return SDL_Rect{fit_.x + area.x, fit_.y + area.y, area.width, area.height};
}

void SurfacePresenter::present(const TextRenderer& picture, uint8_t border_colour,
                               bool everything) {
    SDL_Surface* surface = nullptr;
    bool resized = false;
    if (!fit_to_surface(surface, resized)) return;
    // Where a surface needs locking, its pixels may be touched only between lock and unlock, and
    // it is unlocked before the window is updated.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // The border is painted only in this branch, so a new border colour needs everything set.
    if (everything || resized) {
        const uint32_t border = text_palette[border_colour & 0x0F];
        SDL_FillRect(surface, nullptr,
                     SDL_MapRGB(surface->format, (border >> 16) & 0xFF, (border >> 8) & 0xFF,
                                border & 0xFF));
        scale(picture, surface, 0, 0, picture_width, picture_height);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // Each changed row yields one rectangle, so one place per screen row is enough.
    SDL_Rect changed[screen_height];
    int count = 0;
    for_each_changed_area(picture, [&](int x0, int y0, int x1, int y1) {
        changed[count++] = scale(picture, surface, x0, y0, x1, y1);
    });
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // An unchanged picture costs no window update at all.
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, changed, count);
}

bool SurfacePresenter::read_window(const TextRenderer&, uint8_t, std::vector<uint32_t>& pixels,
                                   int& width, int& height) {
    // The surface holds exactly what the window was last given.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    pixels.resize(static_cast<size_t>(width) * height);
    // Also drops any padding between the surface's rows, as the result is packed at exactly width
    // pixels a row.
    return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels,
                             surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * static_cast<int>(sizeof(uint32_t))) == 0;
}

}  // namespace yeb::platform
