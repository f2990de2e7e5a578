// Runs terminal_demo in a pseudo-terminal and checks what a user would see:
// the screen drawn, keys read, the request for a larger terminal, and the
// terminal given back intact however the program ends.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal_model.h"

namespace yeb::platform {
namespace {

constexpr auto patience = std::chrono::seconds(20);

const std::string enter_alternate_screen = "\x1b[?1049h";
const std::string leave_alternate_screen = "\x1b[?1049l";
const std::string hide_cursor = "\x1b[?25l";
const std::string show_cursor = "\x1b[?25h";

class DemoInPty : public ::testing::Test {
protected:
    void SetUp() override { launch(YEB_TERMINAL_DEMO_PATH, {"terminal_demo"}); }

    // Starts the program in a new pseudo-terminal of 100 x 30, in folder when
    // one is given.
    void launch(const char* path, const std::vector<std::string>& arguments,
                const std::string& folder = "") {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave_, &mode_before_), 0);
        ASSERT_TRUE(mode_before_.c_lflag & ICANON);
        ASSERT_TRUE(mode_before_.c_lflag & ECHO);

        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // The child: a session of its own with the pty as its terminal.
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, STDIN_FILENO);
            dup2(slave_, STDOUT_FILENO);
            dup2(slave_, STDERR_FILENO);
            close(master_);
            close(slave_);
            setenv("TERM", "xterm-256color", 1);
            setenv("COLORTERM", "truecolor", 1);
            // Under the address sanitizer, leave faults to the program's own
            // handlers and the default actions, as in a normal build.
            setenv("ASAN_OPTIONS",
                   "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0",
                   1);
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(path, argv.data());
            _exit(127);
        }
    }

    void TearDown() override {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    // Reads the program's output until it contains text after position from
    // (or until patience runs out). Returns where the text starts, or npos.
    size_t wait_for(const std::string& text, size_t from = 0) {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const size_t at = output_.find(text, from);
            if (at != std::string::npos) return at;
            if (std::chrono::steady_clock::now() > give_up || !read_some(100)) {
                ADD_FAILURE() << "never saw \"" << printable(text) << "\"; the output ends with \""
                              << printable(output_.substr(
                                     output_.size() > 300 ? output_.size() - 300 : 0))
                              << "\"";
                return std::string::npos;
            }
        }
    }

    // Reads the program's output until the picture shows text on some row.
    bool wait_for_picture(const std::string& text) {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (int row = 0; row < rows_; ++row) {
                if (picture_.text(0, row, columns_).find(text) != std::string::npos) return true;
            }
            if (std::chrono::steady_clock::now() > give_up || !read_some(100)) {
                std::string rows;
                for (int row = 0; row < rows_; ++row)
                    rows += picture_.text(0, row, columns_) + "\n";
                ADD_FAILURE() << "the picture never showed \"" << text << "\"; it shows:\n" << rows;
                return false;
            }
        }
    }

    // Reads what comes within timeout_ms; false when the program is gone and
    // nothing more came.
    bool read_some(int timeout_ms) {
        pollfd descriptor{master_, POLLIN, 0};
        if (poll(&descriptor, 1, timeout_ms) > 0) {
            char buffer[65536];
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count > 0) {
                output_.append(buffer, static_cast<size_t>(count));
                picture_.feed(std::string(buffer, static_cast<size_t>(count)));
                return true;
            }
        }
        return !exited_;
    }

    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    void resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
        // Like a terminal emulator, the model starts the resized picture blank.
        columns_ = columns;
        rows_ = rows;
        picture_.resize(columns, rows);
    }

    // Waits for the program to end, reading its last output on the way.
    int wait_for_exit() {
        const auto give_up = std::chrono::steady_clock::now() + patience;
        int status = 0;
        while (std::chrono::steady_clock::now() < give_up) {
            read_some(20);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (read_some(0)) {
                }
                return status;
            }
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    void expect_terminal_restored() {
        // The last things sent leave the alternate screen and show the cursor.
        const size_t last_leave = output_.rfind(leave_alternate_screen);
        ASSERT_NE(last_leave, std::string::npos);
        EXPECT_GT(last_leave, output_.rfind(enter_alternate_screen));
        EXPECT_GT(output_.rfind(show_cursor), output_.rfind(hide_cursor));
        EXPECT_GT(output_.rfind("\x1b[?7h"), output_.rfind("\x1b[?7l"));  // wrap on again
        // The mouse is no longer reported.
        for (const char* mode : {"1000", "1002", "1006"}) {
            const std::string on = std::string("\x1b[?") + mode + "h";
            const std::string off = std::string("\x1b[?") + mode + "l";
            ASSERT_NE(output_.rfind(on), std::string::npos) << mode;
            EXPECT_GT(output_.rfind(off), output_.rfind(on)) << mode;
        }
        // Nothing is drawn after the terminal was given back.
        EXPECT_EQ(output_.find("\x1b[", last_leave + leave_alternate_screen.size()),
                  std::string::npos);
        termios mode_after{};
        ASSERT_EQ(tcgetattr(slave_, &mode_after), 0);
        EXPECT_EQ(mode_after.c_lflag, mode_before_.c_lflag);
        EXPECT_EQ(mode_after.c_iflag, mode_before_.c_iflag);
        EXPECT_EQ(mode_after.c_oflag, mode_before_.c_oflag);
        EXPECT_EQ(mode_after.c_cc[VMIN], mode_before_.c_cc[VMIN]);
    }

    void expect_raw_mode() {
        termios mode{};
        ASSERT_EQ(tcgetattr(slave_, &mode), 0);
        EXPECT_FALSE(mode.c_lflag & ICANON);
        EXPECT_FALSE(mode.c_lflag & ECHO);
        EXPECT_FALSE(mode.c_lflag & ISIG);
    }

    static std::string printable(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\x1b') {
                out += "\\e";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out += '^';
                out += static_cast<char>(c + 64);
            } else {
                out += c;
            }
        }
        return out;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    termios mode_before_{};
    std::string output_;
    int columns_ = 100;
    int rows_ = 30;
    testing::TerminalModel picture_{100, 30};
};

