// Recorded sessions of the shipped world, replayed through the headless mode:
// the same build replays them exactly, and a changed world, another seed or a
// session cut off by kill -9 are told apart.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/run_program.h"
#include "test_support.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which a world file needs. A path that can't be
// opened gives an empty string rather than an error, so the polling loop of the kill test can call
// this before the recorder has created its file.
std::string read_path(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Keyed by bare file name, the form in which a run request takes its files. The map is returned by
// value, so a test can replace an entry without touching the shipped folder.
std::map<std::string, std::string> shipped_world() {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(YEB_SHIPPED_FOLDER)) {
        files[entry.path().filename().string()] = read_path(entry.path());
    }
    return files;
}

std::string playthrough(const std::string& name) {
    return read_path(fs::path(YEB_SOURCE_DIR) / "tests/replay/playthroughs" / (name + ".txt"));
}

// rfind with position 0 can match only at the start of the line, so this is a prefix test that
// doesn't search the rest. Callers pass the trailing space ("key ") so that a longer first word
// isn't counted.
int count_lines_starting(const std::string& text, const std::string& start) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

// The time word of the first line that starts with start and holds also
// ("check 38+5235 board 1 ...").
std::string first_time_of(const std::string& text, const std::string& start,
                          const std::string& also = "") {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // With also left empty, find returns 0 for any line, so the prefix alone decides.
        if (line.rfind(start, 0) != 0 || line.find(also) == std::string::npos) continue;
        std::istringstream words(line);
        std::string kind, time;
        // For "check 38+5235 board 1 ..." kind takes "check" and time takes "38+5235".
        words >> kind >> time;
        return time;
    }
    // Callers take an empty result to mean that no line matched.
    return "";
}

// Records the playthrough through the headless mode's own recorder.
ProgramRun record(const std::string& script, const std::map<std::string, std::string>& files,
                  uint32_t seed = 11) {
    // The recording comes back in collected under "session.rec". Callers check the exit code
    // before they look it up there, since at throws if the entry is absent.
    ProgramRunRequest request;
    request.files = files;
    request.script = script;
    request.seed = seed;
    request.arguments = {"--record", "session.rec", "DEMO"};
    request.collect = {"session.rec"};
    return run_program(request);
}

ProgramRun replay(const std::string& recording, const std::map<std::string, std::string>& files,
                  std::optional<uint32_t> seed = std::nullopt) {
    // The seed of the request stays unset unless the caller gives one; only the test of another
    // seed does.
    ProgramRunRequest request;
    request.files = files;
    request.recording = recording;
    request.replay_seed = seed;
    return run_program(request);
}

class ReplayTest : public FolderTest {};

TEST_F(ReplayTest, ARecordedSessionReplaysWithEveryCheckMatchingAndTheSameScreen) {
    const std::map<std::string, std::string> files = shipped_world();
    const ProgramRun recorded = record(playthrough("east"), files);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.standard_error;
    ASSERT_EQ(recorded.collected.count("session.rec"), 1u);
    const std::string& recording = recorded.collected.at("session.rec");
    // Counted from the recording itself, so the summary the replay prints below is compared with
    // the file and not with a fixed number.
    const int checks = count_lines_starting(recording, "check ");
    // A check a second, and one at each change of board: into the courtyard,
    // across its east edge, and back to the title screen.
    EXPECT_GT(checks, 20);
    // The spaces on both sides of the number keep board 1 from matching board 10 or 11.
    EXPECT_FALSE(first_time_of(recording, "check ", " board 1 ").empty());
    EXPECT_FALSE(first_time_of(recording, "check ", " board 3 ").empty());
    EXPECT_FALSE(first_time_of(recording, "check ", " board 0 ").empty());
    EXPECT_NE(recording.find(" quit\n"), std::string::npos);

    const ProgramRun replayed = replay(recording, files);
    EXPECT_EQ(replayed.exit_code, 0) << replayed.standard_error;
    // The " (" after the time makes the whole time match: an end at 12 would not be satisfied by a
    // report of 120.
    EXPECT_NE(replayed.standard_error.find("The replay matched the recording to tick " +
                                           first_time_of(recording, "end ") + " ("),
              std::string::npos)
        << replayed.standard_error;
    EXPECT_NE(replayed.standard_error.find(std::to_string(checks) + " checks, " +
                                           std::to_string(count_lines_starting(recording, "key ")) +
                                           " keys"),
              std::string::npos)
        << replayed.standard_error;
    EXPECT_TRUE(dumps_match(replayed.dump, recorded.dump));
}

