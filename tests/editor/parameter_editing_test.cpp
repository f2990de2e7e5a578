/*
 * Drives the parameter dialog with scripted keys and checks what it leaves behind. A test places
 * an actor, queues the keys, runs the prompts or the whole dialog, and then looks at the actor,
 * the remembered defaults, the copy slot, input_key or the screen. The keys must be queued first,
 * because the call returns only when the dialog is over. Questions about boards go to fake
 * services in the fixture, which take their answers from a list and record what was asked.
 */
#include "editor/parameter_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_table.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "shell/sidebar.h"
#include "sim/actors.h"
#include "test_support.h"
#include "world/packing.h"

namespace yeb {
namespace {

ProgramRef text_of(std::string_view text) {
    return std::make_shared<ProgramText>(text.begin(), text.end());
}

std::string program_string(const Actor& actor) {
    if (!actor.program) return "";
    return std::string(actor.program->begin(), actor.program->end());
}

class ParameterEditingTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        init_element_table_for_editing();
        // The dialog writes the values chosen into these defaults, which are global, so a choice
        // made in one test would otherwise carry over into the next.
        reset_editor_defaults();
        // Answers come off the front of board_answers, one for each question. With none left the
        // answer is 0, which for a passage means None and cancels the dialog, so a test that
        // expects a board must queue its answer first.
        services.choose_board = [this](std::string_view title, int16_t current,
                                       bool none_for_zero) {
            board_questions.push_back({std::string(title), current, none_for_zero});
            const int16_t answer = board_answers.empty() ? 0 : board_answers.front();
            if (!board_answers.empty()) board_answers.erase(board_answers.begin());
            return answer;
        };
        // The current board is packed before current_board moves on, since new_board then replaces
        // the board in memory and the passage being edited stands on the old one. In a world with
        // last_board 0 the new board gets index 1.
        services.add_board = [this] {
            ++boards_added;
            pack_board();
            world.last_board += 1;
            world_state.current_board = world.last_board;
            world.packed_boards[world.last_board].data.clear();
            new_board();
            board.title = "Added";
        };
        // Index 0 is "None" only where the caller allows it. Otherwise the title is made from the
        // index, so 3 gives "Board 3", unless a test has set title_for_boards.
        services.board_title_of = [this](int16_t index, bool none_for_zero) {
            if (index == 0 && none_for_zero) return std::string("None");
            return title_for_boards.empty() ? "Board " + std::to_string(index) : title_for_boards;
        };
        watch.start(backend);
    }
    void TearDown() override {
        backend.on_time = nullptr;
        EngineTest::TearDown();
    }

    // Places an actor of kind on (x, y) as the editor's menus do, and gives
    // back its index.
    static int16_t place(ElementKind kind, int16_t x = 20, int16_t y = 10) {
        const ElementInfo& info = element_table[kind];
        const uint8_t colour = info.colour >= colour_free_background ? 0x0E : info.colour;
        add_actor(x, y, kind, colour, info.cycle, blank_actor);
        // Actor 0 is the player and a new actor goes to the end of the list, so the count is also
        // the new actor's index.
        return board.actor_count;
    }

    void type_keys(const std::vector<uint8_t>& keys) {
        for (const uint8_t key : keys) backend.type_key(key);
    }

    // A key still waiting after the dialog means that it asked for less than the test expected, or
    // ended earlier.
    void edit(int16_t actor_index, const std::vector<uint8_t>& keys) {
        type_keys(keys);
        edit_actor_parameters(actor_index, context);
        EXPECT_TRUE(backend.keyboard_empty()) << "keys left over";
    }

    bool showed(std::string_view text) const { return watch.showed(text); }

    struct BoardQuestion {
        std::string title;
        int16_t current;
        bool none_for_zero;
    };

