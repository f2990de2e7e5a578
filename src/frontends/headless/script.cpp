/*
 * Turns a script text into commands and plays them into a HeadlessBackend as its virtual clock
 * moves. read_script loads the file, and parse_script checks the whole text before anything runs,
 * so one bad line yields no commands. Once ScriptRunner::attach has hooked the runner to the
 * backend, each move of the clock reaches take_due_lines, which feeds input, writes screens to
 * files and pauses at a wait until its time has come. When the lines are used up or one of their
 * files cannot be written, finish writes the final outputs and ends the run.
 */
#include "frontends/headless/script.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "picture/png_file.h"
#include "picture/raster.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/cp437.h"
#include "frontends/headless/screen_dump.h"
#include "platform/screen.h"

namespace yeb::platform {

namespace {

// Serves both directions: parse_key_name searches it by name and name_of_key by code. Names must
// be in lower case, since the input is lowered before it is compared.
struct NamedKey {
    const char* name;
    uint8_t code;
};

// Extended keys are scan code + 128.
constexpr NamedKey named_keys[] = {
    {"enter", 13},         {"esc", 27},           {"tab", 9},           {"backspace", 8},
    {"space", 32},         {"up", 0x48 + 128},    {"down", 0x50 + 128}, {"left", 0x4B + 128},
    {"right", 0x4D + 128}, {"pgup", 0x49 + 128},  {"pgdn", 0x51 + 128}, {"ins", 0x52 + 128},
    {"del", 0x53 + 128},   {"home", 0x47 + 128},  {"end", 0x4F + 128},  {"f1", 0x3B + 128},
    {"f2", 0x3C + 128},    {"f3", 0x3D + 128},    {"f4", 0x3E + 128},   {"f5", 0x3F + 128},
    {"f6", 0x40 + 128},    {"f7", 0x41 + 128},    {"f8", 0x42 + 128},   {"f9", 0x43 + 128},
    {"f10", 0x44 + 128},   {"alt-p", 0x19 + 128},
};

// The keys that may follow "shift+" in a key name; parse_key_name refuses the prefix before any
// other.
constexpr const char* arrow_names[] = {"up", "down", "left", "right"};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower_case(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        // Only ASCII letters change, so the bytes of a UTF-8 sequence pass through whole, whatever
        // the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// The next UTF-8 code point of text, removed from its front; nullopt for a
// malformed sequence.
std::optional<char32_t> take_code_point(std::string_view& text) {
    // The text must not be empty, as its first byte is read without a test. It is shortened only
    // on success, so a malformed sequence stays at the front.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 1;
    char32_t code_point = lead;
    // The lead byte gives the length and the top bits. For C3 A9 the lead leaves 3, and the second
    // byte adds its low six bits: 3 * 64 + 41 = 233, which is U+00E9.
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        code_point = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    // Leads from 0xF5 up have passed through the three-byte branch above and are refused here. The
    // length test must come before the loop, which would otherwise read past the end of the text.
    if (lead >= 0xF5 || text.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms are malformed too.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, with entry 0 as filler. E0 80 80 decodes to 0, below the
    // 0x800 that three bytes must reach, and is refused.
    if (code_point < smallest[length] || code_point > 0x10FFFF) return std::nullopt;
    text.remove_prefix(length);
    return code_point;
}

// The character byte whose code-page-437 glyph is code_point.
std::optional<uint8_t> cp437_byte(char32_t code_point) {
    // ASCII stands for itself, control codes included, without a look at the table. Above it the
    // table is searched for the glyph: U+00E9 is found at byte 130.
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    for (int character = 1; character < 256; ++character) {
        if (cp437_to_unicode[character] == code_point) return static_cast<uint8_t>(character);
    }
    return std::nullopt;
}

// The character bytes of text, written in UTF-8 with code-page-437 glyphs.
std::optional<std::vector<uint8_t>> text_bytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    while (!text.empty()) {
        // One malformed or unmappable character refuses the whole text, so no caller gets a part
        // of it.
        const std::optional<char32_t> code_point = take_code_point(text);
        if (!code_point) return std::nullopt;
        const std::optional<uint8_t> character = cp437_byte(*code_point);
        if (!character) return std::nullopt;
        bytes.push_back(*character);
    }
    return bytes;
}

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

// Reads whole numbers separated by blanks; false unless there are exactly
// count of them, each within low..high.
bool read_numbers(std::string_view text, size_t count, int low, int high,
                  std::vector<int>& numbers) {
    numbers.clear();
    text = trim(text);
    while (!text.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number too large for an int is reported through error, so it is refused like one
        // outside low..high.
        if (error != std::errc{} || end == text.data() || value < low || value > high) return false;
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        // A number must end at a blank or at the end of the text. Without this "1-2" would count
        // as the two numbers 1 and -2.
        if (!text.empty() && !is_blank(text.front())) return false;
        text = trim(text);
        numbers.push_back(value);
    }
    // On any false return numbers may hold the values read so far, so it is of use only after
    // true.
    return numbers.size() == count;
}

MouseEvent mouse_at(MouseAction action, int column, int row) {
    return MouseEvent{action, static_cast<int16_t>(column), static_cast<int16_t>(row), 0};
}

// The mouse lines: click, rclick and drag on screen cells, wheel by notches.
std::optional<std::string> parse_mouse_line(const std::string& word, std::string_view argument,
                                            ScriptCommand& command) {
    command.kind = ScriptCommandKind::mouse;
    std::vector<int> n;
    const auto cells_wanted = [&](size_t cells) {
        return word +
               (cells == 1 ? " needs a column (0 to 79) and a row (0 to 24) of the screen"
                           : " needs two cells of the screen, each a column (0 to 79) and a "
                             "row (0 to 24)") +
               ", not " + quoted(argument);
    };
    const auto on_screen = [&](size_t cells) {
        // All numbers are first held to the column range, then the odd entries, which are rows, to
        // the smaller row range. "10 30" passes the first test and fails the second.
        if (!read_numbers(argument, 2 * cells, 0, screen_width - 1, n)) return false;
        for (size_t i = 1; i < n.size(); i += 2) {
            if (n[i] >= screen_height) return false;
        }
        return true;
    };
    if (word == "click" || word == "rclick") {
        if (!on_screen(1)) return cells_wanted(1);
        if (word == "click") {
            // A click is a press and a release on the same cell, while rclick queues a press
            // alone.
            command.mouse_events = {mouse_at(MouseAction::press, n[0], n[1]),
                                    mouse_at(MouseAction::release, n[0], n[1])};
        } else {
            command.mouse_events = {mouse_at(MouseAction::right_press, n[0], n[1])};
        }
        return std::nullopt;
    }
    if (word == "drag") {
        if (!on_screen(2)) return cells_wanted(2);
        command.mouse_events = {mouse_at(MouseAction::press, n[0], n[1])};
        const std::vector<GridCell> line =
            cells_on_line(static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]),
                          static_cast<int16_t>(n[2]), static_cast<int16_t>(n[3]));
        // The loop starts at 1 because the press already stands for the first cell. The drag
        // events then go cell by cell, so the program sees a path and not a jump to the end.
        for (size_t i = 1; i < line.size(); ++i) {
            command.mouse_events.push_back(mouse_at(MouseAction::drag, line[i].x, line[i].y));
        }
        command.mouse_events.push_back(mouse_at(MouseAction::release, n[2], n[3]));
        return std::nullopt;
    }
    // wheel
    if (!read_numbers(argument, 1, -99, 99, n) || n[0] == 0) {
        return "wheel needs a number of notches from -99 to 99 other than 0, not " +
               quoted(argument);
    }
    // The turn carries no position of its own; only the action and the signed number of notches
    // are set.
    MouseEvent turn;
    turn.action = MouseAction::wheel;
    turn.wheel_steps = static_cast<int16_t>(n[0]);
    command.mouse_events = {turn};
    return std::nullopt;
}

// Parses the line (without its line end) into command, or returns what is
// wrong with it. has_command is false for a blank line or a comment.
std::optional<std::string> parse_line(std::string_view line, ScriptCommand& command,
                                      bool& has_command) {
    has_command = false;
    // Only leading blanks are dropped from content, because blanks at the end may belong to the
    // text of a type line.
    std::string_view content = line;
    while (!content.empty() && is_blank(content.front())) content.remove_prefix(1);
    if (trim(content).empty() || content.front() == '#') return std::nullopt;

    size_t word_end = 0;
    while (word_end < content.size() && !is_blank(content[word_end])) ++word_end;
    // The command word is matched in any case, but rest and argument are cut from the original
    // line, so file names and typed text keep theirs.
    const std::string word = lower_case(content.substr(0, word_end));
    const std::string_view rest = content.substr(word_end);
    const std::string_view argument = trim(rest);
    has_command = true;

    if (word == "wait") {
        int64_t hundredths = 0;
        const auto [end, error] =
            std::from_chars(argument.data(), argument.data() + argument.size(), hundredths);
        // The number must fill the whole argument, so "10x" and "1.5" are refused and not read as
        // 10 and 1.
        if (argument.empty() || error != std::errc{} || end != argument.data() + argument.size() ||
            hundredths < 0 || hundredths > max_wait_hundredths) {
            return "wait needs a whole number of hundredths of a second from 0 to " +
                   std::to_string(max_wait_hundredths) + ", not " + quoted(argument);
        }
        command.kind = ScriptCommandKind::wait;
        command.wait_hundredths = hundredths;
        return std::nullopt;
    }
    if (word == "key") {
        if (argument.empty()) return std::string("key needs a key name");
        const std::optional<ScriptKey> key = parse_key_name(argument);
        if (!key) return "unknown key name " + quoted(argument);
        command.kind = ScriptCommandKind::keys;
        command.keys = {*key};
        return std::nullopt;
    }
    if (word == "type") {
        // The text is everything after one space, spaces included.
        if (rest.size() < 2 || rest.front() != ' ') {
            // "type" followed by a tab, or by a single space and nothing else, ends here. With two
            // spaces before the text, the second one is typed.
            return std::string("type needs a text after one space");
        }
        const std::optional<std::vector<uint8_t>> bytes = text_bytes(rest.substr(1));
        if (!bytes) return "type holds a character that is not in code page 437";
        command.kind = ScriptCommandKind::keys;
        // The last field marks the byte as typed, which sends it through type_character. Byte 130
        // would otherwise be taken for an extended key and go in as 0 and 2.
        for (uint8_t byte : *bytes) command.keys.push_back(ScriptKey{byte, false, true});
        return std::nullopt;
    }
    if (word == "dump" || word == "png") {
        if (argument.empty()) return word + " needs a file name";
        command.kind = word == "dump" ? ScriptCommandKind::dump : ScriptCommandKind::png;
        // The argument is taken whole, so a file name may contain blanks but not begin or end with
        // them.
        command.file_name = std::string(argument);
        return std::nullopt;
    }
    if (word == "click" || word == "rclick" || word == "drag" || word == "wheel") {
        return parse_mouse_line(word, argument, command);
    }
    return "unknown line " + quoted(trim(content)) +
           " (a line is wait, key, type, dump, png, click, rclick, drag or wheel)";
}

}  // namespace

