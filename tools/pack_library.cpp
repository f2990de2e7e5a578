// Packs help texts into the resource library the game reads them from:
//
//   pack_library LIBRARY TEXT...
//
// Each TEXT (a plain text file, lines ended by CR LF, LF or CR) becomes the
// entry named by its file name, upper-cased (GAME.HLP), in the order given.
// The library (integers little-endian): the number of entries (int16), 24
// names (a length byte and 50 characters each), 24 offsets (int32) of the
// texts from the start of the file; then each text as lines of a length byte
// and that many characters, ended by the line "@".
//
// A text the library cannot hold as it stands (a line of more than 50
// characters, a line "@" that would end it early, more than 24 texts, two of
// one name) is refused with its file and line, and no library is written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t capacity = 24;
constexpr size_t name_room = 50;
constexpr size_t line_room = 50;
constexpr size_t header_size = 2 + capacity * (1 + name_room) + capacity * 4;
const std::string end_line = "@";

struct Text {
    std::string name;
    std::vector<std::string> lines;
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "pack_library: %s\n", message.c_str());
    return false;
}

// The lines as the game reads a text file: CR LF, LF and CR each end one; a
// last line without an end counts.
std::vector<std::string> split_lines(const std::string& content) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string upper_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool read_text(const std::string& path, Text& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(path + ": cannot be read");
    const std::string content{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) return fail(path + ": cannot be read");
    text.name = upper_case(std::filesystem::path(path).filename().string());
    if (text.name.size() > name_room) {
        return fail(path + ": a name of more than " + std::to_string(name_room) + " characters");
    }
    text.lines = split_lines(content);
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const std::string where = path + ":" + std::to_string(i + 1) + ": ";
        if (text.lines[i].size() > line_room) {
            return fail(where + "a line of " + std::to_string(text.lines[i].size()) +
                        " characters; a line holds at most " + std::to_string(line_room));
        }
        if (text.lines[i] == end_line) return fail(where + "a line \"@\" would end the text here");
    }
    return true;
}

void put_int16(std::string& bytes, size_t at, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    bytes[at] = static_cast<char>(bits & 0xFF);
    bytes[at + 1] = static_cast<char>(bits >> 8);
}

void put_int32(std::string& bytes, size_t at, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(bits >> (8 * i) & 0xFF);
}

std::string pack(const std::vector<Text>& texts) {
    std::string bytes(header_size, '\0');
    put_int16(bytes, 0, static_cast<int16_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        const size_t name_at = 2 + i * (1 + name_room);
        bytes[name_at] = static_cast<char>(texts[i].name.size());
        bytes.replace(name_at + 1, texts[i].name.size(), texts[i].name);
        put_int32(bytes, 2 + capacity * (1 + name_room) + i * 4,
                  static_cast<int32_t>(bytes.size()));
        for (const std::string& line : texts[i].lines) {
            bytes += static_cast<char>(line.size());
            bytes += line;
        }
        bytes += static_cast<char>(end_line.size());
        bytes += end_line;
    }
    return bytes;
}

// Written beside the library and renamed into place, so that a failed write
// leaves no half library behind.
bool write_library(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::filesystem::remove(temporary);
            return fail(path + ": cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary);
        return fail(path + ": " + error.message());
    }
    return true;
}

bool run(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return fail("usage: pack_library LIBRARY TEXT...");
    const std::vector<std::string> paths(arguments.begin() + 1, arguments.end());
    if (paths.size() > capacity) {
        return fail("a library holds at most " + std::to_string(capacity) + " texts, not " +
                    std::to_string(paths.size()));
    }
    std::vector<Text> texts;
    std::set<std::string> names;
    for (const std::string& path : paths) {
        Text text;
        if (!read_text(path, text)) return false;
        if (!names.insert(text.name).second)
            return fail(path + ": a second text named " + text.name);
        texts.push_back(std::move(text));
    }
    return write_library(arguments.front(), pack(texts));
}

}  // namespace

int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv + 1, argv + argc)) ? 0 : 1;
}
