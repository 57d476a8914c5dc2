// Analytics: every operation sends exactly the host calls and event names the back end counts.

#include "game/platform/GameAnalyticMgr.h"

#include "engine/Engine.h"
#include "tests/game/platform/RecordingHost.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

using platform_test::HostCall;
using platform_test::RecordingHost;

namespace {

// Expected form of a plain event: Event("func_ui_shop") is one CustomEvent call whose single
// argument is that name, held as a string.
HostCall Event(std::string name) { return {"CustomEvent", {std::move(name)}}; }
// The arguments go in the order name, key, value, and the comparison depends on it:
// Map("level_mode3", "start", "level_3_2").
HostCall Map(std::string name, std::string key, std::string value) {
    return {"CustomEventMap", {std::move(name), std::move(key), std::move(value)}};
}

// One row of the table: the operation to run and the host calls it must cause, in order. An empty
// list means that nothing may be sent and that an error must be logged instead.
struct Case {
    const char* name;
    std::function<void()> send;
    std::vector<HostCall> expected;
};

// GoogleTest finds this through the namespace of Case and prints the row's name when a test fails,
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The names are written out in full rather than built from the enums, so a renamed member or a
// changed format shows up as a failure. Spellings such as "incentivied" are the ones sent and must
// stay in step with the game code. TotalLevelFinish makes two calls: {3, 2} gives "lv_3" from the
// first number alone, then "32" from both joined, and {10, 1} gives "lv_10" and "101".
const Case kCases[] = {
    {"LevelStart", [] { GameAnalyticMgr::LevelStart({3, 2}); }, {Map("level_mode3", "start", "level_3_2")}},
    {"LevelFail", [] { GameAnalyticMgr::LevelFail({0, 1}); }, {Map("level_mode3", "fail", "level_0_1")}},
    {"LevelFinish", [] { GameAnalyticMgr::LevelFinish({12, 5}); }, {Map("level_mode3", "finish", "level_12_5")}},
    {"TotalLevelFinish", [] { GameAnalyticMgr::TotalLevelFinish({3, 2}); },
     {Map("level_mode3_total", "num", "lv_3"), {"OnUnlockStage", {std::string("32")}}}},
    {"TotalLevelFinishTwoDigits", [] { GameAnalyticMgr::TotalLevelFinish({10, 1}); },
     {Map("level_mode3_total", "num", "lv_10"), {"OnUnlockStage", {std::string("101")}}}},
    {"AwardVideoSkipShow", [] { GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::showbtn); },
     {Event("ad_incentivied_skip_showbtn")}},
    {"AwardVideoSkipSucceed", [] { GameAnalyticMgr::AwardVideo(AwardAdType::skip, EAdAnaState::succeed); },
     {Event("ad_incentivied_skip_succeed")}},
    {"AwardVideoChallengeRevive",
     [] { GameAnalyticMgr::AwardVideo(AwardAdType::challengeRevive, EAdAnaState::clickbtn); },
     {Event("ad_incentivied_challengeRevive_clickbtn")}},
    {"AwardVideoSuperAim", [] { GameAnalyticMgr::AwardVideo(AwardAdType::superAim, EAdAnaState::clickbtn); },
     {Event("ad_incentivied_superAim_clickbtn")}},
    {"InterstitialSuccess", [] { GameAnalyticMgr::InterstitialVideo(InterstitialVideoAdType::success); },
     {Event("ad_interstitial_video_success")}},
    {"InterstitialFailed", [] { GameAnalyticMgr::InterstitialVideo(InterstitialVideoAdType::failed); },
     {Event("ad_interstitial_video_failed")}},
    {"SkillClick", [] { GameAnalyticMgr::Func_Skill_ClickBtn(); }, {Event("func_skill_clickbtn")}},
    {"ResetClick", [] { GameAnalyticMgr::Func_Reset_ClickBtn(); }, {Event("func_resetting_clickbtn")}},
    {"OpenShop", [] { GameAnalyticMgr::FuncOpenShop(); }, {Event("func_ui_shop")}},
    {"MultipleDiamond", [] { GameAnalyticMgr::FuncClickMultipleDiamond(2); }, {Event("click_win_ad_multi_2")}},
    {"RandomBallSkin", [] { GameAnalyticMgr::Func_RandomSkin(ESkinType::Ball); }, {Event("func_skin_random_ball")}},
    {"RandomTailSkin", [] { GameAnalyticMgr::Func_RandomSkin(ESkinType::Tail); }, {Event("func_skin_random_tail")}},
    {"SkipShow", [] { GameAnalyticMgr::Func_Skip_ShowBtn(); }, {Event("func_skip_showbtn")}},
    {"SkipClick", [] { GameAnalyticMgr::Func_Skip_ClickBtn(); }, {Event("func_skip_clickbtn")}},
    // A value read from outside that names no member sends nothing rather than a broken name.
    {"UnknownPlacement", [] { GameAnalyticMgr::AwardVideo(static_cast<AwardAdType>(99), EAdAnaState::showbtn); }, {}},
    {"UnknownState", [] { GameAnalyticMgr::AwardVideo(AwardAdType::gift, static_cast<EAdAnaState>(7)); }, {}},
    {"UnknownSkinType", [] { GameAnalyticMgr::Func_RandomSkin(static_cast<ESkinType>(2)); }, {}},
};