std::optional<ScriptKey> parse_key_name(std::string_view name) {
    // A single character stands for itself, whatever its case.
    std::string_view rest = name;
    if (!rest.empty()) {
        // This comes before the lowering of the name so that "A" gives 65 and not 97. The whole
        // name must be one code point above the space; a space has to be written as "space".
        if (const std::optional<char32_t> code_point = take_code_point(rest);
            code_point && rest.empty() && *code_point > ' ') {
            if (const std::optional<uint8_t> character = cp437_byte(*code_point)) {
                return ScriptKey{*character, false, true};
            }
        }
    }

    std::string lowered = lower_case(name);
    bool shift = false;
    if (lowered.starts_with("shift+")) {
        // "Shift+Up" becomes "up" with shift set and gives code 200, while "shift+f1" is refused.
        lowered.erase(0, 6);
        bool is_arrow = false;
        for (const char* arrow : arrow_names) is_arrow = is_arrow || lowered == arrow;
        if (!is_arrow) return std::nullopt;
        shift = true;
    }
    for (const NamedKey& key : named_keys) {
        if (lowered == key.name) return ScriptKey{key.code, shift};
    }
    // The letter's place in the alphabet is the code: "ctrl-a" gives 1 and "ctrl-z" 26. "ctrl-m"
    // gives 13, the same key as "enter".
    if (lowered.size() == 6 && lowered.starts_with("ctrl-") && lowered[5] >= 'a' &&
        lowered[5] <= 'z') {
        return ScriptKey{static_cast<uint8_t>(lowered[5] - 'a' + 1), false};
    }
    return std::nullopt;
}

