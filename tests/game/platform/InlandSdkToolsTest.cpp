// The host bridge: one host call per operation with the answer unchanged, the lookup that
// creates "InlandSdk", and the host's messages.

#include "game/platform/InlandSdkTools.h"

#include "engine/Engine.h"
#include "game/core/GameTypes.h"
#include "tests/game/platform/RecordingHost.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

using engine::HostValue;
using platform_test::HostCall;
using platform_test::RecordingHost;

namespace {

// Puts the recording host in place before any bridge exists, so even the "Initialize" of the
// bridge's creation is recorded. Tests that check this call use instance() directly, the others
// start from Bridge().
class InlandSdkToolsTest : public testing_support::EngineTest {
protected:
    InlandSdkToolsTest() {
        auto h = std::make_unique<RecordingHost>();
        // Kept for the tests to set answers and read calls; the engine owns the host after the
        // move below.
        host = h.get();
        engine->SetHost(std::move(h));
    }
    // The bridge on "InlandSdk" under "Main", with the "Initialize" of its creation forgotten.
    InlandSdkTools& Bridge() {
        // Has to come before instance(), which looks for "Main" when it creates the bridge. Each
        // call makes another "Main", so a test calls Bridge() once.
        Scene().CreateObject("Main");
        InlandSdkTools* sdk = InlandSdkTools::instance();
        // From here on the tests count only the calls they cause themselves.
        host->calls.clear();
        return *sdk;
    }
    RecordingHost* host = nullptr;
};

// One bridge operation with the host call it must make. Two tests share the rows: one with the
// host giving the answer, one with it giving none.
struct Operation {
    const char* name;
    std::function<HostValue(InlandSdkTools&)> run;  // answers what the operation returned
    HostCall expected;
    HostValue answer;  // what the host answers
};

void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

const std::string kText = "placement";

// The host's method name often differs from the bridge's: IncludeAD calls "includeAD" and ExitSDK
// calls "exit". OpenBannerAD chooses between two, "openBannerADBottom" by default and
// "openBannerADTop" when its second argument is true. Operations that return nothing yield an
// empty HostValue, so the same comparison serves them. The other answers, 3, true and a non-empty
// text, differ from the defaults 0, false and empty text, so a lost answer cannot pass for a
// delivered one.
const Operation kOperations[] = {
    {"Initialize", [](InlandSdkTools& s) { s.Initialize(); return HostValue{}; }, {"Initialize", {}}, {}},
    {"GetConfigInt", [](InlandSdkTools& s) { return HostValue{s.GetConfigInt("adReviveLag")}; },
     {"GetConfigInt", {std::string("adReviveLag")}}, 3},
    {"GetConfigBoolean", [](InlandSdkTools& s) { return HostValue{s.GetConfigBoolean("freeKeyPlus")}; },
     {"GetConfigBoolean", {std::string("freeKeyPlus")}}, true},
    {"IncludeAD", [](InlandSdkTools& s) { return HostValue{s.IncludeAD()}; }, {"includeAD", {}}, true},
    {"ShowState", [](InlandSdkTools& s) { return HostValue{s.ShowState("incentive_ad_2")}; },
     {"showState", {std::string("incentive_ad_2")}}, true},
    {"IsReadyRewardVideo", [](InlandSdkTools& s) { return HostValue{s.IsReadyRewardVideo()}; },
     {"isReadyRewardVideo", {}}, true},
    {"LoadRewardVideo", [](InlandSdkTools& s) { s.LoadRewardVideo(); return HostValue{}; }, {"loadRewardVideo", {}}, {}},
    {"ShowRewardVideoAD", [](InlandSdkTools& s) { s.ShowRewardVideoAD("skip"); return HostValue{}; },
     {"showRewardVideoAD", {std::string("skip")}}, {}},
    {"LoadInterstitial", [](InlandSdkTools& s) { s.LoadInterstitial(); return HostValue{}; }, {"loadInterstitial", {}}, {}},
    {"LoadInterstitialVideoAd", [](InlandSdkTools& s) { s.LoadInterstitialVideoAd(); return HostValue{}; },
     {"loadInterstitialVideoAd", {}}, {}},
    {"LoadAndShowInterstitialVideoAd",
     [](InlandSdkTools& s) { s.LoadAndShowInterstitialVideoAd("failed"); return HostValue{}; },
     {"loadAndShowInterstitialVideoAd", {std::string("failed")}}, {}},
    {"OpenBannerADBottom", [](InlandSdkTools& s) { s.OpenBannerAD("main"); return HostValue{}; },
     {"openBannerADBottom", {std::string("main")}}, {}},
    {"OpenBannerADTop", [](InlandSdkTools& s) { s.OpenBannerAD("main", true); return HostValue{}; },
     {"openBannerADTop", {std::string("main")}}, {}},
    {"CloseBannerAD", [](InlandSdkTools& s) { s.CloseBannerAD(); return HostValue{}; }, {"closeBannerAD", {}}, {}},
    {"CustomEvent", [](InlandSdkTools& s) { s.CustomEvent("func_ui_shop"); return HostValue{}; },
     {"CustomEvent", {std::string("func_ui_shop")}}, {}},
    {"CustomEventMap",
     [](InlandSdkTools& s) { s.CustomEventMap("level_mode3", "start", "level_0_1"); return HostValue{}; },
     {"CustomEventMap", {std::string("level_mode3"), std::string("start"), std::string("level_0_1")}}, {}},
    {"OnUnlockStage", [](InlandSdkTools& s) { s.OnUnlockStage("32"); return HostValue{}; },
     {"OnUnlockStage", {std::string("32")}}, {}},
    {"GetChannelName", [](InlandSdkTools& s) { return HostValue{s.GetChannelName()}; }, {"getChannelName", {}},
     std::string("oppo")},
    {"LeisureGameSubject", [](InlandSdkTools& s) { s.LeisureGameSubject(); return HostValue{}; },
     {"LeisureGameSubject", {}}, {}},
    {"ShowMarket", [](InlandSdkTools& s) { return HostValue{s.ShowMarket()}; }, {"showMarket", {}}, true},
    {"GotoMarket", [](InlandSdkTools& s) { s.GotoMarket(); return HostValue{}; }, {"gotoMarket", {}}, {}},
    {"ShowUserCenter", [](InlandSdkTools& s) { s.ShowUserCenter(); return HostValue{}; }, {"showUserCenter", {}}, {}},
    {"ExitSDK", [](InlandSdkTools& s) { s.ExitSDK(); return HostValue{}; }, {"exit", {}}, {}},
};

// Adds only GetParam() to the fixture, for TEST_P; the TEST_F tests keep the base class because
// they take no row.
class InlandSdkOperationTest : public InlandSdkToolsTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(InlandSdkOperationTest, OneHostCallWithTheAnswerUnchanged) {
    const Operation& op = GetParam();
    InlandSdkTools& sdk = Bridge();
    // Keyed by the host's method name, not by the row's name: the row "IncludeAD" sets the answer
    // for "includeAD". For a row without an answer this stores an empty value, which reads the
    // same as no entry.
    host->answers[op.expected.method] = op.answer;
    EXPECT_EQ(op.run(sdk), op.answer);
    // Stops the test before calls[0] is read from an empty list. The "Initialize" row also counts
    // one, because Bridge() has already cleared the call made at creation.
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0], op.expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, InlandSdkOperationTest, ::testing::ValuesIn(kOperations));

