// Pictures from automated runs: the png script line and option, and the
// animated capture of a run at its own timing.
#include <numeric>

#include "e2e/run_program.h"
#include "picture/gif_frames.h"
#include "frontends/pc/palette.h"
#include "picture/png_file.h"
#include "test_support.h"

namespace yeb::testing {
namespace {

using platform::GifFrames;

class PictureRunTest : public FolderTest {
  protected:
    // The pixels of a PNG as palette indexes; -1 where a colour is not one.
    std::vector<int> png_indexes(const std::string& bytes) {
        write_file("picture.png", bytes);
        platform::PngPicture picture;
        std::string error;
        EXPECT_TRUE(platform::read_png("picture.png", picture, error)) << error;
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 350);
        std::vector<int> indexes;
        for (uint32_t pixel : picture.pixels) {
            int index = -1;
            for (int colour = 0; colour < 16; ++colour) {
                if (platform::palette_pixel(colour) == pixel) index = colour;
            }
            indexes.push_back(index);
        }
        return indexes;
    }

    GifFrames gif_frames(const std::string& bytes) {
        write_file("capture.gif", bytes);
        return platform::read_gif("capture.gif");
    }

    // The frame shown at a moment (hundredths from the start).
    static std::vector<int> frame_at(const GifFrames& frames, int hundredths) {
        int start = 0;
        for (size_t i = 0; i < frames.delays.size(); ++i) {
            if (hundredths < start + frames.delays[i]) {
                return std::vector<int>(frames.pictures[i].begin(), frames.pictures[i].end());
            }
            start += frames.delays[i];
        }
        return {};
    }
};

TEST_F(PictureRunTest, TheCaptureShowsEveryChangeAtItsTimeAndMatchesThePictures) {
    ProgramRunRequest request;
    request.script =
        "wait 50\n"
        "key esc\n"  // the about window closes on the title screen
        "wait 100\n"
        "png middle.png\n"
        "key e\n"  // the editor: its own screen
        "wait 150\n";
    request.arguments = {"--gif", "capture.gif", "--png", "final.png"};
    request.collect = {"capture.gif", "middle.png", "final.png"};
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.size(), 3u);

    const GifFrames frames = gif_frames(run.collected.at("capture.gif"));
    ASSERT_GE(frames.delays.size(), 3u);
    // Frames follow one another for as long as the run went: the 3 seconds
    // of the script and the few moments the program took to read its lines.
    const int length = std::accumulate(frames.delays.begin(), frames.delays.end(), 0);
    EXPECT_GE(length, 300);
    EXPECT_LE(length, 305);
    for (int delay : frames.delays) EXPECT_GE(delay, 2);
    // What the capture shows just before a picture was taken is that picture.
    EXPECT_EQ(frame_at(frames, 149), png_indexes(run.collected.at("middle.png")));
    EXPECT_EQ(frame_at(frames, 299), png_indexes(run.collected.at("final.png")));
    EXPECT_NE(frame_at(frames, 149), frame_at(frames, 299));
}

TEST_F(PictureRunTest, FromAndToLimitTheCaptureToTheirTicks) {
    ProgramRunRequest request;
    request.script = "wait 50\nkey esc\nwait 100\nkey e\nwait 150\n";
    request.arguments = {"--gif", "capture.gif", "--from", "18", "--to", "36"};
    request.collect = {"capture.gif"};
    const ProgramRun run = run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    const GifFrames frames = gif_frames(run.collected.at("capture.gif"));
    ASSERT_FALSE(frames.delays.empty());
    // Ticks 18 to 36 are 0.989 s to 1.977 s.
    EXPECT_EQ(std::accumulate(frames.delays.begin(), frames.delays.end(), 0), 98);
}

TEST_F(PictureRunTest, APictureThatCannotBeWrittenEndsTheRun) {
    ProgramRunRequest request;
    request.script = "wait 10\npng missing/folder/x.png\nwait 10\n";
    const ProgramRun run = run_program(request);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.standard_error.find("cannot write the picture missing/folder/x.png"),
              std::string::npos)
        << run.standard_error;
}

}  // namespace
}  // namespace yeb::testing
