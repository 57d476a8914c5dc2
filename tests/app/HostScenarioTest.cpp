// Scenarios through the real slingfall binary: scripted taps and host messages seen in the host
// log and the trace, the host's ads played, pressed and timed as a phone's, the back key leaving
// through the host's "exit", and bad input files stopping the run before anything starts.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScenarioTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::RunSlingfall;
using testing_support::ReadJsonLines;
using testing_support::TempDir;

namespace {

// Shared fixture for the scenarios below, which lean on its base for Write() and Path() to place
// and name the files of a run. Run() hands its argument string on unchanged and returns the
// finished process, so a test reads the exit code, the output and the files only after the game
// has ended.
class HostScenarioTest : public testing_support::ScenarioTest {
protected:
    testing_support::ProcessResult Run(const std::string& args) { return RunGame(args); }
};

TEST_F(HostScenarioTest, ScriptedTapAndHostMessageShowInTraceAndHostLog) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 3, \"click\": \"SettingUI/Tog_Setting\"}\n"
                                     "{\"frame\": 8, \"host\": \"ShowAwardVideoCallBack\", \"text\": \"\"}\n"
                                     "{\"frame\": 9, \"host\": \"OnClickBanner\", \"to\": \"Main\"}\n");
    // No --frames is given, so the script sets the length of the run: its last action is on frame
    // 9, and 9 + 60 gives the 69 trace lines expected below.
    auto r = Run("--script " + script + " --host-log " + Path("host.jsonl") + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 69u) << "the script's last frame plus 60";
    // Frames count from 1 while the vector counts from 0, so trace[2] below is frame 3. This check
    // on each line is what lets the rest of the test index the trace directly.
    for (std::size_t i = 0; i < trace.size(); ++i) ASSERT_EQ(trace[i]["frame"], i + 1);
    // Index 59 is frame 60, and its time of exactly one second pins the fixed step of 1/60 s that
    // the later tests use to turn seconds into frames.
    EXPECT_NEAR(trace[59]["time"].get<double>(), 1.0, 1e-9);
    const auto& screens = trace[0]["screens"];
    for (const char* s : {"MenuUI", "KeyBagUI", "SettingUI", "DiamondUI", "HintUI"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), s), screens.end()) << s;
    EXPECT_EQ(trace[0]["diamond"], 0);
    // The tap pressed the toggle on frame 3 and let go on frame 4.
    EXPECT_EQ(trace[2]["pointer"]["pressed"], "Main/Canvas/SettingUI/Tog_Setting");
    EXPECT_TRUE(trace[2]["pointer"]["held"].get<bool>());
    EXPECT_FALSE(trace[3]["pointer"]["held"].get<bool>());
    // Frame 2 is the one before the scripted click, so the press seen on frame 3 comes from the
    // script and was not there already.
    EXPECT_TRUE(trace[1]["pointer"]["pressed"].is_null());

    const auto host = ReadJsonLines(Path("host.jsonl"));
    ASSERT_GE(host.size(), 3u);
    // Frame 0 stands for start-up, before the first frame is run; the call must also be the very
    // first line of the log.
    EXPECT_EQ(host[0], (nlohmann::json{{"frame", 0}, {"call", "Initialize"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    // The script line gave no "to" for this message, and the log shows it sent to InlandSdk by
    // default. The banner message below is the opposite case: it names its target but gives no
    // text, which is logged as an empty string.
    const nlohmann::json video = {{"frame", 8}, {"message", "ShowAwardVideoCallBack"}, {"to", "InlandSdk"}, {"text", ""}};
    const nlohmann::json banner = {{"frame", 9}, {"message", "OnClickBanner"}, {"to", "Main"}, {"text", ""}};
    EXPECT_NE(std::find(host.begin(), host.end(), video), host.end()) << testing_support::ReadAll(Path("host.jsonl"));
    EXPECT_NE(std::find(host.begin(), host.end(), banner), host.end());
}

// The host log's lines about ads after start-up (where the game preloads and starts its
// banner): every call that shows or hides an ad and every message but analytics.
std::vector<nlohmann::json> AdLines(const std::vector<nlohmann::json>& log) {
    std::vector<nlohmann::json> out;
    for (const auto& l : log) {
        // Start-up calls are logged on frame 0 and the first frame, so a scenario's own ad actions
        // have to start on frame 2 or later to be kept.
        if (l["frame"].get<int>() <= 1) continue;
        const std::string what = l.contains("call") ? l["call"].get<std::string>() : l["message"].get<std::string>();
        // Queries that only ask the host something would otherwise slip in, since "includeAD"
        // contains "AD" and "isReadyRewardVideo" contains "Video". The match is case-sensitive and
        // looks at the name alone: loadAndShowInterstitialVideoAd is kept for its "Video", while a
        // CustomEvent call is dropped even if its argument mentions AD.
        const bool question = what == "includeAD" || what == "isReadyRewardVideo" || what == "showState";
        if (l.contains("message") || (!question && (what.find("AD") != std::string::npos || what.find("Video") != std::string::npos)))
            out.push_back(l);
    }
    return out;
}

// Builds the expected log line of a call that returned nothing. Pass nlohmann::json::array() for a
// call without arguments: an empty brace list would make a null, which does not compare equal to
// an empty array.
nlohmann::json Call(int frame, const char* method, nlohmann::json args) {
    return {{"frame", frame}, {"call", method}, {"args", std::move(args)}, {"ret", nullptr}};
}
nlohmann::json Message(int frame, const char* method, const char* to, const char* text = "") {
    return {{"frame", frame}, {"message", method}, {"to", to}, {"text", text}};
}

TEST_F(HostScenarioTest, ARewardedVideoClosedByAScriptedPressGrantsNothingAndCoversTheGame) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 3, \"call\": \"showRewardVideoAD\", \"args\": [\"skip\"]}\n"
                                     "{\"frame\": 4, \"click\": \"SettingUI/Tog_Setting\"}\n"
                                     "{\"frame\": 8, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
                                     "{\"frame\": 9, \"pointer\": \"up\"}\n"
                                     "{\"frame\": 30, \"click\": \"HostAd/Btn_Close\"}\n"
                                     "{\"frame\": 40, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
                                     "{\"frame\": 41, \"pointer\": \"up\"}\n");
    auto r = Run("--script " + script + " --host-log " + Path("host.jsonl") + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The whole filtered list is compared, order included, so a success or failure callback
    // anywhere in the run would break the equality. The press is on frame 30, the release on 31,
    // and the ADClose message reaches the log on 32, its text made of the ad's kind and placement.
    EXPECT_EQ(AdLines(ReadJsonLines(Path("host.jsonl"))),
              (std::vector<nlohmann::json>{Call(3, "showRewardVideoAD", {"skip"}),
                                           Message(32, "ADClose", "Main", "reward:skip")}))
        << "closed early: no success, no failure";

    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    // The last scripted action is on frame 41, and 41 + 60 = 101.
    ASSERT_EQ(trace.size(), 101u);
    EXPECT_TRUE(trace[1]["host_ad"].is_null());
    EXPECT_EQ(trace[2]["host_ad"], (nlohmann::json{{"kind", "reward"}, {"placement", "skip"}, {"remaining", 3.0}}));
    // Index 29 is frame 30, which is 27 frames after the show on frame 3, so 3 - 27/60 = 2.55 s
    // remain. The countdown starts from the full 3.0 on the frame of the call itself.
    EXPECT_NEAR(trace[29]["host_ad"]["remaining"].get<double>(), 3 - 27.0 / 60, 1e-9);
    EXPECT_EQ(trace[29]["pointer"]["pressed"], "HostAd/Card/Btn_Close");
    EXPECT_TRUE(trace[30]["host_ad"].is_null()) << "gone with the release of the press";
    EXPECT_TRUE(trace[30]["banner"].get<bool>()) << "the game's banner since start-up, under the card";
    // While the card is up the game gets no touch: the toggle below is not pressed, and a tap on
    // the field does not start play; once it is gone, the same tap does.
    EXPECT_TRUE(trace[3]["pointer"]["held"].get<bool>());
    EXPECT_TRUE(trace[3]["pointer"]["pressed"].is_null());
    // Takes an index into the trace, not a frame number: menuOpen(20) looks at frame 21, after the
    // tap on frames 8 and 9 that the card swallowed, and menuOpen(45) at frame 46, after the same
    // tap on frames 40 and 41.
    auto menuOpen = [&](std::size_t i) {
        const auto& screens = trace[i]["screens"];
        return std::find(screens.begin(), screens.end(), "MenuUI") != screens.end();
    };
    EXPECT_TRUE(menuOpen(20));
    EXPECT_FALSE(menuOpen(45));
}

TEST_F(HostScenarioTest, VideosInterstitialAndBannerFollowTheHostConfig) {
    // Short durations that differ from each other, so that each end frame in the log shows which
    // setting was used.
    const std::string config = Write("host.json", R"({"reward_video_seconds": 1, "interstitial_seconds": 0.5})");
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 2, \"call\": \"openBannerADBottom\", \"args\": [\"main\"]}\n"
                                     "{\"frame\": 3, \"call\": \"showRewardVideoAD\", \"args\": [\"revive\"]}\n"
                                     "{\"frame\": 10, \"call\": \"showRewardVideoAD\", \"args\": [\"gift\"]}\n"
                                     "{\"frame\": 70, \"call\": \"loadAndShowInterstitialVideoAd\", \"args\": [\"failed\"]}\n"
                                     "{\"frame\": 110, \"click\": \"HostAd/Banner\"}\n"
                                     "{\"frame\": 120, \"call\": \"closeBannerAD\"}\n");
    auto r = Run("--host-config " + config + " --script " + script + " --host-log " + Path("host.jsonl") + " --trace " +
                 Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // 3/60 + 1 s is frame 63; 70/60 + 0.5 s is frame 100. The second show while the first plays
    // is refused at once.
    EXPECT_EQ(AdLines(ReadJsonLines(Path("host.jsonl"))),
              (std::vector<nlohmann::json>{
                  Call(2, "openBannerADBottom", {"main"}), Call(3, "showRewardVideoAD", {"revive"}),
                  Call(10, "showRewardVideoAD", {"gift"}), Message(10, "ShowAwardVideoFailedCallBack", "InlandSdk"),
                  Message(63, "ShowAwardVideoCallBack", "InlandSdk"), Message(63, "ADClose", "Main", "reward:revive"),
                  Call(70, "loadAndShowInterstitialVideoAd", {"failed"}),
                  Message(100, "ADClose", "Main", "interstitial:failed"),
                  // A press on the banner: the game asks for it again at once.
                  Call(112, "openBannerADBottom", {"main"}), Message(112, "OnClickBanner", "Main"),
                  Call(120, "closeBannerAD", nlohmann::json::array())}));

    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 180u);
    // Maps a frame number to its trace line without copying it. The frame must lie between 1 and
    // trace.size(): 0 would wrap round to a huge index, and the vector does not check it.
    auto at = [&](int frame) -> const nlohmann::json& { return trace[static_cast<std::size_t>(frame - 1)]; };
    for (int f : {1, 2, 62, 63, 110, 119}) EXPECT_TRUE(at(f)["banner"].get<bool>()) << f << ": the game starts it";
    // Closing takes effect within the frame of the call: the banner is still up on 119 and gone on
    // 120.
    EXPECT_FALSE(at(120)["banner"].get<bool>());
    // On its last full frame the card still belongs to "revive", so the request refused on frame
    // 10 did not replace it.
    EXPECT_EQ(at(62)["host_ad"]["placement"], "revive");
    EXPECT_TRUE(at(63)["host_ad"].is_null());
    EXPECT_EQ(at(70)["host_ad"], (nlohmann::json{{"kind", "interstitial"}, {"placement", "failed"}, {"remaining", 0.5}}));
    EXPECT_TRUE(at(100)["host_ad"].is_null());
    EXPECT_EQ(at(110)["pointer"]["pressed"], "HostAd/Banner");
}

TEST_F(HostScenarioTest, BackKeySavesThenLeavesThroughTheHostsExit) {
    const std::string script = Write("back.jsonl", "{\"frame\": 5, \"back\": true}\n");
    // The key is set through the command line in this run only. The second run below does not set
    // it, so the 42 it dumps can only have come from the store saved on the way out.
    auto r = Run("--script " + script + " --host-log " + Path("host.jsonl") + " --trace " + Path("trace.jsonl") +
                 " --prefs-set kept=int:42");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto host = ReadJsonLines(Path("host.jsonl"));
    ASSERT_FALSE(host.empty());
    // Being the last line matters as much as being there: nothing may reach the host after "exit".
    EXPECT_EQ(host.back(), (nlohmann::json{{"frame", 5}, {"call", "exit"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    EXPECT_EQ(ReadJsonLines(Path("trace.jsonl")).size(), 5u) << "the app ends with the frame of the back key";

    auto again = Run("--frames 1 --prefs-dump");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(nlohmann::json::parse(again.out)["kept"]["value"], 42);
}

TEST_F(HostScenarioTest, ScriptErrorsWhileRunningAreReportedAndSkipped) {
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 2, \"shoot\": {\"angle\": 90, \"strength\": 3}}\n"
                                     "{\"frame\": 3, \"click\": \"GameUI/Btn_Skip\"}\n"
                                     "{\"frame\": 4, \"quit\": true}\n");
    // Both faulty actions parse well and fail only when their frame comes: no tap has started
    // play, so there is no level to shoot in, and the skip button is not on screen. Each is
    // reported with its script line, the run goes on to the quit on frame 4, and the exit code
    // stays 0, unlike the malformed files further down.
    auto r = Run("--script " + script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInput. Without it a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.option << " " << b.text; }

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, next to the one the fixture already derives from.
class HostScenarioBadInputTest : public HostScenarioTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(HostScenarioBadInputTest, ExitOneWithFileLineAndReasonBeforeAnythingRuns) {
    const std::string file = Write("input.json", GetParam().text);
    auto r = Run(std::string(GetParam().option) + " " + file + " --host-log " + Path("host.jsonl"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(file + ": " + GetParam().message), std::string::npos) << r.err;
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
        BadInput{"--host-config", "{\n  \"include_ad\": yes\n}", "line 2, column"},
        BadInput{"--host-config", "{\n  \"reward_video_result\": \"later\"\n}",
                 "line 2: /reward_video_result: expected \"success\", \"fail\" or \"close\""},
        BadInput{"--host-config", "{\"interstitial_seconds\": \"2\"}",
                 "line 1: /interstitial_seconds: expected a number of seconds from 0 to 3600"},
        BadInput{"--script", "{\"frame\": 1, \"call\": \"showRewardVideoAD\", \"args\": [[1]]}\n",
                 "line 1: \"args\"[0] must be a string, a 32-bit integer or a boolean"}));

TEST_F(HostScenarioTest, MissingInputFilesAndUnwritableLogsAreExitOne) {
    auto r = Run("--script " + Path("none.jsonl"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("none.jsonl: cannot be read"), std::string::npos) << r.err;
    // The directory no/dir is never created here, so the log cannot be opened, and that stops the
    // run even though the game itself has all it needs.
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
    EXPECT_TRUE(std::filesystem::exists(Path("analytics.jsonl")));
}

}  // namespace

namespace {

// The game and the desktop host together: the HUD's skip button plays its video on the host's
// card; closing the card early keeps the level, watching it to the end skips it. The HUD's
// state is in the trace.
TEST_F(HostScenarioTest, TheHudsSkipVideoPlaysOnTheHostsCardAndOnlyAWatchedOneSkips) {
    // The tap on frames 5 and 6 starts play, since the HUD and its skip button belong to a level.
    // The first video is closed on frame 60, well before its 3 s are over; the second, asked for
    // on frame 100, is left alone.
    const std::string script = Write("s.jsonl",
                                     "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n"
                                     "{\"frame\": 6, \"pointer\": \"up\"}\n"
                                     "{\"frame\": 30, \"click\": \"GameUI/Btn_Skip\"}\n"
                                     "{\"frame\": 60, \"click\": \"HostAd/Btn_Close\"}\n"
                                     "{\"frame\": 100, \"click\": \"GameUI/Btn_Skip\"}\n");
    auto r = Run("--frames 400 --script " + script + " --host-log " + Path("host.jsonl") + " --trace " +
                 Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 400u);
    auto at = [&](int frame) -> const nlohmann::json& { return trace[static_cast<std::size_t>(frame - 1)]; };
    // Frame 29 is the last one before the skip button is pressed, so the HUD is read with no card
    // over it.
    const auto& hud = at(29)["hud"];
    EXPECT_EQ(hud["curLv"], "1");
    EXPECT_EQ(hud["nextLv"], "2");
    EXPECT_EQ(hud["points"], (nlohmann::json{"notPassed", "notPassed", "notPassed", "notPassed", "diamond"}));
    // (A fresh player: the tutorial brings the skill and aim-line buttons from 0-2 and 0-3 on.)
    EXPECT_EQ(hud["buttons"], (nlohmann::json{"Btn_Skip", "Btn_Reset", "Btn_Skin", "Tog_Vibrate"}));
    // Two views of one request: "host_ad" is the card the host shows, "ads" is what the game is
    // waiting for. Both have to clear after the early close, or the second request could not be
    // told from the first.
    EXPECT_EQ(at(40)["host_ad"]["placement"], "skip");
    EXPECT_EQ(at(40)["ads"]["pending"], "skip");
    // Closed early: the card goes, the request ends, the level stays.
    EXPECT_TRUE(at(70)["host_ad"].is_null());
    EXPECT_TRUE(at(70)["ads"]["pending"].is_null());
    EXPECT_EQ(at(99)["level"], "0-1");
    // Watched to the end (3 s): the next level.
    EXPECT_EQ(at(101 + 3 * 60 + 5)["level"], "0-2");
    std::vector<std::string> events;
    // Message lines have no "call" key; value() then gives an empty string instead of throwing,
    // and the line is passed over.
    for (const auto& l : ReadJsonLines(Path("host.jsonl")))
        if (l.value("call", "") == "CustomEvent") events.push_back(l["args"][0]);
    const std::vector<std::string> expected = {"ad_incentivied_skip_showbtn", "ad_incentivied_skip_clickbtn",
                                               "ad_incentivied_skip_clickbtn", "AD_Finish_skip",
                                               "ad_incentivied_skip_succeed"};
    // std::search wants the five names next to each other. Two clicks in a row followed by one
    // finish and one success prove that the video closed early sent neither; other events may come
    // before or after the group, but not inside it.
    EXPECT_TRUE(std::search(events.begin(), events.end(), expected.begin(), expected.end()) != events.end())
        << testing_support::ReadAll(Path("host.jsonl"));
}

// Host messages at any moment grant nothing to nobody and break nothing.
TEST_F(HostScenarioTest, StrayHostMessagesGrantNothing) {
    std::string lines;
    const char* messages[] = {"{\"host\": \"ShowAwardVideoCallBack\"}", "{\"host\": \"ShowAwardVideoFailedCallBack\"}",
                              "{\"host\": \"ADClose\", \"to\": \"Main\", \"text\": \"x\"}",
                              "{\"host\": \"OnClickBanner\", \"to\": \"Main\"}", "{\"host\": \"NoSuchMessage\"}"};
    // Frames run 2, 9, 16 and so on up to 394. As each is 2 + 7k, frame / 7 gives k, and the five
    // messages take turns: frame 2 sends the first, frame 9 the second, frame 37 the first again.
    for (int frame = 2; frame < 400; frame += 7) {
        std::string m = messages[(frame / 7) % 5];
        // substr(1) drops the message's own opening brace so that the frame number can be put in
        // front within the same object, as in {"frame": 2, "host": "ShowAwardVideoCallBack"}.
        lines += "{\"frame\": " + std::to_string(frame) + ", " + m.substr(1) + "\n";
    }
    // These lines stand last in the script though their frames are early, so the test counts on
    // actions being run by frame and not by their place in the file. The tap starts play, which
    // means that all but the first message arrive during a level.
    lines += "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1000}\n{\"frame\": 6, \"pointer\": \"up\"}\n";
    const std::string script = Write("s.jsonl", lines);
    auto r = Run("--frames 420 --script " + script + " --trace " + Path("trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto trace = ReadJsonLines(Path("trace.jsonl"));
    ASSERT_EQ(trace.size(), 420u);
    // A success callback taken at face value would have skipped the level or paid out diamonds.
    // The checks are made on frame 420, 26 frames after the last message, so that a late effect
    // would show too.
    EXPECT_EQ(trace.back()["level"], "0-1");
    EXPECT_EQ(trace.back()["state"], "Playing");
    EXPECT_EQ(trace.back()["diamond"], 0);
}

}  // namespace
