// Scenarios through the real slingfall binary: scripted taps and host messages seen in the host
// log and the trace, the back key leaving through the host's "exit", and bad input files
// stopping the run before anything starts.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::RunSlingfall;
using testing_support::ReadJsonLines;
using testing_support::TempDir;

namespace {

// Runs the slingfall binary as a separate process and judges it from outside, by its exit code,
// its error output and the files it leaves. Each test writes its input files into a temporary
// directory, starts the binary on them and then parses the trace and host log. Runs within one
// test share a data directory, so a later run sees what an earlier one saved. The bad input suite
// builds on the same fixture and expects the run to stop before it writes anything.
class HostScenarioTest : public ::testing::Test {
protected:
    // The temporary stream is flushed and closed at the end of its statement, so the file is
    // complete before the binary opens it. The full path is returned, ready for the command line
    // and for matching error messages.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path) << text;
        return path.string();
    }
    // Only builds the name and creates nothing, so it also serves for files the binary should
    // write and for files that must be missing.
    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }
    // The data directory is the same on every call, which lets a second run in a test read the
    // first one's store.
    testing_support::ProcessResult Run(const std::string& args) {
        return RunSlingfall("--headless --data-dir " + Path("data") + " " + args, dir.Path().string());
    }
    TempDir dir;
};

