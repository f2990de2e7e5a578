// The shipped tour, played from its title screen to its end by
// tests/worlds/tour.txt. The run is recorded and its commands are counted, so
// the test sees what a visitor was shown: every hall and every guide, every
// element kind on the boards while the player was there, and every command
// of the object language at work.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "replay/record_file.h"
#include "replay/state_image.h"
#include "script/language.h"
#include "world/world_files.h"
#include "world_text/text_syntax.h"
#include "worlds/playthrough.h"

namespace yeb::testing {
namespace {

namespace layout = replay::image_layout;

StoredWorld shipped_tour() {
    const std::string file = shipped_file("TOUR.YEB");
    StoredWorld world;
    std::string where;
    std::string reason;
    EXPECT_TRUE(
        read_stored_world(std::vector<uint8_t>(file.begin(), file.end()), world, where, reason))
        << where << ": " << reason;
    return world;
}

// Every guide of the world: an object with a name whose program answers a
// touch. Its window carries its name as the title.
std::set<std::string> guides_of(const StoredWorld& world) {
    std::set<std::string> guides;
    for (const StoredBoard& board : world.boards) {
        for (const StoredActor& actor : board.actors) {
            const int x = actor.record.x;
            const int y = actor.record.y;
            if (x < 1 || y < 1 || x > board_width || y > board_height) continue;
            const size_t cell = static_cast<size_t>((y - 1) * board_width + x - 1);
            if (board.cells[cell].kind != kind_object) continue;
            const std::string text(actor.text.begin(), actor.text.end());
            std::string lower = text;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!text.starts_with("@") || lower.find("\r:touch") == std::string::npos) continue;
            guides.insert(text.substr(1, text.find('\r') - 1));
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
        for (size_t cell = 0; cell < playfield_cells; ++cell)
            seen.kinds.insert(image[layout::tiles + 2 * cell]);
        const int actor_count =
            static_cast<int16_t>(image[layout::actor_count] | image[layout::actor_count + 1] << 8);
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
        run_ = new ProgramRun(play_world("TOUR", playthrough_script("tour.txt"), 7,
                                         {"--record", "tour.rec", "--command-log", "commands.txt"},
                                         {"tour.rec", "commands.txt"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }

    static const std::string& collected(const std::string& name) {
        return collected_file(*run_, name);
    }
    static replay::Recording recording() {
        std::string error;
        std::optional<replay::Recording> parsed =
            replay::parse_recording(collected("tour.rec"), error);
        EXPECT_TRUE(parsed) << error;
        return parsed.value_or(replay::Recording{});
    }
    static ScreenPicture dump(const std::string& name) { return collected_dump(*run_, name); }

    static ProgramRun* run_;
};

ProgramRun* TourPlaythrough::run_ = nullptr;

TEST_F(TourPlaythrough, EndsWithTheCertificateAndTheScore) {
    EXPECT_EQ(run_->exit_code, 0) << run_->standard_error;

    const ScreenPicture certificate = dump("certificate.txt");
    EXPECT_EQ(window_title(certificate), "Curator");
    EXPECT_EQ(window_line(certificate, 13), "Certificate");
    EXPECT_EQ(window_line(certificate, 19), "The tour is over: thank you for coming!");

    // Ten gems, the scroll's five points and the certificate's hundred.
    expect_ended_with_score(*run_, "TOUR", 205);
}

TEST_F(TourPlaythrough, HearsEveryGuideOnEveryBoard) {
    std::set<std::string> titles;
    for (const std::string& name : dumps_of(playthrough_script("tour.txt")))
        titles.insert(window_title(dump(name)));
    const StoredWorld world = shipped_tour();
    const std::set<std::string> guides = guides_of(world);
    EXPECT_GT(guides.size(), 40u);
    for (const std::string& guide : guides)
        EXPECT_TRUE(titles.contains(guide)) << guide << " was not heard";

    const Seen seen = seen_in(recording());
    for (int board = 0; board < static_cast<int>(world.boards.size()); ++board) {
        EXPECT_TRUE(seen.boards.contains(board)) << "board " << board << " was not visited";
    }
}

TEST_F(TourPlaythrough, ShowsEveryKindAndRunsEveryCommand) {
    const Seen seen = seen_in(recording());
    std::cout << "The tour showed " << seen.kinds.size() << " kinds:";
    for (const int kind : seen.kinds)
        std::cout << " " << kind << " " << kind_text_name(static_cast<ElementKind>(kind)) << ";";
    std::cout << "\n";
    for (int kind = 0; kind < element_kind_count; ++kind) {
        EXPECT_TRUE(seen.kinds.contains(kind))
            << kind_text_name(static_cast<ElementKind>(kind)) << " was not seen";
    }

    const std::map<std::string, int> counts = command_counts(collected("commands.txt"));
    std::cout << "The tour ran " << counts.size() << " commands:";
    for (const auto& [word, count] : counts) std::cout << " " << word << " " << count << ";";
    std::cout << "\n";
    for (const auto& entry : command_words) {
        const auto found = counts.find(std::string(entry.word));
        EXPECT_TRUE(found != counts.end() && found->second > 0)
            << "#" << entry.word << " never ran";
    }
}

}  // namespace
}  // namespace yeb::testing
