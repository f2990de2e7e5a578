/*
 * Turns the live state into a flat image of fixed layout, and compares, encodes and explains such
 * images. capture_state fills an image from the globals, image_checksum and image_changes reduce
 * it to a number and to the bytes that changed, apply_changes puts such bytes onto an earlier
 * image, and describe_differences names the fields behind a mismatch. The writing and the
 * describing side are tied together by offsets alone, so the Field tables must follow what the
 * serialise functions store.
 */
#include "replay/state_image.h"

#include <zlib.h>

#include <cstdio>

#include "elements/element_table.h"
#include "platform/random.h"
#include "world/data_model.h"

namespace yeb::replay {

namespace layout = image_layout;

namespace {

// Slots count from actor 0. The asserts hold the parts together without gaps: 420 + 1500 cells * 2
// = 3420, and 3420 + 151 actors * 33 bytes = 8403.
constexpr int actor_slots = max_actor_index + 1;
static_assert(layout::tiles + playfield_cells * 2 == layout::actors);
static_assert(layout::actors + actor_slots * actor_stored_size == layout::size);

// Runs of changed bytes this close together are written as one.
constexpr size_t join_gap = 4;
constexpr int cells_reported = 8;
constexpr int actor_fields_reported = 12;

// Offsets count from the base handed to describe_fields: the start of the actor's record, the
// settings or the world state. Those in general_fields count from the start of the image, with
// base 0.
struct Field {
    const char* name;
    size_t offset;
    size_t size;  // 1 or 2: a number; more: bytes shown in hexadecimal
};

// The entries cover all 33 bytes of a record. A gap in one of these tables would let two images
// differ without a line to say where.
constexpr Field actor_fields[] = {
    {"x", 0, 1},         {"y", 1, 1},          {"step_x", 2, 2},       {"step_y", 4, 2},
    {"cycle", 6, 2},     {"param1", 8, 1},     {"param2", 9, 1},       {"param3", 10, 1},
    {"follower", 11, 2}, {"leader", 13, 2},    {"under kind", 15, 1},  {"under colour", 16, 1},
    {"program text checksum", 17, 4},          {"program_pos", 21, 2}, {"program_len", 23, 2},
    {"reserved bytes", 25, 8},
};

constexpr Field settings_fields[] = {
    {"max_shots", 0, 1},      {"is_dark", 1, 1},    {"neighbours", 2, 4},
    {"reenter_when_zapped", 6, 1},                  {"message", 7, 59},
    {"entry_x", 66, 1},       {"entry_y", 67, 1},   {"time_limit", 68, 2},
    {"reserved bytes", 70, 16},
};

constexpr Field world_fields[] = {
    {"ammo", 0, 2},          {"gems", 2, 2},         {"keys", 4, 7},
    {"health", 11, 2},       {"current_board", 13, 2}, {"torches", 15, 2},
    {"torch_ticks", 17, 2},  {"energizer_ticks", 19, 2}, {"reserved", 21, 2},
    {"score", 23, 2},        {"world_name", 25, 21}, {"flags", 46, 210},
    {"board_time", 256, 2},  {"board_time_stamp", 258, 2}, {"needs_reload", 260, 1},
    {"reserved bytes", 261, 14},
};

constexpr Field general_fields[] = {
    {"the random generator's state", layout::random_state, 4},
    {"current_tick", layout::current_tick, 2},
    {"the board's title", layout::title, 51},
    {"actor_count", layout::actor_count, 2},
};

// One byte is shown unsigned, two bytes as a signed number, anything longer byte by byte in stored
// order. A random state of 0x12345678, stored low byte first, therefore reads 78563412.
std::string value_text(const StateImage& image, size_t offset, size_t size) {
    char text[16];
    if (size == 1) {
        std::snprintf(text, sizeof text, "%u", image[offset]);
        return text;
    }
    if (size == 2) {
        std::snprintf(text, sizeof text, "%d", get_int16(image.data() + offset));
        return text;
    }
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(text, sizeof text, "%02x", image[offset + i]);
        hex += text;
    }
    return hex;
}

bool differs(const StateImage& a, const StateImage& b, size_t offset, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (a[offset + i] != b[offset + i]) return true;
    }
    return false;
}