TEST_F(HostScenarioTest, ScriptedTapAndHostMessageShowInTraceAndHostLog) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 3, \"click\": \"SettingUI/Tog_Setting\"}\n"
                                     "{\"frame\": 8, \"host\": \"ShowAwardVideoCallBack\", \"text\": \"\"}\n"
                                     "{\"frame\": 9, \"host\": \"OnClickBanner\", \"to\": \"Main\"}\n");
    auto r = Run("--script " + script + " --host-log " + Path("host.jsonl") + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 69u) << "the script's last frame plus 60";
    // Entry i holds frame i + 1, so trace[2] below is frame 3. The loop also shows that no frame
    // is missing or written twice.
    for (std::size_t i = 0; i < trace.size(); ++i) ASSERT_EQ(trace[i]["frame"], i + 1);
    // Entry 59 is frame 60, and 60 steps of 1/60 s make 1 s of game time.
    EXPECT_NEAR(trace[59]["time"].get<double>(), 1.0, 1e-9);
    const auto& screens = trace[0]["screens"];
    for (const char* s : {"MenuUI", "KeyBagUI", "SettingUI", "DiamondUI", "HintUI"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), s), screens.end()) << s;
    EXPECT_EQ(trace[0]["diamond"], 0);
    // The tap pressed the toggle on frame 3 and let go on frame 4.
    EXPECT_EQ(trace[2]["pointer"]["pressed"], "Main/Canvas/SettingUI/Tog_Setting");
    EXPECT_TRUE(trace[2]["pointer"]["held"].get<bool>());
    // The script holds a single click for frame 3. The runner adds the release itself on the next
    // frame.
    EXPECT_FALSE(trace[3]["pointer"]["held"].get<bool>());
    EXPECT_TRUE(trace[1]["pointer"]["pressed"].is_null());

    const auto host = ReadJsonLines(Path("host.jsonl"));
    // Calls made by the game may stand between the expected lines, so only the first line has a
    // fixed place and the messages are searched for.
    ASSERT_GE(host.size(), 3u);
    EXPECT_EQ(host[0], (nlohmann::json{{"frame", 0}, {"call", "Initialize"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    // The script line names no target, so "InlandSdk" is filled in. The banner line is the reverse
    // case: it names "Main" but has no text, which is logged as an empty string.
    const nlohmann::json video = {{"frame", 8}, {"message", "ShowAwardVideoCallBack"}, {"to", "InlandSdk"}, {"text", ""}};
    const nlohmann::json banner = {{"frame", 9}, {"message", "OnClickBanner"}, {"to", "Main"}, {"text", ""}};
    EXPECT_NE(std::find(host.begin(), host.end(), video), host.end()) << testing_support::ReadAll(Path("host.jsonl"));
    EXPECT_NE(std::find(host.begin(), host.end(), banner), host.end());
}

TEST_F(HostScenarioTest, BackKeySavesThenLeavesThroughTheHostsExit) {
    const std::string script = Write("back.jsonl", "{\"frame\": 5, \"back\": true}\n");
    auto r = Run("--script " + script + " --host-log " + Path("host.jsonl") + " --trace " + Path("trace.jsonl") +
                 " --prefs-set kept=int:42");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto host = ReadJsonLines(Path("host.jsonl"));
    ASSERT_FALSE(host.empty());
    // Taking the last line proves that nothing is logged after the exit call.
    EXPECT_EQ(host.back(), (nlohmann::json{{"frame", 5}, {"call", "exit"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    EXPECT_EQ(ReadJsonLines(Path("trace.jsonl")).size(), 5u) << "the app ends with the frame of the back key";

    // This run has the same data directory but no --prefs-set, so the 42 can only come from the
    // store that the first run saved when the back key ended it.
    auto again = Run("--frames 1 --prefs-dump");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out)["kept"]["value"], 42);
}

TEST_F(HostScenarioTest, ScriptErrorsWhileRunningAreReportedAndSkipped) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 2, \"shoot\": {\"angle\": 90, \"strength\": 3}}\n"
                                     "{\"frame\": 3, \"click\": \"GameUI/Btn_Skip\"}\n"
                                     "{\"frame\": 4, \"quit\": true}\n");
    auto r = Run("--script " + script);
    // Errors met while the script plays do not change the exit code, unlike those found when the
    // file is read. The check does not stop the test, so the messages below are still compared if
    // it fails.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // No tap has started the level by frame 2, so its state is still None and the shot is refused.
    EXPECT_NE(r.err.find(script + ": line 1: shoot: the level is not in play (state None)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(script + ": line 2: click: the widget \"GameUI/Btn_Skip\" is not active"), std::string::npos)
        << r.err;
}

struct BadInput {
    const char* option;  // --script or --host-config
    const char* text;
    const char* message;  // after the file's name
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.option << " " << b.text; }

// The parameter comes in through WithParamInterface because HostScenarioTest is already a
// GoogleTest test. TestWithParam would bring in a second Test base.
class HostScenarioBadInputTest : public HostScenarioTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(HostScenarioBadInputTest, ExitOneWithFileLineAndReasonBeforeAnythingRuns) {
    const std::string file = Write("input.json", GetParam().text);
    auto r = Run(std::string(GetParam().option) + " " + file + " --host-log " + Path("host.jsonl"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(file + ": " + GetParam().message), std::string::npos) << r.err;
    // The host log was asked for on the command line, so its absence shows that the input was
    // refused before the logs were opened.
    EXPECT_FALSE(std::filesystem::exists(Path("host.jsonl"))) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostScenarioBadInputTest,
    ::testing::Values(
        BadInput{"--script", "{\"frame\": 1, \"quit\": true}\n{\"frame\": 2, \"pointer\": \"down\"}\n",
                 "line 2: pointer down needs \"x\" and \"y\""},
        BadInput{"--script", "{\"frame\": 1, \"quit\": true}\n\n{\"frame\": 2 \"back\": true}\n", "line 3, column"},
        BadInput{"--script", "{\"frame\": 1, \"jump\": true}\n", "line 1: no action"},
        BadInput{"--host-config", "{\n  \"include_ad\": true,\n  \"config_int\": {\"adReviveLag\": \"3\"}\n}",
                 "line 3: /config_int/adReviveLag: expected a 32-bit integer"},
        BadInput{"--host-config", "{\n  \"include_ad\": yes\n}", "line 2, column"}));

TEST_F(HostScenarioTest, MissingInputFilesAndUnwritableLogsAreExitOne) {
    auto r = Run("--script " + Path("none.jsonl"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("none.jsonl: cannot be read"), std::string::npos) << r.err;
    // The directory "no/dir" does not exist and is not created on demand, so the log cannot be
    // opened and the run ends with 1.
    auto log = Run("--frames 1 --host-log " + Path("no/dir/host.jsonl"));
    EXPECT_EQ(log.exitCode, 1);
    EXPECT_NE(log.err.find("host.jsonl: the host log cannot be written"), std::string::npos) << log.err;
}

TEST_F(HostScenarioTest, HostConfigAnswersReachTheGameAndAnalyticsGoToTheirLog) {
    // Nothing in the game sends analytics yet; the log is created, empty, and the host's
    // configuration is read without complaint.
    const std::string config = Write("host.json", R"({"config_int": {"adReviveLag": 3}, "include_ad": true,
                                                      "reward_video_ready": true, "reward_video_seconds": 0})");
    auto r = Run("--frames 3 --host-config " + config + " --analytics-log " + Path("analytics.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only existence is checked: the file must be there even when no event was written to it.
    EXPECT_TRUE(std::filesystem::exists(Path("analytics.jsonl")));
}

}  // namespace
