// One simulation in every mode, through the real binary: the same script gives the same game
// headless and in windows whose displays run at 30 and 144 Hz; a recorded session replays
// exactly headless and in a window, whatever mode recorded it; a replay that goes another way
// stops at the first checkpoint that differs, and a broken recording is refused up front.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

// A small screen keeps the window runs quick; the game is the same at any size.
constexpr const char* kSize = " --size 270x480";

// Tap to start, three shots, a host call for a rewarded video: input, physics, timers and the
// host all take part.
void WriteScript(const std::string& path) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before a game process opens it. The tap's x of 135 is the middle of the 270-wide screen, and
    // the last shot at frame 330 leaves 90 of the callers' 420 frames to play out.
    std::ofstream(path) << "{\"frame\": 5, \"pointer\": \"down\", \"x\": 135, \"y\": 250}\n"
                           "{\"frame\": 6, \"pointer\": \"up\"}\n"
                           "{\"frame\": 30, \"shoot\": {\"angle\": 90, \"strength\": 3}}\n"
                           "{\"frame\": 160, \"call\": \"showRewardVideoAD\", \"args\": [\"skip\"]}\n"
                           "{\"frame\": 200, \"shoot\": {\"angle\": 85, \"strength\": 4}}\n"
                           "{\"frame\": 330, \"shoot\": {\"angle\": 95, \"strength\": 2.5}}\n";
}

// Gives each test its own temporary directory, which holds the scripts, stores, traces and
// recordings and is also passed to each run. Files are named through Path, so runs within a test
// can share a recording while keeping separate stores.
class ReplayScenarioTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }
    testing_support::ProcessResult Run(const std::string& args) { return RunSlingfall(args, dir.Path().string()); }
    // A window run, or nothing when no display can be had.
    std::optional<testing_support::ProcessResult> RunInWindow(const std::string& args) {
        const auto prefix = testing_support::WindowPrefix();
        if (!prefix) return std::nullopt;
        // Lives until the result has been built, so it covers the whole window run.
        testing_support::NoDriverLeakCheck guard;
        return RunSlingfall(args, dir.Path().string(), *prefix);
    }
    std::vector<nlohmann::json> Trace(const std::string& name) { return ReadJsonLines(Path(name)); }

    TempDir dir;
};

TEST_F(ReplayScenarioTest, TheSameScriptEndsAlikeHeadlessAndInWindowsOfAnyDisplayRate) {
    WriteScript(Path("s.jsonl"));
    // Holds what the runs must have in common; the mode, display rate, data directory and trace
    // file are added for each run.
    const std::string common = std::string(kSize) + " --frames 420 --script " + Path("s.jsonl");
    auto headless = Run("--headless --data-dir " + Path("h") + common + " --trace " + Path("h.trace"));
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    const auto expected = Trace("h.trace");
    // One trace line per frame is expected. Stopping here on a short trace also keeps back() below
    // from reading an empty vector.
    ASSERT_EQ(expected.size(), 420u);
    ASSERT_NE(expected.back()["level"], "0-1") << "the shots won the first level: the comparison covers a level's end";
    for (const char* rate : {"30", "144"}) {
        SCOPED_TRACE(std::string(rate) + " Hz");
        const std::string trace = std::string("w") + rate + ".trace";
        // Each rate has its own data directory (w30, w144), because a store with the first level
        // already won would start the game elsewhere than the headless run did.
        auto window = RunInWindow("--display-rate " + std::string(rate) + " --data-dir " + Path(std::string("w") + rate) +
                                  common + " --trace " + Path(trace));
        if (!window) GTEST_SKIP() << "no display and no xvfb-run";
        ASSERT_EQ(window->exitCode, 0) << window->err;
        const auto got = Trace(trace);
        // Equal sizes keep the index within both traces. The loop then stops at the first
        // differing frame; index 0 is reported as frame 1.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "frame " << i + 1;
    }
}

