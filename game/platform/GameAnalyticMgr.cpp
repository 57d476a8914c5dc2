/*
 * Builds analytics event names and values and hands them to the bridge. Enum arguments become text
 * through ToString and are checked by Named before a name is formatted, while level ids are
 * formatted from their two numbers. Two local helpers carry the events and look the bridge up on
 * each call, so nothing is stored here. With no engine running the lookup gives null and the event
 * is dropped without a log line.
 */
#include "game/platform/GameAnalyticMgr.h"

#include "engine/Engine.h"
#include "game/platform/InlandSdkTools.h"

#include <fmt/format.h>

#include <string>

namespace {

// The lookup creates the bridge when the scene has none, so an event sent early still has a
// receiver.
void Event(std::string_view name) {
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->CustomEvent(name);
}

void EventMap(std::string_view name, std::string_view key, std::string_view value) {
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->CustomEventMap(name, key, value);
}

// An enum value that is no member has no name to send: say so rather than send "ad__succeed".
bool Named(std::string_view name, const char* what, int value) {
    // An empty name stands for an unknown number: InterstitialVideoAdType 2, for example, has no
    // case in ToString and comes back as "".
    if (!name.empty()) return true;
    if (engine::Engine* e = engine::Engine::Current())
        e->GetLog().Error("Analytics: {} {} is not a known value; no event sent", what, value);
    return false;
}

// FirID 3 with SecID 12 gives "level_3_12".
std::string LevelValue(const LevelID& id) { return fmt::format("level_{}_{}", id.FirID, id.SecID); }

}  // namespace

void GameAnalyticMgr::LevelStart(const LevelID& id) { EventMap("level_mode3", "start", LevelValue(id)); }
void GameAnalyticMgr::LevelFail(const LevelID& id) { EventMap("level_mode3", "fail", LevelValue(id)); }
void GameAnalyticMgr::LevelFinish(const LevelID& id) { EventMap("level_mode3", "finish", LevelValue(id)); }

void GameAnalyticMgr::TotalLevelFinish(const LevelID& id) {
    EventMap("level_mode3_total", "num", fmt::format("lv_{}", id.FirID));
    // The same level, 3 and 12, sends "lv_3" above and "312" here.
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->OnUnlockStage(fmt::format("{}{}", id.FirID, id.SecID));
}

void GameAnalyticMgr::AwardVideo(AwardAdType type, EAdAnaState state) {
    const std::string_view placement = ToString(type);
    const std::string_view moment = ToString(state);
    // The test stops at the first unknown value, so when both numbers are unknown only the
    // placement is logged.
    if (!Named(placement, "AwardAdType", static_cast<int>(type)) ||
        !Named(moment, "EAdAnaState", static_cast<int>(state)))
        return;
    // The spelling is part of the name sent; changing a letter would produce a different event.
    Event(fmt::format("ad_incentivied_{}_{}", placement, moment));
}

void GameAnalyticMgr::InterstitialVideo(InterstitialVideoAdType type) {
    const std::string_view name = ToString(type);
    if (!Named(name, "InterstitialVideoAdType", static_cast<int>(type))) return;
    Event(fmt::format("ad_interstitial_video_{}", name));
}

void GameAnalyticMgr::Func_Skill_ClickBtn() { Event("func_skill_clickbtn"); }
void GameAnalyticMgr::Func_Reset_ClickBtn() { Event("func_resetting_clickbtn"); }
void GameAnalyticMgr::FuncOpenShop() { Event("func_ui_shop"); }
void GameAnalyticMgr::FuncClickMultipleDiamond(int m) { Event(fmt::format("click_win_ad_multi_{}", m)); }

void GameAnalyticMgr::Func_RandomSkin(ESkinType type) {
    switch (type) {
        case ESkinType::Ball: Event("func_skin_random_ball"); return;
        case ESkinType::Tail: Event("func_skin_random_tail"); return;
    }
    // Reached only when no case matched; the empty name makes Named log the number, and its answer
    // is not needed because nothing follows.
    Named("", "ESkinType", static_cast<int>(type));
}

void GameAnalyticMgr::Func_Skip_ShowBtn() { Event("func_skip_showbtn"); }
void GameAnalyticMgr::Func_Skip_ClickBtn() { Event("func_skip_clickbtn"); }

void GameAnalyticMgr::AD_Finish(std::string_view placement) { Event("AD_Finish_" + std::string(placement)); }