std::optional<std::string> name_of_key(uint8_t code) {
    // The table goes first, so codes 8, 9 and 13 come back as "backspace", "tab" and "enter" and
    // not as ctrl names. A printable character other than the space has no name here.
    for (const NamedKey& key : named_keys) {
        if (key.code == code) return std::string(key.name);
    }
    if (code >= 1 && code <= 26) return "ctrl-" + std::string(1, static_cast<char>('a' + code - 1));
    return std::nullopt;
}

ParsedScript parse_script(std::string_view text) {
    ParsedScript script;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const size_t line_end = text.find('\n');
        std::string_view line = text.substr(0, line_end);
        // The last line may lack its line end, and a line end at the very end of the text starts
        // no further line.
        text = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);
        // Files with CR LF line ends are accepted; left in place, the CR would become part of a
        // typed text or a file name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        ScriptCommand command;
        command.line_number = line_number;
        bool has_command = false;
        if (std::optional<std::string> error = parse_line(line, command, has_command)) {
            // Commands read before the bad line are dropped, so a script with an error never runs
            // in part.
            script.commands.clear();
            script.error = ScriptError{line_number, std::move(*error)};
            return script;
        }
        if (has_command) script.commands.push_back(std::move(command));
    }
    return script;
}

std::string format_sound_log(const std::vector<SpeakerEvent>& events) {
    std::string log;
    char line[64];
    for (const SpeakerEvent& event : events) {
        // The time is split with integers to keep every microsecond: 1,234,567 us with 440 Hz
        // gives "1234.567 on 440".
        const long long milliseconds = event.time_us / 1000;
        const int thousandths = static_cast<int>(event.time_us % 1000);
        if (event.frequency_hz == 0) {
            std::snprintf(line, sizeof line, "%lld.%03d off\n", milliseconds, thousandths);
        } else {
            std::snprintf(line, sizeof line, "%lld.%03d on %u\n", milliseconds, thousandths,
                          static_cast<unsigned>(event.frequency_hz));
        }
        log += line;
    }
    return log;
}

