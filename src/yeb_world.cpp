// yeb-world: world files as text and back, and the world checker.
//
//   yeb-world decompile WORLD [TEXT]   a world file or saved game as text
//   yeb-world compile TEXT [WORLD]     the text as a world file
//   yeb-world check FILE               the mistakes in a world or its text
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "checker/world_check.h"
#include "elements/element_table.h"
#include "platform/files.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

namespace {

using namespace yeb;

// 64 MiB, or 67108864 bytes; handed to read_whole_file as the limit for worlds and texts alike.
constexpr size_t max_input_size = 64u << 20;

constexpr std::string_view help_text = R"(Usage: yeb-world COMMAND ...

World files (.YEB) and saved games (.SAV) as text (.yebt) and back, and a
checker that finds the mistakes in a world. The text is described in
docs/world-text.md.

Commands:
  decompile WORLD [TEXT]   write the world file or saved game WORLD as text to
                           TEXT, or to standard output without TEXT
  compile TEXT [WORLD]     write the text TEXT as a world file to WORLD, or to
                           standard output without WORLD
  check FILE               list the mistakes in a world file, saved game or
                           world text: errors, warnings and notes, each with
                           its board, position and program line
  --help, -h               show this text

Decompiling and compiling again gives back the file byte for byte. A text
with mistakes is refused with a line FILE:LINE:COLUMN: message for each one;
no file is written then, and an earlier file of that name stays as it was.

Exit codes: 0 on success (check: no errors; warnings and notes do not fail);
1 when a file cannot be read or written, a text or world is refused, or check
finds errors; 2 for a command line this program does not understand.
)";

// Compares the last five characters with capitals made small, so TOWN.YEBT counts as text. The
// length test comes first because substr would throw on a start before the name.
bool ends_with_text_extension(std::string_view name) {
    if (name.size() < 5) return false;
    std::string extension(name.substr(name.size() - 5));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".yebt";
}

std::string io_failure(int16_t code) {
    switch (code) {
        case platform::io_file_not_found: return "no such file";
        case platform::io_path_not_found: return "no such folder";
        case platform::io_access_denied: return "access denied";
        case platform::io_disk_write_error: return "the file could not be written";
        default: return "read error (" + std::to_string(code) + ")";
    }
}

// Messages go to standard error throughout, because standard output may be carrying the converted
// file.
bool read_input(const std::string& name, std::vector<uint8_t>& bytes) {
    if (platform::read_whole_file(name, bytes, max_input_size)) return true;
    std::fprintf(stderr, "%s: %s\n", name.c_str(), io_failure(platform::take_io_result()).c_str());
    return false;
}

// Writes the output to the named file, or to standard output without a name.
bool write_output(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (name.empty()) {
        // The flush is part of the test: bytes can sit in the buffer after fwrite has counted
        // them, and a full disk may show only when they are flushed.
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    }
    if (platform::replace_file(name, bytes)) return true;
    std::fprintf(stderr, "%s: %s\n", name.c_str(), io_failure(platform::take_io_result()).c_str());
    return false;
}

// Reads a world file or saved game; false, with the reason shown, when the
// game would refuse it.
bool read_world(const std::string& name, StoredWorld& world) {
    std::vector<uint8_t> bytes;
    if (!read_input(name, bytes)) return false;
    std::string where, reason;
    if (read_stored_world(bytes, world, where, reason)) return true;
    std::fprintf(stderr, "%s: not a world YEB can load: %s is damaged: %s\n", name.c_str(), where.c_str(),
                 reason.c_str());
    return false;
}

// Reads a world text; false, with every mistake shown, when it is refused.
bool read_text(const std::string& name, CompiledWorld& compiled) {
    std::vector<uint8_t> bytes;
    if (!read_input(name, bytes)) return false;
    compiled = compile_world_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Printing does not decide the result; accepted() does. The form FILE:LINE:COLUMN is the one
    // compilers use, which many editors can follow to the place.
    for (const TextError& error : compiled.errors) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", name.c_str(), error.line, error.column, error.message.c_str());
    }
    return compiled.accepted();
}

