/*
 * Shared support for the tests: it brings the engine's global state to a known start, gives file
 * tests a folder of their own, records screens and checks world files. EngineTest installs the
 * headless backend, resets the globals and makes a new world; FolderTest wraps this in a temporary
 * current folder. When a FolderTest ends, the world files left in its folder are turned into text
 * and back, so a test that saves a world also tests the text conversion.
 */
#include "test_support.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "elements/element_table.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text_files.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

namespace yeb::testing {

void EngineTest::SetUp() {
    platform::install_backend(&backend);
    init_screen();
    init_input();
    set_video_mode(80, 1);
    // A fixed seed gives each test the same run of random numbers.
    seed_random(12345);
    init_sound();
    platform::take_io_result();
    platform::fail_write_after(0);
    platform::set_game_folder("");
    init_text_files();
    resource_library_name = "YEB.DAT";
    for (int16_t y = 1; y <= 25; ++y) {
        // Row by row: (1, 1) goes to index 0, (60, 1) to 59, (1, 2) to 60 and (60, 25) to 1499.
        for (int16_t x = 1; x <= 60; ++x) cell_order[(y - 1) * 60 + (x - 1)] = CellPosition{x, y};
    }
    world_state = WorldState{};
    // The shared play state starts as the program starts it.
    current_actor = 0;
    // These globals outlive a test, so a value not reset here would leak into the next one.
    current_tick = 0;
    tick_interval = 0;
    paused = false;
    game_over = false;
    quit_requested = false;
    play_as_kind = kind_monitor;
    return_board = 0;
    first_title_run = true;
    editor_enabled = true;
    debug_mode = false;
    game_speed = 4;
    new_world();
}

void EngineTest::TearDown() {
    // A test may have run the program on a backend of its own.
    platform::install_backend(&backend);
    // This and stop_sound come before the backend is taken away, while there is still one to work
    // on.
    restore_timer_interrupt();
    stop_sound();
    platform::install_backend(nullptr);
}

uint8_t EngineTest::glyph_at(int column, int row) { return screen.at(column, row).character; }
uint8_t EngineTest::colour_at(int column, int row) { return screen.at(column, row).attribute; }

std::string EngineTest::text_at(int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(screen.at(column + i, row).character);
    return text;
}

void FolderTest::SetUp() {
    previous_folder = std::filesystem::current_path();
    static int folders_made = 0;
    // The process id keeps test processes running side by side apart, the counter the tests within
    // one process. A leftover folder of the same name is removed first.
    folder = std::filesystem::temp_directory_path() /
             ("yeb-test-" + std::to_string(::getpid()) + "-" + std::to_string(++folders_made));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    EngineTest::SetUp();
}

void FolderTest::TearDown() {
    // Looks at the top level only, and before EngineTest::TearDown, while the engine is still set
    // up. A failed ASSERT in the check returns from that function alone, so the cleanup below
    // still runs.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code error;  // a link may lead nowhere or in a circle
        if (entry.is_regular_file(error)) {
            expect_world_text_round_trip(entry.path().filename().string(), read_file(entry.path().string()));
        }
    }
    EngineTest::TearDown();
    // Leaves the folder before deleting it, so the process is not left in a directory that is
    // gone.
    std::filesystem::current_path(previous_folder);
    std::filesystem::remove_all(folder);
}

void FolderTest::write_file(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary);
    out << content;
}

// A file that cannot be opened gives an empty string, not an error.
std::string FolderTest::read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces any earlier on_time handler, such as a Timeline's, and captures this, so the
// ScreenWatch must outlive its use. Of several changes between two clock movements only the last
// is kept.
void ScreenWatch::start(platform::HeadlessBackend& backend) {
    backend.on_time = [this](int64_t) {
        if (screens.empty() || screens.back().generation != screen.generation) {
            screens.push_back(screen);
        }
    };
}

std::string ScreenWatch::row_text(const Screen& shown, int row) {
    std::string text;
    for (int x = 0; x < screen_width; ++x) text += static_cast<char>(shown.at(x, row).character);
    return text;
}

// Searches row by row, so text that runs over a line end is not found.
bool ScreenWatch::showed(std::string_view text) const {
    for (const Screen& shown : screens) {
        for (int row = 0; row < screen_height; ++row) {
            if (row_text(shown, row).find(text) != std::string::npos) return true;
        }
    }
    return false;
}

// Files with another extension, in either case of letters, and files that read_stored_world
// refuses are passed over without a failure.
void expect_world_text_round_trip(const std::string& name, const std::string& bytes) {
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".YEB" && extension != ".SAV") return;
    const std::vector<uint8_t> file(bytes.begin(), bytes.end());
    StoredWorld world;
    std::string where, reason;
    if (!read_stored_world(file, world, where, reason)) return;
    const std::string text = decompile_world(world);
    const CompiledWorld compiled = compile_world_text(text);
    ASSERT_TRUE(compiled.accepted()) << name << ": the text of the world is refused at line "
                                     << compiled.errors.front().line << ": " << compiled.errors.front().message;
    std::vector<uint8_t> again;
    write_stored_world(compiled.world, again);
    EXPECT_TRUE(again == file) << name << " does not come back byte for byte from its text";
    EXPECT_EQ(decompile_world(compiled.world), text) << name << ": the text does not come back from its world";
}

// Walks runs of three bytes from offset 51 until they cover the 1500 cells of a board; a count of
// 0 means 256. Five runs of 256 and one of 220 make 1500, so the result is 51 + 18 + 86 = 155. For
// a block that ends too early the result lies past its end.
size_t actor_count_offset(const std::vector<uint8_t>& block) {
    size_t at = 51;
    int covered = 0;
    while (covered < 1500 && at < block.size()) {
        covered += block[at] == 0 ? 256 : block[at];
        at += 3;
    }
    return at + 86;
}

}  // namespace yeb::testing
