/*
 * Checks the pictures made of an 80 by 25 text screen by writing them to files and reading those
 * back. Each test changes a few cells of the fixture's blue screen, hands the screen to a writer
 * and compares single pixels, lines or frame delays with values worked out from the cells'
 * attributes. A GIF capture is opened, shown the screen at rising times in microseconds, and
 * finished with the closing time; its delays are read back in hundredths of a second.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "picture/gif_capture.h"
#include "picture/gif_frames.h"
#include "frontends/pc/palette.h"
#include "picture/png_file.h"
#include "picture/raster.h"
#include "picture/screenshot.h"
#include "picture/text_picture.h"

namespace yeb::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named by process number and test name, so tests running side
// by side do not meet.
class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("yeb-picture-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The low hex digit of an attribute is the foreground and the high one the background, so
        // 0x17 is colour 7 on colour 1. Cells a test leaves alone therefore show as plain blue.
        for (ScreenCell& cell : cells) cell = ScreenCell{' ', 0x17};
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
    ScreenCells cells{};
};

uint32_t rgb(int colour) { return palette_pixel(colour); }

TEST_F(PictureTest, APngHoldsTheGlyphsInTheirColours) {
    // A cell's index is row * 80 + column, and its pixels start at column * 8, row * 14. The four
    // cells cover the first and last places of the screen and two between.
    cells[0] = {0xDB, 0x1E};                // full block, yellow on blue
    cells[3 * 80 + 5] = {0x01, 0x4F};       // smiley, white on red
    cells[24 * 80 + 79] = {' ', 0x60};      // brown background
    cells[10 * 80 + 10] = {0xDB, 0x9A};     // blinking: shown in a still picture
    const std::vector<uint32_t> pixels = render_picture(cells, true);
    std::string error;
    ASSERT_TRUE(write_png(path("screen.png"), pixels.data(), picture_width, picture_height, error))
        << error;

    PngPicture read;
    ASSERT_TRUE(read_png(path("screen.png"), read, error)) << error;
    ASSERT_EQ(read.width, 640);
    ASSERT_EQ(read.height, 350);
    // The sizes follow from cells of 8 by 14 pixels: 80 * 8 = 640 and 25 * 14 = 350.
    const auto at = [&](int x, int y) { return read.pixels[y * 640 + x]; };
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(x, y), rgb(14)) << x << "," << y;
    }
    // Row 2 of the smiley is .######. : background, then foreground.
    EXPECT_EQ(at(5 * 8 + 0, 3 * 14 + 2), rgb(4));
    // Index 3 * 80 + 5 is row 3, column 5, so the pixel lies at x = 41, y = 44. Attribute 0x4F
    // gives foreground 15 there and background 4 one pixel to the left.
    EXPECT_EQ(at(5 * 8 + 1, 3 * 14 + 2), rgb(15));
    EXPECT_EQ(at(639, 349), rgb(6));
    EXPECT_EQ(at(8, 0), rgb(1));
    // In 0x9A the top bit is the blink, which leaves background 1 and foreground 10; the
    // foreground must be seen.
    EXPECT_EQ(at(10 * 8 + 3, 10 * 14 + 7), rgb(10));
}

TEST_F(PictureTest, TextScreenshotsHoldTheGlyphsAndTheirColours) {
    cells[0] = {0x02, 0x1E};  // the player's face
    cells[1] = {'A', 0x9C};   // blinking light red on blue
    cells[2] = {0, 0x07};     // character 0 shows as a space
    const std::string text = screen_text(cells);
    // Three cells set above and 77 blanks make up the 80 columns.
    EXPECT_EQ(text.substr(0, text.find('\n')), "\u263B" "A " + std::string(77, ' '));
    // Every row ends in a newline, the last one too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);

    const std::string ansi = screen_ansi_text(cells);
    const std::string first_line = ansi.substr(0, ansi.find('\n'));
    // Attribute 0x1E gives 93 for foreground 14 and 44 for background 1, as ANSI numbers blue 4
    // where the attribute has 1. In 0x9C the top bit adds the 5 for blinking, and foreground 12
    // becomes 91. Each sequence starts with 0, so the blink of one cell does not carry over to the
    // next.
    EXPECT_TRUE(first_line.starts_with("\x1b[0;93;44m\u263B\x1b[0;5;91;44mA\x1b[0;37;40m "));
    EXPECT_TRUE(first_line.ends_with(" \x1b[0m"));
}

TEST_F(PictureTest, ScreenshotsAreNamedByTheirTimeAndNeverOverwriteOneAnother) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 4 is May, the 05 in the file name.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 4;
    time.tm_mday = 1;
    time.tm_hour = 12;
    time.tm_min = 30;
    time.tm_sec = 5;
    std::string error;
    EXPECT_EQ(save_screenshot(cells, folder.string(), time, ShownPicture{}, error),
              "yeb-20240501-123005.png")
        << error;
    // Size and colour differ from the 640 by 350 blue screen, so reading the file back tells
    // whether the shown picture was saved or one drawn from the cells.
    const std::vector<uint32_t> shown(1280 * 960, rgb(2));
    EXPECT_EQ(save_screenshot(cells, folder.string(), time, ShownPicture{shown.data(), 1280, 960},
                              error),
              "yeb-20240501-123005-2.png");
    for (const char* name : {"yeb-20240501-123005.png", "yeb-20240501-123005.txt",
                             "yeb-20240501-123005.ans", "yeb-20240501-123005-2.txt"}) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    PngPicture read;
    ASSERT_TRUE(read_png(path("yeb-20240501-123005-2.png"), read, error));
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.pixels[5], rgb(2));
    EXPECT_TRUE(save_screenshot(cells, (folder / "missing").string(), time, ShownPicture{}, error)
                    .empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(PictureTest, AGifHasAFramePerChangeAtItsTimeWithTheBlink) {
    GifCapture capture;
    std::string error;
    // The end of -1 sets no limit: the capture runs until finish at 0.9 s.
    ASSERT_TRUE(capture.open(path("run.gif"), 0, -1, error)) << error;
    capture.show(cells, 0);
    capture.show(cells, 50'000);  // nothing changed
    cells[0] = {0xDB, 0x1E};
    capture.show(cells, 100'000);
    cells[0] = {0xDB, 0x1C};
    capture.show(cells, 105'000);  // within the shortest frame: merged
    // Blinking white from 0.3 s on, in the hidden phase of the blink (which
    // turns every 0.263 s): seen from 0.526 s to 0.789 s.
    cells[1] = {0xDB, 0x9F};
    capture.show(cells, 300'000);
    // The cells are the same as at 0.3 s, yet the blink has turned twice since; both turns must
    // become frames at their own times, not at the time of this call.
    capture.show(cells, 850'000);
    ASSERT_TRUE(capture.finish(900'000, error)) << error;
    EXPECT_EQ(capture.frames_written(), 4);

    const GifFrames frames = read_gif(path("run.gif"));
    EXPECT_EQ(frames.width, 640);
    EXPECT_EQ(frames.height, 350);
    // The frames start at 0, 0.10, 0.52 and 0.78 s, and the delays add up to 90 hundredths, the
    // time given to finish.
    EXPECT_EQ(frames.delays, (std::vector<int>{10, 42, 26, 12}));
    ASSERT_EQ(frames.pictures.size(), 4u);
    EXPECT_EQ(frames.pictures[0][0], 1);        // blue at first
    EXPECT_EQ(frames.pictures[1][0], 12);       // then light red: the yellow was merged away
    // This is pixel 3 of the second cell's top row; the values are the screen's colour numbers.
    EXPECT_EQ(frames.pictures[2][8 + 3], 15);   // the blinking block shown
    EXPECT_EQ(frames.pictures[3][8 + 3], 1);    // and hidden
    EXPECT_EQ(frames.pictures[3][0], 12);
}

TEST_F(PictureTest, AGifKeepsToItsStretchOfTime) {
    GifCapture capture;
    std::string error;
    ASSERT_TRUE(capture.open(path("part.gif"), 1'000'000, 2'000'000, error)) << error;
    cells[0] = {'a', 0x1F};
    capture.show(cells, 500'000);  // before the start: the first frame's picture
    cells[0] = {'b', 0x1F};
    capture.show(cells, 1'500'000);
    cells[0] = {'c', 0x1F};
    capture.show(cells, 2'500'000);  // after the end: not captured
    ASSERT_TRUE(capture.finish(3'000'000, error)) << error;
    const GifFrames frames = read_gif(path("part.gif"));
    // The stretch from 1 s to 2 s is split by the change at 1.5 s. Neither the show at 2.5 s nor
    // the finish at 3 s lengthens the last frame.
    EXPECT_EQ(frames.delays, (std::vector<int>{50, 50}));
    EXPECT_FALSE(GifCapture().open(path("missing/x.gif"), 0, -1, error));
}

}  // namespace
}  // namespace yeb::platform