TEST_F(InlandSdkToolsTest, AnAnswerNotGivenReadsAsTheDefault) {
    InlandSdkTools& sdk = Bridge();  // the host answers nothing
    for (const Operation& op : kOperations) {
        HostValue expected;
        // The type of the row's answer picks the default to expect: 3 gives 0 and true gives
        // false. The type matters as well as the value, since a HostValue holding int 0 does not
        // equal one holding false.
        if (std::holds_alternative<int>(op.answer)) expected = 0;
        else if (std::holds_alternative<bool>(op.answer)) expected = false;
        else if (std::holds_alternative<std::string>(op.answer)) expected = std::string();
        else continue;  // nothing to read
        // One bridge serves all rows in this loop, so the name is needed to tell which one failed.
        EXPECT_EQ(op.run(sdk), expected) << op.name;
    }
}

TEST_F(InlandSdkToolsTest, InstanceCreatesInlandSdkUnderMainAndInitializesOnce) {
    // Made here instead of through Bridge(), which would clear the "Initialize" call that this
    // test counts.
    engine::SceneObject* main = Scene().CreateObject("Main");
    InlandSdkTools* sdk = InlandSdkTools::instance();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->GetObject().Name(), "InlandSdk");
    EXPECT_EQ(sdk->GetObject().Parent(), main);
    EXPECT_EQ(InlandSdkTools::instance(), sdk);
    // Two instance() calls, one "Initialize": the second call only finds the existing bridge.
    EXPECT_EQ(host->calls, (std::vector<HostCall>{{"Initialize", {}}}));
}

