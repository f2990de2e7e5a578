/*
 * Runs built programs as child processes in throwaway folders and turns what they leave behind
 * into values a test can compare. A run goes from fresh_root, which makes the folder, through
 * run_in and run_process, which start the child and wait for it, back to a caller that reads the
 * result files before it deletes the folder. Dumps take a second path: parse_dump turns the text
 * into a picture, and compare_pictures reports the cells that differ. Static counters joined with
 * the process id keep the names of one run apart from the next; they have no lock, so runs must
 * not be started from several threads at once.
 */
#include "e2e/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "test_support.h"

#ifndef YEB_BINARY
#error "YEB_BINARY must name the built program"
#endif
#ifndef YEB_WORLD_BINARY
#error "YEB_WORLD_BINARY must name the built world tool"
#endif

namespace yeb::testing {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened and an empty file both give an empty string; only exists tells them
// apart.
std::string read_whole_file(const fs::path& path, bool* exists = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (exists != nullptr) *exists = static_cast<bool>(in);
    std::stringstream content;
    if (in) content << in.rdbuf();
    return content.str();
}

// Makes the parent folders first, so a name such as "sub/A.YEB" needs no preparation. A bare name
// has an empty parent path, for which there is nothing to create. Earlier content of the file is
// replaced.
void write_whole_file(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// The third call in process 4711 gives a folder named yeb-e2e-4711-3 in the system's temporary
// folder.
fs::path fresh_root() {
    static int runs = 0;
    const fs::path root = fs::temp_directory_path() /
                          ("yeb-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    // Process ids come round again, so an interrupted earlier run may have left a folder of this
    // very name; its files must not reach the new run.
    fs::remove_all(root);
    fs::create_directories(root / "run");
    return root;
}

// Runs the built program with arguments in root/run, HOME being root/home.
ProgramRun run_in(const fs::path& root, const std::vector<std::string>& arguments,
                  const char* program = YEB_BINARY) {
    // HOME lies beside the run folder, not inside it, so files the program writes under HOME do
    // not mix with those of its current folder.
    fs::create_directories(root / "home");
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.folder = (root / "run").string();
    request.home = (root / "home").string();
    const ProcessResult result = run_process(request);
    // Only the exit code and the two output streams are filled in here; dump, sound log and
    // collected files keep their defaults until the caller reads them.
    ProgramRun run;
    run.exit_code = result.exit_code;
    run.standard_output = result.standard_output;
    run.standard_error = result.standard_error;
    return run;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends. The searched text must not be
// empty, because an empty string is found at every position and the loop would not end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// With YEB_RECORD_RUNS naming a folder, every run leaves a copy of what it
// did there (its dumps, sound log, output, exit code and every file of its
// folder), named after the test, so that tools/golden.sh can compare whole
// test suites' runs before and after a change that must not alter them.
void record_run(const fs::path& root, const ProgramRun& run) {
    const char* folder = std::getenv("YEB_RECORD_RUNS");
    // An unset and an empty variable both turn recording off.
    if (folder == nullptr || *folder == '\0') return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest has no current test while code runs outside a test body or fixture, so such runs
    // share one name.
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("outside-a-test");
    // Parameterised tests have slashes in their names, which would become sub-folders here:
    // "Cells/SpaceTest.Plots/x" is turned into "Cells_SpaceTest.Plots_x".
    replace_all(name, "/", "_");
    // Runs are numbered per test, from 1. A test that starts its runs in the same order each time
    // gives them the same folder names, which lets two recordings be compared folder by folder.
    static std::map<std::string, int> runs_of_test;
    const fs::path destination =
        fs::path(folder) / (name + "." + std::to_string(++runs_of_test[name]));
    // A recording left from before is cleared first; otherwise files that the program no longer
    // writes would seem to be still there.
    fs::remove_all(destination);
    fs::create_directories(destination);
    // The copy needs the run's folder to exist still, so callers record before they remove it.
    fs::copy(root, destination, fs::copy_options::recursive);
    // The run's temporary folder differs from run to run; its name does not
    // count.
    for (const char* output : {"stdout", "stderr"}) {
        std::string text = read_whole_file(destination / output);
        replace_all(text, root.string(), "<root>");
        write_whole_file(destination / output, text);
    }
    // A run that did not exit normally is recorded as -1.
    write_whole_file(destination / "exit_code", std::to_string(run.exit_code) + "\n");
}

// The code points of text, each as its UTF-8 bytes.
std::vector<std::string> split_glyphs(std::string_view text) {
    // A glyph is a first byte and the continuation bytes (10xxxxxx) after it. "▓" is E2 96 93: 96
    // and 93 both give 80 under the mask C0, so the length grows from 1 to 3. The encoding is not
    // validated; a stray continuation byte at the start simply begins a glyph of its own.
    std::vector<std::string> glyphs;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 1;
        while (at + length < text.size() &&
               (static_cast<uint8_t>(text[at + length]) & 0xC0) == 0x80) {
            ++length;
        }
        glyphs.emplace_back(text.substr(at, length));
        at += length;
    }
    return glyphs;
}

std::optional<uint8_t> parse_hex_byte(char high, char low) {
    // Upper-case digits are refused, so a byte has just one spelling: "1f" gives 1 * 16 + 15 = 31,
    // while "1F" gives nullopt.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (digit(high) < 0 || digit(low) < 0) return std::nullopt;
    return static_cast<uint8_t>(digit(high) * 16 + digit(low));
}

// The reverse of parse_hex_byte: 0x1F gives "1f", high half first.
std::string hex_byte(uint8_t value) {
    constexpr char digits[] = "0123456789abcdef";
    return {digits[value >> 4], digits[value & 15]};
}

// Shows one row of cells of both pictures, expected above actual, when they
// differ in the region.
using CellText = std::function<std::string(int row, int column)>;

void describe_row(std::ostringstream& report, const char* what, int row, DumpRegion region,
                  const CellText& expected, const CellText& actual, int& rows_reported) {
    // All four lines are built across the whole region before it is known whether the row differs;
    // a row without differences is then dropped and not counted.
    std::string expected_line, actual_line, markers, columns;
    bool differs = false;
    for (int column = region.column; column < region.column + region.width; ++column) {
        const std::string want = expected(row, column);
        const std::string got = actual(row, column);
        expected_line += want;
        actual_line += got;
        // The marker is as wide as the expected cell is on screen: one caret for a glyph, two for
        // an attribute such as "1f". Counting bytes instead would shift the markers after a glyph
        // like "▓".
        const size_t width = split_glyphs(want).size();
        markers += std::string(width, want == got ? ' ' : '^');
        if (want != got) {
            differs = true;
            columns += (columns.empty() ? "" : ", ") + std::to_string(column);
        }
    }
    if (!differs) return;
    // Rows beyond the twelfth are counted but not described, which keeps a wholly different screen
    // readable. The count is shared by the glyph and the attribute pass.
    if (++rows_reported > 12) return;
    report << "\n"
           << what << " of row " << row << " differ at column " << columns << " (columns "
           << region.column << ".." << region.column + region.width - 1 << " shown):\n  expected |"
           << expected_line << "|\n  actual   |" << actual_line << "|\n            " << markers;
}

::testing::AssertionResult compare_pictures(const ScreenPicture& actual,
                                            const ScreenPicture& expected, DumpRegion region) {
    // Column 60 with width 20 ends exactly at 80 and is accepted; column 61 with that width is
    // refused. An empty region is refused too, as it would match whatever the dumps show.
    if (region.column < 0 || region.row < 0 || region.width < 1 || region.height < 1 ||
        region.column + region.width > 80 || region.row + region.height > 25) {
        return ::testing::AssertionFailure() << "the region lies outside the screen";
    }
    std::ostringstream report;
    int rows_reported = 0;
    // Glyphs and attributes are compared in separate passes, so one screen row can be reported
    // twice. Two full screens that differ everywhere give 50 rows: 12 described and "38 more
    // rows".
    for (int row = region.row; row < region.row + region.height; ++row) {
        describe_row(
            report, "glyphs", row, region, [&](int r, int c) { return expected.glyphs[r][c]; },
            [&](int r, int c) { return actual.glyphs[r][c]; }, rows_reported);
    }
    for (int row = region.row; row < region.row + region.height; ++row) {
        describe_row(
            report, "attributes", row, region,
            [&](int r, int c) { return hex_byte(expected.attributes[r][c]); },
            [&](int r, int c) { return hex_byte(actual.attributes[r][c]); }, rows_reported);
    }
    if (rows_reported == 0) return ::testing::AssertionSuccess();
    if (rows_reported > 12) report << "\n... and " << rows_reported - 12 << " more rows";
    return ::testing::AssertionFailure() << "the screens differ:" << report.str();
}

}  // namespace

ProcessResult run_process(const ProcessRequest& request) {
    // The program is also its own first argument, as is usual. It has to be a path, because execv
    // does not search PATH, and a relative one would be looked up from request.folder, which the
    // child enters before execv.
    std::vector<std::string> words = {request.program};
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    // These pointers reach into the strings of words, so words must not be changed or destroyed
    // before execv. The null pointer ends the list, as execv demands.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    static int runs = 0;
    // The output files lie outside request.folder, so they do not turn up among the files of the
    // run.
    const fs::path output =
        fs::temp_directory_path() /
        ("yeb-process-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    const std::string out_path = output.string() + ".out";
    const std::string error_path = output.string() + ".err";

    // What the parent still holds in its stdio buffers is written before the fork, so the child
    // does not start with a second copy of it.
    std::fflush(nullptr);
    ProcessResult result;
    const pid_t child = ::fork();
    // The child leaves this block only through execv or _exit. _exit, unlike exit, runs none of
    // the exit handlers the child took over from the test program.
    if (child == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int input = ::open("/dev/null", O_RDONLY);
        // 126 stands for a child that could not be set up, 127 below for a program that could not
        // be started. The output files are opened before the change of folder, so their paths are
        // read from the parent's folder.
        if (out < 0 || error < 0 || input < 0 || ::chdir(request.folder.c_str()) != 0) ::_exit(126);
        ::setenv("HOME", request.home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        // The request's variables come last and can therefore override HOME or bring XDG_DATA_HOME
        // back.
        for (const auto& [name, value] : request.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::dup2(input, 0);
        ::dup2(out, 1);
        ::dup2(error, 2);
        ::alarm(request.time_limit_seconds);  // survives exec: a stuck program is killed
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The exit code keeps its -1, the same value as for a program that was killed.
    if (child < 0) {
        result.standard_error = "fork failed";
        return result;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs; without another try its output
    // would be read too early. The wait has no limit of its own, it relies on the child's alarm.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.standard_output = read_whole_file(out_path);
    result.standard_error = read_whole_file(error_path);
    // A run stopped by its time limit ends with "[killed by signal 14]" on Linux, SIGALRM being 14
    // there, after whatever the program had written itself.
    if (WIFSIGNALED(status)) {
        result.standard_error += "\n[killed by signal " + std::to_string(WTERMSIG(status)) + "]";
    }
    fs::remove(out_path);
    fs::remove(error_path);
    return result;
}

std::map<std::string, std::string> folder_contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    // With the error code given, a folder that cannot be opened yields an empty map instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            contents[fs::relative(entry.path(), folder).string()] = read_whole_file(entry.path());
        }
    }
    return contents;
}

ProgramRun run_program(const ProgramRunRequest& request) {
    const fs::path root = fresh_root();
    for (const auto& [name, content] : request.files) {
        expect_world_text_round_trip(name, content);
        write_whole_file(root / "run" / name, content);
    }
    // The options come first and request.arguments last, so a world name given by the test follows
    // all of them.
    std::vector<std::string> arguments = {"--folder", (root / "run").string(), "--headless"};
    // An empty recording means a scripted run. That one passes its seed every time, even 0; a
    // replay passes one only when replay_seed is set, since it would otherwise override the
    // recording's own.
    if (request.recording.empty()) {
        // Script, recording, dump and sound log lie in root, one level above the game folder,
        // which thus starts with nothing but request.files.
        write_whole_file(root / "script.txt", request.script);
        arguments.insert(arguments.end(), {"--script", (root / "script.txt").string(), "--seed",
                                           std::to_string(request.seed)});
    } else {
        write_whole_file(root / "replay.rec", request.recording);
        arguments.insert(arguments.end(), {"--replay", (root / "replay.rec").string()});
        if (request.replay_seed) {
            arguments.insert(arguments.end(), {"--seed", std::to_string(*request.replay_seed)});
        }
    }
    arguments.insert(arguments.end(), {"--dump",
                                       (root / "dump.txt").string(),
                                       "--sound-log", (root / "sound.log").string()});
    arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
    ProgramRun run = run_in(root, arguments);
    run.dump = read_whole_file(root / "dump.txt", &run.dump_written);
    run.sound_log = read_whole_file(root / "sound.log", &run.sound_log_written);
    // A file that does not exist is left out of collected, so a test can check for its absence
    // with count.
    for (const std::string& name : request.collect) {
        bool exists = false;
        std::string content = read_whole_file(root / "run" / name, &exists);
        if (exists) run.collected[name] = std::move(content);
    }
    // Recording copies the folder, so it has to come before the removal.
    record_run(root, run);
    fs::remove_all(root);
    return run;
}

// The dump and sound log fields stay at their defaults here, even if the arguments ask the program
// to write such files.
ProgramRun run_program_with_arguments(const std::vector<std::string>& arguments) {
    const fs::path root = fresh_root();
    ProgramRun run = run_in(root, arguments);
    record_run(root, run);
    fs::remove_all(root);
    return run;
}

// The files are written as they are, without the round-trip check of run_program, so that damaged
// worlds and faulty texts can be handed to the tool. These runs are not recorded.
ProgramRun run_world_tool(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& files,
                          const std::vector<std::string>& collect) {
    const fs::path root = fresh_root();
    for (const auto& [name, content] : files) write_whole_file(root / "run" / name, content);
    ProgramRun run = run_in(root, arguments, YEB_WORLD_BINARY);
    for (const std::string& name : collect) {
        bool exists = false;
        std::string content = read_whole_file(root / "run" / name, &exists);
        if (exists) run.collected[name] = std::move(content);
    }
    fs::remove_all(root);
    return run;
}

// A dump has 25 rows of glyphs, a line "--" and 25 rows of attributes: 25 + 1 + 25 = 51 lines. The
// first departure from this ends the reading. On success error keeps what it held before.
std::optional<ScreenPicture> parse_dump(std::string_view dump, std::string* error) {
    const auto fail = [&](const std::string& reason) -> std::optional<ScreenPicture> {
        if (error != nullptr) *error = reason;
        return std::nullopt;
    };
    std::vector<std::string_view> lines;
    // An empty dump passes this loop without a line and fails below with "0 lines instead of 51".
    while (!dump.empty()) {
        const size_t end = dump.find('\n');
        if (end == std::string_view::npos) return fail("the last line does not end with \\n");
        lines.push_back(dump.substr(0, end));
        dump.remove_prefix(end + 1);
    }
    if (lines.size() != 51) return fail(std::to_string(lines.size()) + " lines instead of 51");
    if (lines[25] != "--") return fail("line 26 is not \"--\"");
    ScreenPicture picture;
    for (int row = 0; row < 25; ++row) {
        const std::vector<std::string> glyphs = split_glyphs(lines[row]);
        if (glyphs.size() != 80) {
            return fail("glyph row " + std::to_string(row) + " holds " +
                        std::to_string(glyphs.size()) + " characters");
        }
        for (int column = 0; column < 80; ++column) picture.glyphs[row][column] = glyphs[column];
        // The attribute row of screen row 0 is lines[26], behind the separator, and that of row 24
        // is lines[50], the last.
        const std::string_view hex = lines[26 + row];
        // Two digits for each of 80 cells. The check comes before the loop, whose last index is 2
        // * 79 + 1 = 159.
        if (hex.size() != 160)
            return fail("attribute row " + std::to_string(row) + " is not 160 digits");
        for (int column = 0; column < 80; ++column) {
            const std::optional<uint8_t> value =
                parse_hex_byte(hex[2 * column], hex[2 * column + 1]);
            if (!value)
                return fail("attribute row " + std::to_string(row) + " is not lowercase hex");
            picture.attributes[row][column] = *value;
        }
    }
    return picture;
}

::testing::AssertionResult dumps_match(std::string_view actual_dump, std::string_view expected_dump,
                                       DumpRegion region) {
    std::string error;
    const std::optional<ScreenPicture> actual = parse_dump(actual_dump, &error);
    // A malformed dump fails with its own message before any cell is compared, so it is not
    // mistaken for a wrong picture.
    if (!actual) return ::testing::AssertionFailure() << "the actual dump is malformed: " << error;
    const std::optional<ScreenPicture> expected = parse_dump(expected_dump, &error);
    if (!expected)
        return ::testing::AssertionFailure() << "the expected dump is malformed: " << error;
    return compare_pictures(*actual, *expected, region);
}

::testing::AssertionResult region_matches(std::string_view actual_dump, DumpRegion region,
                                          const std::vector<std::string>& glyph_rows,
                                          const std::vector<std::string>& attribute_rows) {
    std::string error;
    const std::optional<ScreenPicture> actual = parse_dump(actual_dump, &error);
    if (!actual) return ::testing::AssertionFailure() << "the actual dump is malformed: " << error;
    if (glyph_rows.size() != static_cast<size_t>(region.height) ||
        attribute_rows.size() != static_cast<size_t>(region.height)) {
        return ::testing::AssertionFailure()
               << "the expectation does not have " << region.height << " rows";
    }
    // The expectation goes into a copy of the actual picture, so that only
    // the region can differ.
    ScreenPicture expected = *actual;
    for (int i = 0; i < region.height; ++i) {
        const std::vector<std::string> glyphs = split_glyphs(glyph_rows[i]);
        const std::string& hex = attribute_rows[i];
        // Both rows are measured in cells: a region 2 wide takes two glyphs, such as "▓S", and
        // four digits, such as "0e0f", which give the cells 0x0E and 0x0F.
        if (glyphs.size() != static_cast<size_t>(region.width) ||
            hex.size() != 2 * static_cast<size_t>(region.width)) {
            return ::testing::AssertionFailure()
                   << "expected row " << i << " is not " << region.width << " cells wide";
        }
        for (int j = 0; j < region.width; ++j) {
            const std::optional<uint8_t> value = parse_hex_byte(hex[2 * j], hex[2 * j + 1]);
            if (!value)
                return ::testing::AssertionFailure() << "expected row " << i << " is not hex";
            expected.glyphs[region.row + i][region.column + j] = glyphs[j];
            expected.attributes[region.row + i][region.column + j] = *value;
        }
    }
    return compare_pictures(*actual, expected, region);
}

}  // namespace yeb::testing
