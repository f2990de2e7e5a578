/*
 * Turns the text of a recorded session into a Recording, turns single fields into text and back,
 * and writes finished lines to a file. parse_recording cuts the text into lines and the lines into
 * words at spaces, hands the words to the parse functions and stops at the first bad record. Those
 * functions return nothing or false on bad input, and parse_recording adds the line number and the
 * message. Change records gather until the next check record takes them. RecordWriter passes each
 * line straight to the descriptor, so a session that breaks off leaves its complete lines
 * readable.
 */
#include "replay/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "frontends/headless/headless_backend.h"
#include "frontends/headless/script.h"
#include "platform/screen.h"

namespace yeb::replay {

namespace {

// The words are views into the line, so they are good only while the recording's text lives. Only
// the space separates; a tab stays inside its word.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        // Spaces at the end of the line leave start at its end; without this test they would add
        // an empty word and upset the word counts that parse_recording checks.
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Takes the text only if all of it is one number that fits the type: "12x", "+5", " 5" and, for
// uint8_t in base 10, "256" are all refused. A minus sign passes only for signed types, so callers
// that need a value of 0 or more check that themselves.
template <typename Number>
std::optional<Number> parse_number(std::string_view text, int base = 10) {
    Number value{};
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Exactly two digits, in either case, so "a" and "00a" are refused although their values would
// fit.
std::optional<uint8_t> hex_byte(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    return parse_number<uint8_t>(text, 16);
}

// Lower-case digits, padded with zeros to the given width: hex(10, 2) is "0a". A value that needs
// more digits is not cut to the width.
std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// Two digits make one byte, so an odd length means that a digit was lost. "0aff" gives 0x0A, 0xFF;
// one bad pair rejects the whole text.
std::optional<std::vector<uint8_t>> parse_hex_bytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::optional<uint8_t> byte = hex_byte(text.substr(i, 2));
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

}  // namespace

// The time as a tick and the microseconds since that tick began: 250 us into tick 18 is "18+250".
// parse_stamp adds the two parts up again, so no precision is lost.
std::string format_stamp(int64_t time_us) {
    const int64_t tick = platform::periodic_ticks_by(time_us);
    return std::to_string(tick) + "+" + std::to_string(time_us - platform::periodic_tick_time_us(tick));
}

// Reverses format_stamp. An offset must stay below the length of its own tick, so each time has
// only one accepted pair of tick and offset.
std::optional<int64_t> parse_stamp(std::string_view text) {
    const size_t plus = text.find('+');
    if (plus == std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> tick = parse_number<int64_t>(text.substr(0, plus));
    const std::optional<int64_t> offset = parse_number<int64_t>(text.substr(plus + 1));
    // Ticks of more than a year, or an offset past the next tick, are damage.
    if (!tick || !offset || *tick < 0 || *tick > 600'000'000 || *offset < 0 ||
        *offset >= platform::periodic_tick_time_us(*tick + 1) - platform::periodic_tick_time_us(*tick)) {
        return std::nullopt;
    }
    return platform::periodic_tick_time_us(*tick) + *offset;
}

// One key as a word that parse_key reads back. A count of 2 means a key whose first byte is 0;
// that byte is not written, as parse_key puts it back. Keys without a name fall back to hex: {0,
// 0x48} would be "x48" and the single byte 0x01 "c01".
std::string format_key(const uint8_t* bytes, int count, bool shift) {
    std::string word = shift ? "shift+" : "";
    if (count == 2) {
        // Two-byte keys share one code range with the others by adding 128 to the second byte.
        // From 128 up the sum would wrap in 8 bits and name another key, so those bytes go
        // straight to the hex form.
        const std::optional<std::string> name =
            bytes[1] < 128 ? platform::name_of_key(static_cast<uint8_t>(bytes[1] + 128))
                           : std::nullopt;
        if (name) return word + *name;
        word += 'x';
        word += hex(bytes[1], 2);
        return word;
    }
    const uint8_t byte = bytes[0];
    // Space is left out because it would split the record into too many words; it gets a name or
    // becomes "c20".
    if (byte > ' ' && byte < 127) return word + static_cast<char>(byte);
    if (const std::optional<std::string> name = platform::name_of_key(byte)) return word + *name;
    word += 'c';
    word += hex(byte, 2);
    return word;
}

// Reverses format_key. bytes and shift are reset first, so after a failure bytes is empty, though
// shift may already be set.
bool parse_key(std::string_view word, std::vector<uint8_t>& bytes, bool& shift) {
    bytes.clear();
    shift = false;
    // Something must follow the prefix: "shift++" is the plus key with shift, while a bare
    // "shift+" is left whole for the name lookup.
    if (word.size() > 6 && word.substr(0, 6) == "shift+") {
        shift = true;
        word.remove_prefix(6);
    }
    // The hex forms are tried before the key names. A three-letter word that starts with x or c
    // but has no two hex digits after it falls through to the names.
    if (word.size() == 3 && (word[0] == 'x' || word[0] == 'c')) {
        if (const std::optional<uint8_t> byte = hex_byte(word.substr(1))) {
            if (word[0] == 'x') bytes.push_back(0);
            bytes.push_back(*byte);
            return true;
        }
    }
    const std::optional<platform::ScriptKey> key = platform::parse_key_name(word);
    if (!key) return false;
    // Undoes the 128 that format_key adds: code 200 becomes {0, 72}.
    if (key->code >= 128) {
        bytes = {0, static_cast<uint8_t>(key->code - 128)};
    } else {
        bytes = {key->code};
    }
    // The name itself may call for shift, so either source is enough.
    shift = shift || key->shift;
    return true;
}

namespace {

struct MouseWord {
    platform::MouseAction action;
    std::string_view word;
};

// One table serves both directions, so a word is written and read alike. MouseAction::none has no
// entry; parse_mouse relies on that to tell an unknown word.
constexpr MouseWord mouse_words[] = {{platform::MouseAction::press, "press"},
                                     {platform::MouseAction::drag, "drag"},
                                     {platform::MouseAction::release, "release"},
                                     {platform::MouseAction::right_press, "rclick"},
                                     {platform::MouseAction::wheel, "wheel"}};

}  // namespace

// A wheel event carries its steps and no position, as in "wheel -3"; the others carry column and
// row, as in "press 10 5".
std::string format_mouse(const platform::MouseEvent& event) {
    std::string words;
    for (const MouseWord& mouse_word : mouse_words) {
        if (mouse_word.action == event.action) words = mouse_word.word;
    }
    if (event.action == platform::MouseAction::wheel) {
        return words + " " + std::to_string(event.wheel_steps);
    }
    return words + " " + std::to_string(event.column) + " " + std::to_string(event.row);
}

// Takes the words after the time stamp. The number of words must match the action exactly, so a
// missing or surplus number rejects the event.
std::optional<platform::MouseEvent> parse_mouse(const std::vector<std::string_view>& words) {
    if (words.empty()) return std::nullopt;
    platform::MouseEvent event;
    for (const MouseWord& mouse_word : mouse_words) {
        if (mouse_word.word == words[0]) event.action = mouse_word.action;
    }
    if (event.action == platform::MouseAction::none) return std::nullopt;
    if (event.action == platform::MouseAction::wheel) {
        const std::optional<int16_t> steps =
            words.size() == 2 ? parse_number<int16_t>(words[1]) : std::nullopt;
        // A wheel record of 0 steps would be an event in which nothing moved, so it counts as
        // damage.
        if (!steps || *steps == 0) return std::nullopt;
        event.wheel_steps = *steps;
        return event;
    }
    const std::optional<int16_t> column =
        words.size() == 3 ? parse_number<int16_t>(words[1]) : std::nullopt;
    const std::optional<int16_t> row =
        words.size() == 3 ? parse_number<int16_t>(words[2]) : std::nullopt;
    // Positions are cells counted from 0, so the last one accepted is column 79 of row 24.
    if (!column || !row || *column < 0 || *column >= screen_width || *row < 0 ||
        *row >= screen_height) {
        return std::nullopt;
    }
    event.column = *column;
    event.row = *row;
    return event;
}

// Makes any non-empty text a single word of printable ASCII: "A B%" becomes "A%20B%25". The
// percent sign must be escaped too, or unescape_word would take a literal one for the start of a
// code.
std::string escape_word(std::string_view text) {
    std::string word;
    for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte <= ' ' || byte >= 127 || c == '%') {
            word += '%';
            word += hex(byte, 2);
        } else {
            word += c;
        }
    }
    return word;
}

std::optional<std::string> unescape_word(std::string_view word) {
    std::string text;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            text += word[i];
            continue;
        }
        // Both digits must lie inside the word: in "a%2" the sign is at 1 and 1 + 2 is not below
        // 3, so the word is refused.
        const std::optional<uint8_t> byte = i + 2 < word.size() ? hex_byte(word.substr(i + 1, 2))
                                                                    : std::nullopt;
        if (!byte) return std::nullopt;
        text += static_cast<char>(*byte);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return text;
}

