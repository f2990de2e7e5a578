/*
 * Keeps the current world's score list in memory and moves it between there, its file and the
 * windows that show it. Loading decodes fixed-size records into high_scores, and saving encodes
 * them the same way. A finished game's score is inserted in descending order, shown under a
 * placeholder name, given the typed name and then saved. The world's name picks the file, so
 * world_state must hold it before a load or save.
 */
#include "world/high_scores.h"

#include <algorithm>

#include "platform/files.h"
#include "shell/prompts.h"
#include "sim/rendering.h"
#include "world/data_model.h"
#include "world/world_files.h"

namespace yeb {

std::array<HighScoreEntry, high_score_count + 1> high_scores{};

namespace {

// The score follows the name's length byte and 50 characters, 1 + 50 = 51, and its two bytes end
// the record at 53.
constexpr int score_offset = 51;
constexpr int score_width = 5;

// The stored list, entries 1..30 in order.
using HighScoreBytes = std::array<uint8_t, high_score_file_size>;

bool is_unsafe_in_file_name(char c) {
    // Compared unsigned, because char may be signed: a byte such as 0xE9 would then be negative
    // and count as a control character, while as 233 it passes.
    const auto byte = static_cast<uint8_t>(c);
    return c == '/' || c == '\\' || c == ':' || byte < 32 || byte == 127;
}

std::string right_aligned(int16_t score) {
    std::string text = std::to_string(score);
    // The largest score, 32767, just fills the width. The size test keeps the subtraction from
    // wrapping on a longer text such as -32768.
    if (text.size() < score_width) text.insert(0, score_width - text.size(), ' ');
    return text;
}

}  // namespace

void serialise_high_score_entry(const HighScoreEntry& entry, uint8_t* out) {
    entry.name.write_to(out);
    put_int16(out + score_offset, entry.score);
}

void deserialise_high_score_entry(const uint8_t* in, HighScoreEntry& entry) {
    entry.name.read_from(in);
    entry.score = get_int16(in + score_offset);
}

bool high_score_file_name(std::string_view world_name, std::string& file_name) {
    if (world_name.empty()) return false;
    if (std::any_of(world_name.begin(), world_name.end(), is_unsafe_in_file_name)) return false;
    file_name = std::string(world_name) + ".HI";
    return true;
}

void reset_high_scores() {
    high_scores.fill(HighScoreEntry{});
}

void load_high_scores() {
    std::string file_name;
    if (!high_score_file_name(world_state.world_name.view(), file_name)) {
        reset_high_scores();
        return;
    }
    platform::File file;
    HighScoreBytes bytes{};
    const bool read = platform::open_for_reading(file_name, file) &&
                      platform::read_block(file, bytes.data(), bytes.size());
    platform::close_file(file);
    // A missing or damaged file is no error here: the world simply has no
    // scores yet.
    platform::take_io_result();
    // Decoding waits for the full 1590 bytes, so a short file cannot mix its first records with
    // the previous world's entries.
    if (!read) {
        reset_high_scores();
        return;
    }
    for (int i = 1; i <= high_score_count; ++i) {
        deserialise_high_score_entry(&bytes[(i - 1) * high_score_entry_stored_size],
                                     high_scores[i]);
    }
}

void save_high_scores() {
    std::string file_name;
    if (!high_score_file_name(world_state.world_name.view(), file_name)) return;
    HighScoreBytes bytes{};
    for (int i = 1; i <= high_score_count; ++i) {
        serialise_high_score_entry(high_scores[i], &bytes[(i - 1) * high_score_entry_stored_size]);
    }
    const std::string doing = "Saving " + file_name;
    platform::File file;
    platform::begin_replace(file_name, file);
    if (check_io_error(doing)) return;
    platform::write_block(file, bytes.data(), bytes.size());
    if (check_io_error(doing)) {
        platform::abort_replace(file);
        return;
    }
    platform::commit_replace(file);
    check_io_error(doing);
}

void fill_high_score_list(TextWindow& window) {
    init_text_window(window);
    append_window_line(window, "Score  Name");
    append_window_line(window, "-----  ----------------------------------");
    for (int i = 1; i <= high_score_count; ++i) {
        const HighScoreEntry& entry = high_scores[i];
        if (entry.name.empty()) continue;
        append_window_line(window, right_aligned(entry.score) + "  " + entry.name.str());
    }
}

void show_high_scores() {
    TextWindow window;
    fill_high_score_list(window);
    // The headings take two lines, so a third means that at least one entry has a name.
    if (window.line_count > 2) {
        window.title = "High scores for " + world_state.world_name.str();
        open_window(window);
        run_text_window(window, false, true);
        close_window(window);
    }
    clear_window_lines(window);
}

void enter_high_score(int16_t score) {
    // Stops at the first entry that does not beat score: with 500, 300, 300 in the list, a new 300
    // gets position 2, ahead of its equals.
    int position = 1;
    while (position <= high_score_count && high_scores[position].score > score) ++position;
    // Empty slots hold -1, so without the second test a score of 0 would be placed before them.
    if (position > high_score_count || score < 1) return;

    // Runs from the bottom up so that each entry is copied before it is overwritten; the old entry
    // 30 drops out.
    for (int i = high_score_count - 1; i >= position; --i) high_scores[i + 1] = high_scores[i];
    // Assigned field by field: the bytes past the new name's length stay as
    // they were, and are stored so.
    HighScoreEntry& entry = high_scores[position];
    entry.name = "-- You! --";
    entry.score = score;

    TextWindow window;
    // The list skips nameless entries, so the placeholder has to be set before the window is
    // filled.
    fill_high_score_list(window);
    // The list's line numbers count the two heading lines, so the view is
    // centred two lines above the new entry.
    window.current_line = static_cast<int16_t>(position);
    window.title = "New high score for " + world_state.world_name.str();
    open_window(window);
    draw_window_body(window, false, false);

    std::string name;
    prompt_text_box("Congratulations!  Enter your name:", name);
    entry.name = name;

    save_high_scores();
    close_window(window);
    redraw_board();
    clear_window_lines(window);
}

}  // namespace yeb
