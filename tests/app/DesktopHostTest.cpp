// The desktop host: its configuration file, its answers, the simulated rewarded video and the
// JSON Lines logs.

#include "app/DesktopHost.h"

#include "engine/Engine.h"
#include "game/platform/InlandSdkTools.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using engine::HostValue;
using testing_support::ReadJsonLines;
using testing_support::TempDir;

namespace {

// Checks the desktop host in two steps: first the parser that turns configuration text into values
// or an error, then a live host plugged into a headless engine. The parser tests need no engine
// and work on text alone. In the engine tests a call goes from the bridge to the host that the
// engine holds, and answers that take time come back as messages while frames run. Game time moves
// only through RunFrames, so the tests can name the exact frame of a callback. What happened is
// read from the fixture's counters, the engine log and the two JSON Lines files.
TEST(DesktopHostConfigTest, ReadsEveryEntry) {
    auto c = DesktopHostConfig::Parse(R"({
        "config_int": {"adReviveLag": 3, "low": -2147483648},
        "config_bool": {"freeKeyPlus": true},
        "include_ad": true,
        "show_state": {"incentive_ad_2": true},
        "reward_video_ready": true,
        "reward_video_seconds": 1.5,
        "channel": "oppo",
        "show_market": true
    })", "host.json");
    ASSERT_TRUE(c) << c.Error();
    EXPECT_EQ(c->configInt.at("adReviveLag"), 3);
    // -2147483648 is the lowest 32-bit value and must be accepted, while the bad cases below
    // refuse 2147483648, one above the highest.
    EXPECT_EQ(c->configInt.at("low"), INT32_MIN);
    EXPECT_TRUE(c->configBool.at("freeKeyPlus"));
    EXPECT_TRUE(c->includeAd);
    EXPECT_TRUE(c->showState.at("incentive_ad_2"));
    EXPECT_TRUE(c->rewardVideoReady);
    EXPECT_DOUBLE_EQ(c->rewardVideoSeconds, 1.5);
    EXPECT_EQ(c->channel, "oppo");
    EXPECT_TRUE(c->showMarket);
}

struct BadConfig {
    const char* text;
    const char* message;  // the whole place and reason
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// BadConfig. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const BadConfig& b, std::ostream* os) { *os << b.text; }

// A suite of its own is needed because GoogleTest wants one fixture class per suite, and
// DesktopHostConfigTest already uses the plain one.
class DesktopHostBadConfigTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(DesktopHostBadConfigTest, NamesTheFileTheLineAndTheReason) {
    auto c = DesktopHostConfig::Parse(GetParam().text, "host.json");
    ASSERT_FALSE(c);
    // This is a substring search, so a row may leave out the file's name or stop at "column" where
    // the exact column does not matter.
    EXPECT_NE(c.Error().find(GetParam().message), std::string::npos) << c.Error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopHostBadConfigTest,
    ::testing::Values(
        BadConfig{"{\n  \"include_ad\": tru\n}", "host.json: line 2, column"},
        BadConfig{"[1, 2]", "host.json: line 1: expected a JSON object"},
        BadConfig{"{\n  \"include_ads\": true\n}", "host.json: line 2: /include_ads: unknown key"},
        BadConfig{"{\n\"config_int\": {\n  \"a\": 1,\n  \"adReviveLag\": \"3\"\n}}",
                  "host.json: line 4: /config_int/adReviveLag: expected a 32-bit integer"},
        BadConfig{"{\"config_int\": {\"big\": 2147483648}}", "host.json: line 1: /config_int/big: expected a 32-bit integer"},
        BadConfig{"{\"config_int\": {\"frac\": 1.5}}", "/config_int/frac: expected a 32-bit integer"},
        BadConfig{"{\"config_int\": [1]}", "/config_int: expected an object"},
        BadConfig{"{\"config_bool\": {\"x\": 1}}", "/config_bool/x: expected true or false"},
        BadConfig{"{\n\n\"show_state\": {\"incentive_ad_2\": \"yes\"}}", "host.json: line 3: /show_state/incentive_ad_2"},
        BadConfig{"{\"reward_video_ready\": 1}", "/reward_video_ready: expected true or false"},
        BadConfig{"{\"reward_video_seconds\": -1}", "/reward_video_seconds: expected a number of seconds from 0 to 3600"},
        BadConfig{"{\"reward_video_seconds\": 1e9}", "/reward_video_seconds: expected a number of seconds"},
        BadConfig{"{\"channel\": 5}", "/channel: expected a string"}));

// A headless engine with the desktop host and the bridge on "InlandSdk".
class DesktopHostTest : public testing_support::EngineTest {
protected:
    // Builds the host, opens its logs, gives it to the engine and only then creates "Main" and
    // fetches the bridge. Keep this order: the Initialize call is expected as the first line of
    // the host log, at frame 0, so the log must be open and the host in place by then. Call it
    // before using host or sdk, which are null until it has run.
    DesktopHost& Install(DesktopHostConfig config = {}) {
        // The exit action only counts, so a test can go through ExitSDK and carry on in the same
        // process.
        auto h = std::make_unique<DesktopHost>(std::move(config), engine->GetLog(), [this] { ++exits; });
        // Taken before the move below, since the unique_ptr is empty afterwards. The engine owns
        // the host, and this pointer is only borrowed.
        host = h.get();
        EXPECT_TRUE(host->OpenHostLog((dir.Path() / "host.jsonl").string()));
        EXPECT_TRUE(host->OpenAnalyticsLog((dir.Path() / "analytics.jsonl").string()));
        engine->SetHost(std::move(h));
        Scene().CreateObject("Main");
        sdk = InlandSdkTools::instance();
        // Stores the frame number and not just a count, so a test can check both when the reward
        // came and that it came once.
        sdk->OnAwardVideoCallBack.Subscribe([this](std::string) { successFrames.push_back(engine->GetClock().FrameCount()); });
        sdk->OnAwardVideoFailedCallBack.Subscribe([this](std::string) { ++failures; });
        return *host;
    }