// --- The runner ----------------------------------------------------------------

ScriptRunner::ScriptRunner(HeadlessBackend& backend, std::vector<ScriptCommand> commands,
                           AutomationOutputs outputs)
    : backend_(backend), commands_(std::move(commands)), outputs_(std::move(outputs)) {}

// The callbacks hold a pointer to this runner, so they must be gone before it is. The backend is
// held by reference and has to outlive the runner.
ScriptRunner::~ScriptRunner() {
    backend_.on_time = nullptr;
    backend_.on_starved = nullptr;
}

void ScriptRunner::attach() {
    // This replaces whatever callbacks the backend had. The runner must stay at its address from
    // here on, because both lambdas capture this.
    backend_.on_time = [this](int64_t now_us) { take_due_lines(now_us); };
    backend_.on_starved = [this] {
        // A program that waits for a key while a wait of the script runs simply
        // waits on; once every line is done the run is over anyway.
        if (!finished_ && next_line_ == commands_.size() && backend_.now_us() >= due_us_) {
            finish(0);
        }
    };
}

void ScriptRunner::take_due_lines(int64_t now_us) {
    // All lines up to the next wait run at the same virtual moment. The index moves on before the
    // line is carried out, so no line runs twice.
    while (!finished_ && next_line_ < commands_.size() && now_us >= due_us_) {
        const ScriptCommand& command = commands_[next_line_++];
        switch (command.kind) {
            case ScriptCommandKind::wait:
                // A wait counts from the moment its line is reached. "wait 50" reached at
                // 1,000,000 is due at 1,500,000; if the clock next stops at 1,504,000, the
                // following lines run there and a further wait counts from there.
                due_us_ = now_us + command.wait_hundredths * 10'000;
                break;
            case ScriptCommandKind::keys:
                for (const ScriptKey& key : command.keys) {
                    if (key.typed) {
                        backend_.type_character(key.code);
                    } else {
                        backend_.type_key(key.code, key.shift);
                    }
                }
                break;
            case ScriptCommandKind::mouse:
                for (const MouseEvent& event : command.mouse_events) backend_.use_mouse(event);
                break;
            case ScriptCommandKind::dump:
                if (!write_text_file(command.file_name,
                                     format_screen_dump(screen_cell_bytes(screen)))) {
                    std::fprintf(stderr, "yeb: line %d: cannot write the dump %s: %s\n",
                                 command.line_number, command.file_name.c_str(),
                                 std::strerror(errno));
                    finish(exit_output_failed);
                }
                break;
            case ScriptCommandKind::png:
                if (!write_screen_png(command.file_name, screen_cell_bytes(screen))) {
                    // write_screen_png has already printed the reason, so this only adds which
                    // line asked for the picture.
                    std::fprintf(stderr, "yeb: (line %d of the script)\n", command.line_number);
                    finish(exit_output_failed);
                }
                break;
        }
    }
    // A wait on the last line still counts: the run goes on until it is over, and only then are
    // the final outputs written.
    if (!finished_ && next_line_ == commands_.size() && now_us >= due_us_) finish(0);
}