// With a budget, each differing field uses up one unit and gets a line only while units are left.
// Starting from 12, twelve differences end at 0 and a thirteenth makes it -1, so a negative budget
// tells the caller that lines were dropped. Without one, every difference is listed.
void describe_fields(const StateImage& recorded, const StateImage& replayed, size_t base,
                     const Field* fields, size_t count, const std::string& owner,
                     std::vector<std::string>& lines, int* budget = nullptr) {
    for (size_t i = 0; i < count; ++i) {
        const Field& field = fields[i];
        if (!differs(recorded, replayed, base + field.offset, field.size)) continue;
        if (budget != nullptr && (*budget)-- <= 0) continue;
        lines.push_back(owner + field.name + ": recorded " +
                        value_text(recorded, base + field.offset, field.size) + ", replayed " +
                        value_text(replayed, base + field.offset, field.size));
    }
}

// A kind outside the table or without a name gives the number alone; the range is tested first
// because the byte indexes the table.
std::string kind_text(uint8_t kind) {
    std::string text = "kind " + std::to_string(kind);
    if (kind < element_kind_count && !element_table[kind].name.empty()) {
        text += " (" + element_table[kind].name.str() + ")";
    }
    return text;
}

std::string tile_text(const StateImage& image, size_t offset) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02x", image[offset + 1]);
    return kind_text(image[offset]) + " colour " + colour;
}

}  // namespace

uint32_t crc32_of(const uint8_t* bytes, size_t count) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(count)));
}

StateImage capture_state() {
    // Zeroes matter: slots past the last actor stay 0, so leftovers in unused actors cannot make
    // equal states look different.
    StateImage image(layout::size, 0);
    uint8_t* out = image.data();
    const uint32_t random = random_seed();
    // Written low byte first by shifting, so the image does not depend on the byte order of the
    // machine.
    for (int i = 0; i < 4; ++i) out[layout::random_state + i] = static_cast<uint8_t>(random >> (8 * i));
    put_int16(out + layout::current_tick, current_tick);
    board.title.write_to(out + layout::title);
    serialise_board_settings(board.settings, out + layout::settings);
    serialise_world_state(world_state, out + layout::world_state);
    put_int16(out + layout::actor_count, board.actor_count);
    // Row by row, two bytes a cell; describe_differences turns an index back into a cell on the
    // strength of this order.
    size_t at = layout::tiles;
    for (int y = 1; y <= board_height; ++y) {
        for (int x = 1; x <= board_width; ++x) {
            out[at++] = board.tiles[x][y].kind;
            out[at++] = board.tiles[x][y].colour;
        }
    }
    // actor_count is the index of the last actor, not a number of actors: 0 still stores actor 0,
    // and -1 stores none. The clamp keeps the records inside the image whatever the count says.
    const int last_actor = std::clamp<int>(board.actor_count, -1, max_actor_index);
    for (int index = 0; index <= last_actor; ++index) {
        const Actor& actor = board.actors[index];
        uint8_t* record = out + layout::actors + index * actor_stored_size;
        serialise_actor(actor, record);
        const uint32_t text = actor.program && !actor.program->empty()
                                  ? crc32_of(actor.program->data(), actor.program->size())
                                  : 0;
        // Must come after serialise_actor, as it overwrites bytes 17..20 of the record it wrote.
        // The checksum makes a changed program text show up although the text itself is not in the
        // image; an actor without text gets 0.
        for (int i = 0; i < 4; ++i) record[17 + i] = static_cast<uint8_t>(text >> (8 * i));
    }
    return image;
}

uint32_t image_checksum(const StateImage& image) { return crc32_of(image.data(), image.size()); }

