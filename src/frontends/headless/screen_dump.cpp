/*
 * Turns the screen's cells into bytes and those bytes into a text of glyphs and attributes, and
 * writes text to a file. The byte form lies between the two steps so that a stored screen and the
 * live one are formatted alike.
 */
#include "frontends/headless/screen_dump.h"

#include <cstdio>

#include "platform/cp437.h"

namespace yeb::platform {

std::vector<uint8_t> screen_cell_bytes(const Screen& screen) {
    std::vector<uint8_t> bytes(2 * screen.cells.size());
    for (size_t i = 0; i < screen.cells.size(); ++i) {
        bytes[2 * i] = screen.cells[i].character;
        bytes[2 * i + 1] = screen.cells[i].attribute;
    }
    return bytes;
}

std::string format_screen_dump(const std::vector<uint8_t>& cell_bytes) {
    constexpr char hex_digits[] = "0123456789abcdef";
    // Bounds are checked for each byte, so a vector of odd length still shows its last character,
    // with attribute 0.
    const auto byte_at = [&](size_t index, uint8_t missing) {
        return index < cell_bytes.size() ? cell_bytes[index] : missing;
    };
    std::string dump;
    dump.reserve(screen_width * screen_height * 5 + 32);
    for (int row = 0; row < screen_height; ++row) {
        for (int column = 0; column < screen_width; ++column) {
            const size_t cell = static_cast<size_t>(row * screen_width + column);
            append_utf8(dump, cp437_to_unicode[byte_at(2 * cell, ' ')]);
        }
        dump += '\n';
    }
    dump += "--\n";
    for (int row = 0; row < screen_height; ++row) {
        for (int column = 0; column < screen_width; ++column) {
            const size_t cell = static_cast<size_t>(row * screen_width + column);
            const uint8_t attribute = byte_at(2 * cell + 1, 0);
            // The high half comes first: attribute 0x1F is written as "1f".
            dump += hex_digits[attribute >> 4];
            dump += hex_digits[attribute & 0x0F];
        }
        dump += '\n';
    }
    return dump;
}

bool write_text_file(const std::string& file_name, std::string_view text) {
    std::FILE* file = std::fopen(file_name.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and the result counts because buffered bytes
    // may fail to reach the disk only now.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace yeb::platform
