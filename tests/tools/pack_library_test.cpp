// The tool that packs help texts into the resource library: what it packs
// reads back through the game's own loader exactly as the loose texts do,
// and texts the library cannot hold are refused without writing a library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "test_support.h"
#include "text/text_files.h"

namespace yeb {
namespace {

using Lines = std::vector<std::string>;

// Packing runs the real tool as a separate process, while reading back goes through the loader
// linked into this test, so the two share nothing but the files in the test's folder.
class PackLibraryTest : public testing::FolderTest {
  protected:
    // Both the folder and the home of the process are the test's own folder, which is why the
    // tests can pass bare names such as YEB.DAT.
    testing::ProcessResult pack(const std::vector<std::string>& arguments) {
        testing::ProcessRequest request;
        request.program = YEB_PACK_LIBRARY;
        request.arguments = arguments;
        request.folder = folder.string();
        request.home = folder.string();
        return testing::run_process(request);
    }
    // Collects what the loader put into a fresh window. Window lines count from 1 to line_count
    // inclusive.
    static Lines load(std::string_view name) {
        TextWindow window;
        init_text_window(window);
        load_window_text(name, window);
        Lines lines;
        for (int i = 1; i <= window.line_count; ++i) lines.push_back(window.line(i).str());
        return lines;
    }
};

// The three texts differ in their line ends: CR LF, a bare LF with none after the last line, and a
// bare CR. NOTES.TXT also has bytes above 127, which must come through unchanged.
TEST_F(PackLibraryTest, PackedTextsReadBackAsTheLooseTextsWithTheClosingEmptyLine) {
    const std::string full_line(50, 'x');
    write_file("GAME.HLP", "$Playing\r\n\r\n!keys;The keys\r\n:keys;\r\n" + full_line + "\r\n");
    write_file("editor.hlp", "unix lines\nand a last one without an end");
    write_file("NOTES.TXT", std::string("old \xB0\xB1\xB2 lines\rend\r"));
    const testing::ProcessResult run = pack({"YEB.DAT", "GAME.HLP", "editor.hlp", "NOTES.TXT"});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");

    // From the disk first (the "*" names), then the same names from the library.
    for (const char* name : {"GAME", "EDITOR", "NOTES.TXT"}) {
        Lines expected = load(std::string("*") + name);
        // Without this stop, a loose text that failed to load would become the reference for the
        // library's copy.
        ASSERT_FALSE(expected.empty()) << name;
        expected.push_back("");
        EXPECT_EQ(load(name), expected) << name;
    }
    // The packing ran in another process, so this directory was filled by the loads above. Entries
    // count from 0 in the order of the arguments, which puts editor.hlp at index 1.
    EXPECT_EQ(library_directory.entry_count, 3);
    EXPECT_EQ(library_directory.entry_names[1].view(), "EDITOR.HLP");  // upper-cased
    EXPECT_EQ(load("game"), (Lines{"$Playing", "", "!keys;The keys", ":keys;", full_line, ""}));
}

struct Refusal {
    const char* what;
    std::vector<std::string> files;  // written as "NAME=content"
    std::vector<std::string> arguments;
    const char* message;  // part of what the tool says
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
    *os << refusal.what;
}

class PackLibraryRefusalTest : public PackLibraryTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(PackLibraryRefusalTest, SaysWhyAndKeepsTheOldLibrary) {
    const Refusal& refusal = GetParam();
    write_file("YEB.DAT", "the old library");
    for (const std::string& file : refusal.files) {
        // Only the first equals sign separates the name from the content, so a content may hold
        // more of them.
        const size_t equals = file.find('=');
        write_file(file.substr(0, equals), file.substr(equals + 1));
    }
    // The library's name always comes first. With no further arguments, as in the "no text" case,
    // the tool sees the library alone and answers with its usage line.
    std::vector<std::string> arguments = {"YEB.DAT"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    const testing::ProcessResult run = pack(arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.standard_error.find(refusal.message), std::string::npos) << run.standard_error;
    EXPECT_EQ(read_file("YEB.DAT"), "the old library");
}

// The names are distinct, T0.HLP to T24.HLP for a count of 25, so the rule against equal names
// cannot be what refuses them.
std::vector<std::string> many_texts(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("T" + std::to_string(i) + ".HLP");
    return names;
}

// Each text is one short, valid line, which leaves the number of texts as the only reason for a
// refusal.
std::vector<std::string> as_files(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(name + "=text\r\n");
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PackLibraryRefusalTest,
    ::testing::Values(Refusal{"line of 51",
                              {"A.HLP=fine\r\n" + std::string(51, 'x') + "\r\n"},
                              {"A.HLP"},
                              "A.HLP:2: a line of 51 characters; a line holds at most 50"},
                      Refusal{"end line",
                              {"A.HLP=one\r\n@\r\nlost\r\n"},
                              {"A.HLP"},
                              "A.HLP:2: a line \"@\" would end the text here"},
                      Refusal{"missing text",
                              {"A.HLP=one\r\n"},
                              {"A.HLP", "NONE.HLP"},
                              "NONE.HLP: cannot be read"},
                      Refusal{"same name twice",
                              {"A.HLP=one\r\n", "a.hlp=two\r\n"},
                              {"A.HLP", "a.hlp"},
                              "a.hlp: a second text named A.HLP"},
                      Refusal{"25 texts", as_files(many_texts(25)), many_texts(25),
                              "a library holds at most 24 texts, not 25"},
                      Refusal{"no text", {}, {}, "usage: pack_library LIBRARY TEXT..."}));

}  // namespace
}  // namespace yeb
