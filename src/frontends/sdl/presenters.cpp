#include "frontends/sdl/presenters.h"

#include <cstring>
#include <string_view>

#include "frontends/pc/font_8x14.h"
#include "frontends/pc/palette.h"

namespace yeb::platform {

namespace {

constexpr int picture_pitch_bytes = picture_width * static_cast<int>(sizeof(uint32_t));

void set_draw_colour(SDL_Renderer* renderer, uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
}

}  // namespace

// --- RendererPresenter -------------------------------------------------------------

RendererPresenter::~RendererPresenter() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window,
                                                             Uint32 renderer_flags,
                                                             std::string& failure_reason) {
    std::unique_ptr<RendererPresenter> presenter(new RendererPresenter());
    // No vsync: presenting must never hold the engine up; frames are paced
    // by the backend.
    presenter->renderer_ = SDL_CreateRenderer(window, -1, renderer_flags);
    if (presenter->renderer_ == nullptr) {
        failure_reason = std::string("SDL could not draw in its window: ") + SDL_GetError();
        return nullptr;
    }
    if (!presenter->recreate(failure_reason)) return nullptr;
    return presenter;
}

bool RendererPresenter::recreate(std::string& failure_reason) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_width, picture_height);
    if (texture_ == nullptr) {
        failure_reason = std::string("SDL could not make a texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_current_ = false;
    return true;
}

const char* RendererPresenter::name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "renderer";
}

bool RendererPresenter::draws_on_processor() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return true;
    const std::string_view renderer_name = info.name;
    if (renderer_name == "software") return true;
    if (renderer_name.substr(0, 6) != "opengl") return false;
    // The renderer's OpenGL context is current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int gl_renderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const unsigned char* text = get_string(gl_renderer);
    if (text == nullptr) return false;
    const std::string_view drawer = reinterpret_cast<const char*>(text);
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (drawer.find(software) != std::string_view::npos) return true;
    }
    return false;
}

void RendererPresenter::draw_frame(uint8_t border_colour) {
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    const PixelRect fit = fit_picture(output_width, output_height);
    set_draw_colour(renderer_, text_palette[border_colour & 0x0F]);
    SDL_RenderClear(renderer_);
    const SDL_Rect destination{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
}

void RendererPresenter::present(const TextRenderer& picture, uint8_t border_colour,
                                bool everything) {
    if (everything || !texture_current_) {
        SDL_UpdateTexture(texture_, nullptr, picture.pixels(), picture_pitch_bytes);
        texture_current_ = true;
    } else if (picture.last_changed_row() >= 0) {
        const int first_row = picture.first_changed_row() * glyph_height;
        const int rows = (picture.last_changed_row() + 1) * glyph_height - first_row;
        const SDL_Rect area{0, first_row, picture_width, rows};
        SDL_UpdateTexture(texture_, &area, picture.pixels() + first_row * picture_width,
                          picture_pitch_bytes);
    }
    // The back buffer is undefined after a present, so every frame is whole.
    draw_frame(border_colour);
    SDL_RenderPresent(renderer_);
}

bool RendererPresenter::read_window(const TextRenderer& picture, uint8_t border_colour,
                                    std::vector<uint32_t>& pixels, int& width, int& height) {
    SDL_UpdateTexture(texture_, nullptr, picture.pixels(), picture_pitch_bytes);
    draw_frame(border_colour);
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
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
    resized = surface->w != width_ || surface->h != height_;
    if (!resized) return true;
    width_ = surface->w;
    height_ = surface->h;
    fit_ = fit_picture(width_, height_);
    // Nearest neighbour: each surface pixel shows the picture pixel under its
    // centre.
    source_column_.resize(fit_.width);
    for (int x = 0; x < fit_.width; ++x) {
        source_column_[x] = (2 * x + 1) * picture_width / (2 * fit_.width);
    }
    source_row_.resize(fit_.height);
    for (int y = 0; y < fit_.height; ++y) {
        source_row_[y] = (2 * y + 1) * picture_height / (2 * fit_.height);
    }
    return true;
}

SDL_Rect SurfacePresenter::output_rect(int x0, int y0, int x1, int y1) const {
    // Surface pixel p inside the fit shows picture pixel (p + 1/2) * 640 / width:
    // the first one to show picture pixel s or a later one is the ceiling of
    // s * width / 640 - 1/2.
    const auto first_shown = [](int s, int output, int picture) {
        return (2 * s * output - picture + 2 * picture - 1) / (2 * picture);
    };
    const auto first_column = [&](int s) { return first_shown(s, fit_.width, picture_width); };
    const auto first_row = [&](int s) { return first_shown(s, fit_.height, picture_height); };
    const int left = first_column(x0);
    const int top = first_row(y0);
    return SDL_Rect{fit_.x + left, fit_.y + top, first_column(x1) - left, first_row(y1) - top};
}

void SurfacePresenter::scale(const TextRenderer& picture, SDL_Surface* surface, int x0, int y0,
                             int x1, int y1) {
    const SDL_Rect area = output_rect(x0, y0, x1, y1);
    if (area.w <= 0 || area.h <= 0) return;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const uint32_t* previous_row = nullptr;
    int previous_source = -1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * surface->pitch) + area.x;
        const int source = source_row_[y - fit_.y];
        if (source == previous_source) {
            std::memcpy(row, previous_row, static_cast<size_t>(area.w) * sizeof(uint32_t));
            continue;
        }
        const uint32_t* source_pixels = picture.pixels() + source * picture_width;
        const int* columns = source_column_.data() + (area.x - fit_.x);
        for (int x = 0; x < area.w; ++x) row[x] = source_pixels[columns[x]];
        previous_row = row;
        previous_source = source;
    }
}

void SurfacePresenter::present(const TextRenderer& picture, uint8_t border_colour,
                               bool everything) {
    SDL_Surface* surface = nullptr;
    bool resized = false;
    if (!fit_to_surface(surface, resized)) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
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
    SDL_Rect changed[screen_height];
    int count = 0;
    for (int row = picture.first_changed_row(); row <= picture.last_changed_row(); ++row) {
        const int first = picture.first_changed_column(row);
        const int last = picture.last_changed_column(row);
        if (first > last) continue;
        const int x0 = first * glyph_width;
        const int x1 = (last + 1) * glyph_width;
        const int y0 = row * glyph_height;
        const int y1 = y0 + glyph_height;
        scale(picture, surface, x0, y0, x1, y1);
        changed[count++] = output_rect(x0, y0, x1, y1);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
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
    return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels,
                             surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             width * static_cast<int>(sizeof(uint32_t))) == 0;
}

}  // namespace yeb::platform