TEST_F(ReplayTest, AWorldChangedAfterRecordingDivergesWhenPlayReachesTheChange) {
    std::map<std::string, std::string> files = shipped_world();
    const ProgramRun recorded = record(playthrough("east"), files);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.standard_error;
    const std::string& recording = recorded.collected.at("session.rec");

    // One wall more on the courtyard, far from the way the playthrough goes.
    write_file("DEMO.YEB", files.at("DEMO.YEB"));
    ASSERT_TRUE(load_world("DEMO", ".YEB", false));
    ASSERT_TRUE(switch_board(1));
    // Searches row 22 eastward from column 45 for an empty cell, so the new wall replaces nothing:
    // if 45 and 46 were taken, x would end at 47. The bound is tested before the tile is read, and
    // reaching it means the row has no room, which the assertion below reports.
    int16_t x = 45;
    while (x < board_width && board.tiles[x][22].kind != kind_empty) ++x;
    ASSERT_LT(x, board_width);
    board.tiles[x][22] = Tile{kind_solid, 0x0E};
    ASSERT_TRUE(save_world("DEMO", ".YEB"));
    files["DEMO.YEB"] = read_file("DEMO.YEB");

    const ProgramRun replayed = replay(recording, files);
    EXPECT_EQ(replayed.exit_code, 4);
    // The title board is the same; play on the courtyard shows the change at once.
    const std::string entered = first_time_of(recording, "check ", " board 1 ");
    // An empty time would turn the text expected below into one that no report holds, and hide the
    // real cause.
    ASSERT_FALSE(entered.empty());
    const std::string& report = replayed.standard_error;
    // The tick is the part of the time before the plus sign: "38+5235" gives "diverged at tick 38
    // (38+5235,".
    EXPECT_NE(report.find("diverged at tick " + entered.substr(0, entered.find('+')) + " (" +
                          entered + ","),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("cell (" + std::to_string(x) + ",22): recorded kind 0 (Empty) colour"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("replayed kind 21"), std::string::npos) << report;
    EXPECT_NE(report.find("The file DEMO.YEB differs from the one the session read"),
              std::string::npos)
        << report;
}

TEST_F(ReplayTest, AnotherSeedDivergesAtTheFirstCheck) {
    const std::map<std::string, std::string> files = shipped_world();
    const ProgramRun recorded = record(playthrough("store"), files, 11);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.standard_error;
    const std::string& recording = recorded.collected.at("session.rec");
    // Pins the moment that the expected report below spells out. If the playthrough changes, the
    // test stops here and not at a puzzling mismatch of text.
    ASSERT_EQ(first_time_of(recording, "check "), "18+0");

    // The control: giving a seed explicitly does not by itself cause a divergence, so the failure
    // with 12 comes from its value.
    const ProgramRun same = replay(recording, files, 11);
    EXPECT_EQ(same.exit_code, 0) << same.standard_error;
    const ProgramRun other = replay(recording, files, 12);
    EXPECT_EQ(other.exit_code, 4);
    EXPECT_NE(other.standard_error.find("diverged at tick 18 (18+0,"), std::string::npos)
        << other.standard_error;
    EXPECT_NE(other.standard_error.find("the random generator's state: recorded"),
              std::string::npos)
        << other.standard_error;
    EXPECT_NE(other.standard_error.find("No check had matched before."), std::string::npos);
}

// The committed recordings of the shipped world's playthroughs: any change of
// play shows up here as a divergence with its tick. After a change that alters
// play on purpose, record them again: bash tools/record-playthroughs.sh
TEST_F(ReplayTest, TheShippedPlaythroughsReplayWithoutDivergence) {
    const std::map<std::string, std::string> files = shipped_world();
    int replayed_count = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(YEB_SOURCE_DIR) / "tests/replay/recordings")) {
        // Names the recording in each failure message. The checks inside the loop are EXPECTs, so
        // one diverging recording doesn't keep the others from being replayed.
        SCOPED_TRACE(entry.path().filename().string());
        const ProgramRun replayed = replay(read_path(entry.path()), files);
        EXPECT_EQ(replayed.exit_code, 0)
            << replayed.standard_error
            << "(if play was changed on purpose: bash tools/record-playthroughs.sh)";
        EXPECT_NE(replayed.standard_error.find("The replay matched the recording"),
                  std::string::npos);
        ++replayed_count;
    }
    // An empty folder would let the loop pass without replaying anything.
    EXPECT_GE(replayed_count, 2);
}

