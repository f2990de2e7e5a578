/*
 * Checks how files are read, listed and replaced, each test working in a folder of its own. A
 * replacement goes through begin_replace, which opens a temporary file beside the target, then
 * write_block, then either commit_replace, which renames it over the target, or abort_replace,
 * which drops it. A failing step leaves a result code that take_io_result hands out. Saving and
 * listing also clear away temporary files whose writer is gone, judged by the process number in
 * the name and by a lock on the file.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace yeb::platform {
namespace {

using yeb::testing::FolderTest;

class FilesTest : public FolderTest {
  protected:
    void TearDown() override {
        // Folders made read-only by a test must be removable again.
        // A test may leave links that lead nowhere or in a circle.
        std::error_code error;
        // A folder is visited before the iterator goes into it, so its permissions are restored in
        // time for the walk to enter. The error code stops the walk without an exception.
        for (auto entry = std::filesystem::recursive_directory_iterator(".", error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            // The link test comes first because is_directory follows links, and chmod would then
            // change the folder a link leads to.
            if (!entry->is_symlink(error) && entry->is_directory(error)) {
                ::chmod(entry->path().c_str(), 0755);
            }
        }
        // The base class comes last, once the folders can be emptied again.
        FolderTest::TearDown();
    }

    // Sorted, because a folder is read in no particular order. Names starting with a dot are
    // included, so a temporary file left behind shows up in every comparison.
    static std::vector<std::string> listing(const std::string& where = ".") {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // lstat looks at the name itself, so a link would give its own mode and not its target's. The
    // mask drops the file type and keeps the permission bits.
    static mode_t mode_of(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
        return info.st_mode & 07777;
    }
    // Replaces name with content the way every save does; the result code.
    static int16_t replace(const std::string& name, const std::string& content) {
        // If the start or the write fails, the replacement is aborted; the code returned is what
        // the steps left behind.
        File file;
        if (begin_replace(name, file) && write_block(file, content.data(), content.size())) {
            commit_replace(file);
        } else {
            abort_replace(file);
        }
        return take_io_result();
    }
    // A process number that surely belongs to no running process: that of a
    // child that has ended.
    static pid_t ended_process() {
        // Waiting for the child matters: until it is reaped, an ended process still holds its
        // number and would look alive.
        const pid_t child = ::fork();
        // _exit ends the child at once, without running the exit handlers or flushing the output
        // buffers copied from the test program.
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }
};

// --- Names from files ---------------------------------------------------------------

TEST(PlainFileName, OnlyANameInTheCurrentFolderPasses) {
    struct Case {
        std::string name;
        bool plain;
    };
    // Two dots are refused even inside a name, as are both slashes, the colon and control
    // characters. The last case gives its length because the literal would otherwise end at the
    // zero byte.
    const Case cases[] = {
        {"WORLD", true},       {"my town.YEB", true}, {"A.B", true},   {"TOWN-2", true},
        {"", false},           {"..", false},         {"A..B", false}, {"../OUT", false},
        {"/tmp/x/OUT", false}, {"sub\\OUT", false},   {"C:X", false},  {"A\x1B", false},
        {"A\x7F", false},      {std::string("YEB\0X", 5), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
}

// --- Text lines ----------------------------------------------------------------------

TEST_F(FilesTest, TextLinesEndInCrLfLfOrCrWhereverTheReadsSplitThem) {
    // The first CR LF pair straddles the end of the first block read.
    std::string content = std::string(4095, 'a') + "\r\nb\rc\nd\r\n\r\n";
    // The mixed endings give "b" ended by CR, "c" by LF and "d" by CR LF; the CR LF after that is
    // an empty line. Taking CR and LF as two ends would add empty lines here.
    std::vector<std::string> expected = {std::string(4095, 'a'), "b", "c", "d", ""};
    for (int i = 0; i < 3000; ++i) {
        // These lines add almost 29,000 bytes, so line ends fall at many places relative to the
        // blocks read.
        content += "line " + std::to_string(i) + "\n";
        expected.push_back("line " + std::to_string(i));
    }
    content += "last without an end";
    expected.emplace_back("last without an end");
    write_file("LINES.TXT", content);

    File file;
    ASSERT_TRUE(open_for_reading("LINES.TXT", file));
    std::vector<std::string> lines;
    std::string line;
    while (read_text_line(file, line)) lines.push_back(line);
    close_file(file);
    EXPECT_EQ(lines, expected);
    // Reaching the end of the file must not count as an error.
    EXPECT_EQ(take_io_result(), io_ok);
}

// --- What a replacement keeps ---------------------------------------------------------

TEST_F(FilesTest, TheNewFileKeepsThePermissionBitsOfTheOldOne) {
    write_file("KEPT.SAV", "old");
    ::chmod("KEPT.SAV", 0640);
    ASSERT_EQ(replace("KEPT.SAV", "new"), io_ok);
    EXPECT_EQ(read_file("KEPT.SAV"), "new");
    EXPECT_EQ(mode_of("KEPT.SAV"), 0640u);

    ::chmod("KEPT.SAV", 0604);
    // The lower-case name must replace the existing file and not create a second one: the listing
    // below holds one file, still in its old spelling.
    ASSERT_EQ(replace("kept.sav", "again"), io_ok);  // found without regard to case
    EXPECT_EQ(mode_of("KEPT.SAV"), 0604u);
    EXPECT_EQ(listing(), std::vector<std::string>{"KEPT.SAV"});
}

TEST_F(FilesTest, ASymbolicLinkIsFollowedAndItsTargetReplaced) {
    std::filesystem::create_directory("saves");
    write_file("saves/REAL.SAV", "old");
    ::chmod("saves/REAL.SAV", 0600);
    std::filesystem::create_symlink("saves/REAL.SAV", "GAME.SAV");
    std::filesystem::create_symlink("GAME.SAV", "CHAIN.SAV");

    // A rename onto the link's own name would turn the link into a plain file and leave the target
    // old. The checks rule out both, and the mode must come from the target.
    ASSERT_EQ(replace("GAME.SAV", "through the link"), io_ok);
    EXPECT_TRUE(std::filesystem::is_symlink("GAME.SAV"));
    EXPECT_EQ(read_file("saves/REAL.SAV"), "through the link");
    EXPECT_EQ(mode_of("saves/REAL.SAV"), 0600u);
    ASSERT_EQ(replace("CHAIN.SAV", "through two links"), io_ok);
    EXPECT_TRUE(std::filesystem::is_symlink("CHAIN.SAV"));
    EXPECT_EQ(read_file("saves/REAL.SAV"), "through two links");
    // The temporary file was written beside the target and is gone.
    EXPECT_EQ(listing("saves"), std::vector<std::string>{"REAL.SAV"});

    // A link to a file that does not exist yet creates it.
    std::filesystem::create_symlink("saves/NEW.SAV", "FRESH.SAV");
    ASSERT_EQ(replace("FRESH.SAV", "created"), io_ok);
    EXPECT_EQ(read_file("saves/NEW.SAV"), "created");

    // Links in a circle name no file.
    std::filesystem::create_symlink("LOOP2.SAV", "LOOP1.SAV");
    std::filesystem::create_symlink("LOOP1.SAV", "LOOP2.SAV");
    // The replacement has to end with an error and not follow the links for ever, and the link
    // must stay as it was.
    EXPECT_NE(replace("LOOP1.SAV", "never"), io_ok);
    EXPECT_TRUE(std::filesystem::is_symlink("LOOP1.SAV"));
}

TEST_F(FilesTest, AReadOnlyFileOrFolderIsNotReplaced) {
    write_file("LOCKED.SAV", "keep me");
    ::chmod("LOCKED.SAV", 0444);
    File file;
    // Renaming over a file needs write permission only for the folder, so the file's own read-only
    // mode has to be checked before anything is written.
    EXPECT_FALSE(begin_replace("LOCKED.SAV", file));
    EXPECT_TRUE(io_result_from_writing());
    EXPECT_EQ(take_io_result(), io_access_denied);
    EXPECT_EQ(read_file("LOCKED.SAV"), "keep me");
    EXPECT_EQ(mode_of("LOCKED.SAV"), 0444u);

    std::filesystem::create_directory("shelf");
    write_file("shelf/OLD.SAV", "on the shelf");
    ::chmod("shelf", 0555);
    // The file itself may be written, but its folder may not, so no temporary file can be made
    // beside it.
    EXPECT_EQ(replace("shelf/OLD.SAV", "changed"), io_access_denied);
    EXPECT_EQ(replace("shelf/NEW.SAV", "new"), io_access_denied);
    EXPECT_EQ(read_file("shelf/OLD.SAV"), "on the shelf");
    EXPECT_EQ(listing("shelf"), std::vector<std::string>{"OLD.SAV"});

    // A failed read is no write failure.
    EXPECT_FALSE(open_for_reading("MISSING.SAV", file));
    // The failures just before were write failures, so this also shows that the answer follows the
    // latest operation.
    EXPECT_FALSE(io_result_from_writing());
    EXPECT_EQ(take_io_result(), io_file_not_found);
}

// --- Temporary files left behind -----------------------------------------------------

TEST_F(FilesTest, AbandonedTemporaryFilesGoAtTheNextSaveOfTheirFile) {
    const std::string ended = std::to_string(ended_process());
    // The parent process serves as the writer that is still running.
    const std::string alive = std::to_string(::getppid());
    write_file("GAME.SAV", "old");
    // The second name differs only in case, and is taken as belonging to the same file.
    const std::vector<std::string> abandoned = {".GAME.SAV.tmp" + ended,
                                                ".game.sav.tmp" + ended};
    // Kept: a writer that still runs, other files' and other programs' names.
    const std::vector<std::string> kept = {
        ".GAME.SAV.tmp" + alive, ".OTHER.SAV.tmp" + ended, "GAME.SAV.tmp" + ended,
        ".GAME.SAV.tmp",         ".GAME.SAV.tmpx" + ended, ".GAME.SAV.bak" + ended};
    for (const std::string& name : abandoned) write_file(name, "partial");
    for (const std::string& name : kept) write_file(name, "not ours to remove");

    ASSERT_EQ(replace("GAME.SAV", "new"), io_ok);
    std::vector<std::string> expected = kept;
    expected.push_back("GAME.SAV");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);
}

TEST_F(FilesTest, ListingTheFolderRemovesEveryAbandonedTemporaryFile) {
    const std::string ended = std::to_string(ended_process());
    write_file("TOWN.YEB", "world");
    write_file(".TOWN.YEB.tmp" + ended, "partial");
    write_file(".TOWN.HI.tmp" + ended, "partial");
    write_file(".NOTES.TXT", "hidden, not ours");

    // The listing asks for .YEB files only, yet the temporary file of TOWN.HI goes too: the
    // cleaning does not depend on the ending asked for.
    EXPECT_EQ(find_files(".YEB"), std::vector<std::string>{"TOWN.YEB"});
    EXPECT_EQ(listing(), (std::vector<std::string>{".NOTES.TXT", "TOWN.YEB"}));
}

TEST_F(FilesTest, ALockedTemporaryFileIsKeptWhateverItsNumber) {
    // A writer holds the lock while it writes, even one whose number is that
    // of a process that has ended (as seen from another process's view).
    const std::string name = ".GAME.SAV.tmp" + std::to_string(ended_process());
    write_file(name, "being written");
    // A descriptor open for reading is enough to hold the lock. flock belongs to this opening of
    // the file, so another opening conflicts with it even within the same process.
    const int descriptor = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
    find_files(".SAV");
    EXPECT_TRUE(std::filesystem::exists(name));
    ::close(descriptor);
    // Closing the descriptor released the lock, so now the ended process number decides and the
    // file goes.
    find_files(".SAV");
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(FilesTest, ATemporaryFileBeingWrittenSurvivesAListing) {
    File file;
    // The file stays open and uncommitted through a listing and another file's save, both of which
    // clean the folder.
    ASSERT_TRUE(begin_replace("LIVE.SAV", file));
    ASSERT_TRUE(write_block(file, "half", 4));
    find_files(".SAV");
    File other;
    ASSERT_TRUE(begin_replace("OTHER.SAV", other));  // cleans beside itself too
    abort_replace(other);
    ASSERT_TRUE(std::filesystem::exists(file.temporary));
    ASSERT_TRUE(commit_replace(file));
    // LIVE.SAV gets its name only at the commit, with the four bytes written before the cleaning.
    EXPECT_EQ(read_file("LIVE.SAV"), "half");
    EXPECT_EQ(listing(), std::vector<std::string>{"LIVE.SAV"});
}

TEST_F(FilesTest, AFailedCommitOrAnAbortLeavesNoTemporaryFile) {
    write_file("KEEP.SAV", "old");
    File file;
    ASSERT_TRUE(begin_replace("KEEP.SAV", file));
    ASSERT_TRUE(write_block(file, "partial", 7));
    abort_replace(file);
    EXPECT_EQ(listing(), std::vector<std::string>{"KEEP.SAV"});

    // The old file turned into a folder meanwhile: the rename fails.
    ASSERT_TRUE(begin_replace("GONE.SAV", file));
    // LIKELY
    std::filesystem::create_directory("GONE.SAV");
    write_file("GONE.SAV/inside", "x");
    EXPECT_FALSE(commit_replace(file));
    EXPECT_TRUE(io_result_from_writing());
    EXPECT_EQ(take_io_result(), io_disk_write_error);
    EXPECT_EQ(listing(), (std::vector<std::string>{"GONE.SAV", "KEEP.SAV"}));
}

}  // namespace
}  // namespace yeb::platform
