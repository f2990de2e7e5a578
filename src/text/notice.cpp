#include "text/notice.h"

#include <algorithm>
#include <array>

#include "platform/attributes.h"
#include "platform/input.h"
#include "platform/screen.h"

namespace yeb {

namespace {

constexpr int box_x = 5;
constexpr int box_width = 50;
constexpr uint8_t frame_colour = white_on_black;
constexpr uint8_t title_colour = yellow_on_blue;
constexpr uint8_t text_colour = yellow_on_blue;

std::string repeated(uint8_t c, int count) { return std::string(count, static_cast<char>(c)); }

}  // namespace

void show_notice(std::string_view title, const std::vector<std::string>& lines) {
    const int body_rows = static_cast<int>(std::min<size_t>(lines.size(), 15));
    const int height = body_rows + 5;  // top border, title, separator, body, prompt, bottom
    const int top = std::max(0, (screen_height - height) / 2);
    const int inner = box_width - 5;

    std::array<std::array<uint8_t, 2 * box_width>, screen_height> saved{};
    for (int row = 0; row < height; ++row) {
        copy_screen_cells(box_x, top + row, box_width, saved[row].data(), false);
    }

    const std::string rule = repeated(0xCD, inner);
    write_text_at(box_x, top, frame_colour, "\xC6\xD1" + rule + "\xD1\xB5");
    for (int row = 1; row < height - 1; ++row) {
        write_text_at(box_x, top + row, frame_colour, " \xB3" + std::string(inner, ' ') + "\xB3 ");
        write_text_at(box_x + 2, top + row, text_colour, std::string(inner, ' '));
    }
    write_text_at(box_x, top + 2, frame_colour, " \xC6" + rule + "\xB5 ");
    write_text_at(box_x, top + height - 1, frame_colour, "\xC6\xCF" + rule + "\xCF\xB5");

    const std::string_view shown_title = title.substr(0, inner);
    write_text_at(box_x + (box_width - static_cast<int>(shown_title.size())) / 2, top + 1,
                  title_colour, shown_title);
    for (int i = 0; i < body_rows; ++i) {
        write_text_at(box_x + 4, top + 3 + i, text_colour, std::string_view(lines[i]).substr(0, inner - 2));
    }
    const std::string_view prompt = "Press any key";
    write_text_at(box_x + (box_width - static_cast<int>(prompt.size())) / 2, top + height - 2,
                  white_on_blue, prompt);

    wait_for_key();
    input_key = 0;

    for (int row = 0; row < height; ++row) {
        copy_screen_cells(box_x, top + row, box_width, saved[row].data(), true);
    }
}

}  // namespace yeb
