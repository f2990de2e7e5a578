// Scales a picture of pixels to any size so that every picture pixel covers
// the same share of the output: an output pixel that lies inside one picture
// pixel shows it, and one on the edge between picture pixels shows their mix
// in proportion to the area of it each covers (area sampling). A stroke of the
// font thus comes out equally wide wherever it stands, at any size, with at
// most one mixed pixel on each side, where nearest-neighbour scaling by 1.5
// would make some strokes one pixel wide and others two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/sdl/window_geometry.h"

namespace yeb::platform {

class SharpScaler {
  public:
    // Weights are in 256ths.
    static constexpr int weight_one = 256;

    SharpScaler(int source_width, int source_height);

    // Sets the size of the output; nothing is scaled until scale().
    void resize(int output_width, int output_height);
    int output_width() const { return columns_.size; }
    int output_height() const { return rows_.size; }

    // The output pixels that show any of the source pixels [x0, x1) x [y0, y1).
    PixelRect output_rect(int x0, int y0, int x1, int y1) const;

    // Writes the output pixels of area (in output coordinates) into output,
    // whose row 0, column 0 is output pixel (0, 0). ARGB8888 both ways; the
    // output is opaque.
    void scale(const uint32_t* source, int source_pitch, uint32_t* output, int output_pitch,
               const PixelRect& area);

  private:
    // For each output pixel of one axis, the first source pixel it shows and
    // the weights of taps_per_pixel source pixels from there (zero-padded).
    struct Axis {
        int source_size = 0;
        int size = 0;
        int taps_per_pixel = 1;
        std::vector<int> first;
        std::vector<uint16_t> weights;
        void fit(int output_size);
        const uint16_t* weights_of(int output) const {
            return weights.data() + static_cast<std::size_t>(output) * taps_per_pixel;
        }
    };

    Axis columns_;
    Axis rows_;
    std::vector<uint32_t> scaled_rows_;  // source rows scaled across, for one area
};

}  // namespace yeb::platform
