// Installing as a user would: cmake --install into a scratch prefix, and the
// Debian package made by cpack unpacked into a scratch root. Each installed
// program is started from an empty folder of its own with a fresh home
// folder, and must play the shipped world from the game folder it makes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/run_program.h"

namespace yeb::testing {
namespace {

namespace fs = std::filesystem;

// The installed data folder must hold exactly these names, so a file added to the shipped set has
// to be added here too.
const char* const shipped_names[] = {"ABOUT.HLP",   "DEMO.YEB", "EDITOR.HLP",
                                     "FOUNDRY.YEB", "GAME.HLP", "LANTERN.YEB",
                                     "PUZZLES.YEB", "TOUR.YEB", "YEB.DAT"};

// Gives each test its own scratch root and the two checks both ways of installing share: first
// what was installed, then whether it runs.
class Installing : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("yeb-install-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left a folder of the same name, and its files would upset
        // the exact file counts.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    // GoogleTest calls this after a failed ASSERT as well, so the scratch tree goes away either
    // way.
    void TearDown() override { fs::remove_all(root); }

    // Runs an install or packaging tool with the scratch root as both folder and home. The result
    // is returned unchecked; callers test exit_code themselves.
    ProcessResult run(const std::string& program, const std::vector<std::string>& arguments) {
        ProcessRequest request;
        request.program = program;
        request.arguments = arguments;
        request.folder = root.string();
        request.home = root.string();
        request.time_limit_seconds = 240;
        return run_process(request);
    }

    // The tree under usr (a prefix) holds every installed file.
    void expect_installed_tree(const fs::path& usr) {
        const std::map<std::string, std::string> shipped = folder_contents(YEB_SHIPPED_FOLDER);
        const std::map<std::string, std::string> data =
            folder_contents((usr / "share/yeb").string());
        for (const char* name : shipped_names) {
            EXPECT_EQ(data.count(name), 1u) << name;
            // The count comes first because at() throws for a name that was not installed; this
            // way a missing file is an ordinary failure and the loop goes on.
            EXPECT_TRUE(data.count(name) && data.at(name) == shipped.at(name)) << name;
        }
        // Together with the loop this rules out extra files: nine names found and a size of nine
        // leave no room for a tenth.
        EXPECT_EQ(data.size(), std::size(shipped_names));
        EXPECT_TRUE(fs::is_regular_file(usr / "bin/yeb"));
        EXPECT_TRUE(fs::is_regular_file(usr / "bin/yeb-world"));
        EXPECT_EQ(folder_contents((usr / "share/applications").string())["yeb.desktop"],
                  folder_contents(YEB_SOURCE_DIR "/packaging")["yeb.desktop"]);
        const std::string manual = folder_contents((usr / "share/man/man6").string())["yeb.6.gz"];
        EXPECT_TRUE(manual.starts_with("\x1f\x8b")) << "not gzip";
        for (int size : {128, 256}) {
            const std::string side = std::to_string(size);
            const std::string icon = folder_contents(
                (usr / ("share/icons/hicolor/" + side + "x" + side + "/apps")).string())["yeb.png"];
            // A missing icon comes out of the map as an empty string, so this must stop the reads
            // below. 24 bytes cover the 8-byte signature, the chunk's length and type, and the
            // width and height at 16 and 20. ASSERT leaves only this helper; the calling test
            // carries on.
            ASSERT_GE(icon.size(), 24u) << side;
            EXPECT_TRUE(icon.starts_with("\x89PNG\r\n\x1a\n")) << side;
            // Reads a big-endian number. Each char goes through uint8_t first because char may be
            // signed: the last byte of 128 is 0x80, which would otherwise widen to 0xFFFFFF80. For
            // 256 the bytes are 00 00 01 00.
            const auto be32 = [&](size_t at) {
                return uint32_t(uint8_t(icon[at])) << 24 | uint32_t(uint8_t(icon[at + 1])) << 16 |
                       uint32_t(uint8_t(icon[at + 2])) << 8 | uint32_t(uint8_t(icon[at + 3]));
            };
            EXPECT_EQ(be32(16), uint32_t(size));  // IHDR width and height
            EXPECT_EQ(be32(20), uint32_t(size));
        }
    }

    // Starts the installed program from an empty folder with a fresh home:
    // it makes the game folder, copies the shipped files and shows DEMO.
    void expect_plays_the_shipped_world(const fs::path& program) {
        const fs::path elsewhere = root / "elsewhere";
        const fs::path home = root / "home";
        // Both folders are made anew, so no game folder from an earlier start can stand in for the
        // one the program has to make.
        fs::remove_all(elsewhere);
        fs::remove_all(home);
        fs::create_directories(elsewhere);
        fs::create_directories(home);
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program starts. It lies in root, not in elsewhere, which has to stay
        // empty.
        std::ofstream(root / "script.txt") << "wait 100\nkey esc\nwait 100\n";

        ProcessRequest request;
        request.program = program.string();
        request.folder = elsewhere.string();
        request.home = home.string();
        // The paths are relative to elsewhere, so both the script and the dump end up one level
        // higher, in root.
        request.arguments = {"--headless", "--script", "../script.txt", "--dump", "../end.txt"};
        const ProcessResult played = run_process(request);
        EXPECT_EQ(played.exit_code, 0) << played.standard_error;
        const fs::path user = home / ".local/share/yeb";
        // The whole error output is compared, so one additional warning from the program fails the
        // test.
        EXPECT_EQ(played.standard_error,
                  "yeb: playing in " + user.string() + " (no world in the current folder)\n");
        // The text is 15 characters long, matching the 15 in the region, and the colour string has
        // one pair of hex digits for each of them.
        EXPECT_TRUE(region_matches(folder_contents(root.string())["end.txt"],
                                   DumpRegion{18, 16, 15, 1}, {"press P to play"},
                                   {"0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f"}));
        const std::map<std::string, std::string> copied = folder_contents(user.string());
        // Only presence is checked here, without a total, so the program may keep other files of
        // its own in the game folder.
        for (const char* name : shipped_names) EXPECT_EQ(copied.count(name), 1u) << name;
        // Shows that playing left nothing behind in the folder the program was started from.
        EXPECT_TRUE(folder_contents(elsewhere.string()).empty());

        // The request is used again with new arguments, so folder and home are the same as in the
        // first start.
        request.arguments = {"--version"};
        const ProcessResult version = run_process(request);
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_TRUE(version.standard_output.starts_with("yeb " YEB_VERSION))
            << version.standard_output;
    }

    // Everything a test writes belongs below this folder, since TearDown removes nothing else.
    fs::path root;
};

TEST_F(Installing, WithCmakeInstallTheProgramPlaysFromAnyFolder) {
    const fs::path prefix = root / "prefix";
    // cmake --install copies what is already built and builds nothing itself, so the build folder
    // must be up to date before this runs.
    const ProcessResult install =
        run(YEB_CMAKE, {"--install", YEB_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exit_code, 0) << install.standard_output << install.standard_error;
    expect_installed_tree(prefix);
    expect_plays_the_shipped_world(prefix / "bin/yeb");
}

TEST_F(Installing, TheDebianPackageInstallsAndPlays) {
    const fs::path packages = root / "packages";
    // -B sends the package into the scratch root instead of the folder named in the configuration.
    const ProcessResult pack = run(YEB_CPACK, {"--config", YEB_BUILD_DIR "/CPackConfig.cmake", "-G",
                                               "DEB", "-B", packages.string()});
    ASSERT_EQ(pack.exit_code, 0) << pack.standard_output << pack.standard_error;
    std::vector<fs::path> debs;
    for (const fs::directory_entry& entry : fs::directory_iterator(packages)) {
        // Other entries in the folder are passed over, so only packages count towards the check
        // for exactly one.
        if (entry.path().extension() == ".deb") debs.push_back(entry.path());
    }
    ASSERT_EQ(debs.size(), 1u);

    // Asked for several fields, dpkg-deb prints each as "Name: value" on its own line, which the
    // searches below depend on; for a single field it would print the bare value.
    const ProcessResult fields = run("/usr/bin/dpkg-deb", {"--field", debs[0].string(), "Package",
                                                           "Version", "Section", "Depends"});
    ASSERT_EQ(fields.exit_code, 0) << fields.standard_error;
    EXPECT_NE(fields.standard_output.find("Package: yeb\n"), std::string::npos)
        << fields.standard_output;
    // The closing newline makes the match exact: a version with a revision such as "-1" after it
    // would fail.
    EXPECT_NE(fields.standard_output.find("Version: " YEB_VERSION "\n"), std::string::npos)
        << fields.standard_output;
    EXPECT_NE(fields.standard_output.find("Section: games\n"), std::string::npos);
    // The libraries the program links, found by dpkg-shlibdeps.
    EXPECT_NE(fields.standard_output.find("libc6"), std::string::npos) << fields.standard_output;
#if YEB_HAVE_SDL
    EXPECT_NE(fields.standard_output.find("libsdl2-2.0-0"), std::string::npos)
        << fields.standard_output;
#endif

    const fs::path installed = root / "installed";
    // -x only unpacks the files. It needs no root rights, registers nothing and installs no
    // dependencies, so the libraries must already be on the machine.
    const ProcessResult unpack = run("/usr/bin/dpkg", {"-x", debs[0].string(), installed.string()});
    ASSERT_EQ(unpack.exit_code, 0) << unpack.standard_error;
    // The package's paths start at usr, which therefore takes the place of the prefix in the other
    // test.
    expect_installed_tree(installed / "usr");
    expect_plays_the_shipped_world(installed / "usr/bin/yeb");
}

}  // namespace
}  // namespace yeb::testing