    EditorCopySlot copy_slot;
    bool world_modified = false;
    BoardChoiceServices services;
    // Refers to the three members above, so it must be declared after them. Services assigned
    // later in SetUp are seen through it, and the dialog's writes to the slot and the flag show up
    // here.
    ParameterDialogContext context{copy_slot, world_modified, services};
    std::vector<int16_t> board_answers;
    std::vector<BoardQuestion> board_questions;
    int boards_added = 0;
    std::string title_for_boards;
    testing::ScreenWatch watch;
    std::vector<Screen>& screens_seen = watch.screens;
};

// --- The prompts of each kind --------------------------------------------------------

struct PromptLayout {
    const char* name;
    ElementKind kind;
    std::vector<std::pair<int, std::string>> rows;  // (row, text at column 63)
};

void PrintTo(const PromptLayout& c, std::ostream* os) {
    *os << c.name;
}

class PromptLayoutTest : public ParameterEditingTest,
                         public ::testing::WithParamInterface<PromptLayout> {};

// With false as the second argument the prompts are drawn without waiting for a key, which is why
// input_key is still key_none and the defaults are unchanged at the end.
TEST_P(PromptLayoutTest, PromptsStackFromRowNineFourRowsApart) {
    const int16_t index = place(GetParam().kind);
    board.actors[index].param3 = 3;
    const auto defaults_before = editor_defaults;
    clear_sidebar_body();

    run_parameter_prompts(index, false, context);

    // Each prompt takes four rows from row 9.
    int first_free_row = 9;
    for (const auto& [row, text] : GetParam().rows) {
        EXPECT_EQ(text_at(63, row, static_cast<int>(text.size())), text) << "row " << row;
        // Rounds a text's row up to the end of its four-row block. The Tiger's last text is on row
        // 19, and (19 - 9) / 4 + 1 is 3 blocks, so the first free row is 21. A kind without
        // prompts leaves it at 9.
        first_free_row = std::max(first_free_row, 9 + 4 * ((row - 9) / 4 + 1));
    }
    for (int row = first_free_row; row <= 24; ++row) {
        EXPECT_EQ(text_at(61, row, 19), std::string(19, ' ')) << "row " << row;
    }
    EXPECT_EQ(input_key, key_none);
    EXPECT_TRUE(backend.keyboard_empty());
    for (int k = 0; k < element_kind_count; ++k) {
        EXPECT_EQ(editor_defaults[k].param1, defaults_before[k].param1) << k;
        EXPECT_EQ(editor_defaults[k].param2, defaults_before[k].param2) << k;
        EXPECT_EQ(editor_defaults[k].step_y, defaults_before[k].step_y) << k;
    }
}

const std::string slider = "1....:....9";
// The arrows of code page 437 for north, south, west and east, in the order in which the right
// arrow key steps through them.
const std::string directions = "\x18 \x19 \x1B \x1A";

INSTANTIATE_TEST_SUITE_P(
    Kinds, PromptLayoutTest,
    ::testing::Values(PromptLayout{"Lion", kind_lion, {{9, "Intelligence?"}, {11, slider}}},
                      PromptLayout{"Tiger",
                                   kind_tiger,
                                   {{9, "Intelligence?"},
                                    {11, slider},
                                    {13, "Firing rate?"},
                                    {15, slider},
                                    {17, "Firing type?"},
                                    {19, "Bullets Stars"}}},
                      PromptLayout{"Duplicator",
                                   kind_duplicator,
                                   {{9, "Duplication rate? "},
                                    {11, "S....:....F"},
                                    {13, "Source direction?"},
                                    {15, directions}}},
                      PromptLayout{"BlinkWall",
                                   kind_blink_wall,
                                   {{9, "Starting time"}, {13, "Period"}, {17, "Wall direction"}}},
                      PromptLayout{
                          "Pusher", kind_pusher, {{9, "Push direction?"}, {11, directions}}},
                      PromptLayout{"Head", kind_head, {{9, "Intelligence?"}, {13, "Deviance?"}}},
                      PromptLayout{"Object", kind_object, {{9, "Character?"}}},
                      PromptLayout{"Scroll", kind_scroll, {}},
                      PromptLayout{"Passage", kind_passage, {{9, "Room: Board 3"}}}),
    [](const ::testing::TestParamInfo<PromptLayout>& info) {
        return std::string(info.param.name);
    });

