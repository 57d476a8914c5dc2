// Input an attacker or a careless user hands the real binaries (slingfall, slingfall-tables):
// numbers no double holds, folders, devices and FIFOs where a file belongs, outputs on a full
// disk, control characters in names, tables of the wrong class, levels and screens that cannot
// be built. Each row answers with its exit code and a line naming the file, the place and the
// reason, and nothing a file holds reaches the terminal as a control character.

#include "tests/game/config/ConfigTestFiles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

enum class Tool { Game, Tables };

struct HostileInput {
    const char* name;
    Tool tool;
    // Writes what the row needs into `dir` and answers the arguments (for the game, after
    // "--headless --data-dir DIR/data").
    std::function<std::string(const fs::path& dir)> setup;
    int exitCode;
    std::vector<std::string> messages;  // each must appear on stderr
};

void PrintTo(const HostileInput& h, std::ostream* os) { *os << h.name; }

std::string Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file.string();
}

// A copy of the shipped BallSkin table with the first `from` replaced by `to` (same length).
std::string PatchedTable(const fs::path& dir, const std::string& from, const std::string& to) {
    std::string bytes = config_test::ReadText(config_test::FixtureDir() / "BallSkin.bytes");
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return Write(dir / "patched.bytes", bytes);
}

std::string Fifo(const fs::path& dir) {
    const fs::path fifo = dir / "fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo.string();
}

testing_support::ProcessResult RunTables(const std::string& args, const fs::path& dir) {
    const std::string err = (dir / "stderr.txt").string();
    // The time limit turns a read that would block for ever into a failure, not a hung suite.
    testing_support::ProcessResult r =
        testing_support::RunShell("timeout 60 " + std::string(SLINGFALL_TABLES_BINARY) + " " + args + " 2>" + err);
    r.err = testing_support::ReadAll(err);
    return r;
}

const std::string kLevel = R"("name": "Level_0_1")";

