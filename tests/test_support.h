// Shared fixture: a fresh headless backend and a freshly started engine state
// for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_backend.h"
#include "platform/screen.h"

namespace yeb::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The character and attribute of a screen cell.
    static uint8_t glyph_at(int column, int row);
    static uint8_t colour_at(int column, int row);
    // The characters of a screen row from column, count cells long.
    static std::string text_at(int column, int row, int count);

    platform::HeadlessBackend backend;
};

// Keeps every distinct screen seen while the program runs on (a window or a
// notice is up whenever the program waits for a key), to look at afterwards.
class ScreenWatch {
public:
    void start(platform::HeadlessBackend& backend);
    static void stop(platform::HeadlessBackend& backend) { backend.on_time = nullptr; }
    // Whether one of the screens seen held text on one of its rows.
    bool showed(std::string_view text) const;
    static std::string row_text(const Screen& shown, int row);

    std::vector<Screen> screens;
};

// A test that also works in a fresh temporary folder, made current.
class FolderTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void write_file(const std::string& name, const std::string& content);
    static std::string read_file(const std::string& name);

    std::filesystem::path folder;
    std::filesystem::path previous_folder;
};

// A world file or saved game that the game would load must come back byte
// for byte when it is written as text and the text is read again, and the
// text must come back from the world. Other files, and files the game would
// refuse, are passed over. Every world a test leaves in its folder, or hands
// to the program, goes through this.
void expect_world_text_round_trip(const std::string& name, const std::string& bytes);

// The offset of the actor count in a packed board: past the title, the runs
// covering the playfield and the settings.
size_t actor_count_offset(const std::vector<uint8_t>& block);

}  // namespace yeb::testing
