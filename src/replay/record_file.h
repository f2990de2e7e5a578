// The recording file: a text file of one record a line, written as the
// session goes and read back whole for a replay. docs/recordings.md describes
// it with an example.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "replay/state_image.h"

namespace yeb::replay {

constexpr int recording_format = 1;
constexpr std::string_view recording_magic = "yeb-recording";

// Checks fall every 18 periodic ticks (about once a second) and at every
// change of board.
constexpr int64_t check_every_ticks = 18;

// A moment of the virtual clock as "TICK+MICROSECONDS": the periodic tick at
// or before it and the time since that tick.
std::string format_stamp(int64_t time_us);
std::optional<int64_t> parse_stamp(std::string_view text);

// One key as a word: a key name of the automation scripts ("right", "a",
// "enter", "ctrl-a"), "xNN" for another extended key (0 and scan code NN in
// hexadecimal), "cNN" for another character byte, with "shift+" before it
// when a shift key was held.
std::string format_key(const uint8_t* bytes, int count, bool shift);
bool parse_key(std::string_view word, std::vector<uint8_t>& bytes, bool& shift);

// A mouse event as words: "press", "drag", "release" or "rclick" and the
// screen cell's column and row, or "wheel" and the notches.
std::string format_mouse(const platform::MouseEvent& event);
std::optional<platform::MouseEvent> parse_mouse(const std::vector<std::string_view>& words);

// File and folder names as words: bytes outside the printable range, spaces
// and "%" as %XX.
std::string escape_word(std::string_view text);
std::optional<std::string> unescape_word(std::string_view word);

enum class CheckReason { second, board };

// A key, or a mouse event, which goes in among the keys in its turn.
struct RecordedKey {
    int64_t time_us = 0;
    std::vector<uint8_t> bytes;  // one byte, or 0 and a scan code
    bool shift = false;
    bool is_mouse = false;
    platform::MouseEvent mouse;
};

struct RecordedFile {
    int64_t time_us = 0;
    std::string name;
    bool found = false;  // false: the program tried to read it and it was not there
    uint64_t size = 0;
    uint32_t checksum = 0;
    bool operator==(const RecordedFile& other) const {
        return name == other.name && found == other.found && size == other.size &&
               checksum == other.checksum;
    }
};

struct RecordedListing {
    int64_t time_us = 0;
    std::string extension;
    std::vector<std::string> names;
};

struct RecordedCheck {
    int64_t time_us = 0;
    CheckReason reason = CheckReason::second;
    int board = 0;
    uint32_t checksum = 0;
    std::vector<ByteRun> changes;  // since the check before; written before it
};

struct Recording {
    std::string program;  // name and version of the program that recorded it
    std::vector<std::string> parameters;
    uint32_t seed = 0;
    std::string started;  // the local date and time the session began
    std::vector<RecordedFile> files;
    std::vector<RecordedListing> listings;
    std::vector<RecordedKey> keys;
    std::vector<RecordedCheck> checks;
    bool ended = false;  // an end record closes it; else the session was cut short
    std::string end_reason;
    int64_t last_time_us = 0;  // of the last record
};

// Reads a recording. A last line without its line end (the session was cut
// off while writing it) is left out. nullopt, with the line number and what
// is wrong, for a file that is not a recording or is damaged.
std::optional<Recording> parse_recording(std::string_view text, std::string& error);

std::string format_changes(const ByteRun& run);

// Writes a recording line by line; each line reaches the file with one write,
// so the file is whole up to its last line whatever happens to the program.
class RecordWriter {
  public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    bool open(const std::string& path, std::string& error);
    void write_line(std::string line);
    bool failed() const { return failed_; }
    void close();

  private:
    int descriptor_ = -1;
    bool failed_ = false;
};

}  // namespace yeb::replay
