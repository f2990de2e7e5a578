// The shipped tour, played from its title screen to its end by
// tests/worlds/tour.txt. The run is recorded and its commands are counted, so
// the test sees what a visitor was shown: every hall and every guide, every
// element kind on the boards while the player was there, and every command
// of the object language at work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "replay/record_file.h"
#include "replay/state_image.h"
#include "script/language.h"
#include "world/high_scores.h"
#include "world/world_files.h"
#include "world_text/text_syntax.h"

namespace yeb::testing {
namespace {

namespace layout = replay::image_layout;

std::string shipped(const std::string& name) { return folder_contents(YEB_SHIPPED_FOLDER)[name]; }

std::string playthrough_script() {
    return folder_contents(YEB_SOURCE_DIR "/tests/worlds")["tour.txt"];
}

// The files the script's dump lines write.
std::vector<std::string> dumps_of(const std::string& script) {
    std::vector<std::string> names;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("dump ")) names.push_back(line.substr(5));
    }
    return names;
}

std::string row_text(const ScreenPicture& picture, int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += picture.glyphs[row][column + i];
    return text;
}

std::string trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title of the text window a dump shows, or "" when none shows: the
// title row lies between the frame's side lines.
std::string window_title(const ScreenPicture& picture) {
    if (picture.glyphs[4][6] != "\u2502" || picture.glyphs[4][52] != "\u2502") return "";
    return trimmed(row_text(picture, 4, 7, 45));
}

// Every guide of the world: an object with a name whose program answers a
// touch. Its window carries its name as the title.
std::set<std::string> guides_of(const std::string& world_file) {
    StoredWorld world;
    std::string where;
    std::string reason;
    const std::vector<uint8_t> bytes(world_file.begin(), world_file.end());
    EXPECT_TRUE(read_stored_world(bytes, world, where, reason)) << where << ": " << reason;
    std::set<std::string> guides;
    for (const StoredBoard& board : world.boards) {
        for (const StoredActor& actor : board.actors) {
            const Actor& record = actor.record;
            if (record.x < 1 || record.y < 1 || record.x > board_width || record.y > board_height) continue;
            if (board.cells[static_cast<size_t>((record.y - 1) * board_width + record.x - 1)].kind != kind_object) continue;
            std::string text(actor.text.begin(), actor.text.end());
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            if (!text.starts_with("@") || text.find("\r:touch") == std::string::npos) continue;
            guides.insert(std::string(actor.text.begin() + 1, actor.text.begin() + static_cast<long>(text.find('\r'))));
        }
    }
    return guides;
}

struct Seen {
    std::set<int> kinds;
    std::set<int> boards;
};

// What the recording's checks saw, once a second and at every change of
// board: the board being played and the kinds on its playfield. The
// messenger that carries a flashed line is an actor standing on (0, 0),
// outside the playfield; nothing else ever stands there.
Seen seen_in(const replay::Recording& recording) {
    Seen seen;
    replay::StateImage image(layout::size, 0);
    for (const replay::RecordedCheck& check : recording.checks) {
        EXPECT_TRUE(replay::apply_changes(image, check.changes));
        seen.boards.insert(check.board);
        for (size_t cell = 0; cell < playfield_cells; ++cell) seen.kinds.insert(image[layout::tiles + 2 * cell]);
        const int actor_count = static_cast<int16_t>(image[layout::actor_count] | image[layout::actor_count + 1] << 8);
        for (int i = 1; i <= actor_count; ++i) {
            const size_t record = layout::actors + static_cast<size_t>(i) * actor_stored_size;
            if (image[record] == 0 && image[record + 1] == 0) seen.kinds.insert(kind_messenger);
        }
    }
    return seen;
}

std::map<std::string, int> command_counts(const std::string& log) {
    std::map<std::string, int> counts;
    std::istringstream lines(log);
    std::string word;
    int count = 0;
    while (lines >> word >> count) counts[word] = count;
    return counts;
}

