/*
 * Feeds argument lists, without a program name, to parse_options and checks the ParsedOptions that
 * comes back: either ok() with the options filled in, or an error text. The first tests cover
 * lists that are accepted, including how repeated options, --help, --version and -- change the
 * reading of the rest. The BadOptions table then pairs refused lists with their exact messages. No
 * engine or backend is needed, since a result depends on the arguments alone.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

// Writes the arguments as a command line, so that a failing BadCase can be read as it would be
// typed.
void PrintTo(const std::vector<std::string>& arguments, std::ostream* os) {
    *os << "yeb";
    for (const std::string& argument : arguments) *os << ' ' << argument;
}

TEST(Options, NoArgumentsRunTheGameOnTheAutomaticFrontend) {
    const ParsedOptions parsed = parse_options({});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_FALSE(parsed.options.show_help);
    EXPECT_EQ(parsed.options.frontend, Frontend::automatic);
    // The volume is optional so that "not given" stays distinct from a volume of 0.
    EXPECT_FALSE(parsed.options.volume_percent.has_value());
    EXPECT_FALSE(parsed.options.muted);
    EXPECT_TRUE(parsed.options.program_parameters.empty());
}

TEST(Options, AnAutomatedRunWithEveryOption) {
    // Values come in both forms, as the next argument and after an equals sign. CASTLE and /T
    // stand among the options on purpose: neither starts with a dash, so they must be collected as
    // parameters without disturbing the options around them. The seed is the largest 32-bit value.
    const ParsedOptions parsed = parse_options(
        {"--headless", "--script", "run.txt", "--seed", "4294967295", "CASTLE", "--dump=end.txt",
         "--sound-log", "sound.log", "/T", "--mute", "--command-log", "commands.txt"});
    // ASSERT ends the test here when parsing fails, and the streamed error says why.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Options& options = parsed.options;
    EXPECT_EQ(options.frontend, Frontend::headless);
    EXPECT_EQ(options.script_file, "run.txt");
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.dump_file, "end.txt");
    EXPECT_EQ(options.sound_log_file, "sound.log");
    EXPECT_EQ(options.command_log_file, "commands.txt");
    EXPECT_TRUE(options.muted);
    // The game's own parameters pass through in order.
    EXPECT_EQ(options.program_parameters, (std::vector<std::string>{"CASTLE", "/T"}));
}

TEST(Options, RecordingReplayingAndPictures) {
    // Recording is accepted with an interactive frontend and a game parameter, unlike replaying,
    // which refuses such parameters.
    ParsedOptions parsed = parse_options({"--terminal", "--record", "run.rec", "CASTLE"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.record_file, "run.rec");
    EXPECT_EQ(parsed.options.program_parameters, (std::vector<std::string>{"CASTLE"}));

    // A replay takes the place of the script that --headless otherwise asks for. --from and --to
    // set the range of ticks for the GIF, here 18 to 360.
    parsed = parse_options({"--headless", "--replay", "run.rec", "--gif", "run.gif", "--from",
                            "18", "--to=360", "--png", "end.png", "--seed", "5"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Options& options = parsed.options;
    EXPECT_EQ(options.replay_file, "run.rec");
    EXPECT_EQ(options.gif_file, "run.gif");
    EXPECT_EQ(options.gif_from_tick, 18);
    EXPECT_EQ(options.gif_to_tick, 360);
    EXPECT_EQ(options.png_file, "end.png");
    // A separate flag records that a seed was given, because the number alone cannot tell a chosen
    // seed from a default one.
    EXPECT_TRUE(options.seed_given);
    EXPECT_TRUE(options.program_parameters.empty());
}

TEST(Options, FrontendAndSoundOptions) {
    struct Case {
        std::vector<std::string> arguments;
        Frontend frontend;
        std::optional<int> volume;
    };
    // Naming the same frontend twice is no conflict. A repeated --volume takes the last value, so
    // 35 followed by 40 gives 40, and both ends of the range, 0 and 100, are accepted.
    const Case cases[] = {
        {{"--sdl"}, Frontend::sdl, std::nullopt},
        {{"--terminal", "--volume", "0"}, Frontend::terminal, 0},
        {{"--sdl", "--sdl", "--volume=100"}, Frontend::sdl, 100},
        {{"--volume", "35", "--volume", "40"}, Frontend::automatic, 40},
    };
    for (const Case& c : cases) {
        // Adds the arguments to any failure message below, since the four cases share the same
        // checks.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ParsedOptions parsed = parse_options(c.arguments);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.frontend, c.frontend);
        EXPECT_EQ(parsed.options.volume_percent, c.volume);
    }
}

TEST(Options, HelpWinsOverEverythingElse) {
    // "--bogus" alone is an error, yet with --help after it the parse must succeed: someone who
    // mistypes an option can still get the help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--bogus", "--help"}, {"--sdl", "--help"}}) {
        const ParsedOptions parsed = parse_options(arguments);
        EXPECT_TRUE(parsed.ok()) << ::testing::PrintToString(arguments);
        EXPECT_TRUE(parsed.options.show_help) << ::testing::PrintToString(arguments);
    }
    // Two fragments stand for the whole text, so most of the help can be reworded without touching
    // this test.
    EXPECT_NE(help_text().find("--headless"), std::string::npos);
    EXPECT_NE(help_text().find("shut-down began"), std::string::npos);
}

TEST(Options, TheVersionIsShownUnlessHelpIs) {
    // Like --help, --version overrides the unknown option before it.
    const ParsedOptions version = parse_options({"--bogus", "--version"});
    ASSERT_TRUE(version.ok()) << version.error;
    EXPECT_TRUE(version.options.show_version);
    EXPECT_FALSE(version.options.show_help);
    // With both given, help wins and show_version is false, so a caller sees one request and not
    // two.
    const ParsedOptions help = parse_options({"--version", "--help"});
    EXPECT_TRUE(help.options.show_help);
    EXPECT_FALSE(help.options.show_version);
    // After -- the word is a plain parameter and asks for nothing.
    EXPECT_FALSE(parse_options({"--", "--version"}).options.show_version);

    EXPECT_EQ(version_text("1.2.3", "0123456789ab"), "yeb 1.2.3 (commit 0123456789ab)\n");
    EXPECT_EQ(version_text("1.2.3", ""), "yeb 1.2.3\n");
}

TEST(Options, FolderNamesTheGameFolder) {
    // A folder name may contain a space because it arrives as one argument. The later --folder=x
    // replaces "my games", and CASTLE between the two is still a parameter.
    const ParsedOptions parsed = parse_options({"--folder", "my games", "CASTLE", "--folder=x"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.game_folder, "x");
    EXPECT_EQ(parsed.options.program_parameters, (std::vector<std::string>{"CASTLE"}));
    EXPECT_EQ(parse_options({"--folder"}).error, "--folder needs a folder name");
}

TEST(Options, EverythingAfterADoubleDashIsAParameter) {
    // The -- itself is not passed on. "-x", an unknown option elsewhere, becomes a parameter here,
    // and "--sdl" leaves the frontend automatic.
    const ParsedOptions parsed = parse_options({"--mute", "--", "--sdl", "-x"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.frontend, Frontend::automatic);
    EXPECT_EQ(parsed.options.program_parameters, (std::vector<std::string>{"--sdl", "-x"}));
}

// A list that must be refused, with the whole message expected for it.
struct BadCase {
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    // Calls the overload for argument lists, so a failure shows the command line and leaves out
    // the message.
    PrintTo(c.arguments, os);
}

class BadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, AreRefusedWithAClearMessage) {
    const ParsedOptions parsed = parse_options(GetParam().arguments);
    EXPECT_FALSE(parsed.ok());
    // Compares the full text, so a change of wording in the parser has to be made in the table
    // too.
    EXPECT_EQ(parsed.error, GetParam().message);
}

// An option is not taken as the value of the one before it: "--script --seed 1" lacks a file name.
// "-1" after --seed is taken as a value, and then refused as out of range. Numbers must be digits
// throughout, so "12x" and " 5" fail, and 4294967296 is one past the 32-bit limit. --to must be
// greater than --from, so 9 and 9 are refused. An option that takes no value rejects one given
// with an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(
        BadCase{{"--bogus"}, "unknown option --bogus"}, BadCase{{"-x"}, "unknown option -x"},
        BadCase{{"--sdl", "--terminal"}, "choose one frontend, not both --sdl and --terminal"},
        BadCase{{"--headless", "--script", "s", "--sdl"},
                "choose one frontend, not both --headless and --sdl"},
        BadCase{{"--headless"}, "--headless needs --script FILE or --replay FILE"},
        BadCase{{"--headless", "--script"}, "--script needs a file name"},
        BadCase{{"--headless", "--script", "--seed", "1"}, "--script needs a file name"},
        BadCase{{"--headless", "--script="}, "--script needs a file name"},
        BadCase{{"--script", "s"}, "--script works only with --headless"},
        BadCase{{"--seed", "3"}, "--seed works only with --headless"},
        BadCase{{"--dump", "d"}, "--dump works only with --headless"},
        BadCase{{"--sound-log", "l"}, "--sound-log works only with --headless"},
        BadCase{{"--command-log", "c"}, "--command-log works only with --headless"},
        BadCase{{"--headless", "--script", "s", "--command-log"},
                "--command-log needs a file name"},
        BadCase{{"--headless", "--script", "s", "--seed"}, "--seed needs a number"},
        BadCase{{"--headless", "--script", "s", "--seed", "-1"},
                "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        BadCase{{"--headless", "--script", "s", "--seed", "4294967296"},
                "--seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        BadCase{{"--headless", "--script", "s", "--seed", "12x"},
                "--seed needs a whole number from 0 to 4294967295, not \"12x\""},
        BadCase{{"--volume", "101"}, "--volume needs a whole number from 0 to 100, not \"101\""},
        BadCase{{"--volume", " 5"}, "--volume needs a whole number from 0 to 100, not \" 5\""},
        BadCase{{"--mute=yes"}, "--mute takes no value"},
        BadCase{{"--headless=1"}, "--headless takes no value"},
        BadCase{{"--record", "a", "--replay", "b"}, "choose one of --record and --replay"},
        BadCase{{"--headless", "--script", "s", "--replay", "r"},
                "choose one of --script and --replay"},
        BadCase{{"--replay", "r", "CASTLE"},
                "a replay takes its world and switches from the recording, not \"CASTLE\""},
        BadCase{{"--png", "p.png"}, "--png works only with --headless"},
        BadCase{{"--gif", "g.gif"}, "--gif works only with --headless"},
        BadCase{{"--headless", "--replay", "r", "--from", "5"}, "--from works only with --gif"},
        BadCase{{"--headless", "--replay", "r", "--gif", "g", "--from", "9", "--to", "9"},
                "--to must come after --from"},
        BadCase{{"--headless", "--replay", "r", "--gif", "g", "--to", "x"},
                "--to needs a tick, a whole number from 0 to 999999999, not \"x\""}));

}  // namespace
}  // namespace yeb::platform