// Kinds can share a title, as Lion and Tiger do, while kind_empty and kind_messenger have none and
// give an empty string. Without the fixture, the test must set up the element table itself.
TEST(ParameterHeading, IsTheLastCategoryTitleUpToTheKind) {
    init_element_table_for_editing();
    const std::pair<ElementKind, std::string_view> cases[] = {
        {kind_lion, "Beasts:"},       {kind_tiger, "Beasts:"},  {kind_object, "Creatures:"},
        {kind_segment, "Centipedes"}, {kind_passage, "Items:"}, {kind_blink_wall, "Walls:"},
        {kind_water, "Terrains:"},    {kind_empty, ""},         {kind_messenger, ""},
    };
    for (const auto& [kind, heading] : cases) {
        EXPECT_EQ(parameter_heading(kind), heading) << int(kind);
    }
}

TEST_F(ParameterEditingTest, TheDialogShowsTheHeadingAndTheKindsName) {
    edit(place(kind_lion), {key_enter});
    EXPECT_EQ(text_at(64, 6, 7), "Beasts:");
    EXPECT_EQ(colour_at(64, 6), 0x1E);
    EXPECT_EQ(text_at(64, 7, 4), "Lion");
    EXPECT_EQ(colour_at(64, 7), 0x1F);
    // Enter only confirmed the value shown, yet running the dialog already counts as a change to
    // the world.
    EXPECT_TRUE(world_modified);
}

// A title of exactly ten characters fits whole, while a longer one keeps nine and gives the tenth
// cell to the mark 0xAF. The seventeen cells compared are "Room: ", the ten of the title and one
// blank.
TEST_F(ParameterEditingTest, ThePassageShowsItsRoomInTenCellsAndMarksACut) {
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"A very long title", "Room: A very lo\xAF "},
        {"Ten chars!", "Room: Ten chars! "},
        {"Hall", "Room: Hall       "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        clear_sidebar_row(9);
        title_for_boards = c.title;
        const int16_t index = place(kind_passage);
        board.actors[index].param3 = 2;
        run_parameter_prompts(index, false, context);
        EXPECT_EQ(text_at(63, 9, 17), c.shown);
        EXPECT_EQ(colour_at(63, 9), 0x1F);
    }
}

// --- Values chosen -------------------------------------------------------------------

TEST_F(ParameterEditingTest, StarsSetBitSevenAndKeepTheFiringRate) {
    const int16_t index = place(kind_tiger);
    board.actors[index].param1 = 4;
    board.actors[index].param2 = 5;
    copy_slot = EditorCopySlot{};

    // Two Enters keep intelligence 4 and firing rate 5, then Right moves from Bullets to Stars.
    // The type is bit 7 of param2 and the rate is in the bits below, so 5 becomes 133.
    edit(index, {key_enter, key_enter, key_right, key_enter});

    const Actor& tiger = board.actors[index];
    EXPECT_EQ(tiger.param2, 128 + 5);
    EXPECT_EQ(editor_defaults[kind_tiger].param2, 128 + 5);
    EXPECT_EQ(editor_defaults[kind_tiger].param1, 4);
    EXPECT_NE(input_key, key_escape);
    // The edited actor fills the copy slot.
    EXPECT_TRUE(copy_slot.copy_has_actor);
    EXPECT_EQ(copy_slot.copy_actor.param2, 128 + 5);
    EXPECT_EQ(copy_slot.copy_tile, board.tiles[20][10]);
    EXPECT_EQ(copy_slot.copy_tile.kind, kind_tiger);
    EXPECT_EQ(copy_slot.copy_source_x, 20);
    EXPECT_EQ(copy_slot.copy_source_y, 10);
}

