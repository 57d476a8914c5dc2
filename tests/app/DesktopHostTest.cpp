// The desktop host: its configuration file, its answers, the ads it plays as a phone would (the
// card's timing and messages, its close button, the banner, presses kept from the game below)
// and the JSON Lines logs.

#include "app/DesktopHost.h"

#include "app/HostAdView.h"
#include "engine/render/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/InlandSdkTools.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

using engine::HostValue;
using testing_support::ReadJsonLines;
using testing_support::TempDir;

namespace {

// Parses host configurations from text, then runs a DesktopHost inside a headless engine and
// watches what the game would see of it. Calls enter through the InlandSdkTools bridge or straight
// through Call, QueueCall and CallPlugin; answers come back at once, while messages reach the
// objects "Main" and "InlandSdk" as a later frame begins. Game time advances 1/60 s a frame, so
// expected ends are worked out as frame numbers and an extra RunFrames shifts those after it. A
// fixture test that uses the host or the bridge has to call Install first, since that sets both
// pointers.
TEST(DesktopHostConfigTest, ReadsEveryEntry) {
    auto c = DesktopHostConfig::Parse(R"({
        "config_int": {"adReviveLag": 3, "low": -2147483648},
        "config_bool": {"freeKeyPlus": true},
        "include_ad": false,
        "show_state": {"incentive_ad_2": false},
        "reward_video_ready": false,
        "reward_video_seconds": 1.5,
        "reward_video_result": "close",
        "interstitial_seconds": 0.25,
        "channel": "oppo",
        "show_market": true
    })", "host.json");
    // The result holds either a configuration or an error, so the fields below may be read only
    // once this has passed.
    ASSERT_TRUE(c) << c.Error();
    EXPECT_EQ(c->configInt.at("adReviveLag"), 3);
    // The lowest 32-bit value is still accepted; the bad cases further down start one above the
    // highest.
    EXPECT_EQ(c->configInt.at("low"), INT32_MIN);
    EXPECT_TRUE(c->configBool.at("freeKeyPlus"));
    EXPECT_FALSE(c->includeAd);
    EXPECT_FALSE(c->showState.at("incentive_ad_2"));
    EXPECT_FALSE(c->rewardVideoReady);
    EXPECT_DOUBLE_EQ(c->rewardVideoSeconds, 1.5);
    EXPECT_EQ(c->rewardVideoResult, RewardVideoEnd::Close);
    EXPECT_DOUBLE_EQ(c->interstitialSeconds, 0.25);
    EXPECT_EQ(c->channel, "oppo");
    EXPECT_TRUE(c->showMarket);
}

// Without a file, or for what a file leaves out, every video button of the game can be used.
struct GoodConfig {
    // The JSON given to the parser; the fields after it are the complete answers expected,
    // defaults included.
    const char* text;
    bool includeAd;
    bool incentive;  // showState "incentive_ad_2"
    bool other;      // showState "other"
    bool ready;
    // 3 where the text leaves it out. 0 is accepted too.
    double rewardSeconds;
    RewardVideoEnd end;
    // 2 where the text leaves it out; 3600 is the largest value accepted.
    double interstitialSeconds;
};

// Shows the JSON text as the parameter when a case fails.
void PrintTo(const GoodConfig& g, std::ostream* os) { *os << g.text; }

class DesktopHostGoodConfigTest : public ::testing::TestWithParam<GoodConfig> {};

TEST_P(DesktopHostGoodConfigTest, KeysSetTheirAnswerAndTheRestKeepTheirDefaults) {
    const GoodConfig& g = GetParam();
    auto c = DesktopHostConfig::Parse(g.text, "host.json");
    ASSERT_TRUE(c) << c.Error();
    EXPECT_EQ(c->includeAd, g.includeAd);
    // A key that is not in the map counts as false here; at() alone would throw for "other", which
    // has no default entry.
    auto state = [&](const char* key) { return c->showState.contains(key) && c->showState.at(key); };
    EXPECT_EQ(state("incentive_ad_2"), g.incentive);
    EXPECT_EQ(state("other"), g.other);
    EXPECT_EQ(c->rewardVideoReady, g.ready);
    EXPECT_DOUBLE_EQ(c->rewardVideoSeconds, g.rewardSeconds);
    EXPECT_EQ(c->rewardVideoResult, g.end);
    EXPECT_DOUBLE_EQ(c->interstitialSeconds, g.interstitialSeconds);
    // None of the cases sets config_int or show_market, so these two must stay at their defaults
    // throughout.
    EXPECT_TRUE(c->configInt.empty());
    EXPECT_FALSE(c->showMarket);
}

