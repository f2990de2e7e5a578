#include "frontends/sdl/window_geometry.h"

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

}  // namespace
}  // namespace yeb::platform
