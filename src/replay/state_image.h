// The state of a run that a recording checks: the current board (title,
// playfield, settings, actors with the checksums of their program texts), the
// world's state, the tick counter and the random generator, laid out in one
// image of fixed size. A recording stores the image's checksum once a second
// and at every change of board, together with the bytes that changed since
// the last one, so that a replay can say exactly what differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yeb::replay {

// Where each part of the image lies.
namespace image_layout {
constexpr size_t random_state = 0;  // 4 bytes
constexpr size_t current_tick = 4;  // 2 bytes
constexpr size_t title = 6;         // 51 bytes, as stored
constexpr size_t settings = 57;     // 86 bytes, as stored
constexpr size_t world_state = 143; // 275 bytes, as stored
constexpr size_t actor_count = 418; // 2 bytes
constexpr size_t tiles = 420;       // kind and colour of cells (1,1), (2,1) .. (60,25)
constexpr size_t actors = 3420;     // actors 0..150 as stored, bytes 17..20 the text's checksum
constexpr size_t size = 8403;
}  // namespace image_layout

using StateImage = std::vector<uint8_t>;

// The image of the run's state now.
StateImage capture_state();
uint32_t image_checksum(const StateImage& image);
// The CRC-32 of a block of bytes (zlib's).
uint32_t crc32_of(const uint8_t* bytes, size_t count);

struct ByteRun {
    size_t offset = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const ByteRun&) const = default;
};

// The runs of bytes of to that differ from from; runs closer than a few
// bytes are joined.
std::vector<ByteRun> image_changes(const StateImage& from, const StateImage& to);
// False when a run lies outside the image.
bool apply_changes(StateImage& image, const std::vector<ByteRun>& changes);

// What differs between the recorded and the replayed image, as lines for a
// person: the first few cells, the first few actors' fields, and every other
// field. Empty when the images are equal.
std::vector<std::string> describe_differences(const StateImage& recorded,
                                              const StateImage& replayed);

}  // namespace yeb::replay
