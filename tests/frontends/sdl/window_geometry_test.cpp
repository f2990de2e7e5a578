#include "frontends/sdl/window_geometry.h"

#include "frontends/sdl/mouse_cells.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

TEST(FitPicture, LetterboxesToFourByThree) {
    struct Case {
        int width, height;
        PixelRect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},        // exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
        {641, 480, {0, 0, 640, 480}},        // an odd pixel stays border
        {0, 0, {0, 0, 0, 0}},                // a minimised window
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fit_picture(test.width, test.height), test.expected)
            << test.width << " x " << test.height;
    }
}

TEST(InitialWindowSize, TakesTheLargestStepThatFitsMostOfTheDesktop) {
    struct Case {
        int desktop_width, desktop_height;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1080, {960, 720}},  // 1280 x 960 would not fit 80% of 1080
        {2560, 1440, {1280, 960}}, {3840, 2160, {2240, 1680}},
        {1024, 768, {640, 480}},   {800, 600, {640, 480}},  // never below 640 x 480
    };
    for (const Case& test : cases) {
        EXPECT_EQ(initial_window_size(test.desktop_width, test.desktop_height), test.expected)
            << test.desktop_width << " x " << test.desktop_height;
    }
}

TEST(CellAtPoint, FindsTheCellUnderThePointerOnTheFittedPicture) {
    struct Case {
        int width, height, x, y;
        PointedCell expected;
    };
    const Case cases[] = {
        {640, 480, 0, 0, {0, 0, true}},
        {640, 480, 639, 479, {79, 24, true}},
        {640, 480, 84, 105, {10, 5, true}},         // cells of 8 x 19.2
        {1920, 1080, 240 + 18, 43, {1, 0, true}},    // bars left and right: cells of 18 x 43.2
        {1920, 1080, 100, 500, {0, 11, false}},      // in the left bar: the nearest cell
        {1920, 1080, 1800, 1079, {79, 24, false}},   // in the right bar
        {800, 1000, 400, 100, {40, 0, false}},       // above the picture
        {0, 0, 5, 5, {0, 0, false}},                 // a minimised window
    };
    for (const Case& test : cases) {
        EXPECT_EQ(cell_at_point(test.width, test.height, test.x, test.y), test.expected)
            << test.width << " x " << test.height << " at " << test.x << ", " << test.y;
    }
}

}  // namespace
}  // namespace yeb::platform