class TourPlaythrough : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ProgramRunRequest request;
        request.script = playthrough_script();
        request.seed = 7;
        request.files = {{"TOUR.YEB", shipped("TOUR.YEB")}, {"ABOUT.HLP", shipped("ABOUT.HLP")}};
        request.arguments = {"--record", "tour.rec", "--command-log", "commands.txt", "TOUR"};
        request.collect = dumps_of(request.script);
        request.collect.insert(request.collect.end(), {"tour.rec", "commands.txt", "TOUR.HI"});
        run_ = new ProgramRun(run_program(request));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }

    static const std::string& collected(const std::string& name) {
        static const std::string none;
        const auto found = run_->collected.find(name);
        EXPECT_NE(found, run_->collected.end()) << name << " was not written";
        return found == run_->collected.end() ? none : found->second;
    }
    static replay::Recording recording() {
        std::string error;
        std::optional<replay::Recording> parsed = replay::parse_recording(collected("tour.rec"), error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(replay::Recording{});
    }
    static ScreenPicture dump(const std::string& name) {
        std::string error;
        const std::optional<ScreenPicture> picture = parse_dump(collected(name), &error);
        EXPECT_TRUE(picture) << name << ": " << error;
        return picture.value_or(ScreenPicture{});
    }

    static ProgramRun* run_;
};

ProgramRun* TourPlaythrough::run_ = nullptr;

TEST_F(TourPlaythrough, EndsWithTheCertificateAndTheScore) {
    EXPECT_EQ(run_->exit_code, 0) << run_->standard_error;

    const ScreenPicture certificate = dump("certificate.txt");
    EXPECT_EQ(window_title(certificate), "Curator");
    EXPECT_EQ(trimmed(row_text(certificate, 13, 8, 43)), "Certificate");
    EXPECT_EQ(trimmed(row_text(certificate, 19, 8, 43)), "The tour is over: thank you for coming!");

    // Ten gems, the scroll's five points and the certificate's hundred.
    const ScreenPicture game_over = dump("game-over.txt");
    EXPECT_NE(row_text(game_over, 24, 0, 60).find(" Game over  -  Press ESCAPE "), std::string::npos);
    EXPECT_EQ(trimmed(row_text(game_over, 11, 61, 19)), "Score:205");
    EXPECT_EQ(window_title(dump("high-score.txt")), "New high score for TOUR");

    const std::string& list = collected("TOUR.HI");
    ASSERT_EQ(list.size(), static_cast<size_t>(high_score_file_size));
    HighScoreEntry best;
    deserialise_high_score_entry(reinterpret_cast<const uint8_t*>(list.data()), best);
    EXPECT_EQ(best.name.view(), "VISITOR");
    EXPECT_EQ(best.score, 205);
}

TEST_F(TourPlaythrough, HearsEveryGuideOnEveryBoard) {
    std::set<std::string> titles;
    for (const std::string& name : dumps_of(playthrough_script())) titles.insert(window_title(dump(name)));
    const std::set<std::string> guides = guides_of(shipped("TOUR.YEB"));
    EXPECT_GT(guides.size(), 40u);
    for (const std::string& guide : guides) EXPECT_TRUE(titles.contains(guide)) << guide << " was not heard";

    const Seen seen = seen_in(recording());
    StoredWorld world;
    std::string where;
    std::string reason;
    const std::string file = shipped("TOUR.YEB");
    ASSERT_TRUE(read_stored_world(std::vector<uint8_t>(file.begin(), file.end()), world, where, reason));
    for (int board = 0; board < static_cast<int>(world.boards.size()); ++board) {
        EXPECT_TRUE(seen.boards.contains(board)) << "board " << board << " was not visited";
    }
}

TEST_F(TourPlaythrough, ShowsEveryKindAndRunsEveryCommand) {
    const Seen seen = seen_in(recording());
    std::cout << "The tour showed " << seen.kinds.size() << " kinds:";
    for (const int kind : seen.kinds) std::cout << " " << kind << " " << kind_text_name(static_cast<ElementKind>(kind)) << ";";
    std::cout << "\n";
    for (int kind = 0; kind < element_kind_count; ++kind) {
        EXPECT_TRUE(seen.kinds.contains(kind)) << kind_text_name(static_cast<ElementKind>(kind)) << " was not seen";
    }

    const std::map<std::string, int> counts = command_counts(collected("commands.txt"));
    std::cout << "The tour ran " << counts.size() << " commands:";
    for (const auto& [word, count] : counts) std::cout << " " << word << " " << count << ";";
    std::cout << "\n";
    for (const auto& entry : command_words) {
        const auto found = counts.find(std::string(entry.word));
        EXPECT_TRUE(found != counts.end() && found->second > 0) << "#" << entry.word << " never ran";
    }
}

}  // namespace
}  // namespace yeb::testing