    TempDir dir;
    DesktopHost* host = nullptr;
    InlandSdkTools* sdk = nullptr;
    int exits = 0;
    int failures = 0;
    std::vector<std::uint64_t> successFrames;
};

TEST_F(DesktopHostTest, AnswersFromItsConfigurationAndDefaultsOtherwise) {
    DesktopHostConfig c;
    c.configInt["adReviveLag"] = 3;
    c.configBool["freeKeyPlus"] = true;
    c.showState["incentive_ad_2"] = true;
    c.includeAd = true;
    c.channel = "oppo";
    c.showMarket = true;
    Install(c);
    EXPECT_EQ(sdk->GetConfigInt("adReviveLag"), 3);
    // Names absent from the configuration answer with 0 or false and are not treated as errors.
    EXPECT_EQ(sdk->GetConfigInt("adSuccessLimit"), 0);
    EXPECT_TRUE(sdk->GetConfigBoolean("freeKeyPlus"));
    EXPECT_FALSE(sdk->GetConfigBoolean("successPlus"));
    EXPECT_TRUE(sdk->ShowState("incentive_ad_2"));
    EXPECT_FALSE(sdk->ShowState("other"));
    EXPECT_TRUE(sdk->IncludeAD());
    EXPECT_FALSE(sdk->IsReadyRewardVideo());
    EXPECT_EQ(sdk->GetChannelName(), "oppo");
    EXPECT_TRUE(sdk->ShowMarket());
    // Only a lower bound can be checked, because the value comes from a running clock.
    EXPECT_GT(sdk->GetDateTime(sdk->GetStandardTime()), 1'600'000'000u) << "the desktop's own clock";
    // A method unknown to the host would also give an empty answer, which could pass for a
    // default. The missing warning shows that the calls above reached real host methods with the
    // right arguments.
    EXPECT_FALSE(engine->GetLog().Contains("Host call", engine::LogLevel::Warning));
}

TEST_F(DesktopHostTest, RewardedVideoSucceedsAfterItsGameTime) {
    DesktopHostConfig c;
    c.rewardVideoReady = true;
    c.rewardVideoSeconds = 1;
    Install(c);
    RunFrames(10);
    sdk->ShowRewardVideoAD("skip");  // between frames 10 and 11, at game time 10/60 s
    EXPECT_EQ(host->PendingVideos(), 1u);
    // Runs frames 11 to 90, well past the due frame 70, so a second callback would show as an
    // extra entry in the list.
    RunFrames(80);
    // Frame 70 is the first whose game time reaches 10/60 + 1 s.
    EXPECT_EQ(successFrames, std::vector<std::uint64_t>{70});
    EXPECT_EQ(host->PendingVideos(), 0u);
    EXPECT_EQ(failures, 0);
}

TEST_F(DesktopHostTest, RewardedVideoOfNoTimeSucceedsNextFrameAndOneNotReadyFails) {
    DesktopHostConfig c;
    c.rewardVideoReady = true;
    Install(c);
    RunFrames(3);
    sdk->ShowRewardVideoAD("revive");
    // Frames 4 and 5 run. With the default of 0 seconds the reward is due at once but arrives with
    // frame 4, not inside the call itself.
    RunFrames(2);
    EXPECT_EQ(successFrames, std::vector<std::uint64_t>{4});

    DesktopHostConfig notReady;
    auto other = std::make_unique<DesktopHost>(notReady, engine->GetLog(), [] {});
    // The bridge stays the same while the engine's host changes, so the next request reaches the
    // new host, whose video is not ready by default. The fixture's host still points to the first
    // one and must not be used from here on.
    engine->SetHost(std::move(other));
    sdk->ShowRewardVideoAD("revive");
    RunFrames(1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successFrames.size(), 1u);
}

TEST_F(DesktopHostTest, LogsEveryCallAndMessageAndTheAnalyticsApart) {
    Install();
    RunFrames(2);
    sdk->CustomEventMap("level_mode3", "start", "level_0_1");
    sdk->GetConfigInt("adReviveLag");
    // Posted messages wait for the next frame, so both are logged with frame 3, while the direct
    // calls above carry frame 2, the last one run. With no target named, the message goes to
    // "InlandSdk".
    host->Post({"ShowAwardVideoCallBack", ""});
    host->Post({"ADClose", "", "Nobody"});
    RunFrames(1);
    sdk->ExitSDK();
    EXPECT_EQ(exits, 1);

    const auto lines = ReadJsonLines(dir.Path() / "host.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    // Comparing parsed objects ignores the order of keys, which is why the raw text of the first
    // line is compared as well further down.
    EXPECT_EQ(lines[0], (nlohmann::json{{"frame", 0}, {"call", "Initialize"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"frame", 2}, {"call", "CustomEventMap"},
                                        {"args", {"level_mode3", "start", "level_0_1"}}, {"ret", nullptr}}));
    EXPECT_EQ(lines[2], (nlohmann::json{{"frame", 2}, {"call", "GetConfigInt"}, {"args", {"adReviveLag"}}, {"ret", 0}}));
    EXPECT_EQ(lines[3], (nlohmann::json{{"frame", 3}, {"message", "ShowAwardVideoCallBack"}, {"to", "InlandSdk"}, {"text", ""}}));
    // No object is called "Nobody", so the message is still logged but marked as dropped.
    EXPECT_EQ(lines[4], (nlohmann::json{{"frame", 3}, {"message", "ADClose"}, {"to", "Nobody"}, {"text", ""}, {"dropped", true}}));
    EXPECT_EQ(lines[5]["call"], "exit");
    // The documented key order.
    EXPECT_EQ(testing_support::ReadAll((dir.Path() / "host.jsonl").string()).rfind(R"({"frame":0,"call":"Initialize","args":[],"ret":null})", 0), 0u);

    const auto analytics = ReadJsonLines(dir.Path() / "analytics.jsonl");
    // Only the event call belongs here; GetConfigInt and the messages stay in the host log.
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0], (nlohmann::json{{"frame", 2}, {"event", "CustomEventMap"}, {"args", {"level_mode3", "start", "level_0_1"}}}));
    EXPECT_TRUE(engine->GetLog().Contains("Analytics: CustomEventMap level_mode3 start level_0_1"));
}

TEST_F(DesktopHostTest, UnknownMethodsAndWrongArgumentsAreWarnedAbout) {
    Install();
    // Method names are case-sensitive: the small "g" makes this an unknown method, which returns
    // an empty value and leaves a warning.
    EXPECT_EQ(host->Call("getConfigInt", {std::string("a")}), HostValue{});
    EXPECT_TRUE(engine->GetLog().Contains("Host call getConfigInt: no such host method", engine::LogLevel::Warning));
    host->Call("CustomEventMap", {std::string("only one")});
    EXPECT_TRUE(engine->GetLog().Contains("Host call CustomEventMap: expected 3 text argument(s), got 1",
                                          engine::LogLevel::Warning));
    // The number of arguments is right here, but 5 is not text, so the type is checked as well as
    // the count.
    host->Call("GetConfigInt", {5});
    EXPECT_TRUE(engine->GetLog().Contains("Host call GetConfigInt: expected 1 text argument(s)", engine::LogLevel::Warning));
}

TEST_F(DesktopHostTest, ALogThatCannotBeWrittenIsAnError) {
    DesktopHost h({}, engine->GetLog(), {});
    auto s = h.OpenHostLog((dir.Path() / "no/such/dir/host.jsonl").string());
    ASSERT_FALSE(s);
    EXPECT_NE(s.Error().find("host.jsonl: the host log cannot be written"), std::string::npos);
    EXPECT_TRUE(h.OpenAnalyticsLog(""));
}

}  // namespace
