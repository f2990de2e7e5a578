// The shipped help texts, read from the shipped resource library as the game
// reads them: every line fits the window, every link followed in the window
// itself leads where it says, and the pages hang together: each one is
// reached from its text's contents and leads back there. The editor help's
// complete example passes the world checker and plays as the page says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checker/program_check.h"
#include "e2e/run_program.h"
#include "elements/element_table.h"
#include "platform/input.h"
#include "sim/actors.h"
#include "test_support.h"
#include "text/text_files.h"
#include "text/text_window.h"
#include "world/data_model.h"
#include "world/packing.h"
#include "world/world_files.h"

namespace yeb {
namespace {

namespace fs = std::filesystem;

// A page of a help text: a label line and the lines up to the next one. The
// text opens on its contents: the lines before its first label and the page
// of that label.
struct Page {
    std::string label;            // upper-cased; the contents' is its first label's
    std::set<std::string> links;  // the labels of its links, upper-cased
};

std::string label_of_line(std::string_view line) {
    std::string label(line.substr(1, line.find(';') - 1));
    return upper_case_copy(label);
}

struct HelpText {
    std::string name;
    std::vector<std::string> lines;
    std::vector<Page> pages;  // pages[0]: the contents
};

class ShippedHelpTest : public testing::FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        set_window_geometry(5, 3, 50, 18);
        fs::copy_file(fs::path(YEB_SHIPPED_FOLDER) / "YEB.DAT", folder / "YEB.DAT");
        TextWindow window;
        init_text_window(window);
        load_window_text("GAME", window);  // reads the library's directory
        clear_window_lines(window);
    }

    static HelpText load(const std::string& name) {
        HelpText text{name, {}, {}};
        TextWindow window;
        init_text_window(window);
        load_window_text(name, window);
        for (int i = 1; i <= window.line_count; ++i) text.lines.push_back(window.line(i).str());
        clear_window_lines(window);
        text.pages.push_back(Page{});
        bool first_label = true;
        for (const std::string& line : text.lines) {
            if (line.starts_with(':')) {
                if (first_label) {
                    text.pages.front().label = label_of_line(line);
                } else {
                    text.pages.push_back(Page{label_of_line(line), {}});
                }
                first_label = false;
            }
            if (line.starts_with('!')) text.pages.back().links.insert(label_of_line(line));
        }
        return text;
    }

    // Opens the text on its line, presses Enter and then Escape, and runs the
    // window: where it ends up.
    struct Followed {
        bool cancelled = false;  // false: Enter ended the window, the link led nowhere
        std::string file_name;
        std::string line;  // the current line then
    };
    Followed follow(const std::string& name, int line) {
        TextWindow window;
        init_text_window(window);
        window.title = "Help";
        load_window_text(name, window);
        window.current_line = static_cast<int16_t>(line);
        backend.type_key(key_enter);
        backend.type_key(key_escape);
        run_text_window(window, false, true);
        Followed followed{window_cancelled, window.file_name.str(),
                          window.line_count > 0 ? window.line(window.current_line).str() : ""};
        clear_window_lines(window);
        // Escape is left over when Enter ended the window; it must not reach
        // the next link.
        while (!backend.keyboard_empty() || !key_queue.empty()) read_input();
        return followed;
    }

    // The width a line's shown text may take: from where the window writes it
    // to the last column inside the frame.
    static int room_for(std::string_view line) {
        const int inner_right = window_x + window_width - 4;
        if (line.starts_with('!')) return inner_right - (window_x + 9) + 1;
        if (line.starts_with('$')) return window_width - 5;  // centred between the frame's sides
        return inner_right - (window_x + 4) + 1;
    }
    static std::string shown_text(std::string_view line) {
        if (line.starts_with('$')) return std::string(line.substr(1));
        if ((line.starts_with('!') || line.starts_with(':')) &&
            line.find(';') != std::string_view::npos) {
            return std::string(line.substr(line.find(';') + 1));
        }
        return std::string(line);
    }
};

TEST_F(ShippedHelpTest, EveryLineFitsTheWindowAndEveryLinkLeadsWhereItSays) {
    ASSERT_GT(library_directory.entry_count, 0);
    std::set<std::string> names;
    for (int i = 0; i < library_directory.entry_count; ++i) {
        names.insert(library_directory.entry_names[i].str());
    }
    EXPECT_EQ(names, (std::set<std::string>{"ABOUT.HLP", "EDITOR.HLP", "GAME.HLP"}));

    int links_followed = 0;
    for (const std::string& name : names) {
        const HelpText text = load(name);
        ASSERT_GT(text.lines.size(), 20u) << name;
        for (size_t i = 0; i < text.lines.size(); ++i) {
            const std::string& line = text.lines[i];
            SCOPED_TRACE(name + " line " + std::to_string(i + 1) + ": " + line);
            EXPECT_LE(static_cast<int>(shown_text(line).size()), room_for(line));
            if (!line.starts_with('!')) continue;
            ASSERT_NE(line.find(';'), std::string::npos) << "a link without its text";

            const Followed followed = follow(name, static_cast<int>(i + 1));
            ++links_followed;
            EXPECT_TRUE(followed.cancelled) << "the link led nowhere";
            const std::string label = label_of_line(line);
            if (label.starts_with('-')) {
                EXPECT_EQ(followed.file_name, label.substr(1) + ".HLP");
                EXPECT_FALSE(followed.line.empty());
            } else {
                EXPECT_EQ(followed.file_name, name);
                // The label itself, not a longer one that begins with it.
                EXPECT_TRUE(followed.line.starts_with(':'));
                EXPECT_EQ(label_of_line(followed.line), label);
            }
        }
    }
    EXPECT_GT(links_followed, 50);
}