TEST_F(ParameterEditingTest, TheFiringRateKeepsTheFiringType) {
    const int16_t index = place(kind_tiger);
    board.actors[index].param2 = 128 + 5;
    // A digit picks a position on the scale and stores one less, so '8' gives 7 and '3' gives 2.
    // The rate prompt must put bit 7 back, or the stars would turn into bullets: 133 becomes 130.
    edit(index, {'8', key_enter, '3', key_enter, key_enter});
    EXPECT_EQ(board.actors[index].param1, 7);
    EXPECT_EQ(board.actors[index].param2, 128 + 2);
    EXPECT_EQ(editor_defaults[kind_tiger].param1, 7);
    EXPECT_EQ(editor_defaults[kind_tiger].param2, 128 + 2);
}

TEST_F(ParameterEditingTest, EscapeEndsTheDialogAndKeepsTheValuesAlreadyChosen) {
    const int16_t index = place(kind_tiger);
    board.actors[index].param1 = 4;
    board.actors[index].param2 = 128 + 5;
    copy_slot.copy_tile = Tile{kind_gem, 0x0A};

    // Escape comes at the second prompt, after '2' has already moved the slider, so rate 1 is
    // stored with bit 7 kept, 129. Escape takes no value back; it skips the prompts that remain
    // and leaves the copy slot alone.
    edit(index, {'7', key_enter, '2', key_escape});

    const Actor& tiger = board.actors[index];
    EXPECT_EQ(input_key, key_escape);
    EXPECT_EQ(tiger.param1, 6);
    EXPECT_EQ(tiger.param2, 128 + 1);  // the firing type was not visited
    EXPECT_FALSE(copy_slot.copy_has_actor);
    EXPECT_EQ(copy_slot.copy_tile, (Tile{kind_gem, 0x0A}));
    EXPECT_TRUE(world_modified);
}

TEST_F(ParameterEditingTest, TheDirectionBecomesTheStepAndTheDefault) {
    const int16_t index = place(kind_pusher);
    board.actors[index].step_x = 0;
    board.actors[index].step_y = -1;
    // The start step (0, -1) is north, the first arrow of the row. Two presses of Right pass south
    // and stop on west, which is (-1, 0).
    edit(index, {key_right, key_right, key_enter});
    EXPECT_EQ(board.actors[index].step_x, -1);
    EXPECT_EQ(board.actors[index].step_y, 0);
    EXPECT_EQ(editor_defaults[kind_pusher].step_x, -1);
    EXPECT_EQ(editor_defaults[kind_pusher].step_y, 0);
}

TEST_F(ParameterEditingTest, AnObjectWithoutACharacterStartsAtTheRememberedOne) {
    const int16_t index = place(kind_object);
    // Drawing the prompt is enough to fill in the character: the new object has none, so param1
    // becomes the remembered one, which is 1 after the defaults were reset.
    run_parameter_prompts(index, false, context);
    EXPECT_EQ(board.actors[index].param1, 1);  // the smiling face
    EXPECT_EQ(glyph_at(63 + 5, 11), 1);

    edit(index, {key_right, key_enter, key_escape});
    EXPECT_EQ(board.actors[index].param1, 2);
    EXPECT_EQ(editor_defaults[kind_object].param1, 2);

    const int16_t second = place(kind_object, 21, 10);
    board.actors[second].param1 = 65;
    run_parameter_prompts(second, false, context);
    EXPECT_EQ(board.actors[second].param1, 65);
}

// --- Program texts -------------------------------------------------------------------

