// The text a run gathers: shown in the text window when it is more than one
// line, with the chosen link sent as a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/element_table.h"
#include "platform/input.h"
#include "script/program_reader.h"
#include "script/script_support.h"
#include "text/text_window.h"

namespace yeb {
namespace {

using testing::ScriptTest;

constexpr uint8_t key_down = 0x50 + 128;
constexpr uint8_t key_enter = 13;
constexpr uint8_t key_escape = 27;

class ProgramWindowTest : public ScriptTest {
  protected:
    void TearDown() override {
        backend.on_starved = nullptr;
        ScriptTest::TearDown();
    }

    // Each time the program waits for a key, the screen is taken down and the
    // next keys of the list are typed.
    void answer_with(std::vector<std::vector<uint8_t>> answers) {
        backend.max_idle_us = 100'000;
        answers_ = std::move(answers);
        backend.on_starved = [this] {
            screens_.push_back(screen_rows());
            if (screens_.size() > answers_.size()) {
                backend.type_key(key_escape);
                return;
            }
            for (uint8_t key : answers_[screens_.size() - 1]) backend.type_key(key);
        };
    }
    static std::vector<std::string> screen_rows() {
        std::vector<std::string> rows;
        for (int row = 0; row < 25; ++row) rows.push_back(text_at(0, row, 80));
        return rows;
    }
    // Whether a row of the screen as it was at the n-th wait holds text.
    bool shown(size_t wait, int row, const std::string& text) const {
        return wait < screens_.size() &&
               screens_[wait][static_cast<size_t>(row)].find(text) != std::string::npos;
    }
    size_t waits() const { return screens_.size(); }

    static bool flag_set(const char* name) { return find_flag(name) >= 0; }

    // The window's rows: the title, and line L of the text on row 12 + L
    // while line 1 is the current line.
    static constexpr int title_row = 4;
    static constexpr int first_line_row = 13;

    std::vector<std::vector<uint8_t>> answers_;
    std::vector<std::vector<std::string>> screens_;
};

TEST_F(ProgramWindowTest, SeveralLinesOpenAWindowTitledWithTheName) {
    answer_with({{key_enter}});
    const int16_t object = add_object(10, 10, "@The Sage\rWelcome, traveller.\r\rListen well.\r");
    const std::vector<std::string> before = screen_rows();
    run(object);
    ASSERT_EQ(waits(), 1u);
    EXPECT_TRUE(shown(0, title_row, "The Sage"));
    EXPECT_TRUE(shown(0, first_line_row, "Welcome, traveller."));
    EXPECT_TRUE(shown(0, first_line_row + 2, "Listen well."));
    EXPECT_EQ(actor(object).program_pos, -1);  // all its text, then it stops
    EXPECT_EQ(flashed(), "");
    EXPECT_EQ(screen_rows(), before);  // the screen under the window is back
}

TEST_F(ProgramWindowTest, WithoutANameTheTitleIsTheCallersDefault) {
    struct Case {
        const char* program;
        const char* title;
    };
    const Case cases[] = {
        {"One.\rTwo.\r", "Interaction"}, {"@\rOne.\rTwo.\r", "Interaction"},  // an empty name
    };
    for (const Case& c : cases) {
        screens_.clear();
        answer_with({{key_escape}});
        const int16_t object = add_object(10, 10, c.program);
        run(object);
        ASSERT_EQ(waits(), 1u) << c.program;
        EXPECT_TRUE(shown(0, title_row, c.title)) << c.program;
        remove_actor(object);
    }
}

TEST_F(ProgramWindowTest, TheChosenLinkJumpsInTheSameTurn) {
    const char* program =
        "@Asker\rDo you agree?\r!yes;Yes, gladly\r!no;No\r#end\r:yes\r#set agreed\r#end\r"
        ":no\r#set refused\r";
    answer_with({{key_down, key_enter}});
    const int16_t object = add_object(10, 10, program);
    run(object);
    EXPECT_TRUE(shown(0, first_line_row + 1, "Yes, gladly"));
    EXPECT_TRUE(flag_set("AGREED"));
    EXPECT_FALSE(flag_set("REFUSED"));
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(ProgramWindowTest, LeavingTheWindowChoosesNothing) {
    answer_with({{key_escape}});
    const int16_t object = add_object(10, 10, "Choose.\r!yes;Yes\r#end\r:yes\r#set agreed\r");
    run(object);
    EXPECT_FALSE(flag_set("AGREED"));
    EXPECT_EQ(actor(object).program_pos, -1);
}

TEST_F(ProgramWindowTest, ALinkAfterTheJumpOpensAFreshWindow) {
    // The jump starts a new pass: its text comes in a window of its own.
    const char* program = "Ask.\r!more;More\r#end\r:more\rThe rest\rof the story.\r";
    answer_with({{key_down, key_enter}, {key_enter}});
    const int16_t object = add_object(10, 10, program);
    run(object);
    ASSERT_EQ(waits(), 2u);
    EXPECT_TRUE(shown(1, first_line_row, "The rest"));
    EXPECT_FALSE(shown(1, first_line_row - 1, "More"));
}

TEST_F(ProgramWindowTest, ALinkSendsToOtherObjectsByName) {
    const int16_t guard = add_object(20, 10, "@guard\r#end\r:hello\r#set greeted\r");
    actor(guard).program_pos = -1;
    answer_with({{key_down, key_enter}, {key_down, key_down, key_enter}});
    const int16_t caller = add_object(10, 10, "Call.\r!GUARD:HELLO;Loud\r!guard:hello;Soft\r");
    run(caller);
    EXPECT_EQ(actor(guard).program_pos, 11);
    actor(guard).program_pos = -1;
    actor(caller).program_pos = 0;
    run(caller);  // a target written in lower case reaches nobody
    EXPECT_EQ(actor(guard).program_pos, -1);
}

TEST_F(ProgramWindowTest, ATouchedScrollShowsItsWindowAndGoes) {
    answer_with({{key_escape}});
    const int16_t scroll = add_program_actor(10, 10, kind_scroll, "The ancient\rscroll reads.\r");
    int16_t step_x = 0;
    int16_t step_y = 1;
    element_at(10, 10).touch_handler(10, 10, 0, step_x, step_y);
    ASSERT_EQ(waits(), 1u);
    EXPECT_TRUE(shown(0, title_row, "Scroll"));
    EXPECT_TRUE(shown(0, first_line_row, "The ancient"));
    EXPECT_EQ(actor_index_at(10, 10), -1);
    EXPECT_EQ(board.actor_count, scroll - 1);
}

}  // namespace
}  // namespace yeb