TEST_F(ShippedHelpTest, EveryPageIsReachedFromTheContentsAndLeadsBack) {
    for (const char* name : {"GAME.HLP", "EDITOR.HLP", "ABOUT.HLP"}) {
        SCOPED_TRACE(name);
        const HelpText text = load(name);
        ASSERT_FALSE(text.pages.empty());
        std::map<std::string, const Page*> by_label;
        for (const Page& page : text.pages) {
            EXPECT_TRUE(by_label.emplace(page.label, &page).second) << "twice: " << page.label;
        }
        const auto reached_from = [&](const Page& start) {
            std::set<std::string> reached = {start.label};
            std::vector<const Page*> to_visit = {&start};
            while (!to_visit.empty()) {
                const Page* page = to_visit.back();
                to_visit.pop_back();
                for (const std::string& label : page->links) {
                    const auto target = by_label.find(label);
                    if (target != by_label.end() && reached.insert(label).second) {
                        to_visit.push_back(target->second);
                    }
                }
            }
            return reached;
        };
        const Page& contents = text.pages.front();
        EXPECT_EQ(reached_from(contents).size(), text.pages.size());
        for (const Page& page : text.pages) {
            EXPECT_TRUE(reached_from(page).count(contents.label))
                << "no way back to the contents from " << page.label;
        }
    }
}

// The program of the editor help's last page, its lines as written there
// (each set in by one space), played: the shopkeeper sells one torch.
TEST_F(ShippedHelpTest, TheCompleteExampleOfTheEditorHelpPlaysAsItSays) {
    const HelpText help = load("EDITOR.HLP");
    std::string program;
    bool in_example = false;
    for (const std::string& line : help.lines) {
        if (line.starts_with(':')) in_example = label_of_line(line) == "EXAMPLE";
        if (in_example && line.starts_with(' ')) program += line.substr(1) + "\r";
    }
    ASSERT_TRUE(program.starts_with("@Shopkeeper\r")) << program;
    // The world checker finds nothing in it.
    const std::vector<uint8_t> text(program.begin(), program.end());
    for (const ProgramFinding& finding : check_program(text, ProgramContext{})) {
        ADD_FAILURE() << "line " << finding.line << ": " << finding.message;
    }

    new_world();
    board.title = "Shop";
    world_state.world_name = "SHOP";
    world_state.gems = 5;
    Actor shopkeeper = blank_actor;
    shopkeeper.param1 = 2;
    shopkeeper.program = std::make_shared<ProgramText>(program.begin(), program.end());
    shopkeeper.program_len = static_cast<int16_t>(program.size());
    add_actor(32, 12, kind_object, 0x0E, element_table[kind_object].cycle, shopkeeper);
    ASSERT_TRUE(save_world("SHOP", ".YEB"));

    testing::ProgramRunRequest request;
    request.files = {{"SHOP.YEB", read_file("SHOP.YEB")}};
    request.arguments = {"SHOP"};
    // A step to end the pause, then into the shopkeeper; Yes, please; and a
    // second visit.
    request.script =
        "wait 100\nkey p\nwait 100\nkey right\nwait 50\nkey right\nwait 100\n"
        "dump asked.txt\nkey down\nkey enter\nwait 50\ndump sold.txt\nwait 300\n"
        "key right\nwait 100\n";
    request.collect = {"asked.txt", "sold.txt"};
    const testing::ProgramRun run = testing::run_program(request);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ASSERT_EQ(run.collected.size(), 2u);

    const auto row = [](const std::string& dump, int number) {
        std::string error;
        const std::optional<testing::ScreenPicture> picture = testing::parse_dump(dump, &error);
        std::string text;
        if (picture) {
            for (const std::string& glyph : picture->glyphs[number]) text += glyph;
        }
        return text;
    };
    const std::string& asked = run.collected.at("asked.txt");
    EXPECT_NE(row(asked, 4).find("Shopkeeper"), std::string::npos) << row(asked, 4);
    EXPECT_NE(row(asked, 13).find("A torch for 3 gems?"), std::string::npos);
    EXPECT_NE(row(asked, 14).find("Yes, please"), std::string::npos);
    const std::string& sold = run.collected.at("sold.txt");
    EXPECT_NE(row(sold, 24).find("Here you are."), std::string::npos) << row(sold, 24);
    EXPECT_EQ(row(sold, 9).substr(row(sold, 9).find("Torches:"), 10), "Torches:1 ");
    EXPECT_EQ(row(sold, 10).substr(row(sold, 10).find("Gems:"), 7), "Gems:2 ");
    EXPECT_NE(row(run.dump, 24).find("Sold out, sorry."), std::string::npos) << row(run.dump, 24);
}

}  // namespace
}  // namespace yeb
