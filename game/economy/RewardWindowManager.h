#pragma once
// RewardWindowManager: the reward windows between levels. It owns the four window data objects
// (surprise skin, lucky box, skin shop, challenge), the continuation that moves on to the next
// level when a window closes, the skin-shop check after a won fifth sub level, and the prize of
// a won challenge. Start-up calls Initialize() once, before the key manager.
//
// The continuation is stored by the level manager before its after-level chain and run once by
// whichever window closes (DoCloseCallback); a chain that shows no window runs nothing here.

#include "game/core/LevelID.h"
#include "game/core/Singleton.h"

#include <functional>
#include <memory>

class ChallengeWD;
class IRewardWindowData;
class LuckyBoxWD;
class SkinShopWD;
class SurpriseSkinWD;

class RewardWindowManager : public Singleton<RewardWindowManager> {
public:
    RewardWindowManager();
    ~RewardWindowManager();

    // The four data objects, initialised challenge, skin shop, lucky box, surprise; the lucky
    // box handed to the lucky gift and the challenge and surprise skin to the key manager (the
    // windows a level box may open).
    void Initialize();

    SurpriseSkinWD& SurpriseSkin() { return *_surprise; }
    LuckyBoxWD& LuckyBox() { return *_luckyBox; }
    SkinShopWD& SkinShop() { return *_skinShop; }
    ChallengeWD& Challenge() { return *_challenge; }

    void SetCloseWindowCallback(std::function<void()> action);
    // Runs the stored continuation once (a second call runs nothing).
    void DoCloseCallback();
    bool HasCloseCallback() const { return static_cast<bool>(_closeWindowToNextLv); }
    // An offer closed without taking it: after a third sub level, the success interstitial.
    void GiveUpReward();

    // The lucky box, rebuilt and shown; false only when its screen cannot be opened.
    bool ShowLuckyBoxWindow();
    // After a won fifth sub level from the host's first level on, when three skins of a type
    // can be offered: the skin-shop window. True when it showed.
    bool ShowSkinShopWindow(LevelID id);
    // The prize of a won challenge level, through the award popup; closing the popup returns
    // to normal play with the prize worn.
    void GetChallengeReward();
    void OnGameSuccess(LevelID id);

    int SuccessLevelToStartShow() const { return _successLevelToStartShow; }

private:
    std::unique_ptr<SurpriseSkinWD> _surprise;
    std::unique_ptr<LuckyBoxWD> _luckyBox;
    std::unique_ptr<SkinShopWD> _skinShop;
    std::unique_ptr<ChallengeWD> _challenge;
    int _successLevelToStartShow = 1;
    std::function<void()> _closeWindowToNextLv;
};