TEST_F(DemoInPty, DrawsTheScreenReadsKeysAndRestoresTheTerminalOnQuit) {
    const size_t title = wait_for("YEB terminal test card");
    ASSERT_NE(title, std::string::npos);
    EXPECT_LT(output_.find(enter_alternate_screen), title);
    EXPECT_LT(output_.find(hide_cursor), title);
    // Code page 437 glyphs in UTF-8, in 24-bit colour; the region is centred
    // in the 100 x 30 terminal, so the title row starts at row 3, column 11.
    EXPECT_TRUE(wait_for_picture(
        "\u263B \u263A \u2665\u2666\u2663\u2660 \u2591\u2592\u2593\u2588 \u2554\u2550\u2550\u2557 "
        "\u03B1\u00DF\u03C0"));
    // The region is centred in the 100 x 30 terminal: its corners are at
    // columns 10 and 89, rows 2 and 26. (The frame may come in pieces.)
    EXPECT_TRUE(wait_for_picture("Last cell!"));
    EXPECT_EQ(picture_.text(10, 2, 22), "YEB terminal test card");
    EXPECT_EQ(picture_.text(80, 26, 10), "Last cell!");
    EXPECT_EQ(picture_.text(0, 2, 10), "          ");
    // White on blue in 24-bit colour.
    EXPECT_EQ(picture_.at(10, 2).colours, "\x1b[38;2;255;255;255;48;2;0;0;170m");
    expect_raw_mode();

    type("\x1b[1;2A");
    EXPECT_TRUE(wait_for_picture("Key 200 shift 1 count 1"));
    type("\x1bOP");
    EXPECT_TRUE(wait_for_picture("Key 187 shift 0 count 2"));
    type("\x03");  // Ctrl-C reaches the game, as Escape
    EXPECT_TRUE(wait_for_picture("Key 27 shift 0 count 3"));
    type("\x1b");  // a lone Escape, told apart by the pause after it
    EXPECT_TRUE(wait_for_picture("Key 27 shift 0 count 4"));
    type("\xc3\xa9");
    EXPECT_TRUE(wait_for_picture("Key 130 shift 0 count 5"));
    // The mouse on the terminal's column 21, row 6 (counted from 1) is on the
    // screen's cell (10, 3): the screen stands at column 10, row 2 of the
    // terminal. Actions: 1 press, 5 wheel.
    type("\x1b[<0;21;6M");
    EXPECT_TRUE(wait_for_picture("Mouse 1 at 10,3 wheel 0"));
    type("\x1b[<65;50;20M");
    EXPECT_TRUE(wait_for_picture("Mouse 5 at 39,17 wheel 1"));

    type("q");
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_terminal_restored();
}