// The show_state entries are laid over the defaults and do not replace them: naming only "other"
// leaves "incentive_ad_2" true, and it turns false only when the file says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopHostGoodConfigTest,
    ::testing::Values(
        GoodConfig{"{}", true, true, false, true, 3, RewardVideoEnd::Success, 2},
        GoodConfig{R"({"show_state": {"other": true}})", true, true, true, true, 3, RewardVideoEnd::Success, 2},
        GoodConfig{R"({"show_state": {"incentive_ad_2": false}})", true, false, false, true, 3, RewardVideoEnd::Success, 2},
        GoodConfig{R"({"include_ad": false, "reward_video_ready": false})", false, true, false, false, 3,
                   RewardVideoEnd::Success, 2},
        GoodConfig{R"({"reward_video_seconds": 0, "reward_video_result": "fail"})", true, true, false, true, 0,
                   RewardVideoEnd::Fail, 2},
        GoodConfig{R"({"reward_video_result": "success", "interstitial_seconds": 3600})", true, true, false, true, 3,
                   RewardVideoEnd::Success, 3600}));

// A text that must be refused and the part of the error that must appear. Some messages leave out
// the file and line and check just the path and reason.
struct BadConfig {
    const char* text;
    const char* message;  // the whole place and reason
};

void PrintTo(const BadConfig& b, std::ostream* os) { *os << b.text; }

class DesktopHostBadConfigTest : public ::testing::TestWithParam<BadConfig> {};

// Each text is parsed under the name "host.json", which is how the messages come to begin with it.
TEST_P(DesktopHostBadConfigTest, NamesTheFileTheLineAndTheReason) {
    auto c = DesktopHostConfig::Parse(GetParam().text, "host.json");
    ASSERT_FALSE(c);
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
        BadConfig{"{\"reward_video_seconds\": \"3\"}", "/reward_video_seconds: expected a number of seconds"},
        BadConfig{"{\n  \"interstitial_seconds\": -0.5\n}",
                  "host.json: line 2: /interstitial_seconds: expected a number of seconds from 0 to 3600"},
        BadConfig{"{\"interstitial_seconds\": null}", "/interstitial_seconds: expected a number of seconds"},
        BadConfig{"{\n\n  \"reward_video_result\": \"skip\"\n}",
                  "host.json: line 3: /reward_video_result: expected \"success\", \"fail\" or \"close\""},
        BadConfig{"{\"reward_video_result\": true}", "/reward_video_result: expected \"success\", \"fail\" or \"close\""},
        BadConfig{"{\"reward_video_results\": \"fail\"}",
                  "/reward_video_results: unknown key (known: config_int, config_bool, include_ad, show_state, "
                  "reward_video_ready, reward_video_seconds, reward_video_result, interstitial_seconds, channel, "
                  "show_market, now)"},
        BadConfig{"{\"channel\": 5}", "/channel: expected a string"},
        BadConfig{"{\"now\": \"2027-02-29T10:00:00\"}", "/now: \"2027-02-29T10:00:00\": no such day in that month"},
        BadConfig{"{\"now\": 20270102}", "/now: expected a string"}));

// Every message a host sends, with the frame it arrived in: "frame to method text".
class MessageRecorder : public engine::Component {
public:
    // Keeps a reference, not a copy, so the recorders on "Main" and "InlandSdk" write into one
    // list and the order between the two objects can be checked. The list has to be alive whenever
    // a message is delivered.
    explicit MessageRecorder(engine::SceneObject& owner, std::vector<std::string>& into)
        : Component(owner), _into(into) {}
    // The space before the text is written only when there is text: "70 Main ADClose reward:skip",
    // but "70 InlandSdk ShowAwardVideoCallBack" with nothing trailing.
    void OnMessage(std::string_view method, std::string_view text) override {
        _into.push_back(fmt::format("{} {} {}{}{}", GetEngine().GetClock().FrameCount(), GetObject().Name(), method,
                                    text.empty() ? "" : " ", text));
    }

private:
    // The fixture's list, shared by both recorders.
    std::vector<std::string>& _into;
};