// Bytes 0x0A, 0xFF at offset 512 give "change 512 0aff". The line has no time of its own; it
// belongs to the check that follows it.
std::string format_changes(const ByteRun& run) {
    std::string line = "change " + std::to_string(run.offset) + " ";
    for (uint8_t byte : run.bytes) line += hex(byte, 2);
    return line;
}

// Returns nothing and sets error at the first bad line. A recording without an end record is still
// accepted, with ended left false, so a session that broke off can be used up to its last complete
// line.
std::optional<Recording> parse_recording(std::string_view text, std::string& error) {
    Recording recording;
    int line_number = 0;
    // A flag of its own, since 0 is a valid seed and could not stand for a missing one.
    bool seen_seed = false;
    int64_t last_time = 0;
    // Changes wait for the check that closes them; those left at the end of a
    // cut-off file belong to no check.
    std::vector<ByteRun> pending_changes;
    // Sets the message and returns the empty result in one step. It sees line_number by reference,
    // so the message names the line being read.
    const auto fail = [&](const std::string& what) -> std::optional<Recording> {
        error = "line " + std::to_string(line_number) + ": " + what;
        return std::nullopt;
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A line cut off by the end of the session is not taken.
        if (end == std::string_view::npos) break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Blank lines are counted too, so the number in a message matches what an editor shows.
        ++line_number;
        const std::vector<std::string_view> words = split_words(line);
        if (line_number == 1) {
            if (words.size() != 2 || words[0] != recording_magic) {
                return fail("this is not a recording of YEB");
            }
            // An unreadable number gives an empty optional, which is unequal to every format, so
            // it is refused here as well.
            if (parse_number<int>(words[1]) != recording_format) {
                return fail("a recording in format " + std::string(words[1]) +
                            ", which this program cannot read (it reads format " +
                            std::to_string(recording_format) + ")");
            }
            continue;
        }
        if (words.empty()) continue;
        // Stands before all record kinds, so after the end record only blank lines are accepted.
        if (recording.ended) return fail("a record after the end record");
        const std::string_view kind = words[0];
        if (kind == "program") {
            // Takes the rest of the line as it is, spaces included, instead of single words.
            recording.program = std::string(line.substr(line.find(' ') + 1));
            continue;
        }
        if (kind == "started") {
            recording.started = std::string(line.substr(line.find(' ') + 1));
            continue;
        }
        if (kind == "parameter" || kind == "seed") {
            if (words.size() != 2) return fail(std::string(kind) + " needs one word");
            if (kind == "seed") {
                const std::optional<uint32_t> seed = parse_number<uint32_t>(words[1]);
                if (!seed) return fail("a bad seed");
                recording.seed = *seed;
                seen_seed = true;
            } else {
                const std::optional<std::string> parameter = unescape_word(words[1]);
                if (!parameter) return fail("a bad parameter");
                recording.parameters.push_back(*parameter);
            }
            continue;
        }
        if (kind == "change") {
            if (words.size() != 3) return fail("a change needs its offset and bytes");
            const std::optional<size_t> offset = parse_number<size_t>(words[1]);
            const std::optional<std::vector<uint8_t>> bytes = parse_hex_bytes(words[2]);
            // The offset is compared first because the subtraction is unsigned: with an offset
            // past the image it would wrap to a huge number and let any length through. With 10
            // bytes left in the image, 10 are accepted and 11 refused.
            if (!offset || !bytes || *offset > image_layout::size ||
                bytes->size() > image_layout::size - *offset) {
                return fail("a bad change");
            }
            pending_changes.push_back(ByteRun{*offset, *bytes});
            continue;
        }
        // The kinds handled above have no time. From here on the second word is a stamp, so even
        // an unknown kind is first checked for one.
        if (words.size() < 2) return fail("a record without its time");
        const std::optional<int64_t> time = parse_stamp(words[1]);
        if (!time) return fail("a bad time \"" + std::string(words[1]) + "\"");
        // Equal times are allowed, as several records can fall in the same microsecond; file order
        // then decides.
        if (*time < last_time) return fail("a record earlier than the one before it");
        last_time = *time;
        if (kind == "key") {
            if (words.size() != 3) return fail("a key record needs one key");
            RecordedKey key;
            key.time_us = *time;
            if (!parse_key(words[2], key.bytes, key.shift)) {
                return fail("an unknown key \"" + std::string(words[2]) + "\"");
            }
            // Keys and mouse events go into one list, which keeps the order in which they came;
            // is_mouse tells them apart.
            recording.keys.push_back(std::move(key));
        } else if (kind == "mouse") {
            RecordedKey mouse;
            mouse.time_us = *time;
            mouse.is_mouse = true;
            const std::optional<platform::MouseEvent> event =
                parse_mouse(std::vector<std::string_view>(words.begin() + 2, words.end()));
            if (!event) return fail("a bad mouse record");
            mouse.mouse = *event;
            recording.keys.push_back(std::move(mouse));
        } else if (kind == "file") {
            RecordedFile file;
            file.time_us = *time;
            const std::optional<std::string> name =
                words.size() >= 3 ? unescape_word(words[2]) : std::nullopt;
            if (!name) return fail("a file record needs a name");
            file.name = *name;
            // A file that was not found has "none" in place of its size and checksum. The word
            // count separates the two forms, so a file named "none" is not mistaken for a missing
            // one.
            if (words.size() == 4 && words[3] == "none") {
                file.found = false;
            } else {
                const std::optional<uint64_t> size =
                    words.size() == 5 ? parse_number<uint64_t>(words[3]) : std::nullopt;
                // The checksum must have all 8 digits, leading zeros included, so a shortened one
                // is not read as a smaller number.
                const std::optional<uint32_t> checksum =
                    words.size() == 5 && words[4].size() == 8 ? parse_number<uint32_t>(words[4], 16)
                                                              : std::nullopt;
                if (!size || !checksum) return fail("a file record needs its size and checksum");
                file.found = true;
                file.size = *size;
                file.checksum = *checksum;
            }
            recording.files.push_back(std::move(file));
        } else if (kind == "listing") {
            if (words.size() < 3) return fail("a listing needs its extension");
            RecordedListing listing;
            listing.time_us = *time;
            // The first word after the time is the extension and the rest are names. A listing
            // without names is valid: it records that nothing matched.
            for (size_t i = 2; i < words.size(); ++i) {
                const std::optional<std::string> word = unescape_word(words[i]);
                if (!word) return fail("a bad name in a listing");
                if (i == 2) {
                    listing.extension = *word;
                } else {
                    listing.names.push_back(*word);
                }
            }
            recording.listings.push_back(std::move(listing));
        } else if (kind == "check") {
            if (words.size() != 5) return fail("a check needs its reason, board and checksum");
            RecordedCheck check;
            check.time_us = *time;
            if (words[2] == "second") {
                check.reason = CheckReason::second;
            } else if (words[2] == "board") {
                check.reason = CheckReason::board;
            } else {
                return fail("a check's reason is \"second\" or \"board\"");
            }
            const std::optional<int> board = parse_number<int>(words[3]);
            const std::optional<uint32_t> checksum =
                words[4].size() == 8 ? parse_number<uint32_t>(words[4], 16) : std::nullopt;
            if (!board || !checksum) return fail("a bad check");
            check.board = *board;
            check.checksum = *checksum;
            // Hands over the changes gathered since the previous check. A moved-from vector has no
            // guaranteed content, so the clear makes sure that the next check starts with none.
            check.changes = std::move(pending_changes);
            pending_changes.clear();
            recording.checks.push_back(std::move(check));
        } else if (kind == "end") {
            recording.ended = true;
            // The reason is optional; without it the text is empty, and ended alone tells that the
            // session was closed.
            recording.end_reason = words.size() >= 3 ? std::string(words[2]) : "";
        } else {
            return fail("an unknown record \"" + std::string(kind) + "\"");
        }
        // Reached by every timed record, the end record included, so it holds the time of the last
        // complete one even if the file breaks off.
        recording.last_time_us = *time;
    }
    if (line_number == 0) {
        error = "the recording is empty";
        return std::nullopt;
    }
    // Without the seed the random draws could not be repeated, so such a recording is refused even
    // if every line was good.
    if (!seen_seed) {
        error = "the recording names no seed";
        return std::nullopt;
    }
    return recording;
}

RecordWriter::~RecordWriter() { close(); }

// Closes an earlier file first, so a writer can be used again without leaking a descriptor. An
// existing file at the path is emptied. On failure the descriptor stays negative, which turns
// write_line into a no-op.
bool RecordWriter::open(const std::string& path, std::string& error) {
    close();
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    failed_ = false;
    return true;
}

// Nothing is buffered in the program: the line has been handed to the system when this returns.
// The first failure sets failed_, and later lines are dropped, so nothing is appended to a
// half-written line.
void RecordWriter::write_line(std::string line) {
    if (descriptor_ < 0 || failed_) return;
    line += '\n';
    size_t done = 0;
    while (done < line.size()) {
        // write may take only part of the line, so the loop goes on from the first byte not yet
        // taken. A signal that interrupts it before any byte is written is no failure, and the
        // call is repeated.
        const ssize_t put = ::write(descriptor_, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failed_ = true;
            return;
        }
        done += static_cast<size_t>(put);
    }
}

// Can be called repeatedly: the -1 keeps a second call, such as the destructor's, from closing a
// descriptor number that the system has since given to another file.
void RecordWriter::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace yeb::replay