TEST_F(ReplayTest, ARecordingKilledMidSessionReplaysUpToItsLastRecord) {
    // The playthrough, and then a wait of days: the run is killed long before.
    const fs::path run_folder = folder / "run";
    fs::create_directories(run_folder);
    for (const auto& [name, content] : shipped_world()) {
        std::ofstream(run_folder / name, std::ios::binary) << content;
    }
    std::string script = playthrough("east");
    // Cuts the script before its first "key q", so the session can't end by itself before the
    // kill.
    script = script.substr(0, script.find("key q")) + "wait 99999999\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child starts reading it.
    std::ofstream(folder / "script.txt") << script;
    const fs::path recording_path = folder / "session.rec";
    // Counted after the cut, so the quitting key is not waited for.
    const int keys = count_lines_starting(script, "key ");

    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        // The child leaves through _exit on failure, so it doesn't run the test process's exit
        // handlers or flush its copied buffers a second time. Codes 126 and 127 are ordinary
        // exits, which the WIFSIGNALED assertion below turns into a failure.
        if (null < 0 || ::chdir(run_folder.c_str()) != 0) ::_exit(126);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(YEB_BINARY, YEB_BINARY, "--headless", "--script", (folder / "script.txt").c_str(),
                "--seed", "11", "--record", recording_path.c_str(), "DEMO",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Must come before the kill: a failed fork returns -1, and kill with -1 signals every process
    // the user may signal.
    ASSERT_GT(child, 0);
    // Wait until every key and a few checks after the last one are in the file.
    std::string recording;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Running out of time only ends the loop; the child is still killed and reaped, and the
    // assertions after that judge what was recorded.
    while (std::chrono::steady_clock::now() < give_up) {
        recording = read_path(recording_path);
        const size_t last_key = recording.rfind("\nkey ");
        // The order matters: last_key is npos until a key line has been written after another
        // line, and substr would then throw. The key count guards against that by failing first.
        if (count_lines_starting(recording, "key ") == keys &&
            count_lines_starting(recording.substr(last_key), "check ") >= 5) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Holds only if the signal ended the child; a session that finished or failed on its own stops
    // the test here.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Read again because the child may have written more between the last poll and its death. The
    // key count can't have grown, as only the long wait follows the last key.
    recording = read_path(recording_path);
    ASSERT_EQ(count_lines_starting(recording, "key "), keys);
    EXPECT_EQ(count_lines_starting(recording, "end "), 0);

    const ProgramRun replayed = replay(recording, shipped_world());
    // A recording without an end line still counts as a successful replay if its checks match; the
    // message tells that it was cut short.
    EXPECT_EQ(replayed.exit_code, 0) << replayed.standard_error;
    EXPECT_NE(replayed.standard_error.find(std::to_string(keys) +
                                           " keys; the recording was cut short there"),
              std::string::npos)
        << replayed.standard_error;
}

}  // namespace
}  // namespace yeb::testing