TEST_F(ParameterEditingTest, AnObjectsProgramIsEditedAndItsSharerKeepsTheOldText) {
    const int16_t first = place(kind_object);
    const int16_t second = place(kind_object, 22, 10);
    board.actors[first].param1 = 2;
    board.actors[first].program = text_of("@a\r#end\r");
    board.actors[first].program_len = 8;
    board.actors[second].program = board.actors[first].program;  // bound
    board.actors[second].program_len = 8;
    const ProgramText* shared = board.actors[first].program.get();

    // Enter accepts the character, X goes in at the start of the text and Escape leaves the text
    // editor. The edit must give this object a new text, since changing the shared one in place
    // would alter the second object too.
    edit(first, {key_enter, 'X', key_escape});

    EXPECT_NE(input_key, key_escape);  // leaving the text editor cancels nothing
    EXPECT_EQ(program_string(board.actors[first]), "X@a\r#end\r");
    EXPECT_EQ(board.actors[first].program_len, 9);
    EXPECT_EQ(board.actors[second].program.get(), shared);
    EXPECT_EQ(program_string(board.actors[second]), "@a\r#end\r");
    EXPECT_EQ(board.actors[second].program_len, 8);
    EXPECT_TRUE(copy_slot.copy_has_actor);
    EXPECT_EQ(program_string(copy_slot.copy_actor), "X@a\r#end\r");

    // The board now stores two texts, each in full.
    std::vector<uint8_t> block;
    pack_current_board_into(block);
    std::string reason;
    ASSERT_TRUE(check_packed_board(block, reason)) << reason;
    // Board 0 is already the current one, so this packs it and unpacks it again, and the actors
    // are then read from the packed form.
    ASSERT_TRUE(switch_board(0));
    EXPECT_EQ(program_string(board.actors[first]), "X@a\r#end\r");
    EXPECT_EQ(program_string(board.actors[second]), "@a\r#end\r");
    EXPECT_NE(board.actors[first].program, board.actors[second].program);
}

TEST_F(ParameterEditingTest, EditingTheSharerLeavesTheOwnersText) {
    const int16_t first = place(kind_object);
    const int16_t second = place(kind_object, 22, 10);
    board.actors[first].param1 = 2;
    board.actors[second].param1 = 2;
    board.actors[first].program = text_of("#end\r");
    board.actors[first].program_len = 5;
    board.actors[second].program = board.actors[first].program;
    board.actors[second].program_len = 5;

    // Ctrl-Y deletes the only line. A text left empty is stored as no program at all, a null
    // reference with length 0, and not as an empty buffer.
    edit(second, {key_enter, key_ctrl_y, key_escape});

    EXPECT_EQ(board.actors[second].program_len, 0);
    EXPECT_EQ(board.actors[second].program, nullptr);
    EXPECT_EQ(program_string(board.actors[first]), "#end\r");
    EXPECT_EQ(board.actors[first].program_len, 5);
}

TEST_F(ParameterEditingTest, AScrollOpensItsTextDirectlyAndEscapeKeepsTheEdit) {
    const int16_t index = place(kind_scroll);
    // A scroll has no prompts, so the first key already goes into its text. Each line is stored
    // with a carriage return, the last one too, which makes 6 bytes. input_key is key_none
    // afterwards, so the caller does not take the Escape for a cancelled dialog.
    edit(index, {'H', 'i', key_enter, 'y', 'o', key_escape});
    EXPECT_EQ(program_string(board.actors[index]), "Hi\ryo\r");
    EXPECT_EQ(board.actors[index].program_len, 6);
    EXPECT_EQ(input_key, key_none);
    EXPECT_TRUE(copy_slot.copy_has_actor);
    // The text editor ran under its window and key help.
    EXPECT_TRUE(showed("Edit text of scroll"));
    EXPECT_TRUE(showed(" Insert mode:on "));
}