// A headless engine with the desktop host, "Main" and the bridge on "InlandSdk", both
// recording what reaches them, and under it all a game canvas whose full-screen button counts
// the taps that get through.
class DesktopHostTest : public testing_support::EngineTest {
protected:
    // Puts the host into the engine and builds the scene around it. The order matters: the logs
    // are opened before the engine gets the host, which is why the Initialize call of frame 0 can
    // be the host log's first line.
    DesktopHost& Install(DesktopHostConfig config = {}) {
        auto h = std::make_unique<DesktopHost>(std::move(config), *engine, [this] { ++exits; });
        // The engine takes ownership below, so the plain pointer is taken first; it is good only
        // until another host is set.
        host = h.get();
        EXPECT_TRUE(host->OpenHostLog((dir.Path() / "host.jsonl").string()));
        EXPECT_TRUE(host->OpenAnalyticsLog((dir.Path() / "analytics.jsonl").string()));
        engine->SetHost(std::move(h));
        engine::SceneObject* main = Scene().CreateObject("Main");
        main->AddComponent<MessageRecorder>(messages);
        sdk = InlandSdkTools::instance();
        sdk->GetObject().AddComponent<MessageRecorder>(messages);
        // Successes are kept with their frame, failures are only counted. Both go through the
        // bridge's own events, so they show that a message was acted on and not merely delivered.
        sdk->OnAwardVideoCallBack.Subscribe([this](std::string) { successFrames.push_back(engine->GetClock().FrameCount()); });
        sdk->OnAwardVideoFailedCallBack.Subscribe([this](std::string) { ++failures; });

        engine::SceneObject* canvas = Scene().CreateObject("Canvas", main);
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* field = Scene().CreateObject("Btn_Field", canvas);
        auto* rt = field->AddComponent<engine::RectTransform>();
        // Anchored to all four corners with no extra size, the button fills the canvas, so a tap
        // that gets past the ad widgets lands on it wherever it is.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        field->AddComponent<engine::Image>();
        field->AddComponent<engine::Button>()->onClick.Subscribe([this] { ++gameTaps; });
        return *host;
    }

    // The host's widget at `path` below "HostAd".
    engine::SceneObject* Widget(std::string_view path) {
        // "HostAd" is made with the first ad or banner, so before that this returns null instead
        // of failing.
        engine::SceneObject* root = Scene().Find("/HostAd");
        return root ? root->Find(path) : nullptr;
    }
    std::string TextOf(std::string_view path) {
        engine::SceneObject* o = Widget(path);
        // A missing widget gives a text of its own, so the failed comparison says what was wrong.
        // A widget that is found must carry a Text component.
        return o ? o->GetComponent<engine::Text>()->GetText() : "(no widget)";
    }
    // A finger down on the widget's centre for one frame, then up for one: two frames.
    void Tap(std::string_view path) {
        engine::SceneObject* o = Widget(path);
        // A failed ASSERT leaves only this helper; the calling test runs on, with its frame count
        // two short.
        ASSERT_NE(o, nullptr) << path;
        const engine::Vector2 at = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        // The press is queued and takes effect in the frame run next, so Down and Up fall into two
        // separate frames and the button sees a full click.
        engine->GetInput().QueuePointer(engine::PointerAction::Down, at);
        RunFrames(1);
        engine->GetInput().QueuePointer(engine::PointerAction::Up, at);
        RunFrames(1);
    }
    // Asks both the ad's state and the drawn widget. The widgets stay in the scene once made and
    // are merely hidden, so finding "Card" does not yet mean that an ad is showing.
    bool CardUp() {
        engine::SceneObject* card = Widget("Card");
        return host->Ads().Card().has_value() && card && card->ActiveInHierarchy();
    }

    TempDir dir;
    // Owned by the engine; null until Install.
    DesktopHost* host = nullptr;
    InlandSdkTools* sdk = nullptr;
    // Raised by the exit callback handed to the host.
    int exits = 0;
    int failures = 0;
    // Clicks on the full-screen button, in other words presses that no ad widget took.
    int gameTaps = 0;
    // The frames in which the bridge announced a watched video.
    std::vector<std::uint64_t> successFrames;
    // What reached "Main" and "InlandSdk", in order of arrival.
    std::vector<std::string> messages;
};