// Runs each row on a fresh engine, with a host that records calls in place of a real one.
class GameAnalyticMgrTest : public testing_support::EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    GameAnalyticMgrTest() {
        auto h = std::make_unique<RecordingHost>();
        // The plain pointer is taken before the move, because the engine owns the host from then
        // on and h is left empty.
        host = h.get();
        engine->SetHost(std::move(h));
        // The bridge that carries the events is created under "Main" when that object exists.
        Scene().CreateObject("Main");
    }
    RecordingHost* host = nullptr;
};

TEST_P(GameAnalyticMgrTest, SendsTheExactHostCalls) {
    GetParam().send();
    // A copy, so the call made by the bridge's creation can be dropped without touching the host's
    // own record.
    std::vector<HostCall> sent = host->calls;
    // The bridge is made on first use and says "Initialize" as it comes to life.
    if (!sent.empty() && sent.front() == HostCall{"Initialize", {}}) sent.erase(sent.begin());
    // Compares number, order and arguments at once, so an extra or repeated event fails as surely
    // as a missing one.
    EXPECT_EQ(sent, GetParam().expected);
    if (GetParam().expected.empty()) {
        // Silence alone would not tell a refused value from an operation that does nothing, so the
        // error line is required too.
        EXPECT_TRUE(engine->GetLog().Contains("is not a known value; no event sent", engine::LogLevel::Error));
    }
}

// Tests are numbered by row, so inserting a row in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Operations, GameAnalyticMgrTest, ::testing::ValuesIn(kCases));

// Every placement is written by its member name, exactly as spelled.
TEST(AwardAdTypeTest, EveryPlacementHasItsMemberName) {
    // Listed in the order of the enum, because the loop uses the index as the expected value. A
    // new member needs its own row, since only the rows listed here are checked.
    const std::pair<AwardAdType, const char*> names[] = {
        {AwardAdType::revive, "revive"},       {AwardAdType::skip, "skip"},
        {AwardAdType::skill, "skill"},         {AwardAdType::resetting, "resetting"},
        {AwardAdType::gift, "gift"},           {AwardAdType::free, "free"},
        {AwardAdType::superAim, "superAim"},   {AwardAdType::freeKey, "freeKey"},
        {AwardAdType::skinFree, "skinFree"},   {AwardAdType::luckyGift, "luckyGift"},
        {AwardAdType::skinShop, "skinShop"},   {AwardAdType::challenge, "challenge"},
        {AwardAdType::challengeRevive, "challengeRevive"},
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Pins the numbers as well as the names: revive is 0 and challengeRevive is 12. A member
        // inserted in between shifts the later ones and fails here.
        EXPECT_EQ(static_cast<std::size_t>(names[i].first), i) << names[i].second;
        EXPECT_EQ(ToString(names[i].first), names[i].second);
    }
}

}  // namespace
