#include "frontends/sdl/sharp_scaler.h"

#include <algorithm>

namespace yeb::platform {

namespace {

// The mix of taps pixels, stride apart, by weights that add up to 256,
// rounded. Red and blue are summed in one word, green in another: a sum never
// exceeds 255 * 256 + 128, so no channel runs into the next.
uint32_t mix(const uint32_t* pixels, int stride, const uint16_t* weights, int taps) {
    if (weights[0] == SharpScaler::weight_one) return pixels[0] | 0xFF000000u;
    uint32_t red_blue = 0x00800080u;
    uint32_t green = 0x00008000u;
    for (int i = 0; i < taps; ++i) {
        const uint32_t weight = weights[i];
        if (weight == 0) continue;
        const uint32_t pixel = pixels[static_cast<std::ptrdiff_t>(i) * stride];
        red_blue += (pixel & 0x00FF00FFu) * weight;
        green += (pixel & 0x0000FF00u) * weight;
    }
    return 0xFF000000u | ((red_blue >> 8) & 0x00FF00FFu) | ((green >> 8) & 0x0000FF00u);
}

}  // namespace

void SharpScaler::Axis::fit(int output_size) {
    size = std::max(output_size, 0);
    first.assign(static_cast<size_t>(size), 0);
    if (size == 0) {
        weights.clear();
        return;
    }
    // In units where a source pixel is size long and an output pixel
    // source_size long, source pixel s spans [s * size, (s + 1) * size) and
    // output pixel p spans [p * source_size, (p + 1) * source_size).
    const int64_t in = source_size;
    const int64_t out = size;
    taps_per_pixel = 1;
    for (int p = 0; p < size; ++p) {
        const int64_t start = p * in;
        const int64_t end = start + in;
        taps_per_pixel = std::max(taps_per_pixel, static_cast<int>((end - 1) / out - start / out + 1));
    }
    weights.assign(static_cast<size_t>(size) * taps_per_pixel, 0);
    for (int p = 0; p < size; ++p) {
        const int64_t start = p * in;
        const int64_t end = start + in;
        const int64_t first_source = start / out;
        first[p] = static_cast<int>(first_source);
        // Rounded as running totals, so that the weights add up to exactly 256.
        int64_t covered = 0;
        int64_t given = 0;
        uint16_t* pixel_weights = weights.data() + static_cast<size_t>(p) * taps_per_pixel;
        for (int64_t s = first_source; s * out < end; ++s) {
            covered += std::min(end, (s + 1) * out) - std::max(start, s * out);
            const int64_t total = (covered * weight_one + in / 2) / in;
            pixel_weights[s - first_source] = static_cast<uint16_t>(total - given);
            given = total;
        }
    }
}

SharpScaler::SharpScaler(int source_width, int source_height) {
    columns_.source_size = source_width;
    rows_.source_size = source_height;
}

void SharpScaler::resize(int output_width, int output_height) {
    columns_.fit(output_width);
    rows_.fit(output_height);
}

PixelRect SharpScaler::output_rect(int x0, int y0, int x1, int y1) const {
    // The first output pixel reaching into source pixel s, and the first one
    // lying wholly past source pixel s - 1.
    const auto first_reaching = [](const Axis& axis, int s) {
        return static_cast<int>(static_cast<int64_t>(s) * axis.size / axis.source_size);
    };
    const auto first_past = [](const Axis& axis, int s) {
        return static_cast<int>(
            (static_cast<int64_t>(s) * axis.size + axis.source_size - 1) / axis.source_size);
    };
    const int left = first_reaching(columns_, x0);
    const int top = first_reaching(rows_, y0);
    return PixelRect{left, top, first_past(columns_, x1) - left, first_past(rows_, y1) - top};
}

void SharpScaler::scale(const uint32_t* source, int source_pitch, uint32_t* output,
                        int output_pitch, const PixelRect& area) {
    const int x0 = std::max(area.x, 0);
    const int y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.width, columns_.size);
    const int y1 = std::min(area.y + area.height, rows_.size);
    if (x0 >= x1 || y0 >= y1) return;
    const int width = x1 - x0;

    // Every source row that the area's rows mix, scaled across once.
    const int first_row = rows_.first[y0];
    const int last_row =
        std::min(rows_.first[y1 - 1] + rows_.taps_per_pixel - 1, rows_.source_size - 1);
    scaled_rows_.resize(static_cast<size_t>(last_row - first_row + 1) * width);
    for (int row = first_row; row <= last_row; ++row) {
        const uint32_t* source_row = source + static_cast<std::ptrdiff_t>(row) * source_pitch;
        uint32_t* scaled = scaled_rows_.data() + static_cast<size_t>(row - first_row) * width;
        for (int x = x0; x < x1; ++x) {
            const int first = columns_.first[x];
            // Taps past the last source pixel carry no weight and are not read.
            const int taps = std::min(columns_.taps_per_pixel, columns_.source_size - first);
            scaled[x - x0] = mix(source_row + first, 1, columns_.weights_of(x), taps);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const int first = rows_.first[y];
        const int taps = std::min(rows_.taps_per_pixel, rows_.source_size - first);
        const uint32_t* scaled = scaled_rows_.data() + static_cast<size_t>(first - first_row) * width;
        const uint16_t* weights = rows_.weights_of(y);
        uint32_t* row = output + static_cast<std::ptrdiff_t>(y) * output_pitch + x0;
        for (int x = 0; x < width; ++x) row[x] = mix(scaled + x, width, weights, taps);
    }
}

}  // namespace yeb::platform