TEST_F(ReplayScenarioTest, ARecordedSessionReplaysExactlyHeadlessAndInAWindow) {
    WriteScript(Path("s.jsonl"));
    std::ofstream(Path("host.json")) << R"({"reward_video_seconds": 1, "config_int": {"adSuccessLimit": 1}})";
    // The host settings, level 2 and 40 diamonds differ from a plain start on purpose: the replays
    // below are not given them, so they match only if the recording carries them.
    const std::string start = std::string(kSize) + " --frames 420 --script " + Path("s.jsonl") + " --host-config " +
                              Path("host.json") + " --prefs-set Level_Mode3=int:2 --prefs-set PLAYER_DIAMOND_KEY=int:40";
    auto recorded = Run("--headless --data-dir " + Path("rec") + start + " --record " + Path("headless.rec") + " --trace " +
                        Path("rec.trace"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;

    // Headless: every frame as it was, not just the checkpoints.
    auto replayed = Run("--headless --replay " + Path("headless.rec") + " --trace " + Path("replay.trace"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    // 420 frames with 14 checkpoints is one every 30 frames, which is why the altered-recording
    // test below edits frames 60 and 90.
    EXPECT_NE(replayed.err.find("420 frames replayed, 14 checkpoints as recorded"), std::string::npos) << replayed.err;
    EXPECT_EQ(Trace("replay.trace"), Trace("rec.trace"));

    // The same recording in a window (its display far faster than the game), and a window's
    // recording headless.
    auto window = RunInWindow("--display-rate 1000 --replay " + Path("headless.rec"));
    // The headless half has already been checked by now, so a machine without a display skips just
    // the window half.
    if (!window) GTEST_SKIP() << "no display and no xvfb-run";
    EXPECT_EQ(window->exitCode, 0) << window->err;
    EXPECT_NE(window->err.find("checkpoints as recorded"), std::string::npos) << window->err;
    auto windowRecorded = RunInWindow("--display-rate 30 --data-dir " + Path("win") + start + " --record " + Path("window.rec"));
    ASSERT_EQ(windowRecorded->exitCode, 0) << windowRecorded->err;
    auto windowReplayed = Run("--headless --replay " + Path("window.rec"));
    EXPECT_EQ(windowReplayed.exitCode, 0) << windowReplayed.err;
    EXPECT_NE(windowReplayed.err.find("checkpoints as recorded"), std::string::npos) << windowReplayed.err;
}

TEST_F(ReplayScenarioTest, AnAutoplayedSessionReplaysWithoutTheSolver) {
    // The solver's side engines must leave nothing behind in the game that a replay lacks.
    auto recorded = Run("--headless --frames 900 --autoplay --data-dir " + Path("rec") + " --record " + Path("auto.rec"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Without --autoplay here, the shots can come from nowhere but the recording.
    auto replayed = Run("--headless --replay " + Path("auto.rec") + " --trace " + Path("replay.trace"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const auto trace = Trace("replay.trace");
    ASSERT_EQ(trace.size(), 900u);
    // Guards against an empty success: a session in which nothing was won could replay exactly as
    // well.
    EXPECT_NE(trace.back()["level"], "0-1") << "autoplay won the first level, and so did its replay";
}

TEST_F(ReplayScenarioTest, AReplayThatGoesAnotherWayStopsAtTheFirstDifferentCheckpoint) {
    WriteScript(Path("s.jsonl"));
    auto recorded = Run("--headless --data-dir " + Path("rec") + kSize + " --frames 420 --script " + Path("s.jsonl") +
                        " --record " + Path("good.rec"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // A recording holds one JSON object per line, so it can be altered line by line in memory.
    std::vector<std::string> lines;
    {
        std::ifstream in(Path("good.rec"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    struct Change {
        const char* name;
        std::function<void(std::vector<std::string>&)> apply;
        const char* expected;
    };
    // Builds a change that edits the checkpoint of one frame. Lines without a frame count as 0,
    // and asking for "check" leaves other entries of the same frame alone. The edit is captured by
    // value because the returned function is called after the parameter is gone.
    const auto editCheck = [](std::uint64_t frame, const std::function<void(nlohmann::json&)>& edit) {
        return [frame, edit](std::vector<std::string>& ls) {
            for (auto& l : ls) {
                auto j = nlohmann::json::parse(l);
                if (j.value("frame", 0u) == frame && j.contains("check")) {
                    edit(j["check"]);
                    l = j.dump();
                }
            }
        };
    };
    // Each row names the checkpoint where the replay must stop. The shift of 1e-6 shows that
    // positions are compared at least that finely. Losing the tap at frame 5 is expected to show
    // at frame 60, so the checkpoint at frame 30 must still agree.
    const Change changes[] = {
        {"another level", editCheck(60, [](nlohmann::json& c) { c["level"] = "0-2"; }),
         "frame 60 (line 1"},
        {"the ball a millionth off",
         editCheck(90, [](nlohmann::json& c) { c["ball"]["pos"][0] = c["ball"]["pos"][0].get<double>() + 1e-6; }),
         "frame 90"},
        {"the first tap lost",
         [](std::vector<std::string>& ls) {
             // Matches the exact text of the recorded line, with no spaces and "input" right after
             // the frame. If the recorder wrote it differently, nothing would be removed, the
             // replay would succeed, and the exit code check below would fail.
             std::erase_if(ls, [](const std::string& l) { return l.find("\"frame\":5,\"input\"") != std::string::npos; });
         },
         "frame 60 (line"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Starts from the untouched lines each time, so changes do not add up.
        std::vector<std::string> edited = lines;
        c.apply(edited);
        {
            // The inner block closes the stream, so all lines are written out before the replay
            // reads the file.
            std::ofstream out(Path("bad.rec"));
            for (const auto& l : edited) out << l << '\n';
        }
        auto r = Run("--headless --replay " + Path("bad.rec"));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

TEST_F(ReplayScenarioTest, ABrokenRecordingOrAClashingOptionIsRefusedBeforeAnythingRuns) {
    const std::string start = R"({"recording": 1, "seed": 3, "screen": [270, 480], "store": [], "host": null})";
    struct Case {
        const char* name;
        std::string text;
        std::string extra;
        int exitCode;
        const char* expected;
    };
    // Exit code 1 stands for a recording refused for its content and 2 for an option that clashes
    // with --replay. The one row with 0 shows that a good wheel entry gets through: its end is at
    // frame 3, so 3 frames are replayed although frame 1 has no entry.
    const Case cases[] = {
        {"empty", "", "", 1, "the file is empty"},
        {"no start", R"({"frame": 1, "back": true})", "", 1, "line 1: the first line must be the recording's start"},
        {"newer version", R"({"recording": 9, "seed": 1, "screen": [1, 1]})", "", 1, "version 9"},
        {"frames going back", start + "\n{\"frame\": 9, \"back\": true}\n{\"frame\": 3, \"back\": true}", "", 1,
         "line 3: frame 3 comes after frame 9"},
        {"a number too big", start + "\n{\"frame\": 2, \"input\": [[\"down\", 1e400, 3]]}", "", 1, "line 2"},
        {"unknown action", start + "\n{\"frame\": 2, \"input\": [[\"press\", 1, 3]]}", "", 1, "\"press\" is not down, move or up"},
        {"a wheel turn short of a number", start + "\n{\"frame\": 2, \"wheel\": [[0, 1, 3]]}", "", 1,
         "line 2: \"wheel\" turn 1: expected [dx, dy, x, y]"},
        {"wheel turns read and fed again", start + "\n{\"frame\": 2, \"wheel\": [[0, -1.5, 30, 40]]}\n{\"frame\": 3, \"end\": true}", "", 0,
         "3 frames replayed"},
        {"after the end", start + "\n{\"frame\": 2, \"end\": true}\n{\"frame\": 3, \"back\": true}", "", 1,
         "line 3: nothing may follow the end"},
        {"a bad stored value", R"({"recording": 1, "seed": 1, "screen": [1, 1], "store": [{"key": "a", "type": "int", "value": 0.5}]})",
         "", 1, "\"store\" entry 1 (a)"},
        {"a seed of its own", start, " --seed 4", 2, "--seed cannot go with --replay"},
        {"a store of its own", start, " --data-dir x", 2, "--data-dir cannot go with --replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream truncates the previous row's text, and the temporary closes before
        // the run starts.
        std::ofstream(Path("r.rec")) << c.text;
        // The extra options are joined directly to the path, so they must begin with a space.
        auto r = Run("--headless --replay " + Path("r.rec") + c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

}  // namespace