// The real program on its shipped world: the title screen appears, the quit
// keys end it, and the terminal is given back as it was.
class GameInPty : public DemoInPty {
protected:
    void SetUp() override { start({"yeb", "--terminal"}); }
    // Runs the program with these arguments in a fresh folder with the world.
    void start(const std::vector<std::string>& arguments) {
        folder_ = std::filesystem::temp_directory_path() / ("yeb-pty-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::copy_file(YEB_SHIPPED_FOLDER "/DEMO.YEB", folder_ / "DEMO.YEB",
                                   std::filesystem::copy_options::overwrite_existing);
        launch(YEB_BINARY, arguments, folder_.string());
    }
    void TearDown() override {
        DemoInPty::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(GameInPty, TitleScreenAppearsAndTheQuitKeysEndTheProgramCleanly) {
    EXPECT_TRUE(wait_for_picture("Pick a command:"));
    EXPECT_TRUE(wait_for_picture("DEMO"));
    expect_raw_mode();
    type("q");
    EXPECT_TRUE(wait_for_picture("Quit YEB?"));
    type("y");
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_terminal_restored();
}

TEST_F(GameInPty, F12WritesAScreenshotAndNamesItWithoutTheGameSeeingTheKey) {
    EXPECT_TRUE(wait_for_picture("Pick a command:"));
    type("\x1b[24~");
    EXPECT_TRUE(wait_for_picture("Screenshot: yeb-"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 4u);  // DEMO.YEB and the three files
    EXPECT_TRUE(names[1].ends_with(".ans") && names[2].ends_with(".png") &&
                names[3].ends_with(".txt"));
    std::ifstream text(folder_ / names[3]);
    std::stringstream content;
    content << text.rdbuf();
    // The screen as the game drew it: the notice is not in it.
    EXPECT_NE(content.str().find("Pick a command:"), std::string::npos);
    EXPECT_EQ(content.str().find("Screenshot:"), std::string::npos);
    type("q");
    EXPECT_TRUE(wait_for_picture("Quit YEB?"));
    type("y");
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A session recorded in the terminal and killed: the file holds everything
// up to its last record and replays on the headless clock without a
// difference.
class RecordedGameInPty : public GameInPty {
protected:
    void SetUp() override { start({"yeb", "--terminal", "--record", "session.rec"}); }
};

TEST_F(RecordedGameInPty, AKilledRecordingReplaysUpToItsLastKey) {
    EXPECT_TRUE(wait_for_picture("Pick a command:"));
    type("s");  // the game speed
    EXPECT_TRUE(wait_for_picture("Game speed:"));
    type("\x1b[D");
    type("\r");
    type("q");
    EXPECT_TRUE(wait_for_picture("Quit YEB?"));
    usleep(1'200'000);  // a check or so after the last key
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exited_ = true;

    std::ifstream in(folder_ / "session.rec");
    std::stringstream recording;
    recording << in.rdbuf();
    EXPECT_EQ(recording.str().find("\nend "), std::string::npos);
    EXPECT_NE(recording.str().find("key "), std::string::npos);
    EXPECT_NE(recording.str().find(" q\n"), std::string::npos);

    const std::string command = std::string("cd ") + folder_.string() + " && " + YEB_BINARY +
                                " --headless --replay session.rec 2>replay.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream report_file(folder_ / "replay.txt");
    std::stringstream report;
    report << report_file.rdbuf();
    EXPECT_NE(report.str().find("The replay matched the recording"), std::string::npos)
        << report.str();
    EXPECT_NE(report.str().find("4 keys; the recording was cut short there"), std::string::npos)
        << report.str();
}

TEST_F(DemoInPty, SmallTerminalGetsARequestAndTheGameWaits) {
    ASSERT_NE(wait_for("YEB terminal test card"), std::string::npos);
    resize(70, 20);
    const size_t request = wait_for("Please make the terminal at least 80 x 25 (now 70 x 20)");
    ASSERT_NE(request, std::string::npos);
    type("x");  // typed at the request: not for the game
    resize(79, 40);
    const size_t second_request =
        wait_for("Please make the terminal at least 80 x 25 (now 79 x 40)", request);
    ASSERT_NE(second_request, std::string::npos);
    resize(90, 27);
    // Drawn again, centred in 90 x 27: the region starts at column 5, row 1.
    EXPECT_TRUE(wait_for_picture("Last cell!"));
    EXPECT_EQ(picture_.text(5, 1, 22), "YEB terminal test card");
    EXPECT_EQ(picture_.text(75, 25, 10), "Last cell!");
    type("\x1b[B");
    EXPECT_TRUE(wait_for_picture("Key 208 shift 0 count 1"));
    type("q");
    const int status = wait_for_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_terminal_restored();
}

// A held key as the terminal sends it: the same sequence about 30 times a
// second. While the program reads at once, every one arrives; while it is
// busy, the repeats of an unread key are dropped, and other keys are kept.
TEST_F(DemoInPty, RepeatsOfAnUnreadKeyAreDropped) {
    ASSERT_NE(wait_for("YEB terminal test card"), std::string::npos);
    const auto hold_right = [this](int times) {
        for (int i = 0; i < times; ++i) {
            type("\x1b[C");
            usleep(30'000);
        }
    };
    hold_right(5);
    EXPECT_TRUE(wait_for_picture("Key 205 shift 0 count 5"));
    type("w");
    EXPECT_TRUE(wait_for_picture("Key 119 shift 0 count 6"));
    hold_right(8);  // 240 ms of the 400 the program is busy
    type("b");
    // One Right came through the busy time, then the b.
    EXPECT_TRUE(wait_for_picture("Key 98 shift 0 count 8"));
    type("q");
    const int status = wait_for_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// At the request for a larger terminal, q, Escape and Ctrl-C end the
// program; other keys, sequences among them, do not.
class SmallTerminalQuit : public DemoInPty, public ::testing::WithParamInterface<const char*> {};

TEST_P(SmallTerminalQuit, EndsTheProgramAndRestoresTheTerminal) {
    ASSERT_NE(wait_for("YEB terminal test card"), std::string::npos);
    resize(70, 20);
    const size_t request = wait_for("Please make the terminal at least 80 x 25 (now 70 x 20); q quits");
    ASSERT_NE(request, std::string::npos);
    type("x\x1b[A");
    // Still waiting: a resize shows the request again.
    resize(75, 20);
    ASSERT_NE(wait_for("(now 75 x 20)", request), std::string::npos);
    type(GetParam());
    const int status = wait_for_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Keys, SmallTerminalQuit, ::testing::Values("q", "Q", "\x1b", "\x03"),
                         [](const auto& info) {
                             const std::string key = info.param;
                             if (key == "\x1b") return std::string("Escape");
                             if (key == "\x03") return std::string("ControlC");
                             return key == "q" ? std::string("q") : std::string("ShiftQ");
                         });

TEST_F(GameInPty, ControlCInPlayAsksWhetherToEndTheGame) {
    EXPECT_TRUE(wait_for_picture("Pick a command:"));
    type("p");
    EXPECT_TRUE(wait_for_picture("Pausing..."));
    type("\x03");
    EXPECT_TRUE(wait_for_picture("End this game?"));
    type("y");
    EXPECT_TRUE(wait_for_picture("Pick a command:"));
    type("\x03");
    EXPECT_TRUE(wait_for_picture("Quit YEB?"));
    type("y");
    const int status = wait_for_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_terminal_restored();
}

struct EndingCase {
    const char* name;
    int signal_to_send;  // 0: type the key instead
    const char* key;
    int ending_signal;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class DemoEnding : public DemoInPty, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DemoEnding, TerminalIsRestoredAndTheSignalTakesItsCourse) {
    const EndingCase& c = GetParam();
    ASSERT_NE(wait_for("YEB terminal test card"), std::string::npos);
    expect_raw_mode();
    if (c.signal_to_send != 0) {
        ASSERT_EQ(kill(pid_, c.signal_to_send), 0);
    } else {
        type(c.key);
    }
    const int status = wait_for_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.ending_signal);
    expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Endings, DemoEnding,
                         ::testing::Values(EndingCase{"Interrupt", SIGINT, "", SIGINT},
                                           EndingCase{"Terminate", SIGTERM, "", SIGTERM},
                                           EndingCase{"HangUp", SIGHUP, "", SIGHUP},
                                           EndingCase{"Abort", SIGABRT, "", SIGABRT},
                                           EndingCase{"SentSegfault", SIGSEGV, "", SIGSEGV},
                                           EndingCase{"RealCrash", 0, "c", SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a usable terminal the backend is not made, and says why; the
// terminal (if any) is left alone.
TEST(TerminalBackendRefusal, RefusesWhatIsNoUsableTerminal) {
    struct Case {
        const char* name;
        bool input_is_terminal;
        bool output_is_terminal;
        const char* term;
        const char* reason;
    };
    const Case cases[] = {
        {"input from a file", false, true, "xterm", "standard input is not a terminal"},
        {"output to a pipe", true, false, "xterm", "standard output is not a terminal"},
        {"dumb terminal", true, true, "dumb", "the terminal type (TERM) is unset or \"dumb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        int output_pipe[2];
        int error_pipe[2];
        ASSERT_EQ(pipe(output_pipe), 0);
        ASSERT_EQ(pipe(error_pipe), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int input = c.input_is_terminal ? slave : open("/dev/null", O_RDONLY);
            dup2(input, STDIN_FILENO);
            dup2(c.output_is_terminal ? slave : output_pipe[1], STDOUT_FILENO);
            dup2(error_pipe[1], STDERR_FILENO);
            setenv("TERM", c.term, 1);
            execl(YEB_TERMINAL_DEMO_PATH, "terminal_demo", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output_pipe[1]);
        close(error_pipe[1]);
        std::string errors;
        char buffer[1024];
        for (ssize_t count; (count = read(error_pipe[0], buffer, sizeof buffer)) > 0;) {
            errors.append(buffer, static_cast<size_t>(count));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(errors, std::string("terminal_demo: ") + c.reason + "\n");
        // Nothing reached the terminal or the pipe.
        pollfd descriptors[2] = {{master, POLLIN, 0}, {output_pipe[0], POLLIN, 0}};
        poll(descriptors, 2, 0);
        EXPECT_FALSE(descriptors[0].revents & POLLIN);
        EXPECT_EQ(read(output_pipe[0], buffer, sizeof buffer), 0);
        for (int fd : {master, slave, output_pipe[0], error_pipe[0]}) close(fd);
    }
}

}  // namespace
}  // namespace yeb::platform
