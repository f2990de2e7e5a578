// Automated runs: a script of waits, keys and screen dumps drives the whole
// program on the headless backend. The parser is pure (text in, commands or
// an error with its line number out); the runner releases the commands as the
// virtual clock passes and ends the run after the last one.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_backend.h"
#include "platform/options.h"

namespace yeb::platform {

// One key: a character byte, or an extended key as scan code + 128.
struct ScriptKey {
    uint8_t code = 0;
    bool shift = false;
    // A character typed (a glyph of the text, or one named by itself), which
    // stays a character even where its code is 128 or more.
    bool typed = false;
    bool operator==(const ScriptKey&) const = default;
};

enum class ScriptCommandKind {
    wait,  // let the program run for wait_hundredths
    keys,   // press keys (one for "key", several for "type")
    dump,   // write the screen to file_name
    png,    // write the screen as a picture to file_name
    mouse,  // use the mouse (click, rclick, drag, wheel)
};

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::wait;
    int line_number = 0;
    int64_t wait_hundredths = 0;
    std::vector<ScriptKey> keys;
    std::string file_name;
    std::vector<MouseEvent> mouse_events;
};

struct ScriptError {
    int line_number = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;
};

// The longest single wait: about eleven and a half days of virtual time.
constexpr int64_t max_wait_hundredths = 99'999'999;

ParsedScript parse_script(std::string_view text);
// A key name of a "key" line: one character as itself, or a name such as
// "enter", "f1", "ctrl-a", "shift+up". Names are read without regard to case.
std::optional<ScriptKey> parse_key_name(std::string_view name);
// The name a "key" line gives an extended key (code 128 and above) or a
// control key, such as "enter" or "f1"; nullopt when it has none.
std::optional<std::string> name_of_key(uint8_t code);

// The sound log: one line per speaker change, "<ms> on <Hz>" or "<ms> off",
// the time in milliseconds with three decimals.
std::string format_sound_log(const std::vector<SpeakerEvent>& events);

struct AutomationOutputs {
    std::string dump_file;       // empty: none
    std::string sound_log_file;  // empty: none
    std::string png_file;        // empty: none
};

// Writes the screen as a 640 x 350 PNG (blinking cells shown). False, after
// a message on stderr, when it could not be written.
bool write_screen_png(const std::string& file_name, const std::vector<uint8_t>& cells);

// Writes the final dump of the given cells (character, attribute, ...), the
// picture and the sound log. False, after a message on stderr, when one
// could not be written.
bool write_automation_outputs(const AutomationOutputs& outputs, const HeadlessBackend& backend,
                              const std::vector<uint8_t>& final_cells);

class ScriptRunner {
  public:
    ScriptRunner(HeadlessBackend& backend, std::vector<ScriptCommand> commands,
                 AutomationOutputs outputs);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Hooks the backend's clock and starvation callbacks. The first lines are
    // taken the first time the clock moves.
    void attach();
    bool finished() const { return finished_; }

    // Writes the final dump of the given cells (character, attribute, ...)
    // and the sound log. False, after a message on stderr, when one could not
    // be written.
    bool write_outputs(const std::vector<uint8_t>& final_cells);

    // Ends the run once the last line has been taken (or a dump failed),
    // after the outputs are written. It ends the process unless replaced.
    std::function<void(int exit_code)> end_run = [](int exit_code) { std::exit(exit_code); };

  private:
    void take_due_lines(int64_t now_us);
    void finish(int exit_code);

    HeadlessBackend& backend_;
    std::vector<ScriptCommand> commands_;
    AutomationOutputs outputs_;
    size_t next_line_ = 0;
    int64_t due_us_ = 0;
    bool finished_ = false;
};

// Reads a whole file; false when it cannot be read.
bool read_text_file(const std::string& file_name, std::string& text);

// Reads and checks a script file; false, after a message on stderr, when it
// cannot be read or holds an error.
bool read_script(const std::string& file_name, std::vector<ScriptCommand>& commands);

}  // namespace yeb::platform
