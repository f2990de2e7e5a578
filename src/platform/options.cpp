/*
 * Turns the command line into an Options value or one error message, and supplies the version and
 * help texts. A first pass looks only for help and version; the second walks the arguments,
 * sending options to take_option and the rest to the program's parameters. It stops at the first
 * error, and only a line without one reaches check, which tests how the options go together.
 * Errors travel as strings throughout, with an empty one meaning success.
 */
#include "platform/options.h"

#include <charconv>
#include <string_view>

namespace yeb::platform {

namespace {

// Gives the option's spelling for choose's error message. automatic has no option of its own and
// yields an empty string.
const char* frontend_option(Frontend frontend) {
    switch (frontend) {
        case Frontend::sdl:
            return "--sdl";
        case Frontend::terminal:
            return "--terminal";
        case Frontend::headless:
            return "--headless";
        case Frontend::automatic:
            break;
    }
    return "";
}

// A whole decimal number within minimum..maximum, nothing else.
std::optional<int64_t> parse_number(std::string_view text, int64_t minimum, int64_t maximum) {
    // Eighteen digits stay below the int64_t limit of about 9.2 * 10^18, so a text of accepted
    // length cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be checked as
    // well: 12x parses as 12 but leaves the x and is refused.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars accepts a minus sign, so -5 gets this far and is turned away by a minimum of 0.
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

// Holds the state of one pass over the arguments. take_option moves index_ on when it uses up the
// following argument as a value, which is why the position is a member and not local to run.
class Parser {
  public:
    // Keeps a reference, so the arguments must outlive the parser.
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    ParsedOptions run() {
        // Help, or else the version, is shown whatever else the line holds.
        ParsedOptions shown;
        // This pass does not know which arguments are values, so --folder -h shows the help too.
        // After -- both words are ordinary parameters.
        for (const std::string& argument : arguments_) {
            if (argument == "--") break;
            shown.options.show_help |= argument == "--help" || argument == "-h";
            shown.options.show_version |= argument == "--version";
        }
        // Help wins when both are asked for, so at most one of the two flags is set in the result.
        if (shown.options.show_help) shown.options.show_version = false;
        // Returns before anything else is parsed, so a mistake elsewhere in the line is not
        // reported and the other options keep their defaults. It is also why take_option has no
        // case for these words.
        if (shown.options.show_help || shown.options.show_version) return shown;
        ParsedOptions result;
        // The error is tested before each argument, so the first mistake is the one reported.
        for (index_ = 0; index_ < arguments_.size() && result.error.empty(); ++index_) {
            const std::string& argument = arguments_[index_];
            if (argument == "--") {
                // Everything after -- is a parameter, even if it begins with a dash. Going on with
                // index_ itself leaves nothing for the outer loop.
                for (++index_; index_ < arguments_.size(); ++index_) {
                    result.options.program_parameters.push_back(arguments_[index_]);
                }
                break;
            }
            // A lone dash, an empty argument and words such as DEMO or /T are parameters; -x is
            // not, and ends as an unknown option.
            if (argument.size() < 2 || argument[0] != '-') {
                result.options.program_parameters.push_back(argument);
                continue;
            }
            result.error = take_option(argument, result.options);
        }
        // The combinations are judged only once all options are in, so their order on the line
        // does not matter.
        if (result.error.empty()) result.error = check(result.options);
        return result;
    }

  private:
    // Parses one option (and its value, which may be the next argument).
    std::string take_option(const std::string& argument, Options& options) {
        // A view into an element of arguments_, which stays in place while index_ moves on.
        std::string_view name = argument;
        std::optional<std::string> attached_value;
        // Splits at the first equals sign only: --dump=a=b has the name --dump and the value a=b.
        if (const size_t equals = name.find('='); equals != std::string_view::npos) {
            attached_value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }

        // Shared by the options without a value: refuses an attached one, then runs the action.
        // The action returns nothing, so an objection from choose comes back through
        // frontend_error_.
        const auto flag = [&](auto apply) -> std::string {
            if (attached_value) return std::string(name) + " takes no value";
            apply();
            return frontend_error_;
        };
        if (name == "--sdl") return flag([&] { choose(options, Frontend::sdl); });
        if (name == "--terminal") return flag([&] { choose(options, Frontend::terminal); });
        if (name == "--headless") return flag([&] { choose(options, Frontend::headless); });
        // frontend_error_ is still empty here, because an earlier conflict would have ended the
        // loop in run.
        if (name == "--mute") return flag([&] { options.muted = true; });

        // Each name here needs its own branch in the chain below. One without a branch would fall
        // into the last else and be read as a volume.
        const bool takes_value = name == "--script" || name == "--seed" || name == "--dump" ||
                                 name == "--sound-log" || name == "--volume" ||
                                 name == "--folder" || name == "--record" || name == "--replay" ||
                                 name == "--png" || name == "--gif" || name == "--from" ||
                                 name == "--to" || name == "--command-log";
        if (!takes_value) return "unknown option " + std::string(name);

        std::string value;
        // An attached value is final even when empty: --dump= does not take the next argument but
        // fails below for want of a file name.
        if (attached_value) {
            value = *attached_value;
        } else if (index_ + 1 < arguments_.size() && !arguments_[index_ + 1].starts_with("--")) {
            // Moving index_ on keeps run from reading the value again as a parameter. An argument
            // starting with two dashes is not taken, so --script --mute reports a missing file
            // name, while --script=--mute is accepted. A single dash is allowed, so --seed -5 gets
            // the message about the number's range.
            value = arguments_[++index_];
        }
        // Serves only to word the message for a missing value; the number itself is parsed further
        // down.
        const bool is_number =
            name == "--seed" || name == "--volume" || name == "--from" || name == "--to";
        if (value.empty()) {
            return std::string(name) + (is_number            ? " needs a number"
                                        : name == "--folder" ? " needs a folder name"
                                                             : " needs a file name");
        }

        // From here on the value is not empty, which lets check treat an empty file name as an
        // option not given. When an option is repeated, the last value stands.
        if (name == "--folder") {
            options.game_folder = value;
        } else if (name == "--script") {
            options.script_file = value;
        } else if (name == "--dump") {
            options.dump_file = value;
        } else if (name == "--sound-log") {
            options.sound_log_file = value;
        } else if (name == "--record") {
            options.record_file = value;
        } else if (name == "--replay") {
            options.replay_file = value;
        } else if (name == "--png") {
            options.png_file = value;
        } else if (name == "--gif") {
            options.gif_file = value;
        } else if (name == "--command-log") {
            options.command_log_file = value;
        } else if (name == "--from" || name == "--to") {
            // Both ends share this range; their order is left to check, since --to may stand
            // before --from.
            const std::optional<int64_t> tick = parse_number(value, 0, 999'999'999);
            if (!tick) {
                return std::string(name) + " needs a tick, a whole number from 0 to 999999999, not \"" +
                       value + "\"";
            }
            (name == "--from" ? options.gif_from_tick : options.gif_to_tick) = *tick;
        } else if (name == "--seed") {
            // The upper bound is the largest uint32_t, so the cast below loses nothing.
            const std::optional<int64_t> seed = parse_number(value, 0, UINT32_MAX);
            if (!seed)
                return "--seed needs a whole number from 0 to 4294967295, not \"" + value + "\"";
            options.seed = static_cast<uint32_t>(*seed);
            // A seed of 0 may be given on purpose, so the value alone cannot tell check whether
            // the option was used.
            options.seed_given = true;
        } else {
            // Only --volume is left at this point, because unknown names were refused before the
            // chain.
            const std::optional<int64_t> volume = parse_number(value, 0, 100);
            if (!volume)
                return "--volume needs a whole number from 0 to 100, not \"" + value + "\"";
            options.volume_percent = static_cast<int>(*volume);
        }
        return "";
    }

    // Sets the frontend unless a different one was chosen before. --sdl --sdl passes, while --sdl
    // --terminal keeps the first and leaves a message in frontend_error_ that names both.
    void choose(Options& options, Frontend frontend) {
        if (options.frontend != Frontend::automatic && options.frontend != frontend) {
            frontend_error_ = std::string("choose one frontend, not both ") +
                              frontend_option(options.frontend) + " and " +
                              frontend_option(frontend);
            return;
        }
        options.frontend = frontend;
    }

    // Tests the combinations from top to bottom and returns the first objection. The order
    // matters, as later tests build on earlier ones: past the first, for example, a replay is
    // known not to be recording.
    std::string check(const Options& options) const {
        // With no frontend option the value is still automatic, which counts as not headless, so
        // the automation options need an explicit --headless.
        const bool headless = options.frontend == Frontend::headless;
        const bool replay = !options.replay_file.empty();
        if (!options.record_file.empty() && replay) return "choose one of --record and --replay";
        // A headless run has no keyboard, so its input must come from a script or a recording.
        if (headless && options.script_file.empty() && !replay) {
            return "--headless needs --script FILE or --replay FILE";
        }
        if (!options.script_file.empty() && replay) return "choose one of --script and --replay";
        // Covers switches as well as the world: /T beside --replay is refused, and the message
        // quotes the first parameter.
        if (replay && !options.program_parameters.empty()) {
            return "a replay takes its world and switches from the recording, not \"" +
                   options.program_parameters.front() + "\"";
        }
        if (!headless) {
            // Finds the first automation option in this fixed order, not in that of the command
            // line: --png with --seed reports --seed. A new option meant for headless runs alone
            // needs an entry here.
            const char* automation_option = !options.script_file.empty()        ? "--script"
                                            : options.seed_given                ? "--seed"
                                            : !options.dump_file.empty()        ? "--dump"
                                            : !options.sound_log_file.empty()   ? "--sound-log"
                                            : !options.png_file.empty()         ? "--png"
                                            : !options.gif_file.empty()         ? "--gif"
                                            : !options.command_log_file.empty() ? "--command-log"
                                                                                : nullptr;
            if (automation_option != nullptr) {
                return std::string(automation_option) + " works only with --headless";
            }
        }
        // Tests whether a tick was given, not its value, so --from 0 without --gif is refused as
        // well. If both ends are given, the message names --from.
        if (options.gif_file.empty() && (options.gif_from_tick || options.gif_to_tick)) {
            return std::string(options.gif_from_tick ? "--from" : "--to") + " works only with --gif";
        }
        // The ends are compared only when both are given. Equal ticks are refused too: --from 100
        // --to 100 fails, --to 101 passes.
        if (options.gif_from_tick && options.gif_to_tick &&
            *options.gif_to_tick <= *options.gif_from_tick) {
            return "--to must come after --from";
        }
        return "";
    }

    const std::vector<std::string>& arguments_;
    // Position of the argument being parsed, shared by run and take_option.
    size_t index_ = 0;
    // Written by choose and read by the flag helper in take_option; empty while the frontends
    // agree.
    std::string frontend_error_;
};

}  // namespace

// Each call gets a new Parser, so no position or error carries over from an earlier one.
ParsedOptions parse_options(const std::vector<std::string>& arguments) {
    return Parser(arguments).run();
}

std::string version_text(const char* version, const char* commit) {
    std::string text = std::string("yeb ") + version;
    if (commit != nullptr && commit[0] != '\0') text += std::string(" (commit ") + commit + ")";
    return text + "\n";
}

// One raw string, printed as it stands, so line breaks and indentation inside it are part of the
// output. Nothing ties it to the parser: a changed option name, range or rule in take_option or
// check has to be changed here by hand.
std::string help_text() {
    return R"(Usage: yeb [options] [WORLD] [/T]

Starts the game on the world WORLD (WORLD.YEB in the game folder); without
one, on the world named in yeb.cfg, or DEMO. /T makes the game clock count
timer ticks only.

Frontends:
  --sdl              a window (F11 or Alt+Enter: full screen and back)
  --terminal         the terminal the program was started in
  --headless         no screen, keyboard or sound: an automated run (below)
  Without one of these the program opens a window when a display is there and
  the window starts, and else uses the terminal when standard input and output
  are one; when neither can start it says why.
Sound:
  --volume N         speaker volume, 0 to 100
  --mute             no sound
Recording and replaying (any frontend):
  --record FILE      record the session into FILE as it goes: every key, the
                     files read and a check of the game once a second
  --replay FILE      play a recording back at its own speed (headless: as
                     fast as possible) and stop where it diverges
Game folder:
  --folder DIR       play in the folder DIR
  Without --folder the game folder is the current folder, unless the program
  is started without a WORLD in a folder that holds no world file (*.YEB) and
  no yeb.cfg: it then plays in its own folder $XDG_DATA_HOME/yeb (without
  XDG_DATA_HOME, ~/.local/share/yeb), says so on standard error, and makes
  that folder on first use. Each start adds to it the shipped worlds and help
  texts it lacks, from share/yeb beside the program's folder, and never
  replaces a file that is there.
  The game reads worlds (*.YEB), saved games (*.SAV), board files (*.BRD),
  help texts (*.HLP), the resource library YEB.DAT and yeb.cfg from the game
  folder, and writes there: saved games, worlds saved in the editor, board
  files, high scores (*.HI), printed window texts (PRINTED.TXT), and
  RECOVERn.YEB when the window is closed with changes unsaved in the editor.
Other:
  --version          show the version
  --help, -h         show this text

In the window and the terminal, F12 (and Print Screen in the window) writes a
screenshot into the current folder: yeb-DATE-TIME.png, .txt and .ans.

Automated runs:
  yeb --headless --script FILE [--seed N] [--dump FILE] [--sound-log FILE]
      [--png FILE] [--gif FILE [--from TICK] [--to TICK]] [--record FILE]
      [--command-log FILE] [WORLD] [/T]
  yeb --headless --replay FILE [--seed N] [--dump FILE] [--png FILE]
      [--gif FILE [--from TICK] [--to TICK]] [--command-log FILE]

  The whole program runs as fast as the machine allows on a virtual clock that
  starts at 0 and moves only while the program waits, so that the same script,
  seed and files give exactly the same run every time.
  --script FILE      the keys and waits that drive the run (see below)
  --seed N           seed of the random generator, 0 to 4294967295 (default 0)
  --dump FILE        at the end, write the screen to FILE (format below). When
                     the program quits by itself, this is the screen as it was
                     when shut-down began, before it was cleared.
  --sound-log FILE   write every change of the speaker, one a line: the virtual
                     time in milliseconds, then "on HZ" or "off"
  --png FILE         at the end, write the screen as a 640 x 350 PNG
  --gif FILE         write what the screen shows as an animated GIF, one frame
                     per change at its own time; --from and --to limit it to
                     the periodic ticks (18.2 a second) between them
  --command-log FILE at the end, write how often each command of the object
                     language ran, one a line: the word, then the count
  --replay FILE      drive the run by a recording instead of a script; it
                     ends with the recording (exit code 0) or where the
                     replay diverges (exit code 4, with a report). --seed
                     then replaces the recorded seed.

  Script lines, one a line; blank lines and lines starting with # are skipped:
    wait H           let the program run on for H hundredths of a second
    key NAME         press one key: a printable character as itself, or enter,
                     esc, tab, backspace, space, up, down, left, right, pgup,
                     pgdn, ins, del, home, end, f1 to f10, alt-p, ctrl-a to
                     ctrl-z; shift+up, shift+down, shift+left, shift+right hold
                     shift for the arrow (names in any case)
    type TEXT        press the characters of TEXT (all after one space) in
                     turn; code-page-437 glyphs in UTF-8 type their characters
    dump FILE        write the screen as it is now to FILE
    png FILE         write the screen as it is now to FILE as a PNG
    click X Y        click the left mouse button on the screen cell in column X
                     (0 to 79) and row Y (0 to 24), as the dump numbers them
                     from 0; board cell (x, y) is column x - 1, row y - 1
    rclick X Y       click the right mouse button on that cell
    drag X1 Y1 X2 Y2 press the left button on the first cell, move through
                     every cell of the straight line to the second and let go
                     there
    wheel N          turn the mouse wheel N notches, -99 to 99 but not 0: more
                     than 0 towards you (down a text), less than 0 away
  Keys wait in the keyboard until the program reads them, so keys with no wait
  between them arrive at once; the mouse's events wait among them in the
  order of the lines. The first lines are taken when the program first waits
  or reads the keyboard; a wait counts from the moment it is taken. The run
  ends when the last line has been taken (exit code 0), so end with a wait to
  let the program act on the last keys; it ends earlier when the program
  quits by itself (its own exit code).

  Dump format: 25 lines of 80 characters, each cell's character as its
  code-page-437 glyph in UTF-8 (character 0 as a space); a line "--"; then 25
  lines of 160 lowercase hexadecimal digits, each cell's attribute as two
  digits, left to right.

Exit codes: the game's own (0 after a normal quit); 2 for bad options, a bad
script or recording (reported with its line number; nothing is run); 3 when
an output (dump, sound log, picture, capture, recording, command log) could
not be written; 4 when a replay diverged from its recording.
)";
}

}  // namespace yeb::platform
