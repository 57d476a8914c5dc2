// The slingfall executable: options, exit codes and the store round trip, through the real
// start-up.

#include "app/CommandLine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

// Starts the real binary through RunSlingfall with a TempDir to work in, then judges the run by
// its exit code, by the JSON that --prefs-dump prints on stdout and by the reason on stderr. The
// store lives under --data-dir, so two runs given the same directory share what was stored, while
// a run given another one starts fresh. A command line that cannot be accepted ends with 2, assets
// that cannot be used end with 1. ParsePrefsAssignment is also called directly, without a process,
// for splitting and range rules that need no start-up.
TEST(CommandLineTest, PrefsSetThenDumpRoundTripsThroughTheStore) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    // The single quotes keep the space inside one argument; without them "words" would arrive as
    // an option of its own.
    auto r = RunSlingfall("--headless --frames 10 --data-dir " + data +
                              " --prefs-set a=int:5 --prefs-set f=float:0.25 --prefs-set 's=string:two words'"
                              " --prefs-dump",
                          dir.Path().string());
    // Stops here on a failed run, with its stderr shown: json::parse throws on text that is not
    // JSON, which would hide the real reason.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump["a"], (nlohmann::json{{"type", "int"}, {"value", 5}}));
    EXPECT_EQ(dump["f"]["type"], "float");
    EXPECT_FLOAT_EQ(dump["f"]["value"].get<float>(), 0.25f);
    EXPECT_EQ(dump["s"], (nlohmann::json{{"type", "string"}, {"value", "two words"}}));

    // A second run keeps what the first one stored.
    auto again = RunSlingfall("--headless --frames 1 --data-dir " + data + " --prefs-dump", dir.Path().string());
    // This run passes no --prefs-set, so the 5 it dumps can come only from the store in the shared
    // data directory.
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out)["a"]["value"], 5);
}

// A level number stored with the wrong type plays on from what can be made of it, and says so
// on stderr, naming the key.
TEST(CommandLineTest, AStoredLevelOfTheWrongTypeIsToldAndPlayGoesOn) {
    // One wrongly typed entry, a piece of the stderr line it must cause, and the level left in the
    // store afterwards.
    struct Case {
        const char* set;
        const char* line;
        int level;  // Level_Mode3 after the run
    };
    // The first case spoils another key and leaves Level_Mode3 unset, so its level is 0; its text
    // stops at "using " and leaves the replacement number open. A string with no number in it
    // gives 0, while the float 2 converts to the level 2.
    for (const Case& c : {Case{"key_localMaxLv=float:3.5", "\"key_localMaxLv\" holds a float (3.5), not an int; using ", 0},
                          Case{"Level_Mode3=string:abc", "\"Level_Mode3\" holds a string (\"abc\"), not an int; using 0", 0},
                          Case{"Level_Mode3=float:2", "\"Level_Mode3\" holds a float (2), not an int; using 2", 2}}) {
        SCOPED_TRACE(c.set);
        TempDir dir;
        auto r = RunSlingfall("--headless --frames 30 --data-dir " + (dir.Path() / "data").string() + " --prefs-set " + c.set +
                                  " --prefs-dump",
                              dir.Path().string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        // Compares type and value together: the run must also have put the entry back as an int,
        // not just read it as one.
        EXPECT_EQ(nlohmann::json::parse(r.out)["Level_Mode3"], (nlohmann::json{{"type", "int"}, {"value", c.level}}));
    }
}

// One command line with its expected answer. The message is looked for as a substring of stderr,
// so the empty message of the accepted runs matches whatever was printed.
struct BadRun {
    const char* args;
    int exitCode;
    const char* message;
};

// googletest finds this by its name and argument type and shows the arguments in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const BadRun& b, std::ostream* os) { *os << b.args; }

class CommandLineErrorTest : public ::testing::TestWithParam<BadRun> {};

TEST_P(CommandLineErrorTest, AnswersWithExitCodeAndReason) {
    TempDir dir;
    // The case's arguments come last, after a valid --headless and --data-dir, so what is refused
    // is the case's own option.
    auto r = RunSlingfall(std::string("--headless --data-dir ") + (dir.Path() / "d").string() + " " + GetParam().args,
                          dir.Path().string());
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Six command lines are refused with 2. The last one is well formed but names a missing directory,
// so it ends with 1. In "12x" the leading digits are not enough: the whole value has to be a
// number.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineErrorTest,
                         ::testing::Values(BadRun{"--frames 1 --no-such-option", 2, "--no-such-option"},
                                           BadRun{"--frames minus", 2, "--frames"},
                                           BadRun{"--frames 1 --size 100", 2, "expected WxH"},
                                           BadRun{"--frames 1 --prefs-set a=int:12x", 2, "not a 32-bit integer"},
                                           BadRun{"--frames 1 --prefs-set a=bool:1", 2, "unknown type 'bool'"},
                                           BadRun{"--frames 1 --prefs-set =int:1", 2, "expected KEY=TYPE:VALUE"},
                                           BadRun{"--frames 1 --assets /nonexistent/assets", 1, "does not exist"}));

// Numbers on the command line are whole decimal numbers within their option's range; anything
// else is refused the same way, before anything runs. The largest seed is a seed like any other.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CommandLineErrorTest,
    ::testing::Values(BadRun{"--frames -1", 2, "--frames: expected a whole number from 0 to 100000000, got '-1'"},
                      BadRun{"--frames 99999999999999999999", 2, "got '99999999999999999999'"},
                      BadRun{"--frames 100000001", 2, "got '100000001'"},
                      BadRun{"--frames 1e3", 2, "got '1e3'"},
                      BadRun{"--frames 0x10", 2, "got '0x10'"},
                      BadRun{"--frames ' 5'", 2, "got ' 5'"},
                      BadRun{"--frames 1 --seed -1", 2, "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
                      BadRun{"--frames 1 --seed 18446744073709551616", 2, "got '18446744073709551616'"},
                      BadRun{"--frames 1 --seed abc", 2, "got 'abc'"},
                      BadRun{"--frames 1 --seed 1.5", 2, "got '1.5'"},
                      BadRun{"--frames 1 --screenshot s.png --at-frame 0", 2,
                             "--at-frame: expected a whole number from 1 to 100000000, got '0'"},
                      BadRun{"--frames 1 --seed 18446744073709551615", 0, ""},
                      BadRun{"--frames 0", 0, ""}));

TEST(CommandLineTest, HelpExitsZero) {
    TempDir dir;
    auto r = RunSlingfall("--help", dir.Path().string());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--prefs-dump"), std::string::npos);
    EXPECT_NE(r.out.find("docs/command-line.md"), std::string::npos) << "the help points to the full reference";
    // Checks the source tree as well, so renaming the reference page without changing the help
    // text fails here.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "docs/command-line.md"));
}

// The assets directory exists but is empty, so the run gets past the "does not exist" answer and
// fails on the scene it needs.
TEST(CommandLineTest, MissingGameSceneIsExitOneWithTheReason) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "assets");
    auto r = RunSlingfall("--headless --frames 1 --data-dir " + (dir.Path() / "d").string() + " --assets " +
                              (dir.Path() / "assets").string(),
                          dir.Path().string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Scenes/Game"), std::string::npos) << r.err;
}