std::vector<ByteRun> image_changes(const StateImage& from, const StateImage& to) {
    std::vector<ByteRun> runs;
    size_t at = 0;
    while (at < to.size()) {
        // Bytes beyond the end of from count as changed, so an empty from gives the whole of to as
        // one run.
        if (at < from.size() && from[at] == to[at]) {
            ++at;
            continue;
        }
        ByteRun run;
        run.offset = at;
        size_t end = at;  // one past the last differing byte
        // The search goes on until join_gap bytes past the last difference. Differences at 10 and
        // 14 give one run of five bytes, at 10 and 15 two runs. The byte at at differs, so a run
        // is never empty and the outer loop moves on.
        for (size_t probe = at; probe < to.size() && probe < end + join_gap; ++probe) {
            if (probe >= from.size() || from[probe] != to[probe]) end = probe + 1;
        }
        run.bytes.assign(to.begin() + static_cast<std::ptrdiff_t>(at),
                         to.begin() + static_cast<std::ptrdiff_t>(end));
        runs.push_back(std::move(run));
        at = end;
    }
    return runs;
}

bool apply_changes(StateImage& image, const std::vector<ByteRun>& changes) {
    for (const ByteRun& run : changes) {
        // Compared by subtraction so that a huge offset cannot overflow a sum: four bytes at 8400
        // in an image of 8403 are refused, as only three fit. Runs before the refused one have
        // already been applied, so after false the image is partly changed.
        if (run.offset > image.size() || run.bytes.size() > image.size() - run.offset) return false;
        std::copy(run.bytes.begin(), run.bytes.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(run.offset));
    }
    return true;
}

std::vector<std::string> describe_differences(const StateImage& recorded,
                                              const StateImage& replayed) {
    std::vector<std::string> lines;
    // Everything below reads at fixed offsets without a range check, so both images must have the
    // full size.
    if (recorded.size() != layout::size || replayed.size() != layout::size) {
        lines.push_back("the state images differ in size");
        return lines;
    }
    describe_fields(recorded, replayed, 0, general_fields, std::size(general_fields), "", lines);
    describe_fields(recorded, replayed, layout::world_state, world_fields, std::size(world_fields),
                    "world ", lines);
    describe_fields(recorded, replayed, layout::settings, settings_fields,
                    std::size(settings_fields), "board setting ", lines);

    int cells = 0;
    for (int index = 0; index < playfield_cells; ++index) {
        const size_t offset = layout::tiles + 2 * index;
        if (!differs(recorded, replayed, offset, 2)) continue;
        // Counting goes on past the limit for the closing line: 11 differing cells give eight
        // lines and "... and 3 more cells".
        if (++cells > cells_reported) continue;
        // Undoes the row order of capture_state: index 75 is 75 % 60 + 1 = 16 and 75 / 60 + 1 = 2,
        // cell (16,2).
        lines.push_back("cell (" + std::to_string(index % board_width + 1) + "," +
                        std::to_string(index / board_width + 1) + "): recorded " +
                        tile_text(recorded, offset) + ", replayed " + tile_text(replayed, offset));
    }
    if (cells > cells_reported) {
        lines.push_back("... and " + std::to_string(cells - cells_reported) + " more cells");
    }

    // One budget is shared by all actors, so a single actor with many changes can use it up. Later
    // actors are still compared, for the total in the last line.
    int budget = actor_fields_reported;
    int actors = 0;
    for (int index = 0; index < actor_slots; ++index) {
        const size_t base = layout::actors + index * actor_stored_size;
        if (!differs(recorded, replayed, base, actor_stored_size)) continue;
        ++actors;
        describe_fields(recorded, replayed, base, actor_fields, std::size(actor_fields),
                        "actor " + std::to_string(index) + " ", lines, &budget);
    }
    if (budget < 0) {
        lines.push_back("... and more fields, of " + std::to_string(actors) + " actors in all");
    }
    return lines;
}

}  // namespace yeb::replay