// Returns the exit code. The output is opened only after the world has been read and the whole
// text built, so a refused world leaves the output file alone.
int decompile(const std::string& input, const std::string& output) {
    StoredWorld world;
    if (!read_world(input, world)) return 1;
    const std::string text = decompile_world(world);
    return write_output(output, std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
}

int compile(const std::string& input, const std::string& output) {
    CompiledWorld compiled;
    if (!read_text(input, compiled)) return 1;
    std::vector<uint8_t> bytes;
    write_stored_world(compiled.world, bytes);
    return write_output(output, bytes) ? 0 : 1;
}

// The line of the text a finding is about.
int source_line(const WorldSource& source, const Finding& finding) {
    if (finding.board < 0 || static_cast<size_t>(finding.board) >= source.boards.size()) return 1;
    const BoardSource& board = source.boards[static_cast<size_t>(finding.board)];
    if (finding.actor < 0 || static_cast<size_t>(finding.actor) >= board.actor_lines.size()) return board.line;
    const auto actor = static_cast<size_t>(finding.actor);
    if (finding.program_line > 0 && board.program_lines[actor] > 0) {
        return board.program_lines[actor] + finding.program_line - 1;
    }
    return board.actor_lines[actor];
}

std::string_view severity_name(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    // Reached only by a value outside the enumeration; it gives the function a result on every
    // path.
    return "";
}

// Both kinds of input end up in compiled.world, so the checker runs the same way on either. Only a
// text fills compiled.source, which is why line numbers are looked up for texts alone.
int check(const std::string& input) {
    CompiledWorld compiled;
    const bool text = ends_with_text_extension(input);
    if (text) {
        if (!read_text(input, compiled)) return 1;
    } else if (!read_world(input, compiled.world)) {
        return 1;
    }
    const std::vector<Finding> findings = check_world(compiled.world);
    int counts[3] = {0, 0, 0};
    for (const Finding& finding : findings) {
        // The severity is the index, and the summary prints the counts as errors, warnings and
        // notes. Severity must therefore number them 0, 1 and 2 in that order.
        counts[static_cast<int>(finding.severity)] += 1;
        std::string where = input;
        // A text gets its line and column added, as in town.yebt:42:1, with column 1 when the
        // finding has none. A world file has no lines, so its name stands alone.
        if (text) {
            where += ':';
            where += std::to_string(source_line(compiled.source, finding));
            where += ':';
            where += std::to_string(finding.column > 0 ? finding.column : 1);
        }
        const std::string place = finding_place(compiled.world, finding);
        std::printf("%s: %s%s%s: %s\n", where.c_str(), place.c_str(), place.empty() ? "" : ": ",
                    std::string(severity_name(finding.severity)).c_str(), finding.message.c_str());
    }
    if (findings.empty()) {
        std::printf("%s: no findings\n", input.c_str());
    } else {
        std::printf("%s: %d error%s, %d warning%s, %d note%s\n", input.c_str(), counts[0], counts[0] == 1 ? "" : "s",
                    counts[1], counts[1] == 1 ? "" : "s", counts[2], counts[2] == 1 ? "" : "s");
    }
    // Warnings and notes are listed but leave the exit code at 0.
    return counts[0] > 0 ? 1 : 0;
}

// Returns 2 so that callers can pass the result on, apart from the 1 of a failed command.
int usage(const char* problem) {
    std::fprintf(stderr, "yeb-world: %s (yeb-world --help lists the commands)\n", problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usage("no command given");
    const std::string& command = arguments[0];
    // Answered before any set-up, and only as the first argument.
    if (command == "--help" || command == "-h") {
        std::fwrite(help_text.data(), 1, help_text.size(), stdout);
        return 0;
    }
    // Has to come before the commands: writing a world as text looks up glyphs and prompts in the
    // element table.
    yeb::init_element_table_for_play();
    const size_t operands = arguments.size() - 1;
    if (command == "decompile" || command == "compile") {
        if (operands < 1 || operands > 2) return usage((command + " takes an input and an optional output").c_str());
        // An empty name makes write_output use standard output.
        const std::string output = operands == 2 ? arguments[2] : "";
        return command == "decompile" ? decompile(arguments[1], output) : compile(arguments[1], output);
    }
    if (command == "check") {
        if (operands != 1) return usage("check takes one file");
        return check(arguments[1]);
    }
    return usage(("unknown command \"" + command + "\"").c_str());
}
