// The help texts shipped in worlds/: every line fits the window and every
// link leads somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"
#include "text/text_files.h"

namespace yeb {
namespace {

class ShippedHelpTest : public testing::FolderTest,
                        public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        const std::filesystem::path worlds = std::filesystem::path(YEB_SOURCE_DIR) / "worlds";
        for (const auto& entry : std::filesystem::directory_iterator(worlds)) {
            if (entry.path().extension() == ".HLP") {
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
            }
        }
    }
};

// The width a line's shown text may take: the window's inner area, less the
// margin before the text (links: the arrow's columns too).
size_t room_for(std::string_view line) {
    if (line.empty()) return 0;
    switch (line.front()) {
        case '!':
            return 38;
        case '$':
            return 45;
        default:
            return 43;
    }
}

std::string shown_text(std::string_view line) {
    if (line.empty()) return "";
    if (line.front() == '$') return std::string(line);  // centred on its whole length
    if (line.front() == '!' || line.front() == ':') {
        const size_t semicolon = line.find(';');
        if (semicolon != std::string_view::npos) return std::string(line.substr(semicolon + 1));
    }
    return std::string(line);
}

TEST_P(ShippedHelpTest, FitsTheWindowAndEveryLinkLeadsSomewhere) {
    TextWindow window;
    init_text_window(window);
    ASSERT_GT(load_window_text(GetParam(), window), 20) << GetParam();
    for (int i = 1; i <= window.line_count; ++i) {
        const std::string_view line = window.line(i).view();
        EXPECT_LE(shown_text(line).size(), room_for(line)) << GetParam() << " line " << i;
        if (line.empty() || line.front() != '!') continue;
        EXPECT_NE(line.find(';'), std::string_view::npos) << line;
        const std::string label(line.substr(1, line.find(';') - 1));
        if (label.front() == '-') {
            TextWindow linked;
            init_text_window(linked);
            EXPECT_GT(load_window_text(label.substr(1), linked), 0) << line;
        } else {
            bool found = false;
            for (int j = 1; j <= window.line_count; ++j) {
                found = found || upper_case_copy(window.line(j).view())
                                         .rfind(upper_case_copy(":" + label + ";"), 0) == 0;
            }
            EXPECT_TRUE(found) << "no label for " << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShippedHelpTest,
                         ::testing::Values("ABOUT.HLP", "GAME.HLP", "editor.hlp"));

}  // namespace
}  // namespace yeb