TEST_F(DesktopHostTest, AnswersFromItsConfigurationAndDefaultsOtherwise) {
    DesktopHostConfig c;
    c.configInt["adReviveLag"] = 3;
    c.configBool["freeKeyPlus"] = true;
    c.channel = "oppo";
    c.showMarket = true;
    Install(c);
    EXPECT_EQ(sdk->GetConfigInt("adReviveLag"), 3);
    // Keys the configuration does not name answer 0 or false.
    EXPECT_EQ(sdk->GetConfigInt("adSuccessLimit"), 0);
    EXPECT_TRUE(sdk->GetConfigBoolean("freeKeyPlus"));
    EXPECT_FALSE(sdk->GetConfigBoolean("successPlus"));
    // The ad switches a player needs for every video button.
    EXPECT_TRUE(sdk->IncludeAD());
    EXPECT_TRUE(sdk->ShowState("incentive_ad_2"));
    EXPECT_FALSE(sdk->ShowState("other"));
    EXPECT_TRUE(sdk->IsReadyRewardVideo());
    EXPECT_EQ(sdk->GetChannelName(), "oppo");
    EXPECT_TRUE(sdk->ShowMarket());
    // Only a lower bound can be checked, because the real clock gives another value on each run.
    EXPECT_GT(sdk->GetDateTime(sdk->GetStandardTime()), 1'600'000'000u) << "the desktop's own clock";
    EXPECT_FALSE(engine->GetLog().Contains("Host call", engine::LogLevel::Warning));
    EXPECT_EQ(Scene().Find("/HostAd"), nullptr) << "no ad widgets before an ad";
}

// How a rewarded video asked for after frame 10 ends, by the host's configuration.
struct RewardCase {
    // Becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool ready;
    // The video's full length. A viewer who closes it does so at half of this.
    double seconds;
    RewardVideoEnd end;
    std::vector<std::string> messages;  // "frame object method text"
    std::uint64_t lastFrameUp;          // the last frame the card is up at its end; 0: never up
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base next to the one the fixture already has.
class DesktopHostRewardTest : public DesktopHostTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(DesktopHostRewardTest, EndsAtItsGameTimeWithItsMessages) {
    const RewardCase& c = GetParam();
    DesktopHostConfig config;
    config.rewardVideoReady = c.ready;
    config.rewardVideoSeconds = c.seconds;
    config.rewardVideoResult = c.end;
    Install(config);
    RunFrames(10);
    sdk->ShowRewardVideoAD("skip");  // between frames 10 and 11, at game time 10/60 s
    std::uint64_t lastUp = 0;
    // The card is looked at before each step, so lastUp is the last frame that still ended with it
    // showing: with an end in frame 70 the look after frame 69 is the last to find it. 200 frames
    // run far past the latest end.
    for (int i = 0; i < 200; ++i) {
        if (CardUp()) lastUp = engine->GetClock().FrameCount();
        RunFrames(1);
    }
    // The whole list is compared, so a message too many, or the close arriving before the reward,
    // fails as well.
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(lastUp, c.lastFrameUp);
    EXPECT_FALSE(host->Ads().Card().has_value());
}

// A video that fails to play sends the failure and then an ADClose, whereas one that is not ready
// sends the failure alone. Neither shows a card, hence their 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopHostRewardTest,
    ::testing::Values(
        // Frame 70 is the first whose game time reaches 10/60 + 1 s: success, then the close.
        RewardCase{"WatchedToTheEnd", true, 1, RewardVideoEnd::Success,
                   {"70 InlandSdk ShowAwardVideoCallBack", "70 Main ADClose reward:skip"}, 69},
        RewardCase{"OfNoTimeEndsNextFrame", true, 0, RewardVideoEnd::Success,
                   {"11 InlandSdk ShowAwardVideoCallBack", "11 Main ADClose reward:skip"}, 10},
        // The viewer gives up half way (frame 40 reaches 10/60 + 0.5 s): a close, no reward.
        RewardCase{"ClosedByTheViewer", true, 1, RewardVideoEnd::Close, {"40 Main ADClose reward:skip"}, 39},
        RewardCase{"FailsToPlay", true, 1, RewardVideoEnd::Fail,
                   {"11 InlandSdk ShowAwardVideoFailedCallBack", "11 Main ADClose reward:skip"}, 0},
        RewardCase{"NotReady", false, 1, RewardVideoEnd::Success, {"11 InlandSdk ShowAwardVideoFailedCallBack"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The text shows whole seconds rounded up, so it reads "1 s" until the very end and does not show
// 0 while the card is up.
TEST_F(DesktopHostTest, TheCardShowsThePlacementAndCountsDownOnGameTime) {
    Install();  // 3 s
    RunFrames(10);
    sdk->ShowRewardVideoAD("revive");
    ASSERT_TRUE(CardUp()) << "up in the frame that asked for it";
    EXPECT_EQ(TextOf("Card/Img_Video/Txt_Placement"), "revive");
    EXPECT_EQ(TextOf("Card/Txt_Kind"), "Rewarded video");
    EXPECT_EQ(TextOf("Card/Txt_Countdown"), "Reward in 3 s");
    EXPECT_DOUBLE_EQ(host->Ads().Remaining(engine->GetClock().TimePrecise()), 3);
    // Frame 70: exactly 2 s remain. A remainder that came out a hair above 2 would round up and
    // show 3.
    RunFrames(60);  // 2 s left
    EXPECT_EQ(TextOf("Card/Txt_Countdown"), "Reward in 2 s");
    RunFrames(1);  // 1.98 s left
    EXPECT_EQ(TextOf("Card/Txt_Countdown"), "Reward in 2 s");
    // 60 + 1 + 118 frames after frame 10 is frame 189, one short of the end at 10/60 + 3 s, which
    // is frame 190.
    RunFrames(118);  // 1/60 s left
    EXPECT_EQ(TextOf("Card/Txt_Countdown"), "Reward in 1 s");
    EXPECT_TRUE(successFrames.empty());
    RunFrames(1);
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(successFrames, std::vector<std::uint64_t>{190});

    // The canvas sits above the game's, and the card's close button is a thumb's size.
    auto* canvas = Scene().Find("/HostAd")->GetComponent<engine::Canvas>();
    EXPECT_GT(canvas->SortOrder(), 0);
    // With a match of 0 the canvas scales by width alone, so it is 1080 units wide whatever the
    // window's shape.
    EXPECT_EQ(canvas->ReferenceResolution(), engine::Vector2(1080, 1920));
    EXPECT_EQ(canvas->MatchWidthOrHeight(), 0);
}

TEST_F(DesktopHostTest, ClosedEarlyItGrantsNothingAndTheGameBelowGetsNoTouch) {
    Install();  // 3 s
    RunFrames(10);
    sdk->ShowRewardVideoAD("skip");
    // The tap lands at the card's centre, away from the close button, where the game's button lies
    // directly beneath.
    Tap("Card");  // frames 11 and 12: on the backdrop, over the game's button
    EXPECT_EQ(gameTaps, 0) << "the card takes every press";
    EXPECT_TRUE(CardUp());
    // The card goes away with the release in frame 14, but its message is delivered as frame 15
    // begins.
    Tap("Card/Btn_Close");  // released in frame 14
    EXPECT_FALSE(CardUp());
    // Runs well past frame 190, where the full video would have paid out, to show that the early
    // close also cancelled the reward.
    RunFrames(300);
    EXPECT_EQ(messages, std::vector<std::string>{"15 Main ADClose reward:skip"}) << "no reward, no failure";
    EXPECT_TRUE(successFrames.empty());
    EXPECT_EQ(failures, 0);
    // The hidden card keeps its rectangle, so Tap can still find the spot to press.
    Tap("Card");  // the card is gone: the same place reaches the game again
    EXPECT_EQ(gameTaps, 1);

    // A press of the close button with no card up (a stray event) does nothing.
    host->View()->OnClosePressed.Invoke();
    RunFrames(2);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DesktopHostTest, APressReleasedAsTheVideoEndsSendsOneClose) {
    DesktopHostConfig c;
    c.rewardVideoSeconds = 1;
    Install(c);
    RunFrames(10);
    sdk->ShowRewardVideoAD("skip");  // ends in frame 70
    // Frame 68, so the press falls into 69 and the release into 70, the frame in which the video
    // ends by itself.
    RunFrames(58);
    const engine::Vector2 at = Widget("Card/Btn_Close")->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    engine->GetInput().QueuePointer(engine::PointerAction::Down, at);
    RunFrames(1);  // 69: pressed
    engine->GetInput().QueuePointer(engine::PointerAction::Up, at);
    RunFrames(3);  // 70: the card ends as the frame begins, then the release
    // The release finds the card already gone. If it were still taken as a close, a second ADClose
    // would follow.
    EXPECT_EQ(messages, (std::vector<std::string>{"70 InlandSdk ShowAwardVideoCallBack", "70 Main ADClose reward:skip"}));
}

TEST_F(DesktopHostTest, ASecondShowWhileOnePlaysIsRefusedAndTheFirstPlaysOn) {
    DesktopHostConfig c;
    c.rewardVideoSeconds = 1;
    Install(c);
    RunFrames(10);
    sdk->ShowRewardVideoAD("skip");
    // Frame 15: both refused calls are made here, and the first video has 55 frames to go.
    RunFrames(5);
    sdk->ShowRewardVideoAD("gift");
    sdk->LoadAndShowInterstitialVideoAd("failed");
    // The warning names the refused call with its placement as well as the ad that is in the way.
    EXPECT_TRUE(engine->GetLog().Contains(
        "Host: showRewardVideoAD(\"gift\") refused: the reward ad \"skip\" is still showing", engine::LogLevel::Warning));
    EXPECT_TRUE(engine->GetLog().Contains(
        "Host: loadAndShowInterstitialVideoAd(\"failed\") refused: the reward ad \"skip\" is still showing",
        engine::LogLevel::Warning));
    EXPECT_EQ(host->Ads().Card()->placement, "skip");
    RunFrames(100);
    // The refused video gets a failure in the next frame and no ADClose, since no card of its own
    // ever opened. The refused interstitial sends nothing. The first video still ends in frame 70,
    // so its time was not restarted.
    EXPECT_EQ(messages, (std::vector<std::string>{"16 InlandSdk ShowAwardVideoFailedCallBack",
                                                  "70 InlandSdk ShowAwardVideoCallBack", "70 Main ADClose reward:skip"}));
    EXPECT_EQ(Scene().FindObjectsOfType<HostAdView>().size(), 1u) << "one set of widgets for every ad";
}

TEST_F(DesktopHostTest, InterstitialIsAShorterCardThenAClose) {
    Install();  // 2 s
    RunFrames(10);
    sdk->LoadAndShowInterstitialVideoAd("failed");
    ASSERT_TRUE(CardUp());
    EXPECT_EQ(host->Ads().Card()->kind, HostAdKind::Interstitial);
    EXPECT_EQ(TextOf("Card/Txt_Kind"), "Interstitial video");
    EXPECT_EQ(TextOf("Card/Img_Video/Txt_Placement"), "failed");
    EXPECT_EQ(TextOf("Card/Txt_Countdown"), "Closes in 2 s");
    // Ends at frame 210, from which the taps further down are counted.
    RunFrames(200);
    // 10/60 + 2 s is frame 130; only "Main" hears of it.
    EXPECT_EQ(messages, std::vector<std::string>{"130 Main ADClose interstitial:failed"});

    // Its close button ends it at once, too.
    sdk->LoadAndShowInterstitialVideoAd("success");
    // The second card would run for another 2 s; the release in frame 212 ends it and the close
    // arrives in 213.
    Tap("Card/Btn_Close");  // frames 211 and 212
    RunFrames(1);
    EXPECT_EQ(messages.back(), "213 Main ADClose interstitial:success");
    // Checked after a tap on the close button: that press belongs to the card and does not fall
    // through to the game.
    EXPECT_EQ(gameTaps, 0);
}

TEST_F(DesktopHostTest, BannerOpensClosesAndReportsItsPresses) {
    Install();
    // Closing with nothing open must not even create the widgets, as the check for "HostAd" shows.
    sdk->CloseBannerAD();  // none yet: nothing happens
    RunFrames(2);
    EXPECT_EQ(Scene().Find("/HostAd"), nullptr);
    sdk->OpenBannerAD("main");
    // Opening twice is the same as opening once; a single strip is shown.
    sdk->OpenBannerAD("main");
    ASSERT_NE(Widget("Banner"), nullptr);
    EXPECT_TRUE(Widget("Banner")->ActiveInHierarchy());
    // Card and banner are made together under "HostAd", so the card exists here but has to stay
    // hidden.
    EXPECT_FALSE(Widget("Card")->ActiveInHierarchy());
    // The strip along the bottom: the full width, kBannerHeight canvas units high.
    const engine::Rect r = Widget("Banner")->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 1080);
    EXPECT_FLOAT_EQ(r.height, HostAdView::kBannerHeight);

    // Two frames have run so far. The release in frame 4 is reported as frame 5 begins.
    Tap("Banner");  // frames 3 and 4
    RunFrames(1);
    EXPECT_EQ(messages, std::vector<std::string>{"5 Main OnClickBanner"});
    EXPECT_EQ(gameTaps, 0);
    EXPECT_TRUE(host->Ads().BannerOpen()) << "a press opens the ad's page; the banner stays";

    // A full-screen card covers it.
    sdk->ShowRewardVideoAD("gift");
    // The banner is still open at this spot but lies under the card, which takes the press.
    Tap("Banner");
    EXPECT_EQ(messages.size(), 1u);
    // Takes the card away first; otherwise it would also catch the tap meant for the game below.
    host->View()->OnClosePressed.Invoke();

    sdk->CloseBannerAD();
    sdk->CloseBannerAD();
    RunFrames(1);
    EXPECT_FALSE(host->Ads().BannerOpen());
    EXPECT_FALSE(Widget("Banner")->ActiveInHierarchy());
    Tap("Banner");  // hidden: the game gets it
    RunFrames(1);
    EXPECT_EQ(gameTaps, 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string("5 Main OnClickBanner")), 1);
}

// A queued call waits for the next frame to begin, whereas a call through the bridge acts at once
// in the current frame.
TEST_F(DesktopHostTest, QueuedCallsAreMadeAsTheirFrameBegins) {
    DesktopHostConfig c;
    c.rewardVideoSeconds = 0.5;
    Install(c);
    RunFrames(4);
    host->QueueCall("showRewardVideoAD", {std::string("skip")});
    EXPECT_FALSE(host->Ads().Card().has_value()) << "not before its frame";
    RunFrames(1);
    ASSERT_TRUE(CardUp());
    // The time counts from the frame that makes the call: queued after frame 4, run in frame 5, so
    // it ends at 5/60 + 0.5 s and not at 4/60 + 0.5 s.
    EXPECT_DOUBLE_EQ(host->Ads().Card()->countdownEnd, 5.0 / 60 + 0.5);
    const auto lines = ReadJsonLines(dir.Path() / "host.jsonl");
    // The log, too, gives the frame in which the call was made, not the one in which it was
    // queued.
    EXPECT_EQ(lines.back(), (nlohmann::json{{"frame", 5}, {"call", "showRewardVideoAD"}, {"args", {"skip"}}, {"ret", nullptr}}));
}

TEST_F(DesktopHostTest, AReplacedHostTakesItsWidgetsAlong) {
    Install();
    sdk->ShowRewardVideoAD("skip");
    // From here on the fixture's host pointer no longer names the engine's host, so the rest of
    // the test goes through the bridge and the scene.
    engine->SetHost(std::make_unique<DesktopHost>(DesktopHostConfig{}, *engine, [] {}));
    RunFrames(1);
    // Looked for after one more frame has run. Widgets left behind would make two sets once the
    // new host shows its ad.
    EXPECT_EQ(Scene().Find("/HostAd"), nullptr);
    sdk->ShowRewardVideoAD("revive");  // the new host makes its own
    EXPECT_EQ(Scene().FindObjectsOfType<HostAdView>().size(), 1u);
}

TEST_F(DesktopHostTest, LogsEveryCallAndMessageAndTheAnalyticsApart) {
    Install();
    RunFrames(2);
    sdk->CustomEventMap("level_mode3", "start", "level_0_1");
    sdk->GetConfigInt("adReviveLag");
    // Posted after frame 2 and delivered in frame 3. With no target given, a message goes to
    // "InlandSdk".
    host->Post({"ShowAwardVideoCallBack", ""});
    // No object has this name. The message is still logged, marked as dropped, so a mistyped
    // target shows up in the log.
    host->Post({"ADClose", "", "Nobody"});
    RunFrames(1);
    // Reaches the host under the name "exit" and runs the callback that counts exits.
    sdk->ExitSDK();
    EXPECT_EQ(exits, 1);

    const auto lines = ReadJsonLines(dir.Path() / "host.jsonl");
    // Initialize, two calls, two messages and the exit.
    ASSERT_EQ(lines.size(), 6u);
    // json::array() is spelled out because empty braces would not make an empty array.
    EXPECT_EQ(lines[0], (nlohmann::json{{"frame", 0}, {"call", "Initialize"}, {"args", nlohmann::json::array()}, {"ret", nullptr}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"frame", 2}, {"call", "CustomEventMap"},
                                        {"args", {"level_mode3", "start", "level_0_1"}}, {"ret", nullptr}}));
    // The answer is logged along with the call: here the 0 of a key that is not configured.
    EXPECT_EQ(lines[2], (nlohmann::json{{"frame", 2}, {"call", "GetConfigInt"}, {"args", {"adReviveLag"}}, {"ret", 0}}));
    EXPECT_EQ(lines[3], (nlohmann::json{{"frame", 3}, {"message", "ShowAwardVideoCallBack"}, {"to", "InlandSdk"}, {"text", ""}}));
    EXPECT_EQ(lines[4], (nlohmann::json{{"frame", 3}, {"message", "ADClose"}, {"to", "Nobody"}, {"text", ""}, {"dropped", true}}));
    EXPECT_EQ(lines[5]["call"], "exit");
    // The documented key order.
    EXPECT_EQ(testing_support::ReadAll((dir.Path() / "host.jsonl").string()).rfind(R"({"frame":0,"call":"Initialize","args":[],"ret":null})", 0), 0u);

    const auto analytics = ReadJsonLines(dir.Path() / "analytics.jsonl");
    // The event goes into both logs; the configuration call and the messages stay out of this one.
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0], (nlohmann::json{{"frame", 2}, {"event", "CustomEventMap"}, {"args", {"level_mode3", "start", "level_0_1"}}}));
    EXPECT_TRUE(engine->GetLog().Contains("Analytics: CustomEventMap level_mode3 start level_0_1"));
}

