// `make play`'s pieces as the README gives them: the demo script plays the same levels on every
// screen size (the window's default, the headless default, taller and wider screens), and
// scripts/play.sh runs from any directory.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

// Plays the demo script through the binary and scripts/play.sh through a shell, and judges both by
// the host log. LevelEvents reduces that log to short strings: the screen-size test needs an exact
// list of them, while the play.sh test needs at least one. Script paths start from this source
// directory because the runs work inside temporary directories.
const fs::path kSource = SLINGFALL_SOURCE_DIR;

// The level events of a host log: ["start", "level_0_1"], ...
std::vector<std::string> LevelEvents(const fs::path& hostLog) {
    std::vector<std::string> out;
    // A line without "call" reads as an empty string and is passed over. Arguments ["level_mode3",
    // "finish", "level_0_1"] become "finish level_0_1".
    for (const auto& line : ReadJsonLines(hostLog))
        if (line.value("call", "") == "CustomEventMap" && line["args"][0] == "level_mode3")
            out.push_back(line["args"][1].get<std::string>() + " " + line["args"][2].get<std::string>());
    return out;
}

TEST(PlayScriptTest, DemoPlaysTheSameOnEveryScreenSize) {
    // The whole list is compared in order, so a missing event fails, and so does an extra one,
    // such as a third level started within the 400 frames.
    const std::vector<std::string> expected = {"start level_0_1", "finish level_0_1", "start level_0_2",
                                               "finish level_0_2"};
    for (const char* size : {"540x960", "1080x1920", "720x1600", "768x1024"}) {
        // A new directory for each size: progress stored by the previous run would otherwise carry
        // over and change which levels are played.
        TempDir dir;
        const std::string host = (dir.Path() / "host.jsonl").string();
        auto r = RunSlingfall("--headless --size " + std::string(size) + " --frames 400 --data-dir " +
                                  (dir.Path() / "data").string() + " --script " + (kSource / "scripts/demo.jsonl").string() +
                                  " --host-log " + host,
                              dir.Path().string());
        ASSERT_EQ(r.exitCode, 0) << size << ": " << r.err;
        EXPECT_EQ(r.err.find("skipped"), std::string::npos) << size << ": " << r.err;
        EXPECT_EQ(LevelEvents(host), expected) << size;
    }
}

TEST(PlayScriptTest, RunsFromAnotherDirectory) {
    TempDir dir;
    // Goes up two levels from the binary: /b/app/slingfall gives /b, which is what play.sh takes
    // as its argument.
    const fs::path build = fs::path(SLINGFALL_BINARY).parent_path().parent_path();
    // Both display variables are removed so that the result does not depend on the desktop running
    // the test. stderr is merged into stdout, so the searches below cover both.
    const std::string cmd = "cd '" + dir.Path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " +
                            "SLINGFALL_DEMO_DIR='" + (dir.Path() / "demo").string() + "' bash '" +
                            (kSource / "scripts/play.sh").string() + "' '" + build.string() + "' 2>&1";
    testing_support::NoDriverLeakCheck guard;  // the screenshots make GL contexts
    const auto run = testing_support::RunShell(cmd);
    const std::string& out = run.out;
    ASSERT_EQ(run.exitCode, 0) << out;
    EXPECT_NE(out.find("[\"level_mode3\",\"finish\",\"level_0_1\"]"), std::string::npos) << out;
    // Either message passes, because a machine without a GL context can still play the demo but
    // cannot make the screenshot.
    EXPECT_TRUE(out.find("screenshot of the game (aiming) written") != std::string::npos ||
                out.find("no GL context could be made") != std::string::npos)
        << out;
    EXPECT_FALSE(LevelEvents(dir.Path() / "demo/host.jsonl").empty());
    // The shell changed into this directory and the demo folder was placed in it, so "demo" is the
    // one entry allowed here.
    for (const auto& e : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename(), "demo") << "play.sh wrote into its working directory";
}

}  // namespace