TEST_F(InlandSdkToolsTest, InstanceWithoutMainIsARootObject) {
    InlandSdkTools* sdk = InlandSdkTools::instance();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->GetObject().Parent(), nullptr);
    // Found by its bare name, without a "Main/" path, because it has no parent.
    EXPECT_EQ(Scene().Find("InlandSdk"), &sdk->GetObject());
}

TEST_F(InlandSdkToolsTest, InstanceFindsTheBridgeOfTheSceneAndForgetsADestroyedOne) {
    // The prefab names its component by text, and "InlandSdkTools" has to be registered before
    // that text can become a component.
    RegisterGameTypes(*engine);
    auto placed = engine::Prefab::Parse(R"({"name": "Main", "children": [
        {"name": "InlandSdk", "components": [{"type": "InlandSdkTools"}]}]})", "test");
    ASSERT_TRUE(placed) << placed.Error();
    ASSERT_TRUE(placed->Instantiate(Scene(), nullptr));
    auto* inScene = Scene().Find("Main/InlandSdk")->GetComponent<InlandSdkTools>();
    // The bridge placed by the prefab must be found and used, not joined by a second one.
    EXPECT_EQ(InlandSdkTools::instance(), inScene);
    EXPECT_EQ(host->calls.size(), 1u) << "the placed bridge called Initialize as it woke; no second one";

    Scene().Destroy(&inScene->GetObject());
    // Gives the destruction a frame to take effect before the path is looked up again.
    RunFrames(1);
    EXPECT_EQ(Scene().Find("Main/InlandSdk"), nullptr);
    // Must not hand back the pointer to the destroyed bridge, so the lookup has to notice that it
    // is gone.
    InlandSdkTools* fresh = InlandSdkTools::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Scene().Find("Main/InlandSdk"), &fresh->GetObject()) << "a new bridge object in place of the old";
    // One call from the placed bridge and one from its replacement.
    EXPECT_EQ(host->calls.size(), 2u) << "the new bridge says Initialize again";
}

