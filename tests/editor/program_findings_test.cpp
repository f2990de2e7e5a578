#include "editor/program_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/parameter_editing.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "sim/actors.h"
#include "test_support.h"
#include "world/data_model.h"

namespace yeb {
namespace {

std::span<const uint8_t> bytes_of(const std::string& text) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string program_string(const Actor& actor) {
    return actor.program ? std::string(actor.program->begin(), actor.program->end()) : "";
}

class ProgramFindingsTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        init_element_table_for_editing();
        watch.start(backend);
    }
    void TearDown() override {
        testing::ScreenWatch::stop(backend);
        EngineTest::TearDown();
    }

    static int16_t place_object(int16_t x, const std::string& program) {
        Actor object = blank_actor;
        if (!program.empty()) {
            object.program = std::make_shared<ProgramText>(program.begin(), program.end());
            object.program_len = static_cast<int16_t>(program.size());
        }
        add_actor(x, 10, kind_object, 0x0F, 3, object);
        return board.actor_count;
    }

    static std::vector<std::string> lines_and_messages(
        const std::vector<ProgramFinding>& findings) {
        std::vector<std::string> found;
        for (const ProgramFinding& finding : findings) {
            found.push_back(std::to_string(finding.line) + ": " + finding.message);
        }
        return found;
    }

    // Types the program's lines into the text editor, then the keys that
    // follow (the Escape that leaves it among them), and edits the actor's
    // program with them.
    void write_program(int16_t actor_index, const std::vector<std::string>& lines,
                       const std::vector<uint8_t>& then) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) backend.type_key(key_enter);
            backend.type_text(lines[i]);
        }
        for (uint8_t key : then) backend.type_key(key);
        edit_actor_program(actor_index, "Edit Program");
        EXPECT_TRUE(backend.keyboard_empty()) << "keys left over";
    }

    testing::ScreenWatch watch;
};

TEST_F(ProgramFindingsTest, ErrorsAndWarningsAgainstTheBoardButNoNotes) {
    const int16_t self = place_object(10, "");
    place_object(12, "@guard\r#end\r:alarm\r#shoot n\r");
    // A label nothing sends to is only a note: not shown.
    EXPECT_TRUE(program_findings(bytes_of("@me\r#end\r:unused\r#end\r"), self).empty());
    // A message to another object's label is found on the board.
    EXPECT_TRUE(program_findings(bytes_of("@me\r#send guard:alarm\r#end\r"), self).empty());
    const std::vector<std::string> found =
        lines_and_messages(program_findings(bytes_of("@me\r#walkk n\r#send guard:panic\r"), self));
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    EXPECT_EQ(found[0].substr(0, 26), "2: unknown command #WALKK:");
    EXPECT_EQ(found[1].substr(0, 3), "3: ");
    EXPECT_NE(found[1].find("PANIC"), std::string::npos) << found[1];
    // Looping without ever ending the turn is a warning, and shown.
    EXPECT_EQ(program_findings(bytes_of("@me\r:loop\r#give gems 1\r#loop\r"), self).size(), 1u);
}

TEST_F(ProgramFindingsTest, AFindingSendsTheAuthorBackToItsLine) {
    const int16_t object = place_object(10, "");
    // The findings' window opens on the first finding; Enter goes back to
    // line 2, where Ctrl-Y deletes it.
    write_program(object, {"@guard", "#walkk n", "#end"},
                  {key_escape, key_enter, key_ctrl_y, key_escape});
    EXPECT_TRUE(watch.showed("Line 2: unknown command #WALKK: no"));
    EXPECT_TRUE(watch.showed("Keep the program as it is"));
    EXPECT_EQ(program_string(board.actors[object]), "@guard\r#end\r");
    EXPECT_EQ(board.actors[object].program_len, 12);
    EXPECT_EQ(input_key, key_none);
}

TEST_F(ProgramFindingsTest, TheAuthorCanKeepTheProgramAsItIs) {
    const int16_t object = place_object(10, "");
    // The last line of the list keeps it ...
    write_program(object, {"@guard", "#walkk n"}, {key_escape, key_page_down, key_enter});
    EXPECT_EQ(program_string(board.actors[object]), "@guard\r#walkk n\r");
    // ... and so does Escape.
    write_program(object, {}, {key_down, key_end, ' ', 'e', key_escape, key_escape});
    EXPECT_EQ(program_string(board.actors[object]), "@guard\r#walkk n e\r");
}

TEST_F(ProgramFindingsTest, AProgramWithNothingToFindShowsNoWindow) {
    const int16_t object = place_object(10, "");
    write_program(object, {"@guard", "#walk n", "#end"}, {key_escape});
    EXPECT_FALSE(watch.showed("Program check"));
    EXPECT_EQ(program_string(board.actors[object]), "@guard\r#walk n\r#end\r");
}

}  // namespace
}  // namespace yeb