bool write_screen_png(const std::string& file_name, const std::vector<uint8_t>& cells) {
    ScreenCells grid{};
    // Both bytes of a cell must be present for it to be copied; cells beyond the given bytes keep
    // their initial value.
    for (size_t i = 0; i < grid.size() && 2 * i + 1 < cells.size(); ++i) {
        grid[i] = ScreenCell{cells[2 * i], cells[2 * i + 1]};
    }
    const std::vector<uint32_t> pixels = render_picture(grid, true);
    std::string error;
    if (write_png(file_name, pixels.data(), picture_width, picture_height, error)) return true;
    std::fprintf(stderr, "yeb: cannot write the picture %s: %s\n", file_name.c_str(),
                 error.c_str());
    return false;
}

bool write_automation_outputs(const AutomationOutputs& outputs, const HeadlessBackend& backend,
                              const std::vector<uint8_t>& final_cells) {
    // An empty file name means that output is not wanted. A failure is noted and the others are
    // still tried, so one bad path does not cost the remaining files.
    bool written = true;
    if (!outputs.dump_file.empty() &&
        !write_text_file(outputs.dump_file, format_screen_dump(final_cells))) {
        std::fprintf(stderr, "yeb: cannot write the dump %s: %s\n", outputs.dump_file.c_str(),
                     std::strerror(errno));
        written = false;
    }
    if (!outputs.png_file.empty() && !write_screen_png(outputs.png_file, final_cells)) {
        written = false;
    }
    if (!outputs.sound_log_file.empty() &&
        !write_text_file(outputs.sound_log_file, format_sound_log(backend.speaker_events()))) {
        std::fprintf(stderr, "yeb: cannot write the sound log %s: %s\n",
                     outputs.sound_log_file.c_str(), std::strerror(errno));
        written = false;
    }
    return written;
}

bool ScriptRunner::write_outputs(const std::vector<uint8_t>& final_cells) {
    return write_automation_outputs(outputs_, backend_, final_cells);
}

void ScriptRunner::finish(int exit_code) {
    // The flag is set first, so take_due_lines and on_starved do nothing more should control come
    // back to them.
    finished_ = true;
    // A failed output overrides the exit code passed in, so a script that ran to its end still
    // reports the failure.
    if (!write_outputs(screen_cell_bytes(screen))) exit_code = exit_output_failed;
    // Messages still in the buffers go out before end_run is called.
    std::fflush(stdout);
    std::fflush(stderr);
    end_run(exit_code);
}

bool read_text_file(const std::string& file_name, std::string& text) {
    std::FILE* file = std::fopen(file_name.c_str(), "rb");
    if (file == nullptr) return false;
    // The bytes are appended to what text already holds, and the binary mode leaves line ends as
    // they are for parse_script to deal with.
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. It has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool read_script(const std::string& file_name, std::vector<ScriptCommand>& commands) {
    std::string text;
    if (!read_text_file(file_name, text)) {
        std::fprintf(stderr, "yeb: cannot read the script %s: %s\n", file_name.c_str(),
                     std::strerror(errno));
        return false;
    }
    ParsedScript script = parse_script(text);
    // Messages name the file and line, and commands is left untouched unless the whole script was
    // read and parsed.
    if (script.error) {
        std::fprintf(stderr, "yeb: %s:%d: %s\n", file_name.c_str(), script.error->line_number,
                     script.error->message.c_str());
        return false;
    }
    commands = std::move(script.commands);
    return true;
}

}  // namespace yeb::platform
