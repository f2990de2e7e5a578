/*
 * Saves one screen as three files with a common base name: a PNG picture, plain text and ANSI
 * text. The name comes from the local time and is chosen first, so that all three belong together.
 */
#include "picture/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "picture/png_file.h"
#include "picture/text_picture.h"

namespace yeb::platform {

namespace {

namespace fs = std::filesystem;

bool write_file(const fs::path& path, const std::string& content, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr &&
                   std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) error = path.string() + ": " + std::strerror(errno);
    return written;
}

}  // namespace

std::string screenshot_base_name(const std::string& folder, const std::tm& local_time) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "yeb-%Y%m%d-%H%M%S", &local_time);
    // A base is free only when none of the three files exists. A lookup that fails counts as free,
    // so errors cannot keep the numbering loop running.
    const auto taken = [&](const std::string& base) {
        std::error_code ignored;
        return fs::exists(fs::path(folder) / (base + ".png"), ignored) ||
               fs::exists(fs::path(folder) / (base + ".txt"), ignored) ||
               fs::exists(fs::path(folder) / (base + ".ans"), ignored);
    };
    std::string base = stamp;
    // A second shot within the same second gets "-2" after the stamp, a third "-3".
    for (int number = 2; taken(base); ++number) base = std::string(stamp) + "-" + std::to_string(number);
    return base;
}

std::string save_screenshot(const ScreenCells& cells, const std::string& folder,
                            const std::tm& local_time, ShownPicture shown, std::string& error) {
    const std::string base = screenshot_base_name(folder, local_time);
    const fs::path stem = fs::path(folder) / base;
    // Declared outside the branch because shown may point into it until the PNG is written.
    std::vector<uint32_t> drawn;
    if (shown.pixels == nullptr) {
        drawn = render_picture(cells, true);
        shown = ShownPicture{drawn.data(), picture_width, picture_height};
    }
    std::string png_error;
    if (!write_png(stem.string() + ".png", shown.pixels, shown.width, shown.height, png_error)) {
        error = stem.string() + ".png: " + png_error;
        return "";
    }
    // A failure here returns an empty name, but the files written before it stay in the folder.
    if (!write_file(stem.string() + ".txt", screen_text(cells), error) ||
        !write_file(stem.string() + ".ans", screen_ansi_text(cells), error)) {
        return "";
    }
    return base + ".png";
}

std::tm local_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace yeb::platform