TEST_F(DesktopHostTest, UnknownMethodsAndWrongArgumentsAreWarnedAbout) {
    Install();
    // Method names are matched with their case: GetConfigInt exists, getConfigInt does not. The
    // caller gets an empty value and the game goes on.
    EXPECT_EQ(host->Call("getConfigInt", {std::string("a")}), HostValue{});
    EXPECT_TRUE(engine->GetLog().Contains("Host call getConfigInt: no such host method", engine::LogLevel::Warning));
    host->Call("CustomEventMap", {std::string("only one")});
    EXPECT_TRUE(engine->GetLog().Contains("Host call CustomEventMap: expected 3 text argument(s), got 1",
                                          engine::LogLevel::Warning));
    // The count is right but the kind is not: a number where text is expected is warned about as
    // well.
    host->Call("GetConfigInt", {5});
    EXPECT_TRUE(engine->GetLog().Contains("Host call GetConfigInt: expected 1 text argument(s)", engine::LogLevel::Warning));
}

TEST_F(DesktopHostTest, ALogThatCannotBeWrittenIsAnError) {
    // A host of its own, never given to the engine, so opening a log is tested apart from
    // everything Install does.
    DesktopHost h({}, *engine, {});
    auto s = h.OpenHostLog((dir.Path() / "no/such/dir/host.jsonl").string());
    ASSERT_FALSE(s);
    EXPECT_NE(s.Error().find("host.jsonl: the host log cannot be written"), std::string::npos);
    // An empty path is accepted and is no error.
    EXPECT_TRUE(h.OpenAnalyticsLog(""));
}

}  // namespace