TEST_F(InlandSdkToolsTest, AwardVideoMessagesReachTheirHooksThroughTheFrameLoop) {
    InlandSdkTools& sdk = Bridge();
    std::vector<std::string> success, failed;
    sdk.OnAwardVideoCallBack.Subscribe([&](std::string t) { success.push_back(t); });
    sdk.OnAwardVideoFailedCallBack.Subscribe([&](std::string t) { failed.push_back(t); });
    // Post only queues the message; the engine hands it to the bridge during the next frame. The
    // two kinds go to separate hooks, and the different texts show that neither gets the other's.
    host->Post({"ShowAwardVideoCallBack", "anything"});
    host->Post({"ShowAwardVideoFailedCallBack", "x"});
    // This message and the next have no hook here, yet they count as known: the last check wants
    // no warning that mentions the bridge.
    host->Post({"ShareCallBack", ""});
    host->Post({"GotoMarketCallBack", ""});
    EXPECT_TRUE(success.empty()) << "nothing arrives between frames";
    RunFrames(1);
    EXPECT_EQ(success, std::vector<std::string>{"anything"});
    EXPECT_EQ(failed, std::vector<std::string>{"x"});
    EXPECT_FALSE(engine->GetLog().Contains("InlandSdk", engine::LogLevel::Warning));
}

TEST_F(InlandSdkToolsTest, MessagesThatNobodyHandlesAreNamedInTheLog) {
    InlandSdkTools& sdk = Bridge();
    // Called directly rather than posted, so the log can be read at once without running a frame.
    // No one has subscribed to the hook in this test, which is what brings the warning.
    sdk.OnMessage("ShowAwardVideoCallBack", "");
    EXPECT_TRUE(engine->GetLog().Contains("ShowAwardVideoCallBack arrived with no advertising manager listening",
                                          engine::LogLevel::Warning));
    // A name the bridge does not know gets a different warning from a known one without a
    // listener.
    sdk.OnMessage("NoSuchCallBack", "text");
    EXPECT_TRUE(engine->GetLog().Contains("unknown host message 'NoSuchCallBack'", engine::LogLevel::Warning));
}

TEST_F(InlandSdkToolsTest, SensitiveWordsResultsAreLoggedWithTheText) {
    InlandSdkTools& sdk = Bridge();
    sdk.OnMessage("sensitiveWordsCheckNickNameCallBackSuccess", "Bob");
    // A name outside ASCII has to reach the log unchanged, joined to the prefix with no space
    // between.
    sdk.OnMessage("sensitiveWordsCheckNickNameCallBackFailed", "坏名字");
    EXPECT_TRUE(engine->GetLog().Contains("文字判断成功Bob"));
    EXPECT_TRUE(engine->GetLog().Contains("文字判断失败坏名字"));
}

TEST_F(InlandSdkToolsTest, StandardTimeComesAsTextOrIntAndABadAnswerIsLogged) {
    InlandSdkTools& sdk = Bridge();
    // Milliseconds since 1970, sent as text because a count of this size does not fit a 32-bit
    // int.
    host->answers["getStandardTime"] = std::string("1700000000123");
    EXPECT_EQ(sdk.GetStandardTime(), InlandSdkTools::dtVal2Bcd(1'700'000'000'123));
    // GetStandardTime also leaves its result in curdateTime. GetDateTime turns it into whole
    // seconds, so the last 123 ms are dropped.
    EXPECT_EQ(sdk.GetDateTime(sdk.curdateTime), 1'700'000'000u);

    // A small count may come as an int: 5000 ms reads as 5 s.
    host->answers["getStandardTime"] = 5000;
    EXPECT_EQ(sdk.GetDateTime(sdk.GetStandardTime()), 5u);

    host->answers["getStandardTime"] = std::string("soon");
    // Text that is no number gives an empty DateTime and an error in the log, not an exception.
    EXPECT_EQ(sdk.GetStandardTime(), InlandSdkTools::DateTime{});
    EXPECT_TRUE(engine->GetLog().Contains("getStandardTime answered no count", engine::LogLevel::Error));

    // One second before the start of the count; it reads as 0 rather than wrapping round to a huge
    // unsigned number.
    EXPECT_EQ(sdk.GetDateTime(InlandSdkTools::dtVal2Bcd(-1000)), 0u);
    EXPECT_TRUE(engine->GetLog().Contains("before 1970", engine::LogLevel::Error));
}

}  // namespace