std::vector<HostileInput> Cases() {
    return {
        // --- numbers too large for a double, in every kind of JSON input -----------------------
        {"HostConfigNumberOverflow", Tool::Game,
         [](const fs::path& d) { return "--frames 1 --host-config " + Write(d / "host.json", R"({"config_int": {"a": 1e400}})"); },
         1, {"host.json: line 1, column 26: number overflow parsing '1e400'"}},
        {"ScriptNumberOverflow", Tool::Game,
         [](const fs::path& d) { return "--script " + Write(d / "s.jsonl", "\n{\"frame\": 1e400, \"quit\": true}\n"); },
         1, {"s.jsonl: line 2, column 15: number overflow parsing '1e400'"}},
        {"LevelNumberOverflow", Tool::Game,
         [](const fs::path& d) {
             Write(d / "overlay/Prefabs/Level/Level_0_1.json", "{" + kLevel + ",\n \"position\": [1e400, 0, 0]}");
             return "--frames 30 --assets-overlay " + (d / "overlay").string();
         },
         1,
         {"Level_0_1.json: line 2, column 19: number overflow parsing '1e400'",
          "normal level 0-1 (source 0-1) cannot be played: the level resource could not be made; the headless run ends "
          "with exit code 1"}},
        {"PrefabNumberOverflow", Tool::Game,
         [](const fs::path& d) {
             Write(d / "overlay/Prefabs/Player.json", R"({"name": "Player", "scale": [1, 1e999, 1]})");
             return "--frames 30 --assets-overlay " + (d / "overlay").string();
         },
         1, {"Player.json: line 1, column 37: number overflow parsing '1e999'", "the scene \"Scenes/Game\" could not be loaded"}},
        {"UiLayoutNumberOverflow", Tool::Game,
         [](const fs::path& d) {
             Write(d / "overlay/UI/MenuUI.json", R"({"name": "MenuUI", "position": [-1e400, 0, 0]})");
             return "--frames 30 --assets-overlay " + (d / "overlay").string();
         },
         1, {"MenuUI.json: line 1, column 38: number overflow parsing '-1e400'",
             "UI/MenuUI: the screen is missing; the headless run ends with exit code 1"}},
        // A level that builds but cannot be played ends a headless run the same way.
        {"LevelWithoutStart", Tool::Game,
         [](const fs::path& d) {
             Write(d / "overlay/Prefabs/Level/Level_0_1.json",
                   "{" + kLevel + R"(, "components": [{"type": "LevelDataMono", "ID": [0, 1]}]})");
             return "--frames 30 --assets-overlay " + (d / "overlay").string();
         },
         1, {"normal level 0-1 (source 0-1) cannot be played: the level has no child named \"OriginalPosition\"; the "
             "headless run ends with exit code 1"}},

        // --- anything but a regular file, and files past the cap --------------------------------
        {"TablesCheckFolder", Tool::Tables, [](const fs::path& d) { return "check " + d.string(); },
         1, {": cannot be read: it is a folder, not a file"}},
        {"TablesDumpDevZero", Tool::Tables, [](const fs::path&) { return std::string("dump /dev/zero"); },
         1, {"/dev/zero: cannot be read: it is not a regular file (a device, a FIFO or a socket)"}},
        {"TablesCheckFifo", Tool::Tables, [](const fs::path& d) { return "check " + Fifo(d); },
         1, {"fifo: cannot be read: it is not a regular file"}},
        {"TablesCheckPastTheCap", Tool::Tables,
         [](const fs::path& d) {
             const fs::path big = d / "big.bytes";
             std::ofstream(big).close();
             fs::resize_file(big, 64u * 1024u * 1024u + 1);  // sparse: nothing is written
             return "check " + big.string();
         },
         1, {"big.bytes: cannot be read: it is larger than 64 MiB, the most an input file may hold"}},
        {"ScriptFifo", Tool::Game, [](const fs::path& d) { return "--script " + Fifo(d); },
         1, {"fifo: cannot be read: it is not a regular file"}},
        {"ScriptFolder", Tool::Game, [](const fs::path& d) { return "--script " + d.string(); },
         1, {": cannot be read: it is a folder, not a file"}},
        {"HostConfigDevZero", Tool::Game, [](const fs::path&) { return std::string("--host-config /dev/zero"); },
         1, {"/dev/zero: cannot be read: it is not a regular file"}},

        // --- outputs that cannot be written ---------------------------------------------------
        {"TraceOnAFullDisk", Tool::Game, [](const fs::path&) { return std::string("--frames 30 --trace /dev/full"); },
         1, {"slingfall: /dev/full: the trace cannot be written: No space left on device"}},
        {"RecordingOnAFullDisk", Tool::Game, [](const fs::path&) { return std::string("--frames 30 --record /dev/full"); },
         1, {"slingfall: /dev/full: the recording cannot be written: No space left on device"}},
        {"HostLogOnAFullDisk", Tool::Game, [](const fs::path&) { return std::string("--frames 30 --host-log /dev/full"); },
         1, {"slingfall: /dev/full: the host log cannot be written: No space left on device"}},
        {"AnalyticsLogOnAFullDisk", Tool::Game,
         [](const fs::path& d) {
             return "--analytics-log /dev/full --script " +
                    Write(d / "s.jsonl", R"({"frame": 2, "call": "CustomEvent", "args": ["level_start"]})");
         },
         1, {"slingfall: /dev/full: the analytics log cannot be written: No space left on device"}},

        // --- text from files never reaches the terminal as control characters ------------------
        {"TableMemberNameWithEscape", Tool::Tables,
         [](const fs::path& d) { return "check " + PatchedTable(d, "FreeRoll", "\x1b[2JRoll"); },
         1, {"Assets.Config.BallSkin has an unknown member '\\x1b[2JRoll'"}},
        {"HostConfigKeyWithEscape", Tool::Game,
         [](const fs::path& d) { return "--frames 1 --host-config " + Write(d / "host.json", R"({"a\u001b]0;x\u0007": 1})"); },
         1, {"host.json: line 1: /a\\x1b]0;x\\x07: unknown key"}},

        // --- a table whose root is of the wrong class ------------------------------------------
        {"TablesDumpWrongRootClass", Tool::Tables,
         [](const fs::path& d) { return "dump " + PatchedTable(d, "Assets.Config.BallSkinConfig", "Assets.Config.BallSkinConfiX"); },
         1, {"patched.bytes: the root object is a Assets.Config.BallSkinConfiX, which is none of the game's tables"}},
    };
}

