// --version: the project's version and the commit built from, as the build
// noted them; outside a checkout of its own the commit is left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

namespace fs = std::filesystem;

ProcessResult run_in(const std::string& folder, const std::string& program,
                     const std::vector<std::string>& arguments) {
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.folder = folder;
    request.home = folder;
    return run_process(request);
}

TEST(Version, NamesTheVersionAndTheCommitBuilt) {
    const ProcessResult shown = run_in(YEB_SOURCE_DIR, YEB_BINARY, {"--version"});
    EXPECT_EQ(shown.exit_code, 0);
    // Twelve digits are asked for because the hash must equal, in full, the one in the program's
    // output.
    const ProcessResult head =
        run_in(YEB_SOURCE_DIR, "/usr/bin/git", {"rev-parse", "--short=12", "HEAD"});
    // Git fails here when the sources are no repository; the output must then hold the version
    // alone.
    if (head.exit_code != 0) {
        EXPECT_EQ(shown.standard_output, "yeb " YEB_VERSION "\n");  // built from a tarball
        return;
    }
    // Git ends the hash with a newline, which would otherwise become part of the pattern below.
    const std::string commit = head.standard_output.substr(0, head.standard_output.find('\n'));
    // The whole output must match, up to its newline. The optional part accepts a program built
    // while the checkout held uncommitted changes.
    EXPECT_TRUE(std::regex_match(
        shown.standard_output,
        std::regex("yeb " YEB_VERSION " \\(commit " + commit + "( with changes)?\\)\n")))
        << shown.standard_output;
}

TEST(Version, OutsideACheckoutOfItsOwnTheCommitIsLeftOut) {
    // The process number keeps test runs going on at the same time apart; a folder left by an
    // earlier process of the same number is cleared first.
    const fs::path root = fs::temp_directory_path() / ("yeb-version-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "checkout/unpacked");
    fs::create_directories(root / "tarball");
    // A source tarball unpacked inside some other checkout.
    const std::string checkout = (root / "checkout").string();
    ASSERT_EQ(run_in(checkout, "/usr/bin/git", {"init", "-q"}).exit_code, 0);
    // The commit gives the outer checkout a HEAD that git could find from the folder inside it.
    // Name, address and signing are set on the command line so that the commit does not depend on
    // the user's git settings.
    ASSERT_EQ(run_in(checkout, "/usr/bin/git",
                     {"-c", "user.name=test", "-c", "user.email=test@localhost", "-c",
                      "commit.gpgsign=false", "commit", "-q", "--allow-empty", "-m", "outer"})
                  .exit_code,
              0);

    // Both kinds of source folder must give an empty commit: one outside the checkout made above,
    // and one inside it that is not its root.
    for (const fs::path& sources : {root / "tarball", root / "checkout/unpacked"}) {
        const fs::path output = root / "version.cpp";
        const ProcessResult noted =
            run_in(root.string(), YEB_CMAKE,
                   {"-DSOURCE_DIR=" + sources.string(), "-DVERSION=9.8.7",
                    "-DOUTPUT=" + output.string(), "-P", YEB_SOURCE_DIR "/cmake/version.cmake"});
        EXPECT_EQ(noted.exit_code, 0) << noted.standard_error;
        const std::string text = folder_contents(root.string())["version.cpp"];
        EXPECT_NE(text.find("version = \"9.8.7\";"), std::string::npos) << text;
        EXPECT_NE(text.find("commit = \"\";"), std::string::npos) << sources << "\n" << text;
        // Otherwise the second round could pass on the file written by the first.
        fs::remove(output);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace yeb::testing
