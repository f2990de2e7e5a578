#include "text/text_files.h"

#include <vector>

#include "platform/files.h"
#include "world/data_model.h"

namespace yeb {

LibraryDirectory library_directory;
ShortString<50> resource_library_name;

namespace {

constexpr size_t max_name_length = 50;
constexpr int16_t library_absent = -1;
constexpr int16_t max_loaded_lines = INT16_MAX;
constexpr size_t names_offset = 2;
constexpr size_t offsets_offset = names_offset + library_capacity * 51;

int32_t get_int32(const uint8_t* bytes) {
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 |
                           static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// Reads the library's header once per run. A library that is missing, too
// short, or whose entry count lies outside 0..24 counts as absent, so every
// name then goes to disk; a library with no entries is looked at again.
void read_library_directory() {
    std::vector<uint8_t> header(library_header_size);
    platform::File file;
    const bool read = platform::open_for_reading(resource_library_name.view(), file) &&
                      platform::read_block(file, header.data(), header.size());
    platform::close_file(file);
    if (!read) {
        library_directory.entry_count = library_absent;
        return;
    }
    const int16_t count = get_int16(header.data());
    if (count < 0 || count > library_capacity) {
        library_directory.entry_count = library_absent;
        return;
    }
    library_directory.entry_count = count;
    for (int i = 0; i < library_capacity; ++i) {
        library_directory.entry_names[i].read_from(&header[names_offset + 51 * i]);
        library_directory.entry_offsets[i] = get_int32(&header[offsets_offset + 4 * i]);
    }
}

// The index of the last library entry named name (upper-cased), or -1.
int find_library_entry(const std::string& name) {
    int chosen = -1;
    for (int i = 0; i < library_directory.entry_count && i < library_capacity; ++i) {
        if (upper_case_copy(library_directory.entry_names[i].view()) == name) chosen = i;
    }
    return chosen;
}

// Lines from the library at offset until the "@" line, which is loaded as an
// empty line. A line whose read fails stays empty and ends the text; lines
// longer than a window line keep their first 50 characters.
void load_library_text(int32_t offset, TextWindow& window) {
    platform::File file;
    if (platform::open_for_reading(resource_library_name.view(), file) &&
        platform::seek_file(file, offset)) {
        std::string text;
        while (window.line_count < max_loaded_lines) {
            append_window_line(window, "");
            uint8_t length = 0;
            if (!platform::read_block(file, &length, 1)) break;
            text.assign(length, '\0');
            if (length > 0 && !platform::read_block(file, text.data(), length)) break;
            if (text == "@") break;
            window.line(window.line_count) = text;
        }
    }
    platform::close_file(file);
}

// Help texts on disk come from the current folder only: a name that points
// elsewhere (or at a device) is not read.
void load_disk_text(const std::string& name, TextWindow& window) {
    if (!platform::is_plain_file_name(name)) return;
    platform::File file;
    if (platform::open_for_reading(name, file)) {
        std::string line;
        while (window.line_count < max_loaded_lines && platform::read_text_line(file, line)) {
            append_window_line(window, line);
        }
    }
    platform::close_file(file);
}

}  // namespace

void init_text_files() {
    resource_library_name = "";
    library_directory.entry_count = 0;
}

std::string upper_case_copy(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

int16_t load_window_text(std::string_view name, TextWindow& window) {
    std::string file_name(name.substr(0, max_name_length));
    if (file_name.find('.') == std::string::npos) file_name += ".HLP";
    if (file_name.size() > max_name_length) file_name.resize(max_name_length);
    bool disk_only = false;
    if (!file_name.empty() && file_name.front() == '*') {
        file_name.erase(0, 1);
        disk_only = true;
    }

    init_text_window(window);
    const std::string upper_name = upper_case_copy(file_name);
    window.file_name = upper_name;

    if (library_directory.entry_count == 0) read_library_directory();
    const int entry = disk_only ? -1 : find_library_entry(upper_name);
    if (entry >= 0) {
        load_library_text(library_directory.entry_offsets[entry], window);
    } else {
        load_disk_text(file_name, window);
    }
    // A text that is not found is simply empty: nothing is reported.
    platform::take_io_result();
    return window.line_count;
}

bool save_window_text(std::string_view name, const TextWindow& window) {
    platform::File file;
    bool written = platform::begin_replace(name, file);
    for (int i = 1; written && i <= window.line_count; ++i) {
        written = platform::write_text_line(file, window.line(i).view());
    }
    if (written) {
        written = platform::commit_replace(file);
    } else {
        platform::abort_replace(file);
    }
    platform::take_io_result();
    return written;
}

void show_help_file(std::string_view name, std::string_view title) {
    TextWindow window;
    init_text_window(window);
    window.title = title;
    load_window_text(name, window);
    if (window.line_count > 0) {
        open_window(window);
        run_text_window(window, false, true);
        close_window(window);
    }
    clear_window_lines(window);
}

}  // namespace yeb