TEST_F(ParameterEditingTest, ATextTooLongForAProgramKeepsTheLinesThatFit) {
    // 762 lines of 42 characters and a carriage return: 32766 bytes, one short
    // of the limit. Two empty lines more make 32768.
    const std::string line(42, 'x');
    std::string text;
    for (int i = 0; i < 762; ++i) text += line + "\r";
    const int16_t index = place(kind_scroll);
    board.actors[index].program = text_of(text);
    board.actors[index].program_len = static_cast<int16_t>(text.size());

    edit(index, {key_enter, key_enter, key_escape, key_enter});

    const Actor& scroll = board.actors[index];
    // The last line is dropped whole, with its carriage return: 32768 - 43 = 32725 bytes. That
    // leaves the two empty lines and 761 of the long ones, 763 in all, as the message says.
    EXPECT_EQ(scroll.program_len, 32766 + 2 - 43);
    ASSERT_EQ(scroll.program->size(), static_cast<size_t>(scroll.program_len));
    EXPECT_EQ(program_string(scroll), "\r\r" + text.substr(0, text.size() - 43));
    EXPECT_TRUE(showed("Program too long"));
    EXPECT_TRUE(showed("so its text now ends at line 763."));
}

// --- Passage destinations ---------------------------------------------------------------

TEST_F(ParameterEditingTest, NoneForAPassageCancelsTheDialog) {
    const int16_t index = place(kind_passage);
    board_answers = {0};
    // No keys are queued, because the passage's question goes to choose_board. Answer 0 means None
    // and ends the dialog as Escape would: input_key tells the caller, and the copy slot is not
    // filled.
    edit(index, {});
    EXPECT_EQ(input_key, key_escape);
    EXPECT_EQ(board.actors[index].param3, 0);
    EXPECT_FALSE(copy_slot.copy_has_actor);
    ASSERT_EQ(board_questions.size(), 1u);
    EXPECT_EQ(board_questions[0].title, "Room thru passage?");
    EXPECT_EQ(board_questions[0].current, 0);
    EXPECT_TRUE(board_questions[0].none_for_zero);
}

TEST_F(ParameterEditingTest, APassageTakesTheChosenBoard) {
    // Board 2 must lie within the world, since an answer one past last_board would mean adding a
    // board.
    world.last_board = 3;
    const int16_t index = place(kind_passage);
    board.actors[index].param3 = 1;
    board_answers = {2};
    edit(index, {});
    EXPECT_NE(input_key, key_escape);
    EXPECT_EQ(board_questions.at(0).current, 1);
    EXPECT_EQ(board.actors[index].param3, 2);
    EXPECT_EQ(editor_defaults[kind_passage].param3, 2);
    EXPECT_EQ(boards_added, 0);
    EXPECT_EQ(world_state.current_board, 0);
    EXPECT_TRUE(copy_slot.copy_has_actor);
    EXPECT_EQ(copy_slot.copy_actor.param3, 2);
}

TEST_F(ParameterEditingTest, AddingABoardForAPassageMovesToTheNewBoard) {
    const int16_t index = place(kind_passage, 15, 5);
    copy_slot.copy_has_actor = true;
    copy_slot.copy_tile = Tile{kind_gem, 0x0A};
    board_answers = {1};  // "Add new board" in a world of one board

    edit(index, {});

    EXPECT_NE(input_key, key_escape);
    EXPECT_EQ(boards_added, 1);
    EXPECT_EQ(world_state.current_board, 1);
    EXPECT_EQ(board.title.view(), "Added");
    EXPECT_EQ(board.actor_count, 0);
    EXPECT_FALSE(copy_slot.copy_has_actor);
    EXPECT_EQ(copy_slot.copy_tile, (Tile{kind_empty, 0x0F}));
    EXPECT_EQ(editor_defaults[kind_passage].param3, 1);

    ASSERT_TRUE(switch_board(0));
    // The passage stayed on board 0, which has been packed and unpacked since it was placed, so it
    // is looked up by position. Index 0 would be the player.
    const int16_t passage = actor_index_at(15, 5);
    ASSERT_GT(passage, 0);
    EXPECT_EQ(board.actors[passage].param3, 1);
}

}  // namespace
}  // namespace yeb