TEST(CommandLineTest, CorruptStoreIsMovedAsideAndPlayStartsFromDefaults) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the binary opens the file.
    std::ofstream(data / "prefs.sqlite3", std::ios::binary) << "this is not a database, just words and bytes";
    auto r = RunSlingfall("--headless --frames 2 --data-dir " + data.string() + " --prefs-dump", dir.Path().string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Exactly what a first start on a fresh store writes.
    auto fresh = RunSlingfall("--headless --frames 2 --data-dir " + (dir.Path() / "fresh").string() + " --prefs-dump",
                              dir.Path().string());
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    // Both runs last two frames, so the same defaults have been written by the time each store is
    // dumped.
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(fresh.out));
    // rfind with position 0 tests for a prefix; whatever follows the dash in the name is left
    // open.
    bool aside = false;
    for (const auto& f : std::filesystem::directory_iterator(data))
        aside = aside || f.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0;
    EXPECT_TRUE(aside);
    EXPECT_NE(r.err.find("corrupt"), std::string::npos) << r.err;
}

// The first "=" ends the key and the next ":" ends the type; everything after that is the value,
// so "k=string:a=b:c" keeps "a=b:c" whole. 2147483648 is one more than a 32-bit int can hold and
// is refused, as is a float that is not a number.
TEST(PrefsAssignmentTest, ParsesEachType) {
    auto i = ParsePrefsAssignment("Level_Mode3=int:-4");
    ASSERT_TRUE(i.Ok());
    EXPECT_EQ(i.Value().key, "Level_Mode3");
    EXPECT_EQ(i.Value().intValue, -4);
    auto s = ParsePrefsAssignment("k=string:a=b:c");
    ASSERT_TRUE(s.Ok());
    EXPECT_EQ(s.Value().stringValue, "a=b:c");
    EXPECT_FALSE(ParsePrefsAssignment("k=int:2147483648").Ok());
    EXPECT_FALSE(ParsePrefsAssignment("k=float:nan").Ok());
}

}  // namespace