class HostileInputTest : public ::testing::TestWithParam<HostileInput> {};

TEST_P(HostileInputTest, AnswersWithExitCodeAndAPlaceAndReason) {
    const HostileInput& c = GetParam();
    TempDir dir;
    const fs::path work = dir.Path() / "work";
    fs::create_directories(work);
    const std::string args = c.setup(work);
    const auto r = c.tool == Tool::Game
                       ? testing_support::RunSlingfall("--headless --data-dir " + (dir.Path() / "data").string() + " " + args,
                                                       dir.Path().string())
                       : RunTables(args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\nin:\n" << r.err;
    for (char ch : r.err)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') {
            ADD_FAILURE() << "a control character (" << int(ch) << ") on stderr:\n" << r.err;
            break;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// A screenshot that cannot be written (a full disk) is an error line and exit code 1, not a
// silent exit 0; one into a missing folder makes the folder.
TEST(HostileOutputTest, AScreenshotThatCannotBeWrittenIsExitOne) {
    testing_support::NoDriverLeakCheck noLeakCheck;
    TempDir dir;
    const std::string data = " --headless --size 108x192 --data-dir " + (dir.Path() / "data").string();
    const fs::path made = dir.Path() / "new" / "folder" / "shot.png";
    auto ok = testing_support::RunSlingfall("--screenshot " + made.string() + data, dir.Path().string());
    if (ok.exitCode != 0 && ok.err.find("needs a GL context") != std::string::npos)
        GTEST_SKIP() << "no GL context on this machine: " << ok.err;
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_GT(fs::file_size(made), 0u);

    auto full = testing_support::RunSlingfall("--screenshot /dev/full" + data, dir.Path().string());
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find("Screenshot: cannot write /dev/full: No space left on device"), std::string::npos) << full.err;

    Write(dir.Path() / "a file", "x");
    auto blocked = testing_support::RunSlingfall("--screenshot '" + (dir.Path() / "a file" / "shot.png").string() + "'" + data,
                                                 dir.Path().string());
    EXPECT_EQ(blocked.exitCode, 1) << blocked.err;
    EXPECT_NE(blocked.err.find("shot.png: its folder cannot be made: Not a directory"), std::string::npos) << blocked.err;
}

// A returning player on a disk that is full at start keeps their level and diamonds: the store
// is read as it stands, one warning says so, and the file is left as it was.
TEST(HostileStoreTest, AStoreOnAFullDiskIsReadAndLeftAsItIs) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    auto first = testing_support::RunSlingfall("--headless --frames 1 --data-dir " + data.string() +
                                                   " --prefs-set Level_Mode3=int:7 --prefs-set diamond=int:120",
                                               dir.Path().string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string before = testing_support::ReadAll((data / "prefs.sqlite3").string());
    ASSERT_FALSE(before.empty());

    // No file may grow by a byte (SIGXFSZ ignored, so a write fails as on a full disk); stderr
    // goes to the pipe with stdout, which the limit does not touch.
    const std::string cmd = "sh -c \"trap '' XFSZ; ulimit -f 0; SDL_AUDIODRIVER=dummy exec " + std::string(SLINGFALL_BINARY) +
                            " --headless --frames 2 --prefs-dump --data-dir " + data.string() + "\" 2>&1";
    const auto run = testing_support::RunShell(cmd);
    const std::string& out = run.out;
    EXPECT_EQ(run.exitCode, 0) << out;
    EXPECT_NE(out.find("[warning] Store file '" + (data / "prefs.sqlite3").string() + "' cannot be written"), std::string::npos)
        << out;
    EXPECT_NE(out.find("entries are loaded and play goes on in memory"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("Level_Mode3":{"type":"int","value":7})"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("diamond":{"type":"int","value":120})"), std::string::npos) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_TRUE(testing_support::ReadAll((data / "prefs.sqlite3").string()) == before) << "the file is left as it was";
}

}  // namespace
