// The manual page and the desktop entry: the manual lists exactly the options
// that --help lists, and both files pass their format's own checker.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "e2e/run_program.h"
#include "platform/options.h"

namespace yeb::testing {
namespace {

// The second capture group holds the option, the first only what stands before it: the start of
// the text or a character that is neither a word character nor a hyphen. So "read-only" yields no
// "-o", and the closing \b keeps "-help" from passing as "-h". The set drops options that are
// named twice.
std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[^\w-])(--[a-z][a-z-]*[a-z]|-[a-z])\b)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
         match != std::sregex_iterator(); ++match) {
        options.insert((*match)[2]);
    }
    return options;
}

std::string manual_page() {
    std::string text = folder_contents(YEB_SOURCE_DIR "/docs")["yeb.6"];
    // roff writes a hyphen-minus as \-.
    for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
        // Only the backslash goes, so the hyphen moves to the place searched next: "\-\-folder"
        // becomes "--folder".
        text.erase(at, 1);
    }
    return text;
}

TEST(ManualPage, ListsTheOptionsOfHelp) {
    const std::set<std::string> in_help = options_in(platform::help_text());
    // Without this check, two empty sets would compare equal if the pattern stopped matching.
    EXPECT_TRUE(in_help.contains("--folder") && in_help.contains("--version") &&
                in_help.contains("-h"))
        << ::testing::PrintToString(in_help);
    EXPECT_EQ(options_in(manual_page()), in_help);
}

TEST(ManualPage, AndTheDesktopEntryAreWellFormed) {
    ProcessRequest request;
    request.folder = YEB_SOURCE_DIR;
    request.home = YEB_SOURCE_DIR;
    request.program = "/usr/bin/groff";
    // -z suppresses the typeset output and -ww turns on all warnings; they go to standard error,
    // which must therefore stay empty.
    request.arguments = {"-man", "-ww", "-z", "docs/yeb.6"};
    const ProcessResult groff = run_process(request);
    EXPECT_EQ(groff.exit_code, 0);
    EXPECT_EQ(groff.standard_error, "");

    request.program = "/usr/bin/desktop-file-validate";
    request.arguments = {"packaging/yeb.desktop"};
    const ProcessResult desktop = run_process(request);
    EXPECT_EQ(desktop.exit_code, 0) << desktop.standard_output << desktop.standard_error;
    EXPECT_EQ(desktop.standard_output, "");
}

}  // namespace
}  // namespace yeb::testing