namespace {

// The phone's plugins played on the desktop: sounds on the engine's audio by the ids the host
// gave out, a vibration as a shake of the drawn view that the game never sees, and every call
// in the host log.
TEST_F(DesktopHostTest, PlaysThePluginsAndShakesTheViewOnlyBetweenFrames) {
    // Ids are given out from 1 in the order of loading, and a file loaded again keeps its id. 0
    // stands for a sound that could not be loaded, so it must not be given to a real one.
    Install();
    // The sounds are real files, so the engine has to look in the source tree's assets.
    engine->GetResources().SetRoot(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets");
    const std::string audio(DesktopHost::kAudioPlugin), vibrator(DesktopHost::kVibratorPlugin);
    EXPECT_EQ(host->CallPlugin(audio, "loadSound", {std::string("bomb.mp3")}), HostValue{1});
    EXPECT_EQ(host->CallPlugin(audio, "loadSound", {std::string("key.mp3")}), HostValue{2});
    EXPECT_EQ(host->CallPlugin(audio, "loadSound", {std::string("bomb.mp3")}), HostValue{1}) << "loaded once";
    EXPECT_EQ(host->CallPlugin(audio, "loadSound", {std::string("nothing.mp3")}), HostValue{0});
    // Id 2 is the second file loaded, and the engine plays it under its name without the
    // extension. The last argument arrives as the priority.
    host->CallPlugin(audio, "playSound", {2, 1.0f, 3});
    ASSERT_FALSE(engine->GetAudio().Calls().empty());
    EXPECT_EQ(engine->GetAudio().Calls().back().name, "key");
    EXPECT_EQ(engine->GetAudio().Calls().back().priority, 3);
    // Remembered so that the next two calls can be shown to play nothing.
    const std::size_t calls = engine->GetAudio().Calls().size();
    host->CallPlugin(audio, "playSound", {7, 1.0f, 3});  // no such id: nothing
    // A text in place of the id. The warning spells the argument kinds by letter, "i" for an int,
    // "f" for a float and "t" for a text, so this call reads "tfi" where "ifi" is expected.
    host->CallPlugin(audio, "playSound", {std::string("key"), 1.0f, 3});
    EXPECT_EQ(engine->GetAudio().Calls().size(), calls);
    EXPECT_TRUE(engine->GetLog().Contains("expected arguments of kinds \"ifi\", got \"tfi\"", engine::LogLevel::Warning));
    host->CallPlugin(vibrator, "Buzz", {});
    EXPECT_TRUE(engine->GetLog().Contains("no such method Buzz", engine::LogLevel::Warning));

    engine::SceneObject* cam = Scene().CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    // A known place for the camera, against which both the shake and the return are measured.
    cam->GetTransform().SetPosition({0, 5, -10});
    RunFrames(1);
    host->CallPlugin(vibrator, "StartShock", {std::int64_t{10}, 1});
    RunFrames(1);
    // ShakeView moves the camera for drawing and SettleView puts it back. They belong together
    // around the picture: a shake left standing would be seen by the next frame's game code.
    host->ShakeView();
    EXPECT_GT(glm::distance(cam->GetTransform().Position(), engine::Vector3(0, 5, -10)), 1e-4f) << "shaken for the picture";
    host->SettleView();
    // Compared exactly, without a tolerance, so even a small drift left behind by each shake would
    // fail.
    EXPECT_EQ(cam->GetTransform().Position(), engine::Vector3(0, 5, -10)) << "and back before the next frame";
    // After ten more frames the shake has run out, and ShakeView leaves the camera where it is.
    RunFrames(10);
    host->ShakeView();
    EXPECT_EQ(cam->GetTransform().Position(), engine::Vector3(0, 5, -10)) << "the shake is over";

    std::vector<std::string> logged;
    // Plugin calls carry a "plugin" key in the host log, which keeps ordinary calls such as
    // Initialize out of this list.
    for (const auto& l : ReadJsonLines(dir.Path() / "host.jsonl"))
        if (l.contains("plugin")) logged.push_back(l["call"].get<std::string>());
    // Calls that had no effect are logged like the others: the missing file, the unknown id, the
    // wrong argument and the unknown method Buzz are all among the nine.
    EXPECT_EQ(logged, (std::vector<std::string>{"loadSound", "loadSound", "loadSound", "loadSound", "playSound", "playSound",
                                                "playSound", "Buzz", "StartShock"}));
}

}  // namespace
