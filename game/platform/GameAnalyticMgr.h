#pragma once
// GameAnalyticMgr: turns game moments into analytics events for the host. Plain events go out
// as "CustomEvent", events with one key and value as "CustomEventMap", and the progress report
// as "OnUnlockStage" (all through InlandSdkTools). Each operation is one synchronous host call
// (two for TotalLevelFinish); the game gets nothing back.
//
// Event names are a contract with the analytics back end: they are written exactly as below,
// numbers in decimal and enum values by their member names.

#include "game/core/LevelID.h"
#include "game/platform/AwardAdType.h"
#include "game/platform/EAdAnaState.h"
#include "game/platform/ESkinType.h"
#include "game/platform/InterstitialVideoAdType.h"

#include <string_view>

class GameAnalyticMgr {
public:
    GameAnalyticMgr() = delete;

    // "CustomEventMap" "level_mode3" "start" "level_F_S" (the source level of the scene played).
    static void LevelStart(const LevelID& id);
    // "CustomEventMap" "level_mode3" "fail" "level_F_S".
    static void LevelFail(const LevelID& id);
    // "CustomEventMap" "level_mode3" "finish" "level_F_S".
    static void LevelFinish(const LevelID& id);
    // "CustomEventMap" "level_mode3_total" "num" "lv_F", then "OnUnlockStage" "FS" (the two
    // numbers written one after the other).
    static void TotalLevelFinish(const LevelID& id);
    // "CustomEvent" "ad_incentivied_<placement>_<state>".
    static void AwardVideo(AwardAdType type, EAdAnaState state);
    // "CustomEvent" "AD_Finish_<placement>": a rewarded video was watched to the end.
    static void AD_Finish(std::string_view placement);
    // "CustomEvent" "ad_interstitial_video_<type>".
    static void InterstitialVideo(InterstitialVideoAdType type);
    // "CustomEvent" "func_skill_clickbtn".
    static void Func_Skill_ClickBtn();
    // "CustomEvent" "func_resetting_clickbtn".
    static void Func_Reset_ClickBtn();
    // "CustomEvent" "func_ui_shop".
    static void FuncOpenShop();
    // "CustomEvent" "click_win_ad_multi_<m>"; `m` is the resulting multiple (2 to 4).
    static void FuncClickMultipleDiamond(int m);
    // "CustomEvent" "func_skin_random_ball" / "func_skin_random_tail".
    static void Func_RandomSkin(ESkinType type);
    // "CustomEvent" "func_skip_showbtn" / "func_skip_clickbtn".
    static void Func_Skip_ShowBtn();
    static void Func_Skip_ClickBtn();
};
